// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/review/review_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace skyvane::review {
namespace {

// Checks how command lines become either a ReviewOptions or an OptionsError with an exact message.
// This wrapper hands a list of arguments to parse_review_options, which lets a test write a
// command line as a braced list. Most tests walk tables: rows that must parse are compared field
// by field, rows that must be refused are compared by their message. The held alternative is
// asserted before it is read, because std::get throws std::bad_variant_access on the wrong one.
// The tests share no state, so a new row or test can go anywhere.
std::variant<ReviewOptions, OptionsError> parse(const std::vector<std::string_view>& args) {
  return parse_review_options(args);
}

// The rows fix the general grammar: the file may stand before or after the options, a value may
// follow a space or an equals sign, and "--" ends the options. That is why "-odd name.csv" after
// "--" is taken as the file, although it starts with a dash.
TEST(ReviewOptions, WhatIsAccepted) {
  struct Case {
    std::vector<std::string_view> args;
    std::optional<std::string> file, report;
    bool summary, json;
    // Defaulted so that a row can end after json; only the two --version rows spell it out. Both
    // of these parse without a file, and the second keeps json true although no mode goes with it.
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
    // The streamed text is evaluated only when the assertion fails, which is just when the variant
    // holds an OptionsError, so std::get inside it finds the right alternative. A failure also
    // ends the whole test, so later rows are not run.
    ASSERT_TRUE(std::holds_alternative<ReviewOptions>(parsed))
        << std::get<OptionsError>(parsed).message;
    const auto& o = std::get<ReviewOptions>(parsed);
    // Both sides are optionals, so a row with nullopt checks that no file was set, which is
    // different from a file with an empty name.
    EXPECT_EQ(o.file, c.file);
    EXPECT_EQ(o.report, c.report);
    EXPECT_EQ(o.summary, c.summary);
    EXPECT_EQ(o.json, c.json);
    EXPECT_EQ(o.version, c.version);
  }
}

TEST(ReviewOptions, LapsCompareAndGates) {
  // The expected results of "0,0,1,1" and " -2.5, 3 ,4,5e3". The second shows that blanks around
  // the numbers, a sign and an exponent are accepted, with 5e3 read as 5000. A row giving --gate
  // twice expects {a, b}, so repeated gates add up in the order given.
  const Gate a{0, 0, 1, 1}, b{-2.5, 3, 4, 5e3};
  struct Case {
    std::vector<std::string_view> args;
    bool laps;
    std::optional<std::pair<LapId, LapId>> compare;
    bool json;
    std::vector<Gate> gates;
    std::optional<std::string> gates_file;
    // Last and defaulted, so only rows that use --compare-with need it. Such a row must still
    // write out gates_file before it, or its file name would land in the wrong field.
    std::optional<std::string> compare_with = std::nullopt;
  } cases[] = {
      {{"--laps", "f.csv"}, true, std::nullopt, false, {}, std::nullopt},
      {{"f.csv", "--laps", "--json", "--gate", "0,0,1,1", "--gate= -2.5, 3 ,4,5e3"},
       true,
       std::nullopt,
       true,
       {a, b},
       std::nullopt},
      {{"--compare", "2.1", "1.12", "--gates", "g.json", "f.csv"},
       false,
       std::pair{LapId{2, 1}, LapId{1, 12}},
       false,
       {},
       "g.json"},
      {{"--json", "--compare", "1.1", "1.1", "--gates=g.json", "f.csv"},
       false,
       std::pair{LapId{1, 1}, LapId{1, 1}},
       true,
       {},
       "g.json"},
      {{"--compare", "1.2", "2.1", "--compare-with", "monday.csv", "f.csv"},
       false,
       std::pair{LapId{1, 2}, LapId{2, 1}},
       false,
       {},
       std::nullopt,
       "monday.csv"},
      {{"--compare-with=-odd.csv", "--gate", "0,0,1,1", "--compare", "1.1", "1.1", "f.csv"},
       false,
       std::pair{LapId{1, 1}, LapId{1, 1}},
       false,
       {a},
       std::nullopt,
       "-odd.csv"},
      // The window and --report take the course too.
      {{"--gate", "0,0,1,1", "f.csv"}, false, std::nullopt, false, {a}, std::nullopt},
      {{"--report", "r.pdf", "--gates", "g.json", "f.csv"},
       false,
       std::nullopt,
       false,
       {},
       "g.json"},
  };
  for (const Case& c : cases) {
    auto parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<ReviewOptions>(parsed))
        << std::get<OptionsError>(parsed).message;
    const auto& o = std::get<ReviewOptions>(parsed);
    // The file is the same in all rows, so it is compared with a literal and not held in the
    // table. A new row must name f.csv too.
    EXPECT_EQ(o.file, "f.csv");
    EXPECT_EQ(o.laps, c.laps);
    EXPECT_EQ(o.compare, c.compare);
    EXPECT_EQ(o.json, c.json);
    EXPECT_EQ(o.gates, c.gates);
    EXPECT_EQ(o.gates_file, c.gates_file);
    EXPECT_EQ(o.compare_with, c.compare_with);
    // The options are also followed one step further, into the sources for the course: the file
    // being reviewed becomes the recording there.
    EXPECT_EQ(course_sources(o).recording, std::filesystem::path("f.csv"));
    // Called for rows without --compare-with as well, where the recording must be an empty
    // optional and not an empty path. The explicit optional type gives both branches of the
    // conditional a common type.
    EXPECT_EQ(
        compare_with_sources(o).recording,
        c.compare_with ? std::optional<std::filesystem::path>(*c.compare_with) : std::nullopt);
    // Only gates typed with --gate are expected here. In the rows with --gates g.json the list
    // stays empty, and the file is known only by its name in gates_file.
    EXPECT_EQ(compare_with_sources(o).gates, c.gates) << "given gates count for both files";
  }
}

