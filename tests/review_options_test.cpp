#include "tools/review/review_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skyvane::review {
namespace {

std::variant<ReviewOptions, OptionsError> parse(const std::vector<std::string_view>& args) {
  return parse_review_options(args);
}

TEST(ReviewOptions, WhatIsAccepted) {
  struct Case {
    std::vector<std::string_view> args;
    std::optional<std::string> file, report;
    bool summary, json;
    bool version = false;
  } cases[] = {
      {{}, std::nullopt, std::nullopt, false, false},
      {{"f.csv"}, "f.csv", std::nullopt, false, false},
      {{"--summary", "f.csv"}, "f.csv", std::nullopt, true, false},
      {{"f.csv", "--json", "--summary"}, "f.csv", std::nullopt, true, true},
      {{"f.csv", "--report", "out.pdf"}, "f.csv", "out.pdf", false, false},
      {{"--report=out.pdf", "f.csv"}, "f.csv", "out.pdf", false, false},
      {{"--summary", "--", "-odd name.csv"}, "-odd name.csv", std::nullopt, true, false},
      {{"--version"}, std::nullopt, std::nullopt, false, false, true},
      {{"--json", "--version"}, std::nullopt, std::nullopt, false, true, true},
  };
  for (const Case& c : cases) {
    auto parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<ReviewOptions>(parsed))
        << std::get<OptionsError>(parsed).message;
    const auto& o = std::get<ReviewOptions>(parsed);
    EXPECT_EQ(o.file, c.file);
    EXPECT_EQ(o.report, c.report);
    EXPECT_EQ(o.summary, c.summary);
    EXPECT_EQ(o.json, c.json);
    EXPECT_EQ(o.version, c.version);
  }
}

TEST(ReviewOptions, WhatIsRefused) {
  struct Case {
    std::vector<std::string_view> args;
    std::string message;
  } cases[] = {
      {{"--summary"}, "--summary needs a CSV file"},
      {{"--json", "f.csv"}, "--json goes with --summary"},
      {{"a.csv", "b.csv"}, "one file at a time: \"a.csv\" and \"b.csv\""},
      {{"--report"}, "--report needs a file name"},
      {{"--report=", "f.csv"}, "--report needs a file name"},
      {{"--report", "r.pdf"}, "--report needs a CSV file"},
      {{"--summary", "--report", "r.pdf", "f.csv"}, "--summary and --report: one at a time"},
      {{"--summary=yes", "f.csv"}, "--summary takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"--sumary", "f.csv"}, "unknown option --sumary (see --help)"},
  };
  for (const Case& c : cases) {
    auto parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed)) << c.message;
    EXPECT_EQ(std::get<OptionsError>(parsed).message, c.message);
  }
  auto help = parse({"--sumary", "--help"});
  ASSERT_TRUE(std::holds_alternative<OptionsError>(help)) << "an unknown option is told first";
  auto plain_help = parse({"--help", "--json"});
  ASSERT_TRUE(std::holds_alternative<ReviewOptions>(plain_help));
  EXPECT_TRUE(std::get<ReviewOptions>(plain_help).help);
}

}  // namespace
}  // namespace skyvane::review
