// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration file the game reads: its exact bytes, its safe replacement, and
// every way writing it can fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <system_error>

#include "gamelink/liftoff_config.h"
#include "tests/support/liftoff_document.h"
#include "tests/support/system_text.h"
#include "tests/support/temp_dir.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/child_process.h"
#endif

namespace skyvane {
namespace {

using test::document_with;
using test::entries_under;
using test::read_bytes;
using test::TempDir;
namespace fs = std::filesystem;

// Writes the game's configuration file for real under temporary directories and compares the
// returned flag and message, and the bytes and entries on disk, with exact expectations. The
// LiftoffConfig fixture creates the Linux directory before each test, so its failure tests first
// spoil that tree or pass another host. Tests that need another user or a file size limit write in
// a child process, which reports the result as one string while the parent inspects the disk.
WholeNumber port(std::string_view text) { return parse_whole_number(text).value(); }

// A Linux user whose game data directory exists under a fresh home. The paths are the
// texts the messages name them by; Windows takes them too.
class LiftoffConfig : public ::testing::Test {
 protected:
  // Declaration order matters: the directory text is built from home, the file text from the
  // directory text, and both paths from those texts.
  TempDir home;
  std::string dir_text = home.str() + "/.config/unity3d/LuGus Studios/Liftoff";
  std::string file_text = dir_text + "/TelemetryConfiguration.json";
  fs::path dir = dir_text;
  fs::path file = file_text;

  // With the native directory present, the lookup settles on it; without it the Flatpak path would
  // be chosen and file would point at the wrong place.
  void SetUp() override { fs::create_directories(dir); }

  HostSystem host() const { return {"linux", home.str(), std::nullopt}; }
  LiftoffConfigResult write(std::string_view ip = "127.0.0.1",
                            std::string_view port_text = "9001") {
    return write_liftoff_config(ip, port(port_text), host());
  }
  // Builds the expected message from the system's own wording for the error code. The path in it
  // is always the configuration file's, so a message naming some temporary file would not match.
  // Tests built only for POSIX pass 0 as the Windows code.
  std::string error_message(int posix_errno, int windows_code) const {
    return "Error writing file: " + file_text + ": " + test::system_text(posix_errno, windows_code);
  }
};

TEST_F(LiftoffConfig, DefaultsWrittenExactly) {
  EXPECT_EQ(CONFIG_FILE_NAME, "TelemetryConfiguration.json");
  const auto result = write();
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.message, "Successfully configured Liftoff at:\n" + file_text);
  const std::string bytes = read_bytes(file);
  EXPECT_EQ(bytes, test::DEFAULT_DOCUMENT);
  // 12 line feeds in 179 bytes make 13 lines, the last one without a line end. The Windows form
  // below has 12 carriage returns more: 179 + 12 = 191.
  EXPECT_EQ(bytes.size(), 179U);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 12);
  EXPECT_EQ(entries_under(dir), std::set<std::string>{"TelemetryConfiguration.json"})
      << "nothing else may be left beside the file";
}

TEST_F(LiftoffConfig, MacOsWritesLineFeeds) {
  // The fixture's Linux directory exists as well, so only the platform name leads the write to
  // this one.
  const fs::path mac_dir = home.path() / "Library/Application Support/LuGus Studios/Liftoff";
  fs::create_directories(mac_dir);
  const auto result = write_liftoff_config("127.0.0.1", port("9001"), {"darwin", home.str(), {}});
  EXPECT_TRUE(result.success) << result.message;
  EXPECT_EQ(read_bytes(mac_dir / "TelemetryConfiguration.json"), test::DEFAULT_DOCUMENT);
}

// On Linux a backslash is an ordinary character of a name, so the Windows path
// "<root>/profile\AppData\...\Liftoff" is one directory in <root> here, and the file
// one entry beside it. That lets the Windows text form be written for real.
TEST(LiftoffConfigWindows, CarriageReturnLineFeedsAndBackslashes) {
  TempDir root;
  const std::string profile = root.str() + "/profile";
  const std::string dir = profile + "\\AppData\\LocalLow\\LuGus Studios\\Liftoff";
  const std::string file = dir + "\\TelemetryConfiguration.json";
  fs::create_directories(dir);

  // The home "/x" must go unused, because the user profile takes precedence when it is given.
  const auto result = write_liftoff_config("127.0.0.1", port("9001"), {"win32", "/x", profile});
  EXPECT_TRUE(result.success) << result.message;
  EXPECT_EQ(result.message, "Successfully configured Liftoff at:\n" + file);
  const std::string bytes = read_bytes(file);
  EXPECT_EQ(bytes, document_with("127.0.0.1:9001", "\r\n"));
  EXPECT_EQ(bytes.size(), 191U);
  EXPECT_NE(bytes.back(), '\n');
}