// The lap "2.3" must come out as flight 2, lap 3. The value after "--out=" is one argument, so its
// blank belongs to the file name.
TEST(ReviewOptions, ExportLap) {
  auto parsed = parse({"--export-lap", "2.3", "--gate", "0,0,1,1", "--out=my lap.csv", "f.csv"});
  ASSERT_TRUE(std::holds_alternative<ReviewOptions>(parsed))
      << std::get<OptionsError>(parsed).message;
  const auto& o = std::get<ReviewOptions>(parsed);
  EXPECT_EQ(o.export_lap, (LapId{2, 3}));
  EXPECT_EQ(o.out, "my lap.csv");
  EXPECT_EQ(o.file, "f.csv");
  EXPECT_EQ(o.gates, (std::vector<Gate>{{0, 0, 1, 1}}));
}

// With --library no CSV file is needed, and file must stay empty: neither the folder nor the
// course name may be taken for it.
TEST(ReviewOptions, TheLibrary) {
  auto parsed = parse({"--json", "--library", "pilots/me", "--course=Bando"});
  ASSERT_TRUE(std::holds_alternative<ReviewOptions>(parsed))
      << std::get<OptionsError>(parsed).message;
  const auto& o = std::get<ReviewOptions>(parsed);
  EXPECT_EQ(o.library, "pilots/me");
  EXPECT_EQ(o.course, "Bando");
  EXPECT_TRUE(o.json);
  EXPECT_FALSE(o.file);
}

TEST(ReviewOptions, SyncVideo) {
  struct Case {
    std::vector<std::string_view> args;
    bool json;
  } cases[] = {
      {{"--sync-video", "2026-12-31 22-15-03.mkv", "f.csv"}, false},
      {{"f.csv", "--json", "--sync-video=2026-12-31 22-15-03.mkv"}, true},
  };
  for (const Case& c : cases) {
    // The last argument tells the two rows apart in a failure: "f.csv" for the first, the whole
    // --sync-video argument for the second.
    SCOPED_TRACE(c.args.back());
    auto parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<ReviewOptions>(parsed))
        << std::get<OptionsError>(parsed).message;
    const auto& o = std::get<ReviewOptions>(parsed);
    EXPECT_EQ(o.sync_video, "2026-12-31 22-15-03.mkv");
    EXPECT_EQ(o.file, "f.csv");
    EXPECT_EQ(o.json, c.json);
  }
  // The allowed companions of --sync-video are few, so an option that is valid elsewhere, such as
  // --summary or --gates, is refused here with the same sentence. An empty value is told as not
  // being a video file, where other options speak of a file name.
  struct Refused {
    std::vector<std::string_view> args;
    std::string message;
  } refused[] = {
      {{"--sync-video", "v.mkv"}, "--sync-video needs a CSV file"},
      {{"--sync-video", "v.mkv", "--summary", "f.csv"},
       "--sync-video takes only FILE.csv and --json"},
      {{"--sync-video", "v.mkv", "--gates", "g.json", "f.csv"},
       "--sync-video takes only FILE.csv and --json"},
      {{"--sync-video=", "f.csv"}, "--sync-video: \"\" is not a video file"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.message);
    auto parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed));
    EXPECT_EQ(std::get<OptionsError>(parsed).message, c.message);
  }
}

