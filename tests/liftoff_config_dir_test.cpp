// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game keeps its per-user data, on every system it runs on.

#include <gtest/gtest.h>

#include <cstdlib>

#include "gamelink/host_system.h"
#include "gamelink/liftoff_config.h"
#include "tests/support/temp_dir.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/child_process.h"
#endif

namespace skyvane {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Checks which directory get_liftoff_config_dir picks for a host description made of platform,
// home and user profile. For Windows and macOS a table of names is enough, while the Linux tests
// build real trees under a temporary home, since the answer there depends on what exists on disk.
// The last test covers the source of that description: host_system() gives the running system
// unless a ScopedHostSystem overrides it.
std::optional<std::string> none() { return std::nullopt; }

// An expected value of nullopt means that no directory can be named for that host, which is
// different from naming one that does not exist.
struct DirCase {
  const char* name;
  HostSystem host;
  std::optional<std::string> expected;
};

// Windows, macOS and other systems: the directory follows from the names alone.
TEST(LiftoffConfigDir, ByPlatformHomeAndUserProfile) {
  const DirCase cases[] = {
      {"windows, USERPROFILE set",
       {"win32", "C:\\Users\\home", "C:\\Users\\Pilot"},
       "C:\\Users\\Pilot\\AppData\\LocalLow\\LuGus Studios\\Liftoff"},
      {"windows, USERPROFILE unset: home",
       {"win32", "C:\\Users\\home", none()},
       "C:\\Users\\home\\AppData\\LocalLow\\LuGus Studios\\Liftoff"},
      {"windows, USERPROFILE empty: relative to the working directory",
       {"win32", "C:\\Users\\home", ""},
       "AppData\\LocalLow\\LuGus Studios\\Liftoff"},
      {"windows, USERPROFILE ending in a separator",
       {"win32", none(), "D:\\"},
       "D:\\AppData\\LocalLow\\LuGus Studios\\Liftoff"},
      {"windows, neither", {"win32", none(), none()}, none()},
      {"macOS",
       {"darwin", "/Users/pilot", "C:\\ignored"},
       "/Users/pilot/Library/Application Support/LuGus Studios/Liftoff"},
      {"macOS, home is the root",
       {"darwin", "/", none()},
       "/Library/Application Support/LuGus Studios/Liftoff"},
      {"macOS, home unknown", {"darwin", none(), none()}, none()},
      {"linux, home unknown", {"linux", none(), none()}, none()},
      {"another system", {"freebsd", "/home/pilot", none()}, none()},
      {"identifiers are exact", {"Linux", "/home/pilot", none()}, none()},
      {"no identifier", {"", "/home/pilot", none()}, none()},
  };
  for (const auto& c : cases) {
    // The separator cases guard the joining of names: "D:\" plus "AppData" must give "D:\AppData"
    // with one backslash, and "/" plus "Library" must give "/Library".
    SCOPED_TRACE(c.name);
    EXPECT_EQ(get_liftoff_config_dir(c.host), c.expected);
  }
}

// Linux: the native directory if anything is there, else the Flatpak one. The paths
// are the texts the directory is named by; Windows takes them too.
class LinuxConfigDir : public ::testing::Test {
 protected:
  // Must stay declared before native and flatpak, whose initialisers read home.str(); members are
  // initialised in declaration order.
  TempDir home;
  std::string native = home.str() + "/.config/unity3d/LuGus Studios/Liftoff";
  std::string flatpak =
      home.str() + "/.var/app/com.valvesoftware.Steam/.config/unity3d/LuGus Studios/Liftoff";