// The ip is free text: it is escaped and joined to the port with a colon, and a text that is no
// address is written all the same.
struct IpCase {
  const char* name;
  std::string ip;
  std::string endpoint;  // as it stands in the file
};

TEST_F(LiftoffConfig, IpTextsEscapedToAscii) {
  // Characters past the basic plane become a surrogate pair. For U+1F681, taking off 0x10000
  // leaves 0xF681; its upper bits 0x3D give d83d and its lower ten bits 0x281 give de81. The
  // control character case builds its string from explicit lengths, as a zero byte would otherwise
  // end the literal early.
  const IpCase cases[] = {
      {"empty", "", ":9001"},
      {"host name", "pilot-pc.local", "pilot-pc.local:9001"},
      {"no address at all", "not an address!", "not an address!:9001"},
      {"quotation mark", "a\"b", "a\\\"b:9001"},
      {"backslash", "a\\b", "a\\\\b:9001"},
      {"short escapes", "\b\f\n\r\t", "\\b\\f\\n\\r\\t:9001"},
      {"other control characters", std::string("\x01\x1f\x7f", 3) + std::string(1, '\0'),
       "\\u0001\\u001f\\u007f\\u0000:9001"},
      {"last plain ASCII characters", " ~/", " ~/:9001"},
      {"e acute", "\xC3\xA9", "\\u00e9:9001"},
      {"euro sign", "\xE2\x82\xAC", "\\u20ac:9001"},
      {"last of the basic plane", "\xEF\xBF\xBF", "\\uffff:9001"},
      {"helicopter U+1F681", "\xF0\x9F\x9A\x81", "\\ud83d\\ude81:9001"},
      {"last code point", "\xF4\x8F\xBF\xBF", "\\udbff\\udfff:9001"},
      // Ill-formed UTF-8: each maximal ill-formed part becomes one U+FFFD.
      {"stray continuation byte",
       "a\x80"
       "b",
       "a\\ufffdb:9001"},
      {"truncated at the end", "a\xE2\x82", "a\\ufffd:9001"},
      {"truncated before ASCII",
       "\xF0\x9F\x9A"
       "A",
       "\\ufffdA:9001"},
      {"overlong slash", "\xC0\xAF", "\\ufffd\\ufffd:9001"},
      {"encoded surrogate", "\xED\xA0\x80", "\\ufffd\\ufffd\\ufffd:9001"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd:9001"},
      {"invalid lead byte", "\xFF", "\\ufffd:9001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round replaces the file of the round before, so a write that reported success without
    // changing anything would show up as the previous endpoint.
    const auto result = write(c.ip);
    EXPECT_TRUE(result.success) << result.message;
    const std::string bytes = read_bytes(file);
    EXPECT_EQ(bytes, document_with(c.endpoint));
    EXPECT_TRUE(
        std::all_of(bytes.begin(), bytes.end(), [](char ch) { return ch > 0 && ch < 0x7F; }));
  }
}

TEST_F(LiftoffConfig, FormerFileReplacedWholeKeepingItsPermissions) {
  // Over 4000 bytes against the 179 of the default document: overwriting from the start without
  // cutting the file would leave a tail of ones behind.
  std::string former = "{\n  \"EndPoint\": \"10.0.0.1:1\",\n  \"Extra\": [";
  former += std::string(4000, '1') + "]\n}\n";
  test::write_bytes(file, former);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_TRUE(write("10.1.2.3", "7000").success);
  EXPECT_EQ(read_bytes(file), document_with("10.1.2.3:7000"));
#if !defined(_WIN32)  // Windows keeps no permission bits, only a read-only flag
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
  EXPECT_EQ(entries_under(dir), std::set<std::string>{"TelemetryConfiguration.json"});
}

TEST_F(LiftoffConfig, LinkedFileReplacedLinkKept) {
#if defined(_WIN32)
  GTEST_SKIP() << "links: Windows makes them for administrators only";
#endif
  // The real file lies outside the game's directory, so a replacement that renamed a new file over
  // the link would leave "old" here and turn the link into a plain file.
  const fs::path real = home.path() / "dotfiles-config.json";
  test::write_bytes(real, "old");
  fs::create_symlink(real, file);

  ASSERT_TRUE(write().success);
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(read_bytes(real), test::DEFAULT_DOCUMENT);
  EXPECT_EQ(entries_under(dir), std::set<std::string>{"TelemetryConfiguration.json"});
  EXPECT_EQ(entries_under(home.path()).count("dotfiles-config.json"), 1U);
  // The six are the four directories from .config down to Liftoff, the link in the last of them,
  // and dotfiles-config.json.
  EXPECT_EQ(entries_under(home.path()).size(), 6U) << "nothing left beside the linked file";
}

// Failures. Each leaves the disk as it found it: nothing created, nothing changed.

TEST_F(LiftoffConfig, MissingDirectoryNamedAndNeverCreated) {
  // Takes away what SetUp made, so neither Linux location exists and the lookup falls back to
  // naming the Flatpak one, which the message then shows.
  fs::remove_all(home.path() / ".config");
  const std::string flatpak =
      home.str() + "/.var/app/com.valvesoftware.Steam/.config/unity3d/LuGus Studios/Liftoff";
  const auto result = write();
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message,
            "Liftoff folder not found at:\n" + flatpak + "\nRun Liftoff at least once.");
  EXPECT_TRUE(entries_under(home.path()).empty());
}

TEST(LiftoffConfigWindows, MissingDirectoryNamedInWindowsNotation) {
  TempDir root;
  const auto result =
      write_liftoff_config("127.0.0.1", port("9001"), {"win32", "/x", root.str() + "\\Pilot"});
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "Liftoff folder not found at:\n" + root.str() +
                                "\\Pilot\\AppData\\LocalLow\\LuGus Studios\\Liftoff\n"
                                "Run Liftoff at least once.");
  EXPECT_TRUE(entries_under(root.path()).empty());
}

