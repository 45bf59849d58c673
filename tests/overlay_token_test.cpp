// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay's LAN token kept in a real file: the same from one start to the next, new
// only when asked for, and a file that cannot hold it costs the pilot nothing but a note.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "overlay/overlay_token.h"
#include "platform/utf8_path.h"
#include "tests/support/temp_dir.h"

namespace skyvane {
namespace {

bool looks_like_token(const std::string& t) {
  return t.size() == 32 && t.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(OverlayToken, KeptFromOneStartToTheNextUntilANewOneIsAsked) {
  test::TempDir dir;
  const std::string file = (dir.path() / "Skyvane" / OVERLAY_TOKEN_FILE).string();
  const LanToken first = overlay_lan_token(file, false);
  ASSERT_TRUE(looks_like_token(first.token)) << first.token;
  EXPECT_FALSE(first.note) << *first.note;
  EXPECT_EQ(test::read_bytes(file), first.token + "\n") << "the folder is made, the file written";
#ifndef _WIN32
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
      << "no other account reads the token";
#endif
  const LanToken again = overlay_lan_token(file, false);
  EXPECT_EQ(again.token, first.token);
  EXPECT_FALSE(again.note);

  const LanToken renewed = overlay_lan_token(file, true);
  ASSERT_TRUE(looks_like_token(renewed.token));
  EXPECT_NE(renewed.token, first.token);
  ASSERT_TRUE(renewed.note);
  EXPECT_EQ(test::read_bytes(file), renewed.token + "\n");
#ifndef _WIN32
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
  EXPECT_EQ(overlay_lan_token(file, false).token, renewed.token);
}

TEST(OverlayToken, AFileThatHoldsNoTokenOrCannotBeWrittenGetsANote) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string content;  // of the file at the token's path, written first
    bool kept;            // the new token is in the file afterwards
  };
  const Case cases[] = {
      {"an empty file", "", true},
      {"a short token", "0123abcd\n", true},
      {"capitals", "0123456789ABCDEF0123456789ABCDEF\n", true},
      {"a token and more", "0123456789abcdef0123456789abcdef extra\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.file("token");
    test::write_bytes(file, c.content);
    const LanToken got = overlay_lan_token(file, false);
    EXPECT_TRUE(looks_like_token(got.token));
    ASSERT_TRUE(got.note);
    EXPECT_NE(got.note->find("held no token"), std::string::npos) << *got.note;
    EXPECT_EQ(test::read_bytes(file), got.token + "\n");
  }
  // A folder where the file should be: nothing is lost, the token lasts for this run.
  const std::string blocked = dir.file("blocked");
  std::filesystem::create_directories(utf8_path(blocked) / "inside");
  const LanToken got = overlay_lan_token(blocked, false);
  EXPECT_TRUE(looks_like_token(got.token));
  ASSERT_TRUE(got.note);
  EXPECT_NE(got.note->find("cannot keep the LAN token in " + blocked), std::string::npos)
      << *got.note;
  EXPECT_TRUE(std::filesystem::exists(utf8_path(blocked) / "inside"));

  const LanToken nowhere = overlay_lan_token(std::nullopt, false);
  EXPECT_TRUE(looks_like_token(nowhere.token));
  EXPECT_TRUE(nowhere.note);
}

}  // namespace
}  // namespace skyvane
