// SPDX-License-Identifier: GPL-3.0-or-later
// The file beside a recording that names its video and where the video starts: what is
// written reads back the same, and a damaged or hostile file is refused with its line.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/utf8_path.h"
#include "review/video/video_sync_file.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

// The exact text is pinned, down to the indent, the member order and "format" coming last. A video
// without a confidence gets no such member, and 0.8125 is cut to three decimals, so that value
// would not read back equal.
TEST(VideoSyncFile, WritesTheLayoutAndReadsBackWhatItWrote) {
  const VideoSync sync{"videos/2026-12-31 22-15-03.mkv", 1798755303123, "file name"};
  const VideoSync moved{"videos/2026-12-31 22-45-03.mkv", 1798757103123, "motion from file name",
                        0.8125};
  EXPECT_EQ(video_sync_json({sync, moved}),
            "{\n  \"videos\": [\n"
            "    {\n      \"video\": \"videos/2026-12-31 22-15-03.mkv\",\n"
            "      \"video_start_unix_ms\": 1798755303123,\n      \"method\": \"file name\"\n"
            "    },\n"
            "    {\n      \"video\": \"videos/2026-12-31 22-45-03.mkv\",\n"
            "      \"video_start_unix_ms\": 1798757103123,\n"
            "      \"method\": \"motion from file name\",\n      \"confidence\": 0.812\n"
            "    }\n  ],\n  \"format\": 2\n}\n");
  // No videos still make a whole file, with the empty list on one line.
  EXPECT_EQ(video_sync_json({}), "{\n  \"videos\": [],\n  \"format\": 2\n}\n");
  // These values must survive the round trip exactly. A confidence of 0.0 has to stay apart from
  // none at all, so it can't be dropped as a default. 0.375 fits in the three decimals written.
  // The starts include both ends of the 64-bit range; the lowest is spelled as a subtraction
  // because its digits without the sign don't fit a signed 64-bit literal.
  const std::vector<VideoSync> cases = {
      sync,
      {"m.mkv", 7, "motion from creation time", 0.0},
      {"m.mkv", 7, "motion from creation time", 1.0},
      {"m.mkv", 7, "motion from creation time", 0.375},
      {"\xC5\x81\xC3\xB3\x64\xC5\xBA \xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x9A\x81 \"quoted\" \\.mp4",
       -5, "by hand"},
      {"../up/one.mov", 0, "creation time"},
      {"tab\there.mkv", -9223372036854775807 - 1, "file time"},
      {"x.mkv", 9223372036854775807, ""},
  };
  // Each case is written twice into one list, which also shows that equal entries are both kept
  // and that the comma between entries is right.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.video);
    const std::string text = video_sync_json({c, c});
    for (const char ch : text) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << text;
    const auto back = parse_video_sync(text, "f.video.json");
    // The message after << is evaluated only when the assertion fails. On success the variant
    // holds no error, and std::get would throw.
    ASSERT_TRUE(std::holds_alternative<VideoSyncs>(back)) << std::get<VideoSyncError>(back).message;
    EXPECT_EQ(std::get<VideoSyncs>(back), (VideoSyncs{c, c}));
  }
  // An empty list is a valid answer with no videos, not an error.
  const auto none = parse_video_sync(video_sync_json({}), "f");
  ASSERT_TRUE(std::holds_alternative<VideoSyncs>(none));
  EXPECT_TRUE(std::get<VideoSyncs>(none).empty());
}

// What an earlier Skyvane wrote, one video without the list, reads as that one video.
TEST(VideoSyncFile, ReadsTheSingleVideoFormatOfBefore) {
  // Format 1 keeps the members of its one video at the top level. The parser wraps them in a list
  // of one, so callers handle a single result type for both formats.
  const auto back = parse_video_sync(
      "{\n  \"video\": \"videos/2026-12-31 22-15-03.mkv\",\n"
      "  \"video_start_unix_ms\": 1798755303123,\n  \"method\": \"file name\",\n"
      "  \"format\": 1\n}\n",
      "f");
  ASSERT_TRUE(std::holds_alternative<VideoSyncs>(back)) << std::get<VideoSyncError>(back).message;
  EXPECT_EQ(std::get<VideoSyncs>(back),
            (VideoSyncs{{"videos/2026-12-31 22-15-03.mkv", 1798755303123, "file name"}}));
}

TEST(VideoSyncFile, TakesAnyWhiteSpaceOrderAndTheEscapesJsonHas) {
  const auto back = parse_video_sync(
      "\xEF\xBB\xBF{\"format\":1,\r\n\t\"method\" : \"by hand\" ,\"video_start_unix_ms\":-12,"
      "\"video\":\"a\\/b\\u00e9\\ud83d\\ude81.mkv\"}\n\n",
      "f");
  ASSERT_TRUE(std::holds_alternative<VideoSyncs>(back)) << std::get<VideoSyncError>(back).message;
  EXPECT_EQ(std::get<VideoSyncs>(back),
            (VideoSyncs{{"a/b\xC3\xA9\xF0\x9F\x9A\x81.mkv", -12, "by hand"}}));
  // In format 2 "method" and "confidence" may be left out: a missing method reads as an empty
  // string, and a missing confidence as none.
  const auto listed = parse_video_sync(
      "{\"format\":2,\"videos\":[{\"confidence\":0.5,\"video_start_unix_ms\":3,"
      "\"video\":\"a.mkv\"} , {\"video\":\"b.mkv\",\"video_start_unix_ms\":-4}]}",
      "f");
  ASSERT_TRUE(std::holds_alternative<VideoSyncs>(listed))
      << std::get<VideoSyncError>(listed).message;
  EXPECT_EQ(std::get<VideoSyncs>(listed), (VideoSyncs{{"a.mkv", 3, "", 0.5}, {"b.mkv", -4, ""}}));
}

