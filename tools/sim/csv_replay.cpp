// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/csv_replay.h"

#include "analysis/row_update.h"

namespace skyvane::sim {
namespace {

constexpr CsvReadOptions AS_SENT{.datagram_floats = true};

ReplayRow row_of(const SkyvaneCsv& csv, std::size_t r) {
  const TelemetryUpdate u = row_update(csv, r);
  return ReplayRow{.line = r + 2,
                   .sample = u.telemetry,
                   .start_pos = u.start_pos,
                   .distance = u.distance,
                   .speed_mps = u.speed_mps,
                   .speed_kmh = u.speed_kmh};
}

// Takes the read result by value so the error can be moved out. Notes are appended after what the
// caller already has, and a failed read adds none. A recording without data rows gives an empty
// vector, not an error.
ReplayRead rows_of(CsvRead read, std::vector<std::string>* notes) {
  if (auto* error = std::get_if<CsvError>(&read)) return std::move(*error);
  const auto& csv = std::get<SkyvaneCsv>(read);
  if (notes != nullptr) notes->insert(notes->end(), csv.notes.begin(), csv.notes.end());
  std::vector<ReplayRow> rows;
  rows.reserve(csv.rows());
  for (std::size_t r = 0; r < csv.rows(); ++r) rows.push_back(row_of(csv, r));
  return rows;
}

}  // namespace

ReplayRead parse_replay_csv(std::string_view text, std::string_view name,
                            std::vector<std::string>* notes) {
  return rows_of(parse_skyvane_csv(text, name, AS_SENT), notes);
}

ReplayRead read_replay_csv(const std::filesystem::path& path, std::vector<std::string>* notes) {
  return rows_of(read_skyvane_csv(path, AS_SENT), notes);
}

}  // namespace skyvane::sim
