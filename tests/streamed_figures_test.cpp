// SPDX-License-Identifier: GPL-3.0-or-later
// Summaries and laps made while a recording streams must be, byte for byte, those made
// from the whole file read into memory, on the files a pilot really has: many flights
// over many blocks, resets, cells without a number, odd line ends, a cut last line and
// a damaged row far into the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/flight_summary.h"
#include "analysis/lap_json.h"
#include "analysis/lap_output.h"
#include "analysis/laps.h"
#include "analysis/streamed_figures.h"
#include "analysis/summary_output.h"
#include "tests/support/course_csv.h"
#include "tests/support/csv_rows.h"
#include "tests/support/temp_dir.h"

namespace skyvane {
namespace {

namespace col = csv_column;

std::string fixed(double v, int decimals = 4) {
  if (std::isnan(v)) return "nan";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// The point `s` metres round the course's square of 100 m, anticlockwise from (0, 0).
std::pair<double, double> on_square(double s) {
  s = std::fmod(s, 400.0);
  if (s < 100) return {s, 0};
  if (s < 200) return {100, s - 100};
  if (s < 300) return {300 - s, 100};
  return {0, 400 - s};
}

// Flights round the course, each at its own pace and with its own figures, every
// summary column changing from row to row; some cells are NaN as the game sends them
// when the drone is gone; one flight's SimTime is NaN where its reset happens, so that
// reset starts no flight of its own.
std::string many_flights(std::size_t flights, std::size_t rows_per_flight) {
  std::string text = make_csv_header();
  std::int64_t stamp = 1772366400000;
  for (std::size_t f = 0; f < flights; ++f) {
    const double pace = 5.0 + static_cast<double>(f % 7);  // m a row
    for (std::size_t k = 0; k < rows_per_flight; ++k) {
      const double kd = static_cast<double>(k);
      const auto [x, z] = on_square(kd * pace + static_cast<double>(f));
      const bool gone = f % 5 == 3 && k % 50 == 7;
      const bool lost_time = f % 9 == 4 && k == rows_per_flight / 2;
      stamp += 10;
      text += test::csv_row({
          {col::TIMESTAMP, std::to_string(stamp)},
          {col::SIM_TIME,
           lost_time ? "nan"
                     : fixed(kd * 0.1 + (f % 9 == 4 && k > rows_per_flight / 2 ? -3.0 : 0.0))},
          {col::POS_X, gone ? "nan" : fixed(x)},
          {col::POS_Y, fixed(3.0 + std::sin(kd * 0.05) * 2.0)},
          {col::POS_Z, fixed(z)},
          {col::DISTANCE_TO_START, fixed(std::hypot(x, z))},
          {col::SPEED_MPS, gone ? "nan" : fixed(pace * 10.0 + std::cos(kd * 0.3), 4)},
          {col::SPEED_KMH, fixed(pace * 36.0)},
          {col::GYRO_ROLL, fixed(std::sin(kd) * 400.0 - 20.0)},
          {col::GYRO_PITCH, fixed(-std::cos(kd * 0.7) * 350.0)},
          {col::GYRO_YAW, fixed(static_cast<double>(k % 13) * -31.0)},
          {col::INPUT_THROTTLE, fixed(static_cast<double>(k % 11) / 10.0)},
          {col::BATTERY_VOLTAGE, fixed(16.8 - kd * 0.001 - static_cast<double>(f % 3) * 0.1)},
          {col::CHARGE_PERCENT, fixed(1.0 - kd * 0.0001)},
      });
    }
  }
  return text;
}

// Everything the command line prints for a summary and a lap list, or the error.
std::string whole_file_output(const std::string& path, const GateSet& gates) {
  const CsvRead read = read_skyvane_csv(path);
  if (const auto* error = std::get_if<CsvError>(&read)) return "error: " + error->message;
  const auto& csv = std::get<SkyvaneCsv>(read);
  std::string out;
  for (const auto& note : csv.notes) out += "note: " + note + "\n";
  const auto summaries = summarize_flights(csv);
  const LapTable laps = find_laps(csv, gates);
  return out + summary_table(summaries) + summary_json(summaries) + laps_table(laps) +
         laps_json(laps);
}

std::string streamed_output(const std::string& path, const GateSet& gates) {
  const auto summaries = stream_summaries(path);
  const auto laps = stream_laps(path, gates);
  if (const auto* error = std::get_if<CsvError>(&summaries)) {
    const auto* lap_error = std::get_if<CsvError>(&laps);
    EXPECT_TRUE(lap_error && lap_error->message == error->message);
    return "error: " + error->message;
  }
  const auto& s = std::get<StreamedSummaries>(summaries);
  const auto& l = std::get<StreamedLaps>(laps);
  EXPECT_EQ(s.notes, l.notes);
  std::string out;
  for (const auto& note : s.notes) out += "note: " + note + "\n";
  return out + summary_table(s.flights) + summary_json(s.flights) + laps_table(l.table) +
         laps_json(l.table);
}

std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// `text` with the cell `column` (0-based) of line `line` (1-based) made `cell`.
std::string with_cell(std::string text, std::size_t line, std::size_t column,
                      const std::string& cell) {
  std::size_t at = 0;
  for (std::size_t l = 1; l < line; ++l) at = text.find('\n', at) + 1;
  for (std::size_t c = 0; c < column; ++c) at = text.find(',', at) + 1;
  const std::size_t end = text.find_first_of(",\n", at);
  return text.replace(at, end - at, cell);
}

TEST(StreamedFigures, EqualTheWholeFilesOnRealRecordings) {
  const std::string base = many_flights(60, 400);  // 24,000 rows, many read blocks
  ASSERT_GT(base.size(), std::size_t{1} << 20);    // blocks of 256 KB
  const std::string last_row = base.substr(base.rfind('\n', base.size() - 2) + 1);
  const GateSet gates{test::COURSE_START_FINISH, {test::COURSE_SPLIT}};
  struct Case {
    const char* name;
    std::string text;
    bool error;
  };
  const std::vector<Case> cases = {
      {"many flights with resets and cells without a number", base, false},
      {"CR LF line ends and empty lines at the end", with_crlf(base) + "\r\n\n", false},
      {"a byte-order mark", "\xEF\xBB\xBF" + base, false},
      {"a last line cut mid-row", base + last_row.substr(0, 40), false},
      {"a damaged cell far into the file", with_cell(base, 20000, col::POS_Z, "1.2.3"), true},
      {"a damaged cell in a column neither reads", with_cell(base, 15000, col::M1_RPM, "x"), true},
      {"numbers in other forms where no figure looks",
       with_cell(with_cell(with_cell(base, 3000, col::M1_RPM, "1.5e3"), 3001, col::QUAT_X, "nan"),
                 3002, col::VEL_X, "-12345678901234567890.5"),
       false},
      {"a second point where no figure looks", with_cell(base, 7000, col::VEL_X, "1.2.3"), true},
      {"a cell cut at its point where no figure looks", with_cell(base, 7001, col::VEL_X, "3."),
       false},
      {"a lone minus where no figure looks", with_cell(base, 7000, col::M1_RPM + 3, "-"), true},
      {"an empty cell where no figure looks", with_cell(base, 7000, col::SPEED_KMH, ""), true},
      {"a short row", with_cell(base, 9000, col::M1_RPM, "1\n2"), true},
      {"an empty line before the end", with_cell(base, 12000, 0, "\n1"), true},
      {"a Timestamp out of range", with_cell(base, 18000, 0, "1e300"), true},
      {"the header alone", make_csv_header(), false},
      {"an empty file", "", true},
      {"not a recording", "a,b,c\n1,2,3\n", true},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("flights.csv");
    test::write_bytes(path, c.text);
    const std::string whole = whole_file_output(path, gates);
    EXPECT_EQ(whole.rfind("error: ", 0) == 0, c.error) << whole.substr(0, 300);
    EXPECT_EQ(streamed_output(path, gates), whole);
  }
}

TEST(StreamedFigures, TheRecordingHasLapsAndFlightsToCompare) {
  // The equality above means something only if the fixture has flights, laps, sectors
  // and figures left out for NaN cells.
  test::TempDir dir;
  const std::string path = dir.file("flights.csv");
  test::write_bytes(path, many_flights(60, 400));
  const auto laps = stream_laps(path, GateSet{test::COURSE_START_FINISH, {test::COURSE_SPLIT}});
  const auto& table = std::get<StreamedLaps>(laps).table;
  EXPECT_GT(table.laps.size(), 100u);
  EXPECT_TRUE(table.theoretical_best_s.has_value());
  const auto summaries = stream_summaries(path);
  const auto& flights = std::get<StreamedSummaries>(summaries).flights;
  EXPECT_EQ(flights.size(), 60u) << "a reset behind a NaN SimTime starts no flight";
}

TEST(StreamedCsv, HandsEveryRowOnceInOrderAndKeepsNoMoreThanABlock) {
  test::TempDir dir;
  const std::string path = dir.file("flights.csv");
  test::write_bytes(path, many_flights(10, 4000));
  const auto whole = std::get<SkyvaneCsv>(read_skyvane_csv(path));
  CsvReadOptions options;
  options.columns.reset();
  options.columns.set(col::POS_Z);
  std::vector<double> stamps, z;
  std::size_t most = 0;
  const auto end =
      stream_skyvane_csv(path, options, [&](const SkyvaneCsv& rows, std::size_t first) {
        EXPECT_EQ(first, stamps.size());
        EXPECT_TRUE(rows.columns[col::SIM_TIME].empty()) << "a column not asked for";
        stamps.insert(stamps.end(), rows.columns[0].begin(), rows.columns[0].end());
        z.insert(z.end(), rows.columns[col::POS_Z].begin(), rows.columns[col::POS_Z].end());
        most = std::max(most, rows.rows());
      });
  ASSERT_TRUE(std::holds_alternative<CsvStreamEnd>(end));
  EXPECT_EQ(std::get<CsvStreamEnd>(end).rows, whole.rows());
  EXPECT_TRUE(
      std::equal(stamps.begin(), stamps.end(), whole.columns[0].begin(), whole.columns[0].end()));
  EXPECT_TRUE(std::equal(z.begin(), z.end(), whole.columns[col::POS_Z].begin(),
                         whole.columns[col::POS_Z].end()));
  EXPECT_LT(most, whole.rows() / 10) << "rows are handed on a block at a time";
}

}  // namespace
}  // namespace skyvane