TEST(VideoSyncFile, RefusesADamagedOrHostileFileNamingItsLine) {
  struct Case {
    const char* what;
    std::string text;
    // The beginning of the expected message, not necessarily the whole of it, with "f" as the file
    // name and then the line.
    std::string message;
  };
  const std::string ok_start = "{\"video\": \"v.mkv\", \"format\": 1,\n";
  // Each case should fail for one reason, and the message tells which check caught it. Some depend
  // on the format: "confidence" is unknown in format 1 but range-checked in format 2, and "videos"
  // is refused in one and required in the other. Numbers are quoted back as written, so 012 and
  // 1e3 are refused as spellings, while 9223372036854775808, one past the largest start, is well
  // formed but out of range.
  const std::vector<Case> cases = {
      {"empty", "", "f:1: expected \"{\", found the end of the file"},
      {"cut off", ok_start + "\"video_start_unix_ms\": 12", "f:2: expected \"}\", found the end"},
      {"no start", "{\"video\": \"v.mkv\", \"format\": 1}", "f:1: no \"video_start_unix_ms\""},
      {"no video", "{\"video_start_unix_ms\": 1, \"format\": 1}", "f:1: no \"video\""},
      {"no format", "{\"video\": \"v.mkv\", \"video_start_unix_ms\": 1}", "f:1: no \"format\""},
      {"empty video", "{\"video\": \"\", \"video_start_unix_ms\": 1, \"format\": 1}",
       "f:1: \"video\" names no file"},
      {"format twice", ok_start + "\"video_start_unix_ms\": 1, \"format\": 2}",
       "f:2: \"format\" is given twice"},
      {"format 3", "{\"format\": 3}", "f:1: format 3 is not one this program reads"},
      {"no list", "{\"format\": 2}", "f:1: no \"videos\""},
      {"list in format 1", ok_start + "\"video_start_unix_ms\": 1, \"videos\": []}",
       "f:2: format 1 has no \"videos\""},
      {"single in format 2", "{\"format\": 2, \"videos\": [], \"video\": \"v.mkv\"}",
       "f:1: format 2 keeps each video in \"videos\""},
      {"list of no objects", "{\"format\": 2, \"videos\": [1]}", "f:1: expected \"{\""},
      {"unclosed list", "{\"format\": 2, \"videos\": [\n", "f:2: expected \"{\""},
      {"entry without start", "{\"format\": 2, \"videos\": [{\"video\": \"v.mkv\"}]}",
       "f:1: no \"video_start_unix_ms\""},
      {"entry unknown", "{\"format\": 2, \"videos\": [{\"offset\": 1}]}",
       "f:1: unknown member \"offset\" of a video"},
      {"confidence above 1",
       "{\"format\": 2, \"videos\": [{\"video\": \"v\", \"video_start_unix_ms\": 1, "
       "\"confidence\": 1.5}]}",
       "f:1: \"1.5\" is not a number from 0 to 1"},
      {"confidence negative",
       "{\"format\": 2, \"videos\": [{\"video\": \"v\", \"video_start_unix_ms\": 1, "
       "\"confidence\": -0.1}]}",
       "f:1: \"-0.1\" is not a number from 0 to 1"},
      {"confidence a string",
       "{\"format\": 2, \"videos\": [{\"video\": \"v\", \"video_start_unix_ms\": 1, "
       "\"confidence\": \"high\"}]}",
       "f:1: expected a number from 0 to 1"},
      {"confidence in format 1", ok_start + "\"video_start_unix_ms\": 1, \"confidence\": 1}",
       "f:2: unknown member \"confidence\""},
      {"twice", ok_start + "\"video_start_unix_ms\": 1,\n\"video_start_unix_ms\": 2}",
       "f:3: \"video_start_unix_ms\" is given twice"},
      {"unknown", ok_start + "\"offset\": 1}", "f:2: unknown member \"offset\""},
      {"fraction", ok_start + "\"video_start_unix_ms\": 1.5}", "f:2: \"1.5\" is not a whole"},
      {"exponent", ok_start + "\"video_start_unix_ms\": 1e3}", "f:2: \"1e3\" is not a whole"},
      {"leading zero", ok_start + "\"video_start_unix_ms\": 012}", "f:2: \"012\" is not a whole"},
      {"plus", ok_start + "\"video_start_unix_ms\": +12}", "f:2: \"+12\" is not a whole"},
      {"too large", ok_start + "\"video_start_unix_ms\": 9223372036854775808}",
       "f:2: \"9223372036854775808\" is out of range"},
      {"a string", ok_start + "\"video_start_unix_ms\": \"12\"}", "f:2: expected a whole number"},
      {"null", ok_start + "\"video_start_unix_ms\": null}", "f:2: expected a whole number"},
      {"unclosed string", "{\"video\": \"v.mkv\n\"}", "f:1: a string without its closing quote"},
      {"control", "{\"video\": \"v\x01.mkv\"}", "f:1: a control character inside a string"},
      {"bad escape", "{\"video\": \"v\\x.mkv\"}", "f:1: an unknown escape in a string"},
      {"short \\u", "{\"video\": \"v\\u12\"}", "f:1: a \\u escape needs four hex digits"},
      {"lone low", "{\"video\": \"\\udc00\"}", "f:1: a low surrogate on its own"},
      {"lone high", "{\"video\": \"\\ud800x\"}", "f:1: a high surrogate without its low half"},
      {"nul", "{\"video\": \"a\\u0000b\"}", "f:1: a NUL character inside a string"},
      {"trailing", ok_start + "\"video_start_unix_ms\": 1}\n{}", "f:3: unexpected text after"},
      {"array", "[1]", "f:1: expected \"{\", found \"[\""},
      {"trailing comma", ok_start + "\"video_start_unix_ms\": 1,}", "f:2: expected "},
  };
  // A damaged text must give an error and not a partly filled list, even when the fault comes
  // after a complete object, as in "trailing".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto back = parse_video_sync(c.text, "f");
    ASSERT_TRUE(std::holds_alternative<VideoSyncError>(back));
    const auto& error = std::get<VideoSyncError>(back);
    EXPECT_EQ(error.kind, VideoSyncError::Kind::BadText);
    // Comparing the beginning leaves the tail of a message free to change. If the message is
    // shorter than expected, substr returns what there is and the comparison fails without
    // throwing.
    EXPECT_EQ(error.message.substr(0, c.message.size()), c.message) << error.message;
  }
}

