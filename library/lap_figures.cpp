// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/lap_figures.h"

#include <algorithm>
#include <map>

#include "library/local_date.h"

namespace skyvane {

std::optional<double> median_lap_time(const std::vector<LibraryLap>& laps) {
  if (laps.empty()) return std::nullopt;
  std::vector<double> times;
  times.reserve(laps.size());
  for (const auto& lap : laps) times.push_back(lap.time_s);
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
}

CourseFigures course_figures(const std::vector<LibraryLap>& laps, std::size_t sector_count) {
  CourseFigures f;
  f.sectors.resize(sector_count);
  f.valid.assign(laps.size(), false);
  const auto median = median_lap_time(laps);
  // Excluded laps still take part in the median: it says what a lap of the course takes,
  // which the pilot's choices do not change.
  for (std::size_t i = 0; i < laps.size(); ++i) {
    f.valid[i] = !laps[i].excluded && median && laps[i].time_s >= 0.5 * *median;
  }

  std::vector<double> valid_times;
  std::map<std::string, double> by_day;
  for (std::size_t i = 0; i < laps.size(); ++i) {
    if (!f.valid[i]) continue;
    const LibraryLap& lap = laps[i];
    ++f.valid_laps;
    valid_times.push_back(lap.time_s);
    // Strictly faster: of equal laps the first one flown (in file order) keeps the best.
    if (!f.personal_best || lap.time_s < f.personal_best->time_s) {
      f.personal_best = TimedPlace{lap.time_s, lap.place, lap.start_ms};
    }
    for (std::size_t s = 0; s < sector_count && s < lap.sectors_s.size(); ++s) {
      const auto& t = lap.sectors_s[s];
      if (t && (!f.sectors[s] || *t < f.sectors[s]->time_s)) {
        f.sectors[s] = TimedPlace{*t, lap.place, lap.start_ms};
      }
    }
    if (lap.start_ms) {
      const std::string day = local_date(*lap.start_ms);
      auto [it, fresh] = by_day.emplace(day, lap.time_s);
      if (!fresh) it->second = std::min(it->second, lap.time_s);
    }
    // A run of three: this lap and the two before it in the same flight, all valid.
    if (i >= 2 && f.valid[i - 1] && f.valid[i - 2]) {
      const LibraryLap& a = laps[i - 2];
      const LibraryLap& b = laps[i - 1];
      const bool same_flight = a.place.file == lap.place.file && b.place.file == lap.place.file &&
                               a.place.flight == lap.place.flight &&
                               b.place.flight == lap.place.flight;
      if (same_flight && b.place.lap == a.place.lap + 1 && lap.place.lap == b.place.lap + 1) {
        const double sum = a.time_s + b.time_s + lap.time_s;
        if (!f.best_3_consecutive || sum < f.best_3_consecutive->time_s) {
          f.best_3_consecutive = TimedPlace{sum, a.place, a.start_ms};
        }
      }
    }
  }
  if (valid_times.size() >= 3) {
    std::partial_sort(valid_times.begin(), valid_times.begin() + 3, valid_times.end());
    f.average_best_3_s = (valid_times[0] + valid_times[1] + valid_times[2]) / 3.0;
  }
  if (sector_count > 0 &&
      std::all_of(f.sectors.begin(), f.sectors.end(), [](const auto& s) { return bool(s); })) {
    double sum = 0.0;
    for (const auto& s : f.sectors) sum += s->time_s;
    f.theoretical_best_s = sum;
    // The best sectors of one lap add up to its time but for the last bits of a double: a
    // microsecond either way is the same lap.
    constexpr double SAME_S = 1e-6;
    const double best = f.personal_best->time_s;
    if (sector_count == 1) {
      f.theoretical_best = TheoreticalBest::one_sector;
    } else if (sum < best - SAME_S) {
      f.theoretical_best = TheoreticalBest::never_flown_whole;
    } else if (sum <= best + SAME_S) {
      f.theoretical_best = TheoreticalBest::flown_whole;
    } else {
      f.theoretical_best = TheoreticalBest::beaten;
    }
  }
  for (const auto& [day, best] : by_day) f.progression.push_back({day, best});

  std::vector<const LibraryLap*> faster;
  for (const auto& lap : laps) {
    // Only a lap that would otherwise count: a cut lap excluded by hand costs nothing.
    const bool would_count = median && lap.time_s >= 0.5 * *median;
    if (lap.excluded && would_count && (!f.personal_best || lap.time_s < f.personal_best->time_s)) {
      faster.push_back(&lap);
    }
  }
  std::stable_sort(faster.begin(), faster.end(),
                   [](const LibraryLap* a, const LibraryLap* b) { return a->time_s < b->time_s; });
  for (const LibraryLap* lap : faster) f.excluded_faster.push_back(lap->place);
  return f;
}

std::vector<bool> valid_session_laps(const LapTable& table) {
  std::vector<LibraryLap> laps;
  for (const Lap& lap : table.laps) {
    LibraryLap counted;
    counted.place = {{}, lap.id.flight, lap.id.lap};
    counted.time_s = lap.time_s;
    counted.sectors_s = lap.sectors_s;
    laps.push_back(std::move(counted));
  }
  return course_figures(laps, std::max<std::size_t>(table.best_sectors.size(), 1)).valid;
}

}  // namespace skyvane
