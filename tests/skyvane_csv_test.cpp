// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/skyvane_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/csv_rows.h"
#include "tests/support/temp_dir.h"

namespace skyvane {
namespace {

using test::csv_row;

// Checks what the Skyvane CSV reader accepts, refuses and leaves out with a note. Each test builds
// a text from HEADER and csv_row, then parses it from memory or writes it to a temporary directory
// and reads it back. Either way the result is a variant: a SkyvaneCsv or a CsvError whose message
// must match word for word. Reads from disk are held against a parse of the same text, cell by
// cell and bit by bit. some_columns narrows a read to three columns, to check what is still
// enforced for the rest.
const std::string HEADER = make_csv_header();

// For texts that must parse. It returns a value, so it can't use a fatal assertion: an error is
// recorded as a failure and an empty result comes back. Callers therefore assert the row count
// before they index a cell.
SkyvaneCsv csv_of(const std::string& text) {
  auto read = parse_skyvane_csv(text, "f.csv");
  if (auto* e = std::get_if<CsvError>(&read)) {
    ADD_FAILURE() << e->message;
    return {};
  }
  return std::get<SkyvaneCsv>(std::move(read));
}

// Comparing bit patterns is stricter than ==, which takes 0.0 and -0.0 as equal, and it also lets
// a NaN match an identical NaN, which == never does.
std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// The reference value. The error code is dropped, and from_chars leaves d alone when it fails, so
// a text it can't read would give 0.0 here: list only texts it accepts.
double from_chars_double(const std::string& text) {
  double d = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

// Rounding matters as much as range here: 9007199254740993 is 2^53 + 1, which no double holds, so
// the nearest one, with the tie going to even, is 9007199254740992.
TEST(SkyvaneCsv, EveryCellIsTheNearestDouble) {
  // Texts the quick path for plain decimals takes, and texts it leaves to from_chars:
  // each must come back as the very double from_chars gives.
  const std::vector<std::string> texts = {"0",
                                          "-0.0000",
                                          "1700000000123",
                                          "0.1",
                                          "-142.2537",
                                          "12453.2",
                                          "999999999999999",
                                          "0.000000000000001",
                                          "9007199254740993",
                                          "1234567890.123456789",
                                          "1e-5",
                                          "2.5E3",
                                          "-1.7976931348623157e308",
                                          "4.9e-324",
                                          "0.30000000000000004",
                                          "123456789012345.6",
                                          "00012.50",
                                          "12345678",
                                          "123456789",
                                          "87654321.1234567",
                                          "-1.23456789",
                                          "1234567890123456",
                                          "0.1234567890123456",
                                          "-99999999.9999999"};
  std::string text = HEADER;
  // One row per text, so row r belongs to texts[r]. The text sits in two neighbouring columns, to
  // be read once after each of two different cells.
  for (const std::string& t : texts) text += csv_row({{1, t}, {2, t}});
  const SkyvaneCsv csv = csv_of(text);
  ASSERT_EQ(csv.rows(), texts.size());
  for (std::size_t r = 0; r < texts.size(); ++r) {
    EXPECT_EQ(bits(csv.cell(r, csv_column::SIM_TIME)), bits(from_chars_double(texts[r])))
        << texts[r];
    EXPECT_EQ(bits(csv.cell(r, csv_column::POS_X)), bits(from_chars_double(texts[r]))) << texts[r];
  }
  // Row 1 holds "-0.0000". The loop only ties the reader to from_chars; this checks the sign
  // without relying on it.
  EXPECT_TRUE(std::signbit(csv.cell(1, csv_column::SIM_TIME))) << "-0.0000 keeps its sign";
}

TEST(SkyvaneCsv, NanAndInfinitiesAreNumbers) {
  const SkyvaneCsv csv = csv_of(HEADER + csv_row({{1, "nan"}, {2, "inf"}, {3, "-inf"}}));
  ASSERT_EQ(csv.rows(), 1U);
  // NaN is unequal even to itself, so EXPECT_EQ would fail here; the infinities do compare equal.
  EXPECT_TRUE(std::isnan(csv.cell(0, 1)));
  EXPECT_EQ(csv.cell(0, 2), INFINITY);
  EXPECT_EQ(csv.cell(0, 3), -INFINITY);
}

TEST(SkyvaneCsv, RefusesWhatIsNotASkyvaneCsvAndNotesACutLastLine) {
  const std::string row = csv_row({{1, "1.5"}});
  // The row without its LF, so that a case can add further cells, a CR LF or no line end at all.
  const std::string body = row.substr(0, row.size() - 1);
  struct Case {
    std::string text;
    std::string error;  // empty: read, with `note` and `rows`
    std::string note = {};
    std::size_t rows = 0;
  } cases[] = {
      {"", "f.csv: empty file, not a Skyvane CSV"},
      {"Timestamp,SimTime\n" + row,
       "f.csv:1: not a Skyvane CSV: the header has 2 columns, expected 31"},
      {"Timestamp;SimTime\n" + row,
       "f.csv:1: not a Skyvane CSV: header column 1 is \"Timestamp;SimTime\", expected "
       "\"Timestamp\""},
      {HEADER + row + body + ",0\n", "f.csv:3: long row: 32 cells, expected 31"},
      // Cells past a row's are counted, however many.
      {HEADER + body + std::string(4999, ',') + "\n", "f.csv:2: long row: 5030 cells, expected 31"},
      {HEADER.substr(0, HEADER.size() - 1) + std::string(1000, ',') + "\n" + row,
       "f.csv:1: not a Skyvane CSV: the header has 1031 columns, expected 31"},
      {HEADER + body.substr(0, body.rfind(',')) + "\n" + row,
       "f.csv:2: short row: 30 cells, expected 31"},
      {HEADER + csv_row({{3, "1.5.0"}}), "f.csv:2: column 4 (PosY): \"1.5.0\" is not a number"},
      {HEADER + csv_row({{30, "0x10"}}), "f.csv:2: column 31 (M4_RPM): \"0x10\" is not a number"},
      {HEADER + csv_row({{0, "-"}}), "f.csv:2: column 1 (Timestamp): \"-\" is not a number"},
      {HEADER + row + "\n" + row, "f.csv:3: empty line, expected a row of 31 cells"},
      // A recording killed mid-row: the last line lacks its LF and stops short.
      {HEADER + row + row.substr(0, 40), "",
       "f.csv:3: note: the last line stops short (" +
           std::to_string(std::count(row.begin(), row.begin() + 40, ',') + 1) +
           " of 31 cells, no line end), as when the recording ended mid-row; it is left out",
       1},
      {HEADER + row + body.substr(0, body.size() - 1) + "-", "",
       "f.csv:3: note: the last line stops short (31 of 31 cells, no line end), as when the "
       "recording ended mid-row; it is left out",
       1},
      {HEADER + row + body + ",", "f.csv:3: long row: 32 cells, expected 31"},
      // Whole last rows without their LF, and CR LF line ends, are rows.
      {HEADER + row + body, "", "", 2},
      {"\xEF\xBB\xBF" + HEADER.substr(0, HEADER.size() - 1) + "\r\n" + body + "\r\n\r\n", "", "",
       1},
      // A bad cell before the last is no cut, even on an unfinished line.
      {HEADER + "0,0,x,0", "f.csv:2: short row: 4 cells, expected 31"},
  };
  for (const Case& c : cases) {
    auto read = parse_skyvane_csv(c.text, "f.csv");
    if (!c.error.empty()) {
      // Must be fatal: std::get on the other alternative throws, which would end the test without
      // showing the case's text.
      ASSERT_TRUE(std::holds_alternative<CsvError>(read)) << c.text;
      EXPECT_EQ(std::get<CsvError>(read).kind, CsvError::Kind::NotSkyvaneCsv);
      EXPECT_EQ(std::get<CsvError>(read).message, c.error);
      continue;
    }
    // The streamed message is evaluated only when the assertion fails, which is when the variant
    // does hold a CsvError.
    ASSERT_TRUE(std::holds_alternative<SkyvaneCsv>(read)) << std::get<CsvError>(read).message;
    const auto& csv = std::get<SkyvaneCsv>(read);
    EXPECT_EQ(csv.rows(), c.rows) << c.text;
    if (c.note.empty()) {
      EXPECT_TRUE(csv.notes.empty()) << c.text;
    } else {
      // Compares the whole list, so a second note would fail as well as a wrong one.
      EXPECT_EQ(csv.notes, std::vector<std::string>{c.note});
    }
  }
}

TEST(SkyvaneCsv, AFileReadInBlocksIsTheTextParsed) {
  // Larger than one read block, so rows straddle the blocks; the last row is cut.
  std::string text = HEADER;
  // Grows to at least 9 MiB. Row k carries k + 0.25 as its SimTime, so a lost, doubled or
  // misplaced row shows up in the values.
  for (int k = 0; text.size() < (std::size_t{9} << 20); ++k) {
    text += csv_row({{1, std::to_string(k) + ".25"},
                     {2, std::to_string(-(k % 977) - 1) + ".5"},
                     {18, k % 3 ? "nan" : "1e3"}});
  }
  // A whole row has 30 commas, so 20 characters can't hold all its cells: this line has to be left
  // out and noted.
  text += csv_row({{1, "7"}}).substr(0, 20);
  test::TempDir dir;
  test::write_bytes(dir.path() / "big.csv", text);
  auto read = read_skyvane_csv(dir.path() / "big.csv");
  ASSERT_TRUE(std::holds_alternative<SkyvaneCsv>(read)) << std::get<CsvError>(read).message;
  // Parsed under the file's own path because notes begin with the name; any other name would make
  // the comparison of notes fail.
  auto parsed = parse_skyvane_csv(text, dir.file("big.csv"));
  ASSERT_TRUE(std::holds_alternative<SkyvaneCsv>(parsed));
  const auto& whole = std::get<SkyvaneCsv>(parsed);
  const auto& csv = std::get<SkyvaneCsv>(read);
  ASSERT_EQ(csv.rows(), whole.rows());
  EXPECT_EQ(csv.notes, whole.notes);
  ASSERT_EQ(csv.notes.size(), 1U);
  for (std::size_t c = 0; c < LOG_COLUMN_COUNT; ++c) {
    for (std::size_t r = 0; r < csv.rows(); ++r) {
      // A plain test with FAIL stops at the first difference, where an EXPECT on each cell could
      // print a failure for every one of them.
      if (bits(csv.cell(r, c)) != bits(whole.cell(r, c))) {
        FAIL() << "row " << r << " column " << c;
      }
    }
  }
  // Anchors the result to the generator, since both reads could be wrong in the same way. The last
  // row kept must be the last whole one, not the cut row with its 7.
  EXPECT_EQ(csv.cell(csv.rows() - 1, 1), static_cast<double>(csv.rows() - 1) + 0.25);
}

// The set is cleared first because default options read every column. PosY, between PosX and PosZ,
// is left out, so a read has to step over a cell and then resume.
CsvReadOptions some_columns() {
  CsvReadOptions options;
  options.columns.reset();
  options.columns.set(csv_column::SIM_TIME).set(csv_column::POS_X).set(csv_column::POS_Z);
  return options;
}

// The Timestamp is not in the set, yet a bad one is still refused. The same "1.5.0" is an error in
// PosZ, which is read, and passes in PosY, which is not.
TEST(SkyvaneCsv, AReadOfSomeColumnsChecksEveryRowsShapeButOnlyReadsThoseCells) {
  const std::string row = csv_row({{1, "1.5"}});
  const std::string body = row.substr(0, row.size() - 1);
  struct Case {
    std::string text;
    std::string error;  // empty: read, with `rows`
    std::size_t rows = 0;
  } cases[] = {
      {HEADER + row + body + ",0\n" + row, "f.csv:3: long row: 32 cells, expected 31"},
      {HEADER + row + body.substr(0, body.rfind(',')) + "\n" + row,
       "f.csv:3: short row: 30 cells, expected 31"},
      {HEADER + row + row + "\n" + row, "f.csv:4: empty line, expected a row of 31 cells"},
      {HEADER + csv_row({{4, "1.5.0"}}), "f.csv:2: column 5 (PosZ): \"1.5.0\" is not a number"},
      {HEADER + csv_row({{0, "x"}}), "f.csv:2: column 1 (Timestamp): \"x\" is not a number"},
      // Cells outside the set are counted, not read.
      {HEADER + csv_row({{1, "1.5"}, {3, "1.5.0"}, {30, "0x10"}}) + row, "", 2},
      {HEADER.substr(0, HEADER.size() - 1) + "\r\n" + body + "\r\n" + body + "\r\n", "", 2},
      {HEADER + row + row.substr(0, 40), "", 1},
  };
  for (const Case& c : cases) {
    // Starts at the header's line end, so the trace shows the rows that tell the cases apart
    // instead of the column names they share.
    SCOPED_TRACE(c.text.substr(HEADER.size() - 1, 80));
    auto read = parse_skyvane_csv(c.text, "f.csv", some_columns());
    if (!c.error.empty()) {
      ASSERT_TRUE(std::holds_alternative<CsvError>(read));
      EXPECT_EQ(std::get<CsvError>(read).message, c.error);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<SkyvaneCsv>(read)) << std::get<CsvError>(read).message;
    const auto& csv = std::get<SkyvaneCsv>(read);
    EXPECT_EQ(csv.rows(), c.rows);
    EXPECT_EQ(csv.columns[csv_column::SIM_TIME].size(), c.rows);
    // A column outside the set stays empty instead of being filled with placeholders, so its size
    // is not the row count.
    EXPECT_TRUE(csv.columns[csv_column::POS_Y].empty());
    EXPECT_EQ(csv.cell(0, csv_column::SIM_TIME), 1.5);
  }
}

// A Timestamp is a count of milliseconds that every reader of the times turns into a
// 64-bit number: one outside that range is refused with its line, whichever columns
// are read. NaN is no time and stays.
TEST(SkyvaneCsv, ATimestampOutsideTheRangeOf64BitsIsRefusedWithItsLine) {
  const std::string row = csv_row({{1, "1.5"}});
  // The range includes its lower end but not its upper: -2^63 fits a signed 64-bit number and 2^63
  // does not. Doubles just below 2^63 are 1024 apart, which makes 9223372036854774784 the last one
  // accepted.
  struct Case {
    const char* cell;
    bool refused;
  } cases[] = {
      {"1e19", true},
      {"-1e19", true},
      {"inf", true},
      {"-inf", true},
      {"1e300", true},
      {"9223372036854775808", true},    // 2^63
      {"9223372036854774784", false},   // the largest double below it
      {"-9223372036854775808", false},  // -2^63
      {"nan", false},
      {"1700000000000.5", false},
  };
  for (const bool some : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.cell) + (some ? ", some columns" : ", every column"));
      const std::string text = HEADER + row + csv_row({{0, c.cell}, {1, "1.5"}}) + row;
      auto read = parse_skyvane_csv(text, "f.csv", some ? some_columns() : CsvReadOptions{});
      if (c.refused) {
        ASSERT_TRUE(std::holds_alternative<CsvError>(read));
        EXPECT_EQ(std::get<CsvError>(read).message,
                  "f.csv:3: column 1 (Timestamp): \"" + std::string(c.cell) +
                      "\" is outside the range of a time in milliseconds");
      } else {
        ASSERT_TRUE(std::holds_alternative<SkyvaneCsv>(read)) << std::get<CsvError>(read).message;
        EXPECT_EQ(std::get<SkyvaneCsv>(read).rows(), 3u);
      }
    }
  }
}

