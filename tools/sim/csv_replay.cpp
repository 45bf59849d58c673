#include "tools/sim/csv_replay.h"

namespace skyvane::sim {
namespace {

constexpr CsvReadOptions AS_SENT{.datagram_floats = true};

ReplayRow row_of(const SkyvaneCsv& csv, std::size_t r) {
  auto v = [&](std::size_t c) { return csv.cell(r, c); };
  ReplayRow row;
  row.line = r + 2;
  auto& s = row.sample;
  s.time = v(1);
  s.position = {v(2), v(3), v(4)};
  row.start_pos = {v(5), v(6), v(7)};
  row.distance = v(8);
  s.velocity = {v(9), v(10), v(11)};
  row.speed_mps = v(12);
  row.speed_kmh = v(13);
  s.attitude = {v(14), v(15), v(16), v(17)};
  s.gyro = {v(18), v(19), v(20)};
  s.input = {v(21), v(22), v(23), v(24)};
  s.battery_voltage = v(25);
  s.charge_percent = v(26);
  s.n_motors = 4;
  s.motor_rpm = {v(27), v(28), v(29), v(30)};
  return row;
}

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