// Goes from the path helpers to real files: first how names are derived, then a write and a read,
// then one failure for each kind of file error.
TEST(VideoSyncFile, LivesBesideTheRecordingAndKeepsTheVideoRelativeToIt) {
  test::TempDir dir;
  const auto csv = dir.path() / "flight one.csv";
  // ".video.json" takes the place of the recording's ".csv" and is not added after it.
  EXPECT_EQ(video_sync_path(csv), dir.path() / "flight one.video.json");
  const auto video = dir.path() / "videos" / utf8_path("\xC3\xA9t\xC3\xA9.mkv");
  const std::string kept = video_path_for_sync(video, dir.path());
  // The stored path is UTF-8 with forward slashes, relative to the recording's folder, so the
  // folder can be moved as a whole with its videos.
  EXPECT_EQ(kept, "videos/\xC3\xA9t\xC3\xA9.mkv");
  // Joining the folder and the stored text may spell the same path differently, so it is compared
  // with the normalized form.
  EXPECT_EQ(video_path_from_sync(kept, dir.path()), video.lexically_normal());
  // A video outside the folder is reached through "..". Neither one.mkv nor sub exists here, so
  // the path has to come from the names alone.
  EXPECT_EQ(video_path_for_sync(dir.path() / "one.mkv", dir.path() / "sub"), "../one.mkv");

  const VideoSyncs sync{{kept, 42, "by hand"}};
  // The writer returns an error or nothing, so an empty optional means success. The read below
  // depends on it, hence ASSERT.
  ASSERT_FALSE(write_video_sync_file(video_sync_path(csv), sync).has_value());
  const auto back = read_video_sync_file(video_sync_path(csv));
  ASSERT_TRUE(std::holds_alternative<VideoSyncs>(back));
  EXPECT_EQ(std::get<VideoSyncs>(back), sync);

  // A file that isn't there has a kind of its own, so a caller can tell a recording without a sync
  // file from one whose file can't be read.
  const auto missing = read_video_sync_file(dir.path() / "none.video.json");
  ASSERT_TRUE(std::holds_alternative<VideoSyncError>(missing));
  EXPECT_EQ(std::get<VideoSyncError>(missing).kind, VideoSyncError::Kind::Missing);
  // A folder under the file's name exists but can't be read as a file, which must come back as
  // Unreadable and not as Missing.
  std::filesystem::create_directory(dir.path() / "folder.video.json");
  const auto folder = read_video_sync_file(dir.path() / "folder.video.json");
  ASSERT_TRUE(std::holds_alternative<VideoSyncError>(folder));
  EXPECT_EQ(std::get<VideoSyncError>(folder).kind, VideoSyncError::Kind::Unreadable);
  // The parent folder doesn't exist, and the writer must report that and not create it.
  const auto unwritable =
      write_video_sync_file(dir.path() / "no such folder" / "f.video.json", sync);
  ASSERT_TRUE(unwritable.has_value());
  EXPECT_EQ(unwritable->kind, VideoSyncError::Kind::Unwritable);
}

}  // namespace
}  // namespace skyvane::review