// What a lap is coached against depends on the other options when --against is left out: the
// session by default, but the personal best once --library is given. An explicit --against decides
// it otherwise, and "1.3" there means a lap, Kind::Lap with {1, 3}.
TEST(ReviewOptions, Coach) {
  using Kind = CoachAgainst::Kind;
  struct Case {
    std::vector<std::string_view> args;
    // The lap inside matters only for Kind::Lap; the other rows leave it at its default value.
    CoachAgainst against;
    bool json;
  } cases[] = {
      {{"--coach", "2.1", "f.csv"}, {Kind::Session, {}}, false},
      {{"--coach", "2.1", "--library", "d", "f.csv"}, {Kind::PersonalBest, {}}, false},
      {{"--coach", "2.1", "--against", "pb", "--library", "d", "--json", "f.csv"},
       {Kind::PersonalBest, {}},
       true},
      {{"--coach=2.1", "--against=session", "f.csv"}, {Kind::Session, {}}, false},
      {{"--coach", "2.1", "--against", "theoretical", "--gate", "0,0,1,1", "f.csv"},
       {Kind::Theoretical, {}},
       false},
      {{"--coach", "2.1", "--against", "1.3", "--json", "f.csv"}, {Kind::Lap, {1, 3}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    auto parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<ReviewOptions>(parsed))
        << std::get<OptionsError>(parsed).message;
    const auto& o = std::get<ReviewOptions>(parsed);
    EXPECT_EQ(o.coach, (LapId{2, 1}));
    EXPECT_EQ(o.against, c.against);
    EXPECT_EQ(o.json, c.json);
    EXPECT_EQ(o.file, "f.csv");
  }
  // These rows pin the links between options: --against needs --coach, pb needs the library
  // folder, and --coach with --library refuses --course. The last row combines --sync-video with
  // --coach and expects the message of --sync-video, so that check has to come before the ones for
  // --coach.
  struct Refused {
    std::vector<std::string_view> args;
    std::string message;
  } refused[] = {
      {{"--coach", "2.1"}, "--coach needs a CSV file"},
      {{"--coach", "2", "f.csv"},
       "--coach: \"2\" is not a lap F.L, its flight and lap from 1 (e.g. 2.3)"},
      {{"--coach", "2.1", "--against", "best", "f.csv"},
       "--against: \"best\" is not pb, session, theoretical or a lap F.L (e.g. 2.3)"},
      {{"--against", "pb", "f.csv"}, "--against goes with --coach"},
      {{"--coach", "2.1", "--against", "pb", "f.csv"},
       "--against pb needs --library DIR, the folder the personal best is in"},
      {{"--coach", "2.1", "--laps", "f.csv"},
       "--summary, --laps, --compare, --coach, --report and --export-lap: one at a time"},
      {{"--coach", "2.1", "--library", "d", "--course", "Bando", "f.csv"},
       "--coach takes no --course: the library knows the course"},
      {{"--coach", "2.1", "--at", "3", "f.csv"},
       "--at goes with the window, not --summary, --laps, --compare, --coach, --report, "
       "--export-lap or --library"},
      {{"--sync-video", "v.mkv", "--coach", "1.1", "f.csv"},
       "--sync-video takes only FILE.csv and --json"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.message);
    auto parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed));
    EXPECT_EQ(std::get<OptionsError>(parsed).message, c.message);
  }
}

