// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/gates_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace skyvane {
namespace {

using test::TempDir;

// Checks a gate's path in both directions: from typed text through parse_gate, and from the JSON
// file beside a recording through gates_json, write_gates_file, parse_gates_json and
// read_gates_file. The parsers and the reader return either the value or a GateError, so the
// refusal tests assert which one came back before they read it. The writer returns an error only
// on failure, so an empty result means success. The tables pair an input with its whole message,
// so a change of wording has to be made here too.
struct BadText {
  std::string text;
  std::string message;
};

TEST(GateText, Accepted) {
  EXPECT_EQ(std::get<Gate>(parse_gate("1,2,3,4")), (Gate{1, 2, 3, 4}));
  // Blanks and a tab around a number are dropped, and an exponent is read, so 1e2 gives 100.
  EXPECT_EQ(std::get<Gate>(parse_gate(" -0.5, 1e2 ,3.25,\t-4 ")), (Gate{-0.5, 100, 3.25, -4}));
}

TEST(GateText, Refused) {
  const std::string four = "expected four numbers X1,Z1,X2,Z2";
  // The cases also fix which complaint wins. "1 2 3 4" has no comma and so is one field, yet it is
  // reported as a bad number, before the count; an empty field, as in "1,2,,4", gets only the
  // general message. Both overlong gates have finite coordinates: from 1e308 to -1e308 the
  // difference, 2e308, is beyond a double, and for 1e155 it is the square, 1e310, that is.
  const std::vector<BadText> cases = {
      {"", "\"\": " + four},
      {"1,2,3", "\"1,2,3\": " + four},
      {"1,2,3,4,5", "\"1,2,3,4,5\": " + four},
      {"1,2,,4", "\"1,2,,4\": " + four},
      {"1,2,3,4,", "\"1,2,3,4,\": " + four},
      {"1 2 3 4", "\"1 2 3 4\": \"1 2 3 4\" is not a number; " + four},
      {"1,a,3,4", "\"1,a,3,4\": \"a\" is not a number; " + four},
      {"1,2,3,4x", "\"1,2,3,4x\": \"4x\" is not a number; " + four},
      {"+1,2,3,4", "\"+1,2,3,4\": \"+1\" is not a number; " + four},
      {"1,inf,3,4", "\"1,inf,3,4\": \"inf\" is not a finite number"},
      {"nan,2,3,4", "\"nan,2,3,4\": \"nan\" is not a finite number"},
      {"1e999,2,3,4", "\"1e999,2,3,4\": \"1e999\" is out of range"},
      {"1,2,1,2", "\"1,2,1,2\": the two end points are the same"},
      {"1e308,0,-1e308,0", "\"1e308,0,-1e308,0\": the gate is too long: its length overflows"},
      {"0,0,0,1e155", "\"0,0,0,1e155\": the gate is too long: its length overflows"},
      // Quoted to a readable length, whatever was typed.
      {std::string(100, '7'), "\"" + std::string(40, '7') + "...\": " + four},
  };
  for (const BadText& c : cases) {
    const auto got = parse_gate(c.text);
    // An accepted text must stop the test here, since std::get on the other alternative would
    // throw. The text is printed to show which case it was.
    ASSERT_TRUE(std::holds_alternative<GateError>(got)) << c.text;
    EXPECT_EQ(std::get<GateError>(got).message, c.message);
    EXPECT_EQ(std::get<GateError>(got).kind, GateError::Kind::BadText);
  }
}

TEST(GatesFile, BesideTheRecording) {
  // The last extension is replaced, not added to; a name without one simply gains the new ending.
  EXPECT_EQ(gates_file_path("dir/flight.csv"), std::filesystem::path("dir/flight.gates.json"));
  EXPECT_EQ(gates_file_path("flight"), std::filesystem::path("flight.gates.json"));
}

TEST(GatesFile, Layout) {
  // The text is compared whole, down to the final newline. Whole numbers carry no decimal point,
  // 1e21 is written 1e+21, and each split has a line of its own.
  EXPECT_EQ(gates_json({{1, 2, 3, 4}, {{-0.5, 0.1, 1e21, 7}, {0, 0, 1, 1}}}),
            "{\n"
            "  \"start_finish\": [1, 2, 3, 4],\n"
            "  \"splits\": [\n"
            "    [-0.5, 0.1, 1e+21, 7],\n"
            "    [0, 0, 1, 1]\n"
            "  ]\n"
            "}\n");
  EXPECT_EQ(gates_json({{1, 2, 3, 4}, {}}),
            "{\n"
            "  \"start_finish\": [1, 2, 3, 4],\n"
            "  \"splits\": []\n"
            "}\n");
}

TEST(GatesFile, RoundTripIsExact) {
  TempDir dir;
  // Values that a writer with too few digits would change. The number next above 1 needs 17
  // digits, 1.0000000000000002; rounded to 1 it would also make that gate's two ends equal, which
  // the reader refuses. 5e-324 is the smallest positive double.
  const GateSet gates{
      {0.1, -1.0 / 3, 123456789.123456789, 5e-324},
      // The extremes in gates whose length is a finite number, as every gate's must be.
      {{std::nextafter(1.0, 2.0), -2.5e300, 1.0, -2.5e300},
       {1.7976931348623157e308, 0, 1.7976931348623157e308, 1},
       {-0.0, 1, 2, 3}}};
  const auto path = gates_file_path(dir.path() / "flight.csv");
  ASSERT_FALSE(write_gates_file(path, gates));
  EXPECT_EQ(test::read_bytes(path), gates_json(gates));
  const auto read = read_gates_file(path);
  // The message after << is evaluated only on failure, when the variant does hold a GateError.
  ASSERT_TRUE(std::holds_alternative<GateSet>(read)) << std::get<GateError>(read).message;
  const GateSet& back = std::get<GateSet>(read);
  // The sizes must agree before the loop below indexes both lists.
  ASSERT_EQ(back.splits.size(), gates.splits.size());
  // Bit for bit, the sign of a zero included.
  auto same = [](const Gate& a, const Gate& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  EXPECT_TRUE(same(back.start_finish, gates.start_finish));
  for (std::size_t k = 0; k < gates.splits.size(); ++k) {
    EXPECT_TRUE(same(back.splits[k], gates.splits[k])) << k;
  }
  // Written again over the first.
  const GateSet fewer{{1, 1, 2, 2}, {}};
  ASSERT_FALSE(write_gates_file(path, fewer));
  EXPECT_EQ(std::get<GateSet>(read_gates_file(path)), fewer);
}

TEST(GatesFile, OtherSpellingsOfTheLayout) {
  const GateSet expected{{1, 2, 3, 4}, {{5, 6, 7, 8}}};
  // The members may come in either order, and a byte order mark, CRLF line ends, loose blanks and
  // numbers such as 3e0 are accepted.
  for (const std::string& text : {
           std::string("{\"splits\":[[5,6,7,8]],\"start_finish\":[1,2,3,4]}"),
           std::string("\xEF\xBB\xBF{\r\n \"start_finish\" : [ 1.0 , 2 , 3e0 , 4 ] ,\r\n"
                       " \"splits\" : [ [5, 6, 7, 8] ] }\r\n"),
       }) {
    const auto got = parse_gates_json(text, "g.json");
    ASSERT_TRUE(std::holds_alternative<GateSet>(got)) << std::get<GateError>(got).message;
    EXPECT_EQ(std::get<GateSet>(got), expected);
  }
  // Splits may be left out, which reads as an empty list; the start/finish gate may not.
  const auto no_splits = parse_gates_json("{\"start_finish\": [1, 2, 3, 4]}", "g.json");
  EXPECT_EQ(std::get<GateSet>(no_splits), (GateSet{{1, 2, 3, 4}, {}}));
}

TEST(GatesFile, Refused) {
  const std::string four = "a gate is four numbers [X1, Z1, X2, Z2]";
  const std::vector<BadText> cases = {
      {"", "g.json:1: expected \"{\", found the end of the file"},
      {"[]", "g.json:1: expected \"{\", found \"[\""},
      {"{}", "g.json:1: no \"start_finish\" gate"},
      {"{\"splits\": []}", "g.json:1: no \"start_finish\" gate"},
      {"{\"start_finish\": [1, 2, 3]}", "g.json:1: " + four},
      {"{\"start_finish\": [1, 2, 3, 4, 5]}", "g.json:1: " + four},
      {"{\"start_finish\": [1, 2, 1, 2]}",
       "g.json:1: gate [1, 2, 1, 2]: the two end points are the same"},
      {"{\"start_finish\": [1, 2, 3, 1e999]}", "g.json:1: \"1e999\" is out of range"},
      {"{\"start_finish\": [1e308, 0, -1e308, 0]}",
       "g.json:1: gate [1e+308, 0, -1e+308, 0]: the gate is too long: its length overflows"},
      // A bad number or name is quoted to a readable length, a letter kept whole.
      {"{\"start_finish\": [1, 2, 3, " + std::string(10'000'000, '1') + "e]}",
       "g.json:1: \"" + std::string(40, '1') + "...\" is not a number"},
      {"{\"start_finish\": [0, 0, 1, 1], \"" + std::string(39, 'x') + "\u00e9\": []}",
       "g.json:1: unknown member \"" + std::string(39, 'x') +
           "...\"; expected \"start_finish\" and \"splits\""},
      {"{\"start_finish\": [1, 2, 3, NaN]}", "g.json:1: expected a number, found \"N\""},
      {"{\"start_finish\": [0, 0, 1, 1], \"start_finish\": [0, 0, 1, 1]}",
       "g.json:1: \"start_finish\" is given twice"},
      {"{\"start_finish\": [0, 0, 1, 1], \"split\": []}",
       "g.json:1: unknown member \"split\"; expected \"start_finish\" and \"splits\""},
      {"{\"start_finish\": [0, 0, 1, 1]} x", "g.json:1: unexpected text after the closing \"}\""},
      {"{\"start_finish\": [0, 0, 1, 1], \"splits\": [[0, 0, 1, 1],]}",
       "g.json:1: expected \"[\", found \"]\""},
      {"{\n  \"start_finish\": [0, 0,\n    1, --1]\n}", "g.json:3: \"--1\" is not a number"},
      {"{\n  \"start_finish\": [0, 0, 1, 1],\n  \"splits\": [\n    [2, 2,\n 2, 2]\n  ]\n}",
       "g.json:4: gate [2, 2, 2, 2]: the two end points are the same"},
      {"{\n  \"start_finish\": [0, 0, 1, 1]\n",
       "g.json:3: expected \"}\", found the end of the file"},
  };
  for (const BadText& c : cases) {
    const auto got = parse_gates_json(c.text, "g.json");
    ASSERT_TRUE(std::holds_alternative<GateError>(got)) << c.text;
    EXPECT_EQ(std::get<GateError>(got).message, c.message) << c.text;
  }
}

TEST(GatesFile, MissingUnreadableUnwritable) {
  TempDir dir;
  const auto missing = read_gates_file(dir.path() / "none.gates.json");
  ASSERT_TRUE(std::holds_alternative<GateError>(missing));
  EXPECT_EQ(std::get<GateError>(missing).kind, GateError::Kind::Unreadable);
  // Only the start is compared: the full path and the failed step, not the reason that follows.
  EXPECT_TRUE(std::get<GateError>(missing).message.starts_with(
      (dir.path() / "none.gates.json").string() + ": cannot open: "))
      << std::get<GateError>(missing).message;

  // A path that exists but is a folder must be refused as unreadable too.
  const auto directory = read_gates_file(dir.path());
  ASSERT_TRUE(std::holds_alternative<GateError>(directory));
  EXPECT_EQ(std::get<GateError>(directory).kind, GateError::Kind::Unreadable);

  const auto failure =
      write_gates_file(dir.path() / "no-such-dir" / "f.gates.json", {{0, 0, 1, 1}, {}});
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, GateError::Kind::Unwritable);
  // A failed write must not leave the missing folder behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-dir"));
}

}  // namespace
}  // namespace skyvane