TEST(SkyvaneCsv, AFileReadForSomeColumnsHasTheirCellsOfTheWholeRead) {
  // Several read blocks, numbers in every form the fast path leaves to from_chars.
  std::string text = HEADER;
  // The last cell has k % 50 nines before ".5", from none at all to 49, so row lengths vary and
  // block edges fall at different places in a row. Column 20 is outside the set: only the whole
  // read has to convert it.
  for (int k = 0; text.size() < (std::size_t{3} << 20); ++k) {
    text += csv_row({{0, std::to_string(1700000000000 + k)},
                     {1, std::to_string(k) + ".25"},
                     {2, k % 5 ? std::to_string(-(k % 977) - 1) + ".5" : "-nan"},
                     {4, k % 7 ? "12.0625" : "1e-3"},
                     {20, std::string(k % 50, '9') + ".5"}});
  }
  test::TempDir dir;
  test::write_bytes(dir.path() / "some.csv", text);
  auto read = read_skyvane_csv(dir.path() / "some.csv", some_columns());
  ASSERT_TRUE(std::holds_alternative<SkyvaneCsv>(read)) << std::get<CsvError>(read).message;
  const SkyvaneCsv whole = csv_of(text);
  const auto& csv = std::get<SkyvaneCsv>(read);
  ASSERT_EQ(csv.rows(), whole.rows());
  for (std::size_t c = 0; c < LOG_COLUMN_COUNT; ++c) {
    // The Timestamp is compared although some_columns leaves it out, because it is read whatever
    // the set. The other unset columns must be empty and are skipped, having no cells to compare.
    if (!some_columns().columns[c] && c != csv_column::TIMESTAMP) {
      EXPECT_TRUE(csv.columns[c].empty()) << c;
      continue;
    }
    for (std::size_t r = 0; r < csv.rows(); ++r) {
      if (bits(csv.cell(r, c)) != bits(whole.cell(r, c))) FAIL() << "row " << r << " column " << c;
    }
  }
}