TEST_F(LiftoffConfig, UnsupportedSystemNamed) {
  // The home is known and the Linux directory exists, yet neither may be used for a platform that
  // is not recognised.
  const auto result = write_liftoff_config("127.0.0.1", port("9001"), {"sunos5", home.str(), {}});
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "Unsupported OS: sunos5. Please configure Liftoff manually.");
  EXPECT_EQ(entries_under(dir), std::set<std::string>{});
}

TEST_F(LiftoffConfig, UnknownHomeSaysSo) {
  // The directory lookup gives nullopt both for an unknown home and for an unsupported system; the
  // message still has to tell the two apart.
  const auto result = write_liftoff_config("127.0.0.1", port("9001"), {"linux", {}, {}});
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message,
            "Could not determine your home directory. Please configure Liftoff manually.");
}

TEST_F(LiftoffConfig, PlainFileNamedLiftoff) {
  // Removing works because SetUp left the directory empty. The plain file put in its place counts
  // as present in the lookup, so the failure comes from the write and not as a missing folder.
  fs::remove(dir);
  test::write_bytes(dir, "a file, not the game's directory");
  const auto before = entries_under(home.path());

  const auto result = write();
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, error_message(ENOTDIR, test::WIN_PATH_NOT_FOUND));
  EXPECT_EQ(entries_under(home.path()), before);
  EXPECT_EQ(read_bytes(dir), "a file, not the game's directory");
}

TEST_F(LiftoffConfig, DirectoryBearingTheFileName) {
  fs::create_directory(file);
  const auto result = write();
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, error_message(EISDIR, test::WIN_ACCESS_DENIED));
  EXPECT_EQ(entries_under(dir), std::set<std::string>{"TelemetryConfiguration.json"});
  // Also shows that no temporary file was put inside the directory that took the file's name.
  EXPECT_TRUE(fs::is_empty(file));
}

#if !defined(_WIN32)
// Runs write() in a child as a user bound by file permissions, with the home tree
// given to that user: the directory is writable, so only a respected protection on
// the file itself can stop the write. Returns "1\n" or "0\n" and the message.
class LiftoffConfigUnprivileged : public LiftoffConfig {
 protected:
  void SetUp() override {
    // The base SetUp must run first to create the tree. Home itself is then opened to other users,
    // because write_as_child hands over only what lies below it and the child has to pass through.
    LiftoffConfig::SetUp();
    ::chmod(home.str().c_str(), 0755);
  }

  void give_to_child_user(const fs::path& path) {
    // lchown changes a link itself and not what it points to. A failed assertion returns from this
    // helper only; the caller carries on with the failure recorded.
    ASSERT_EQ(::lchown(path.c_str(), test::unprivileged_uid(), test::unprivileged_gid()), 0);
  }

