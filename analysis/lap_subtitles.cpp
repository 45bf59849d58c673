// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_subtitles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/lap_output.h"

namespace skyvane {

namespace {

// A subtitle before its end is known. Only the start is kept, in ms from the video's zero and
// possibly negative; the end comes from the next entry once all are sorted.
struct Entry {
  std::int64_t from_ms = 0;
  std::string text;
};

// The recorder's Timestamp where a crossing happened: between its two rows.
std::optional<double> crossing_unix_ms(const SkyvaneCsv& csv, const Crossing& c) {
  // The crossing lies in the step that ends at c.row, so Timestamps 1000 and 1020 with a fraction
  // of 0.25 give 1005. Row 0 has no row before it and stands for itself. A cell that is not finite
  // carries through the sum and gives none.
  const double at = csv.cell(c.row, csv_column::TIMESTAMP);
  const double before = c.row > 0 ? csv.cell(c.row - 1, csv_column::TIMESTAMP) : at;
  const double ms = before + c.fraction * (at - before);
  if (!std::isfinite(ms)) return std::nullopt;
  return ms;
}

// The split's crossing: the first row of the lap at or past its SimTime, as laps.h found
// it; the interpolated time then comes from that row's step.
std::optional<double> split_unix_ms(const SkyvaneCsv& csv, const Lap& lap, double sim_time) {
  for (std::size_t r = lap.start.row; r <= lap.end.row; ++r) {
    const double t = csv.cell(r, csv_column::SIM_TIME);
    // Written as a negation so that a row whose SimTime is NaN is skipped too.
    if (!(t >= sim_time)) continue;
    const double t0 = r > 0 ? csv.cell(r - 1, csv_column::SIM_TIME) : t;
    // With rows at 7.40 and 7.42 a split at 7.412 gives 0.6. When time does not rise over the
    // step, or the row before has none, 1.0 puts the crossing on the row itself, which also avoids
    // dividing by zero.
    const double f = t > t0 ? (sim_time - t0) / (t - t0) : 1.0;
    return crossing_unix_ms(csv, Crossing{r, std::clamp(f, 0.0, 1.0), sim_time, 0});
  }
  return std::nullopt;
}

}  // namespace

// 3725042 ms gives "01:02:05,042". A negative time becomes 0, which is how an entry already
// showing when the video starts gets its start; hours are not wrapped.
std::string subtitle_time(std::int64_t ms) {
  if (ms < 0) ms = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld",
                static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return text;
}

std::string lap_subtitles(const SkyvaneCsv& csv, const LapTable& laps,
                          std::optional<std::int64_t> zero_unix_ms) {
  if (laps.laps.empty() || csv.rows() == 0) return {};
  const double zero =
      zero_unix_ms ? static_cast<double>(*zero_unix_ms) : csv.cell(0, csv_column::TIMESTAMP);
  const Lap* best = laps.best ? &laps.laps[*laps.best] : nullptr;
  std::vector<Entry> entries;
  auto add = [&](std::optional<double> unix_ms, std::string text) {
    if (!unix_ms) return;
    entries.push_back({std::llround(*unix_ms - zero), std::move(text)});
  };
  for (const Lap& lap : laps.laps) {
    const std::string name = "Lap " + lap_id_text(lap.id);
    for (std::size_t k = 0; k < lap.split_sim_times.size(); ++k) {
      const auto& split = lap.split_sim_times[k];
      if (!split) continue;
      add(split_unix_ms(csv, lap, *split),
          name + "  S" + std::to_string(k + 1) + "  " + time_text(*split - lap.start_sim_time));
    }
    std::string done = name + "  " + time_text(lap.time_s);
    // A lap that merely equals the best time is not flagged, so it shows "+0.000".
    if (lap.best) {
      done += "  best";
    } else if (best) {
      done += "  +" + time_text(lap.time_s - best->time_s);
    }
    add(crossing_unix_ms(csv, lap.end), std::move(done));
  }
  // Each end is cut at the next entry's start, so the entries must be in time order first. The
  // sort is stable: equal starts stay in the order added, and the loop below then writes only the
  // last of them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.from_ms < b.from_ms; });
  std::string srt;
  int number = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::int64_t to = entries[i].from_ms + SUBTITLE_HOLD_MS;
    if (i + 1 < entries.size()) to = std::min(to, entries[i + 1].from_ms);
    // An entry from -1000 that ends at 3000 is kept and written from 0; one from -5000 ends at
    // -1000 at the latest and is dropped. The number rises only for entries written, so the
    // numbering has no holes.
    if (to <= 0 || to <= entries[i].from_ms) continue;
    srt += std::to_string(++number) + "\r\n" + subtitle_time(entries[i].from_ms) + " --> " +
           subtitle_time(to) + "\r\n" + entries[i].text + "\r\n\r\n";
  }
  return srt;
}

}  // namespace skyvane