  // The user profile is a decoy: if it were used on Linux, the result would match neither native
  // nor flatpak.
  HostSystem host() const { return {"linux", home.str(), "/ignored/on/linux"}; }
  std::optional<std::string> chosen() const { return get_liftoff_config_dir(host()); }
};

TEST_F(LinuxConfigDir, NativePresentWinsOverFlatpak) {
  fs::create_directories(native);
  EXPECT_EQ(chosen(), native);
  fs::create_directories(flatpak);
  EXPECT_EQ(chosen(), native);
}

TEST_F(LinuxConfigDir, FlatpakWhenNativeAbsentLookedUpAfresh) {
  fs::create_directories(flatpak);
  EXPECT_EQ(chosen(), flatpak);
  // The second lookup must see the directory made after the first one, so an answer kept from the
  // earlier call would fail here.
  fs::create_directories(native);
  EXPECT_EQ(chosen(), native);
}

TEST_F(LinuxConfigDir, BothAbsentNamesFlatpakAndCreatesNothing) {
  EXPECT_EQ(chosen(), flatpak);
  EXPECT_TRUE(test::entries_under(home.path()).empty());
}

TEST_F(LinuxConfigDir, AnyEntryCountsLinksAreFollowed) {
  // Only the parent is created, which leaves the last name free to be a file, then a link.
  fs::create_directories(fs::path(native).parent_path());
  test::write_bytes(native, "not a directory");
  EXPECT_EQ(chosen(), native) << "a plain file named Liftoff";
#if defined(_WIN32)
  GTEST_SKIP() << "links: Windows makes them for administrators only";
#endif

  fs::remove(native);
  fs::create_directory(home.path() / "elsewhere");
  fs::create_directory_symlink(home.path() / "elsewhere", native);
  EXPECT_EQ(chosen(), native) << "a link to a directory";

  // The link itself stays in place with its target gone, so the choice turns on what the link
  // leads to, not on the link's own entry.
  fs::remove(home.path() / "elsewhere");
  EXPECT_EQ(chosen(), flatpak) << "a dangling link";
}

#if !defined(_WIN32)
TEST_F(LinuxConfigDir, PathThatCannotBeExaminedCountsAsAbsent) {
  fs::create_directories(native);
  const fs::path locked = home.path() / ".config";
  fs::permissions(locked, fs::perms::owner_all);  // 0700, owned by the test's user
  ::chmod(home.str().c_str(), 0755);
  // A user other than the owner (nobody, when the tests run as root) cannot look in.
  if (::geteuid() != 0) {
    // Owner bits would still let the test's own user in, so a run without root takes them away
    // too. Root is not held back by mode bits, hence the change of user in the child.
    fs::permissions(locked, fs::perms::none);
  }
  const auto seen = test::run_in_child([this] {
    if (!test::become_unprivileged()) {
      return std::string("cannot drop privileges");
    }
    return chosen().value_or("none");
  });
  ASSERT_TRUE(seen.has_value());
  if (*seen == "cannot drop privileges") {
    GTEST_SKIP() << "this machine lets no test process give up root's privileges";
  }
  EXPECT_EQ(*seen, flatpak);
}
#else
TEST_F(LinuxConfigDir, PathThatCannotBeExaminedCountsAsAbsent) {
  GTEST_SKIP() << "needs POSIX permission bits, fork and setuid";
}
#endif

TEST(HostSystem, RunningSystemAndOverride) {
  const HostSystem running = running_host_system();
#if defined(__linux__)
  EXPECT_EQ(running.platform, "linux");
#elif defined(_WIN32)
  EXPECT_EQ(running.platform, "win32");
#endif
#if defined(_WIN32)
  const char* home = std::getenv("USERPROFILE");
#else
  const char* home = std::getenv("HOME");
#endif
  // The exact comparison needs a variable that is set and not empty; a home is expected below in
  // either case.
  if (home != nullptr && home[0] != '\0') {
    EXPECT_EQ(running.home, std::string(home));
  }
  EXPECT_TRUE(running.home.has_value());

  EXPECT_EQ(host_system().platform, running.platform);
  {
    const ScopedHostSystem outer({"darwin", "/Users/a", std::nullopt});
    EXPECT_EQ(host_system().home, "/Users/a");
    {
      const ScopedHostSystem inner({"win32", std::nullopt, "C:\\Users\\b"});
      EXPECT_EQ(host_system().platform, "win32");
      EXPECT_EQ(host_system().userprofile, "C:\\Users\\b");
    }
    // Leaving the inner scope brings back the outer override, not the running system.
    EXPECT_EQ(host_system().platform, "darwin");
  }
  EXPECT_EQ(host_system().platform, running.platform);
  EXPECT_EQ(host_system().home, running.home);
}

}  // namespace
}  // namespace skyvane