TEST(SkyvaneCsv, ErrorsInAFileNameTheFile) {
  test::TempDir dir;
  // The kind separates a path that can't be read as a file from a file that opens but has the
  // wrong content.
  struct Case {
    std::filesystem::path path;
    CsvError::Kind kind;
    std::string message;
  } cases[] = {
      {dir.path() / "none.csv", CsvError::Kind::Unreadable,
       dir.file("none.csv") + ": cannot open: No such file or directory"},
      {dir.path(), CsvError::Kind::Unreadable,
       dir.path().string() + ": is a directory, not a CSV file"},
      {dir.path() / "bad.csv", CsvError::Kind::NotSkyvaneCsv,
       dir.file("bad.csv") + ":3: column 2 (SimTime): \"soon\" is not a number"},
  };
  test::write_bytes(dir.path() / "bad.csv", HEADER + csv_row({}) + csv_row({{1, "soon"}}));
  for (const Case& c : cases) {
    auto read = read_skyvane_csv(c.path);
    ASSERT_TRUE(std::holds_alternative<CsvError>(read)) << c.path;
    EXPECT_EQ(std::get<CsvError>(read).kind, c.kind);
    EXPECT_EQ(std::get<CsvError>(read).message, c.message);
  }
}

}  // namespace
}  // namespace skyvane