// Several rows break more than one rule, so the expected message also fixes which check speaks
// first. "--compare 1.1 f.csv" takes the next two arguments as laps, so the complaint is that
// "f.csv" is not a lap, not that a file is missing. "--library d --export-lap 1.1 --out l.csv" has
// no CSV file either, yet the rule of --library is what is told.
TEST(ReviewOptions, WhatIsRefused) {
  struct Case {
    std::vector<std::string_view> args;
    // Compared whole, so any change of wording in the parser has to be made here too. The sentence
    // listing the modes that go one at a time is repeated in many rows and in the Coach test;
    // adding a mode means changing them all.
    std::string message;
  } cases[] = {
      {{"--summary"}, "--summary needs a CSV file"},
      {{"--json", "f.csv"}, "--json goes with --summary, --laps, --compare, --coach or --library"},
      {{"--laps"}, "--laps needs a CSV file"},
      {{"--compare", "1.1", "1.2"}, "--compare needs a CSV file"},
      {{"--compare", "1.1"}, "--compare needs two values"},
      {{"--compare=1.1", "1.2", "f.csv"}, "--compare takes two values after a space, not \"=1.1\""},
      {{"--compare", "1.1", "f.csv"},
       "--compare: \"f.csv\" is not a lap F.L, its flight and lap from 1 (e.g. 2.3)"},
      {{"--compare", "0.1", "1.2", "f.csv"},
       "--compare: \"0.1\" is not a lap F.L, its flight and lap from 1 (e.g. 2.3)"},
      {{"--compare-with", "o.csv", "f.csv"}, "--compare-with goes with --compare"},
      {{"--laps", "--compare-with", "o.csv", "f.csv"}, "--compare-with goes with --compare"},
      {{"--compare", "1.1", "1.2", "--compare-with=", "f.csv"},
       "--compare-with: \"\" is not a file name"},
      {{"--compare", "1.1", "1.2", "f.csv", "--compare-with"}, "--compare-with needs a value"},
      {{"--laps", "--summary", "f.csv"},
       "--summary, --laps, --compare, --coach, --report and --export-lap: one at a time"},
      {{"--laps", "--compare", "1.1", "1.2", "f.csv"},
       "--summary, --laps, --compare, --coach, --report and --export-lap: one at a time"},
      {{"--laps", "--gate", "1,2,3", "f.csv"},
       "--gate: \"1,2,3\": expected four numbers X1,Z1,X2,Z2"},
      {{"--laps", "--gate=1,2,1,2", "f.csv"},
       "--gate: \"1,2,1,2\": the two end points are the same"},
      {{"--laps", "f.csv", "--gate"}, "--gate needs a value"},
      {{"--laps", "--gates=", "f.csv"}, "--gates: \"\" is not a file name"},
      {{"--laps", "--gate", "0,0,1,1", "--gates", "g.json", "f.csv"},
       "--gate and --gates: one or the other"},
      {{"--summary", "--gate", "0,0,1,1", "f.csv"},
       "--summary takes no gates; they go with --laps, --compare, --report"},
      {{"a.csv", "b.csv"}, "unexpected argument \"b.csv\""},
      {{""}, "\"\" is not a file name"},
      {{"--report"}, "--report needs a value"},
      {{"--report=", "f.csv"}, "--report: \"\" is not a file name"},
      {{"--report", "r.pdf"}, "--report needs a CSV file"},
      {{"--summary", "--report", "r.pdf", "f.csv"},
       "--summary, --laps, --compare, --coach, --report and --export-lap: one at a time"},
      {{"--summary=yes", "f.csv"}, "--summary takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"--sumary", "f.csv"}, "unknown option \"--sumary\""},
      {{"--sumary=1", "f.csv"}, "unknown option \"--sumary\""},
      {{"--course", "Bando"}, "--course goes with --library"},
      {{"--library="}, "--library: \"\" is not a folder"},
      {{"--library", "d", "--course="}, "--course: \"\" is not a course's name"},
      {{"--library", "d", "--laps"}, "--library takes only --course and --json"},
      {{"--library", "d", "--gate", "0,0,1,1"}, "--library takes only --course and --json"},
      {{"--library", "d", "f.csv"}, "--library takes a folder, not a CSV file"},
      {{"--report", "r.pdf", "--library", "d", "--course", "Bando", "f.csv"},
       "--report takes no --course: the library knows the course"},
      {{"--report", "r.pdf", "--library", "d"}, "--report needs a CSV file"},
      {{"--export-lap", "1.2", "f.csv"}, "--export-lap needs --out LAP.csv"},
      {{"--export-lap", "1.2", "--out", "l.csv"}, "--export-lap needs a CSV file"},
      {{"--out", "l.csv", "f.csv"}, "--out goes with --export-lap or --render-overlay"},
      {{"--export-lap", "2", "--out", "l.csv", "f.csv"},
       "--export-lap: \"2\" is not a lap F.L, its flight and lap from 1 (e.g. 2.3)"},
      {{"--export-lap", "1.2", "--out=", "f.csv"}, "--out: \"\" is not a file name"},
      {{"--export-lap", "1.2", "--out", "l.csv", "--laps", "f.csv"},
       "--summary, --laps, --compare, --coach, --report and --export-lap: one at a time"},
      {{"--export-lap", "1.2", "--out", "l.csv", "--json", "f.csv"},
       "--json goes with --summary, --laps, --compare, --coach or --library"},
      {{"--library", "d", "--export-lap", "1.1", "--out", "l.csv"},
       "--library takes only --course and --json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed));
    EXPECT_EQ(std::get<OptionsError>(parsed).message, c.message);
  }
  // --help does not rescue a line with an option that is not known, here one that stands before
  // it.
  auto help = parse({"--sumary", "--help"});
  ASSERT_TRUE(std::holds_alternative<OptionsError>(help)) << "an unknown option is told first";
  // --json without a mode is refused in the table above, but together with --help it parses. The
  // rules on which options go together must therefore not be applied when help is asked for.
  auto plain_help = parse({"--help", "--json"});
  ASSERT_TRUE(std::holds_alternative<ReviewOptions>(plain_help));
  EXPECT_TRUE(std::get<ReviewOptions>(plain_help).help);
}

}  // namespace
}  // namespace skyvane::review