  std::optional<LiftoffConfigResult> write_as_child() {
    // Walks up from the file and stops short of home. symlink_status looks at the entry itself, so
    // a link would be handed over even if its target were gone, and a file not yet written is
    // passed over.
    for (fs::path p = file; p != home.path(); p = p.parent_path()) {
      if (fs::exists(fs::symlink_status(p))) {
        give_to_child_user(p);
      }
    }
    const auto text = test::run_in_child([this] {
      if (!test::become_unprivileged()) {
        return std::string("cannot drop privileges");
      }
      // The result lives in the child's memory, so it has to be flattened into the returned string
      // to reach the parent.
      const auto result = write();
      return std::string(result.success ? "1\n" : "0\n") + result.message;
    });
    if (!text || text->size() < 2 || (*text)[1] != '\n') {
      ADD_FAILURE() << "the child did not report: " << text.value_or("(crashed)");
      return std::nullopt;
    }
    // Undoes the child's format: "0\nError" gives success false and the message "Error", as the
    // text starts after the flag and its line feed.
    return LiftoffConfigResult{(*text)[0] == '1', text->substr(2)};
  }
};

TEST_F(LiftoffConfigUnprivileged, WriteProtectedFileIsNotBypassed) {
  test::write_bytes(file, "protected");
  // Renaming a new file over this one needs permission on the directory alone, so the refusal has
  // to come from respecting the file's own read-only mode.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto result = write_as_child();
  if (result && result->message == "cannot drop privileges") {
    GTEST_SKIP() << "this machine lets no test process give up root's privileges";
  }
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->success);
  EXPECT_EQ(result->message, error_message(EACCES, 0));
  EXPECT_EQ(read_bytes(file), "protected");
  EXPECT_EQ(entries_under(dir), std::set<std::string>{"TelemetryConfiguration.json"});
}

TEST_F(LiftoffConfigUnprivileged, ClosedDirectoryWritableFileRewrittenInPlace) {
  test::write_bytes(file, "former content, longer than nothing");
  // Mode 0555 lets no entry be created or renamed in the directory, so a temporary file beside the
  // target is out of the question. What remains is writing into the existing file, which the
  // child's user owns and may write.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const auto result = write_as_child();
  if (result && result->message == "cannot drop privileges") {
    GTEST_SKIP() << "this machine lets no test process give up root's privileges";
  }
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->success) << result->message;
  EXPECT_EQ(read_bytes(file), test::DEFAULT_DOCUMENT);
  EXPECT_EQ(entries_under(dir), std::set<std::string>{"TelemetryConfiguration.json"});
}

// A write that fails part way (here: past a file size limit, which binds root too)
// leaves the former file whole and no partial file beside it.
TEST_F(LiftoffConfig, WriteFailingPartWayKeepsTheFormerFile) {
  test::write_bytes(file, "former");
  // The signal setting and the limit hold for a whole process, so they are set in a child and end
  // with it.
  const auto text = test::run_in_child([this] {
    // By default this signal ends the process; ignored, it lets the write return EFBIG, which the
    // message must then report.
    std::signal(SIGXFSZ, SIG_IGN);
    // 100 bytes is less than the 179 of the document, so the write can begin but not finish.
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto result = write();
    return std::string(result.success ? "1\n" : "0\n") + result.message;
  });
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "0\n" + error_message(EFBIG, 0));
  EXPECT_EQ(read_bytes(file), "former");
  EXPECT_EQ(entries_under(dir), std::set<std::string>{"TelemetryConfiguration.json"});
}

#else
// The fixture class exists only in the POSIX branch, so these placeholders use plain TEST.
TEST(LiftoffConfigUnprivileged, WriteProtectedFileIsNotBypassed) {
  GTEST_SKIP() << "needs POSIX permission bits, fork and setuid; Windows: read-only file test";
}
TEST(LiftoffConfigUnprivileged, ClosedDirectoryWritableFileRewrittenInPlace) {
  GTEST_SKIP() << "needs POSIX permission bits, fork and setuid";
}
// Stays a TEST_F, because GoogleTest does not allow TEST and TEST_F to be mixed in one suite.
TEST_F(LiftoffConfig, WriteFailingPartWayKeepsTheFormerFile) {
  GTEST_SKIP() << "needs fork and a file size limit (RLIMIT_FSIZE)";
}
#endif

}  // namespace
}  // namespace skyvane
