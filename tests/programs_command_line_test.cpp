// SPDX-License-Identifier: GPL-3.0-or-later
// The programs and the window read their command lines the same way: the same mistake
// gets the same message from each, and a number is read as strictly by each.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/record/record_options.h"
#include "tools/review/review_options.h"
#include "tools/sim/sim_options.h"
#if defined(SKYVANE_WINDOW_OPTIONS)
#include "app/window_options.h"
#endif

namespace skyvane {
namespace {

using Args = std::vector<std::string>;

struct Outcome {
  std::string error;  // empty: read
  bool help = false;
  bool version = false;
  std::optional<double> number;  // the number given to number_option, as read
};

template <typename Options>
Outcome outcome_of(const std::variant<Options, OptionsError>& result,
                   const std::function<std::optional<double>(const Options&)>& number) {
  if (const auto* error = std::get_if<OptionsError>(&result))
    return {error->message, false, false, {}};
  const Options& o = std::get<Options>(result);
  return {"", o.help, o.version, number(o)};
}

struct Program {
  const char* name;
  Args base;                 // a command line the program reads; each case adds to it
  std::string value_option;  // an option that takes one value
  // Where a number is wanted: the arguments that give it `text`, and the name that a
  // refusal starts with.
  std::function<Args(const std::string& text)> number_args;
  std::string number_option;
  std::function<Outcome(const std::vector<std::string_view>&)> parse;
};

const Program PROGRAMS[] = {
    {"skyvane-sim",
     {},
     "--port",
     [](const std::string& text) {
       return Args{"--count", text};
     },
     "--count",
     [](const std::vector<std::string_view>& args) {
       return outcome_of<sim::SimOptions>(sim::parse_sim_options(args), [](const auto& o) {
         return o.count ? std::optional<double>(double(*o.count)) : std::nullopt;
       });
     }},
    {"skyvane-record",
     {"out.csv"},
     "--ip",
     [](const std::string& text) {
       return Args{"--count", text};
     },
     "--count",
     [](const std::vector<std::string_view>& args) {
       return outcome_of<record::RecordOptions>(
           record::parse_record_options(args), [](const auto& o) {
             return o.count ? std::optional<double>(double(*o.count)) : std::nullopt;
           });
     }},
    // skyvane-review wants whole numbers in its lap ids, F.L: the flight is the number.
    {"skyvane-review",
     {"f.csv"},
     "--gates",
     [](const std::string& text) {
       return Args{"--compare", text + ".1", "1.1"};
     },
     "--compare",
     [](const std::vector<std::string_view>& args) {
       return outcome_of<review::ReviewOptions>(
           review::parse_review_options(args), [](const auto& o) {
             return o.compare ? std::optional<double>(double(o.compare->first.flight))
                              : std::nullopt;
           });
     }},
#if defined(SKYVANE_WINDOW_OPTIONS)
    // The window's one number is the overlay's port, which goes with --overlay.
    {"skyvane",
     {"--overlay"},
     "--gates",
     [](const std::string& text) {
       return Args{"--overlay-port", text};
     },
     "--overlay-port",
     [](const std::vector<std::string_view>& args) {
       return outcome_of<WindowOptions>(parse_window_options(args), [](const auto& o) {
         return o.overlay_port != OverlayOptions{}.port ? std::optional<double>(o.overlay_port)
                                                        : std::nullopt;
       });
     }},
#endif
};

TEST(ProgramsCommandLine, TheSameMistakeGetsTheSameMessage) {
  struct Case {
    const char* what;
    Args added;  // after the program's base; "VALUE_OPTION" stands for its option
    std::string message;
  } cases[] = {
      {"unknown option", {"--bogus"}, "unknown option \"--bogus\""},
      {"unknown option with a value", {"--bogus=1"}, "unknown option \"--bogus\""},
      {"unknown short option", {"-q"}, "unknown option \"-q\""},
      {"a positional where none is taken", {"extra.csv"}, "unexpected argument \"extra.csv\""},
      {"after --, an option is a positional", {"--", "--bogus"}, "unexpected argument \"--bogus\""},
      {"a missing value", {"VALUE_OPTION"}, "VALUE_OPTION needs a value"},
      {"--help with a value", {"--help=x"}, "--help takes no value"},
      {"--version with a value", {"--version=1"}, "--version takes no value"},
  };
  for (const Program& p : PROGRAMS) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + ": " + c.what);
      Args args = p.base;
      for (const std::string& a : c.added) args.push_back(a == "VALUE_OPTION" ? p.value_option : a);
      std::string message = c.message;
      if (message.starts_with("VALUE_OPTION")) message.replace(0, 12, p.value_option);
      const Outcome o = p.parse(std::vector<std::string_view>(args.begin(), args.end()));
      EXPECT_EQ(o.error, message);
    }
  }
}

TEST(ProgramsCommandLine, HelpAndVersionAreEveryProgramsOwn) {
  struct Case {
    Args added;
    bool help, version;
  } cases[] = {
      {{"--help"}, true, false},
      {{"-h"}, true, false},
      {{"--version"}, false, true},
      {{"--version", "-h"}, true, true},
  };
  for (const Program& p : PROGRAMS) {
    for (const Case& c : cases) {
      Args args = p.base;
      args.insert(args.end(), c.added.begin(), c.added.end());
      SCOPED_TRACE(std::string(p.name) + " " + c.added.front());
      const Outcome o = p.parse(std::vector<std::string_view>(args.begin(), args.end()));
      EXPECT_EQ(o.error, "");
      EXPECT_EQ(o.help, c.help);
      EXPECT_EQ(o.version, c.version);
    }
  }
}

TEST(ProgramsCommandLine, NumbersAreDecimalDigitsOnly) {
  struct Case {
    std::string text;
    std::optional<double> read;  // none: refused
  } cases[] = {
      {"12", 12},
      {"012", 12},  // leading zeros: still decimal, never octal
      {"0x12", std::nullopt},
      {"0X12", std::nullopt},
      {"+12", std::nullopt},
      {"-12", std::nullopt},
      {"12 ", std::nullopt},
      {"1e1", std::nullopt},
      {"", std::nullopt},
  };
  for (const Program& p : PROGRAMS) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + " \"" + c.text + "\"");
      Args args = p.base;
      for (const std::string& a : p.number_args(c.text)) args.push_back(a);
      const Outcome o = p.parse(std::vector<std::string_view>(args.begin(), args.end()));
      if (c.read) {
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.number, c.read);
      } else {
        // The one shape of a refused value: --NAME: "VALUE" is not ...
        const std::string typed = p.number_args(c.text)[1];
        EXPECT_TRUE(o.error.starts_with(p.number_option + ": \"" + typed + "\" is not "))
            << o.error;
      }
    }
  }
}

}  // namespace
}  // namespace skyvane