namespace skyvane::review {
namespace {

// Covers making an overlay video and writing subtitles, two modes that share the gates and --video
// but not the picture options.
TEST(ReviewOptions, OverlayVideosAndSubtitles) {
  using K = OverlayRange::Kind;
  struct Accepted {
    std::vector<std::string_view> args;
    // The fields after the kind are flight, lap, start and end, with zero for those the kind does
    // not use. "2.3" gives a lap {2, 3}, "1" a whole flight, and "2:10:20.5" flight 2 from 10 to
    // 20.5 seconds. It is nullopt when only subtitles are asked for.
    std::optional<OverlayRange> range;
    // Rows that give no --size or --fps expect 1920, 1080 and 30. These defaults are set even in
    // the --subtitles row, where nothing is rendered, so they cannot be used to tell whether the
    // user gave a size.
    int width, height, fps;
    // A look may be given as a whole web address; only the part after the question mark is kept,
    // "show=sticks&mode=1" in the second row.
    std::optional<std::string> look, subtitles, video;
  } accepted[] = {
      {{"--render-overlay", "2.3", "--out", "l.webm", "f.csv"},
       OverlayRange{K::Lap, 2, 3, 0, 0},
       1920,
       1080,
       30,
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {{"--render-overlay=1", "--out=l.mov", "--size", "1280x720", "--fps", "60", "--look",
        "http://127.0.0.1:8765/?show=sticks&mode=1", "--gates", "g.json", "f.csv"},
       OverlayRange{K::Flight, 1, 0, 0, 0},
       1280,
       720,
       60,
       "show=sticks&mode=1",
       std::nullopt,
       std::nullopt},
      {{"--render-overlay", "2:10:20.5", "--out", "c.mp4", "--video", "v.mkv", "f.csv"},
       OverlayRange{K::Times, 2, 0, 10, 20.5},
       1920,
       1080,
       30,
       std::nullopt,
       std::nullopt,
       "v.mkv"},
      {{"--subtitles", "s.srt", "--video", "v.mkv", "f.csv"},
       std::nullopt,
       1920,
       1080,
       30,
       std::nullopt,
       "s.srt",
       "v.mkv"},
  };
  for (const auto& c : accepted) {
    SCOPED_TRACE(std::string(c.args.front()));
    auto parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<ReviewOptions>(parsed))
        << std::get<OptionsError>(parsed).message;
    const auto& o = std::get<ReviewOptions>(parsed);
    EXPECT_EQ(o.render_overlay, c.range);
    EXPECT_EQ(o.width, c.width);
    EXPECT_EQ(o.height, c.height);
    EXPECT_EQ(o.fps, c.fps);
    EXPECT_EQ(o.look, c.look);
    EXPECT_EQ(o.subtitles, c.subtitles);
    EXPECT_EQ(o.video, c.video);
  }
  // As above, the rows settle which rule speaks. With --render-overlay and --subtitles together
  // the overlay's rule is told, and --subtitles with --fps gets the subtitles' rule instead of the
  // general one that --fps goes with --render-overlay.
  struct Refused {
    std::vector<std::string_view> args;
    std::string message;
  } refused[] = {
      {{"--render-overlay", "1", "f.csv"}, "--render-overlay needs --out FILE"},
      {{"--render-overlay", "1", "--out", "l.webm"}, "--render-overlay needs a CSV file"},
      {{"--render-overlay", "0", "--out", "l.webm", "f.csv"},
       std::string("--render-overlay: \"0\" is not ") + std::string(OVERLAY_RANGE_EXPECTED)},
      {{"--render-overlay", "1", "--out", "l.webm", "--fps", "50", "f.csv"},
       "--fps: \"50\" is not 30 or 60"},
      {{"--render-overlay", "1", "--out", "l.webm", "--size", "1920*1080", "f.csv"},
       "--size: \"1920*1080\" is not a size WxH of even numbers (e.g. 1920x1080 or 1280x720)"},
      {{"--render-overlay", "1", "--out", "l.webm", "--laps", "f.csv"},
       "--render-overlay takes only FILE.csv, GATES, --video, --out, --size, --fps and --look"},
      {{"--render-overlay", "1", "--out", "l.webm", "--subtitles", "s.srt", "f.csv"},
       "--render-overlay takes only FILE.csv, GATES, --video, --out, --size, --fps and --look"},
      {{"--subtitles", "s.srt", "--fps", "60", "f.csv"},
       "--subtitles takes only FILE.csv, GATES and --video"},
      {{"--subtitles", "s.srt"}, "--subtitles needs a CSV file"},
      {{"--subtitles="}, "--subtitles: \"\" is not a file name"},
      {{"--size", "1280x720", "f.csv"}, "--size, --fps and --look go with --render-overlay"},
      {{"--sync-video", "v.mkv", "--subtitles", "s.srt", "f.csv"},
       "--sync-video takes only FILE.csv and --json"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    auto parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed));
    EXPECT_EQ(std::get<OptionsError>(parsed).message, c.message);
  }
  // Tries parse_video_size directly, around its limits. 7680x4320 passes, while 7682x4320 is
  // refused although both numbers are even, so the width alone is too large. 14x14 is even as well
  // but too small. A missing height and a leading zero are refused too.
  const struct {
    const char* text;
    std::optional<std::pair<int, int>> size;
  } sizes[] = {{"1920x1080", std::pair{1920, 1080}},
               {"640x360", std::pair{640, 360}},
               {"7680x4320", std::pair{7680, 4320}},
               {"7682x4320", std::nullopt},
               {"0x0", std::nullopt},
               {"1280x", std::nullopt},
               {"01280x720", std::nullopt},
               {"14x14", std::nullopt}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_video_size(c.text), c.size);
  }
}

