// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/row_check.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <string_view>

#include "recording/csv_format.h"

namespace skyvane::loadtest {

namespace {

// The Timestamp and SimTime cells of a row: milliseconds and the datagram number.
struct RowKey {
  std::int64_t ms = 0;
  std::uint32_t seq = 0;
};

// Parses in place, without copying. A line starting "1700000000123,42.0000," gives ms
// 1700000000123 and seq 42; a fraction other than .0000 or a missing comma gives nullopt.
std::optional<RowKey> read_key(std::string_view line) {
  RowKey key;
  const char* const end = line.data() + line.size();
  const auto [after_ms, ec1] = std::from_chars(line.data(), end, key.ms);
  if (ec1 != std::errc{} || after_ms == end || *after_ms != ',') {
    return std::nullopt;
  }
  const auto [after_seq, ec2] = std::from_chars(after_ms + 1, end, key.seq);
  if (ec2 != std::errc{} || !std::string_view(after_seq, end).starts_with(".0000,")) {
    return std::nullopt;
  }
  return key;
}

// Takes the rows in file order, since each is judged against the number of the one before. It
// holds `flight` by reference, so that object must outlive it.
class Checker {
 public:
  Checker(const FlightDatagrams& flight, WallTime earliest, WallTime latest,
          std::uint64_t check_every)
      : flight_(flight),
        lo_ms_(std::chrono::duration_cast<std::chrono::milliseconds>(earliest.time_since_epoch())
                   .count()),
        hi_ms_(std::chrono::duration_cast<std::chrono::milliseconds>(latest.time_since_epoch())
                   .count()),
        check_every_(check_every == 0 ? 1 : check_every) {}

  // One data line, its LF included when the file had one.
  void row(std::string_view line, bool last) {
    // Counted before anything else: the first-row test, the sampling and the row number in
    // problem() all use this count.
    ++check.rows;
    const auto key = read_key(line);
    if (!key) {
      ++check.wrong;
      problem("no Timestamp and datagram number: " + std::string(line.substr(0, 40)));
      return;
    }
    const bool first = check.rows == 1;
    // The first row has no predecessor and must be datagram 0. After that the numbers must rise
    // strictly: 5 then 7 passes as loss, 7 then 7 does not.
    if (first ? key->seq != 0 : key->seq <= check.last_seq) {
      ++check.out_of_order;
      problem("datagram " + std::to_string(key->seq) + " after " + std::to_string(check.last_seq));
    }
    // Moves on even after a row out of order, so 5, 9, 6, 7 counts one error, not two.
    check.last_seq = key->seq;
    // Order has been checked by now; only the costlier comparison is sampled. With check_every 100
    // it covers rows 1, 100, 200 and so on, and the last.
    if (!first && !last && check.rows % check_every_ != 0) {
      return;
    }
    ++check.checked;
    // The bounds were cut to whole milliseconds and are inclusive, so a row stamped in the same
    // millisecond as the start is accepted.
    if (key->ms < lo_ms_ || key->ms > hi_ms_) {
      ++check.wrong;
      problem("Timestamp " + std::to_string(key->ms) + " outside the run");
      return;
    }
    const WallTime row_time{std::chrono::milliseconds(key->ms)};
    // The expected row is built with the row's own Timestamp, so the comparison tests the other
    // cells; the time itself is judged only by the range above.
    const auto want = make_csv_row(flight_.expected_update(key->seq), row_time, expected_);
    if (line != want) {
      ++check.wrong;
      problem("differs from the datagram sent: " + std::string(line) + " expected " +
              std::string(want));
    }
  }

  void problem(const std::string& what) {
    // Only the first problem is kept as text; later ones show in the counts.
    if (check.first_problem.empty()) {
      check.first_problem = "row " + std::to_string(check.rows) + ": " + what;
    }
  }

  RowCheck check;

 private:
  const FlightDatagrams& flight_;
  std::int64_t lo_ms_;
  std::int64_t hi_ms_;
  std::uint64_t check_every_;
  CsvRowBuffer expected_;
};

// Reads one line with its LF, if it has one; false at the end of the file.
bool read_line(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) {
    return false;
  }
  if (!in.eof()) {
    line += '\n';  // getline stopped at an LF, not at the end of the file
  }
  return true;
}

}  // namespace

RowCheck check_rows(const std::string& path, const FlightDatagrams& flight, WallTime earliest,
                    WallTime latest, std::uint64_t check_every) {
  Checker checker(flight, earliest, latest, check_every);
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // Here header_ok is still false, so an unreadable or empty file fails ok().
  if (!in || !read_line(in, line)) {
    checker.check.first_problem = "cannot read " + path;
    return checker.check;
  }
  checker.check.header_ok = line == make_csv_header();
  if (!checker.check.header_ok) {
    checker.check.first_problem = "the header line differs";
  }
  // One line of look-ahead, to know which row is the last.
  std::string next;
  bool have = read_line(in, line);
  while (have) {
    const bool more = read_line(in, next);
    // If no further line could be read, this row is the last and is compared whatever the sampling
    // says. A file with only a header skips the loop and passes with 0 rows.
    checker.row(line, !more);
    line.swap(next);
    have = more;
  }
  return checker.check;
}

}  // namespace skyvane::loadtest
