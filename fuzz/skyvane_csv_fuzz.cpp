// SPDX-License-Identifier: GPL-3.0-or-later
// Files of any bytes through the recording reader, both ways it reads (exact doubles,
// and the replay's float32), then the flight split and the summaries. Any input is a
// refusal that names the file or rows whose every cell is the double from_chars reads
// from that cell's text: the reader's quick path for plain decimals must never differ.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/flight_summary.h"
#include "analysis/skyvane_csv.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace skyvane;
using fuzz::check;

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(at, nl - at);
    // A line loses one CR before its LF; the text's very end loses every CR.
    if (line.ends_with('\r')) line.remove_suffix(1);
    while (nl == text.size() && line.ends_with('\r')) line.remove_suffix(1);
    out.push_back(line);
    at = nl + 1;
  }
  return out;
}

void check_cells(std::string_view text, const SkyvaneCsv& csv, bool floats) {
  const auto lines = lines_of(text);
  check(lines.size() >= csv.rows() + 1, "a row per line");
  for (std::size_t r = 0; r < csv.rows(); ++r) {
    std::string_view line = lines[r + 1];
    for (std::size_t c = 0; c < LOG_COLUMN_COUNT; ++c) {
      const std::size_t comma = line.find(',');
      const std::string_view cell = line.substr(0, comma);
      double expected = 0.0;
      std::from_chars_result got{};
      if (floats && is_datagram_column(c)) {
        float f = 0.0F;
        got = std::from_chars(cell.data(), cell.data() + cell.size(), f);
        expected = f;
      } else {
        got = std::from_chars(cell.data(), cell.data() + cell.size(), expected);
      }
      check(got.ec == std::errc{} && got.ptr == cell.data() + cell.size(), "a whole number", cell);
      const double v = csv.cell(r, c);
      check(std::isnan(v)
                ? std::isnan(expected)
                : std::bit_cast<std::uint64_t>(v) == std::bit_cast<std::uint64_t>(expected),
            "the cell's double", cell);
      line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 1);
    }
  }
}

void check_read(std::string_view text, const CsvRead& read, bool floats) {
  if (const auto* e = std::get_if<CsvError>(&read)) {
    check(e->kind == CsvError::Kind::NotSkyvaneCsv, "text is never unreadable");
    check(e->message.starts_with("fuzz.csv"), "the message names the file", e->message);
    return;
  }
  const auto& csv = std::get<SkyvaneCsv>(read);
  for (const auto& column : csv.columns) check(column.size() == csv.rows(), "columns agree");
  check(csv.notes.size() <= 1, "at most one cut line");
  check_cells(text, csv, floats);

  const auto summaries = summarize_flights(csv);
  std::size_t rows = 0;
  for (std::size_t k = 0; k < summaries.size(); ++k) {
    const FlightSummary& s = summaries[k];
    check(s.flight == k + 1 && s.rows > 0, "flights numbered from 1, none empty");
    rows += s.rows;
    for (auto figure :
         {&FlightSummary::distance_flown, &FlightSummary::top_speed_kmh,
          &FlightSummary::mean_throttle, &FlightSummary::peak_gyro, &FlightSummary::duration}) {
      const auto& v = s.*figure;
      check(!v || std::isfinite(*v), "figures are finite or none");
    }
    check(!s.distance_flown || *s.distance_flown >= 0.0, "distance is a length");
    check(!s.peak_gyro || *s.peak_gyro >= 0.0, "gyro peak is a size");
  }
  check(rows == csv.rows(), "the flights hold every row");
}

// A read of some columns takes every text the whole read takes, with the same rows and
// the same cells in the columns it keeps.
void check_some_columns(std::string_view text, const CsvRead& whole) {
  CsvReadOptions options;
  options.columns.reset();
  options.columns.set(1).set(2).set(4);
  const CsvRead some = parse_skyvane_csv(text, "fuzz.csv", options);
  if (const auto* e = std::get_if<CsvError>(&some)) {
    check(e->message.starts_with("fuzz.csv"), "the message names the file", e->message);
    check(std::holds_alternative<CsvError>(whole),
          "what the whole read takes, a read of some "
          "columns takes",
          e->message);
    return;
  }
  if (!std::holds_alternative<SkyvaneCsv>(whole)) return;
  const auto& a = std::get<SkyvaneCsv>(whole);
  const auto& b = std::get<SkyvaneCsv>(some);
  check(a.rows() == b.rows(), "the same rows");
  for (std::size_t c : {0, 1, 2, 4}) {
    for (std::size_t r = 0; r < a.rows(); ++r) {
      check(
          std::bit_cast<std::uint64_t>(a.cell(r, c)) == std::bit_cast<std::uint64_t>(b.cell(r, c)),
          "the same cells");
    }
  }
  check(b.columns[3].empty(), "a column not asked for stays empty");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CsvRead whole = parse_skyvane_csv(text, "fuzz.csv");
  check_read(text, whole, false);
  check_some_columns(text, whole);
  check_read(text, parse_skyvane_csv(text, "fuzz.csv", {.datagram_floats = true}), true);
  return 0;
}