// With no mode option the line is for the window, and only there may --at set the cursor. --video
// and --at can be combined with each other and with gates.
TEST(ReviewOptions, TheWindowsVideoAndCursor) {
  struct Case {
    std::vector<std::string_view> args;
    std::optional<std::string> video;
    // A time without a flight means flight 1, so "12.5" gives {1, 12.5}, while "2:0.25" gives {2,
    // 0.25}. Zero seconds is a valid time.
    std::optional<CursorAt> at;
  } cases[] = {
      {{"--video", "pilot.mkv", "f.csv"}, "pilot.mkv", std::nullopt},
      {{"f.csv", "--video=-odd name.mp4"}, "-odd name.mp4", std::nullopt},
      {{"--at", "12.5", "f.csv"}, std::nullopt, CursorAt{1, 12.5}},
      {{"--at=2:0.25", "f.csv"}, std::nullopt, CursorAt{2, 0.25}},
      {{"--at", "0", "--video", "v.mov", "--gate", "0,0,1,1", "f.csv"}, "v.mov", CursorAt{1, 0}},
      {{"--at", "13:7", "f.csv"}, std::nullopt, CursorAt{13, 7}},
  };
  for (const auto& c : cases) {
    // Reads the second argument without a check, so each row must have at least two. The explicit
    // strings are needed because a string_view cannot be joined with +.
    SCOPED_TRACE(std::string(c.args.front()) + " " + std::string(c.args[1]));
    auto parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<ReviewOptions>(parsed))
        << std::get<OptionsError>(parsed).message;
    const auto& o = std::get<ReviewOptions>(parsed);
    EXPECT_EQ(o.file, "f.csv");
    EXPECT_EQ(o.video, c.video);
    EXPECT_EQ(o.at, c.at);
  }
  // The common end of the --at messages, kept as a std::string so that a literal can be joined to
  // it with +.
  const std::string at = "a time SECONDS or F:SECONDS, F a flight from 1 (e.g. 2:12.5)";
  // The form of --at is stricter than that of --gate: "1e3" is refused here, while a gate takes
  // 5e3. A decimal point needs digits on both sides, the flight starts at 1 without a leading
  // zero, and 99999999999 is beyond a 32-bit int. "-1" is still taken as the value of --at, so the
  // message is about the time and not about an unknown option.
  struct Refused {
    std::vector<std::string_view> args;
    std::string message;
  } refused[] = {
      {{"--video", "v.mkv"}, "--video needs a CSV file"},
      {{"--at", "1"}, "--at needs a CSV file"},
      {{"--video=", "f.csv"}, "--video: \"\" is not a file name"},
      {{"f.csv", "--video"}, "--video needs a value"},
      {{"--at", "-1", "f.csv"}, "--at: \"-1\" is not " + at},
      {{"--at", "0:1", "f.csv"}, "--at: \"0:1\" is not " + at},
      {{"--at", "01:1", "f.csv"}, "--at: \"01:1\" is not " + at},
      {{"--at", "1:", "f.csv"}, "--at: \"1:\" is not " + at},
      {{"--at", ":1", "f.csv"}, "--at: \":1\" is not " + at},
      {{"--at", "1:2:3", "f.csv"}, "--at: \"1:2:3\" is not " + at},
      {{"--at", "1e3", "f.csv"}, "--at: \"1e3\" is not " + at},
      {{"--at", "inf", "f.csv"}, "--at: \"inf\" is not " + at},
      {{"--at", "nan", "f.csv"}, "--at: \"nan\" is not " + at},
      {{"--at", ".5", "f.csv"}, "--at: \".5\" is not " + at},
      {{"--at", "5.", "f.csv"}, "--at: \"5.\" is not " + at},
      {{"--at", "1.2.3", "f.csv"}, "--at: \"1.2.3\" is not " + at},
      {{"--at", "99999999999:1", "f.csv"}, "--at: \"99999999999:1\" is not " + at},
      {{"--at", "", "f.csv"}, "--at: \"\" is not " + at},
      {{"--summary", "--video", "v.mkv", "f.csv"},
       "--video goes with the window, not --summary, --laps, --compare, --coach, "
       "--report, --export-lap or --library"},
      {{"--report", "r.pdf", "--at", "1", "f.csv"},
       "--at goes with the window, not --summary, --laps, --compare, --coach, "
       "--report, --export-lap or --library"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    auto parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed));
    EXPECT_EQ(std::get<OptionsError>(parsed).message, c.message);
  }
  // Only looks for the two option texts somewhere in the help, so the words and layout around them
  // may change freely. find returns npos when the text is absent.
  EXPECT_NE(review_help_text().find("--video VIDEO"), std::string::npos);
  EXPECT_NE(review_help_text().find("--at [F:]SECONDS"), std::string::npos);
}

}  // namespace
}  // namespace skyvane::review
