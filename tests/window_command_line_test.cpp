// SPDX-License-Identifier: GPL-3.0-or-later
// The live window's command line as a user types it: read before Qt starts, so --help
// and --version need no display, and a wrong line is refused as the other programs
// refuse theirs.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/window_options.h"
#include "skyvane_version.h"
#include "tests/support/printed_port.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace skyvane {
namespace {

// No display of any kind and no platform chosen: Qt could not start here.
void forget_every_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(name);
}

TEST(WindowCommandLine, HelpAndVersionPrintWithoutADisplay) {
  forget_every_display();
  test::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--help"}, window_help_text()},
      {{"-h"}, window_help_text()},
      {{"--overlay", "--help"}, window_help_text()},
      {{"--version"}, "skyvane " + std::string(VERSION) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    test::ProgramRun run(SKYVANE_WINDOW_PROGRAM, c.args, dir);
    EXPECT_EQ(run.wait(), 0) << run.err();
    EXPECT_EQ(run.out(), c.out);
    EXPECT_EQ(run.err(), "");
  }
}

TEST(WindowCommandLine, AWrongLineIsRefusedWithoutADisplay) {
  forget_every_display();
  test::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--bogus"}, "skyvane: unknown option \"--bogus\"\n"},
      {{"-q"}, "skyvane: unknown option \"-q\"\n"},
      {{"file.csv"}, "skyvane: unexpected argument \"file.csv\"\n"},
      {{"--overlay=1"}, "skyvane: --overlay takes no value\n"},
      {{"--overlay", "--gates="}, "skyvane: --gates: \"\" is not a gates file\n"},
      {{"-platform"}, "skyvane: -platform needs a value\n"},
      {{"--overlay-lan"}, "skyvane: --overlay-lan needs --overlay\n"},
      {{"--forward", ":20777"},
       "skyvane: --forward: \":20777\" is not HOST:PORT (no host before "
       "the port)\n"},
      {{"--forward-json=[::1]"},
       "skyvane: --forward-json: \"[::1]\" is not HOST:PORT (no port "
       "after the host)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    test::ProgramRun run(SKYVANE_WINDOW_PROGRAM, c.args, dir);
    EXPECT_EQ(run.wait(), 2);
    EXPECT_EQ(run.err(), c.err);
    EXPECT_EQ(run.out(), "");
  }
}

// Qt's own options pass the walker and reach Qt, which opens the window on the
// platform named.
TEST(WindowCommandLine, QtsOwnOptionsReachQt) {
  forget_every_display();
  test::TempDir dir;
  test::ProgramRun run(SKYVANE_WINDOW_PROGRAM,
                       {"-platform", "offscreen", "--overlay", "--overlay-port", "0"}, dir);
  const auto web = test::printed_port(run, "Overlay for OBS at http://127.0.0.1:");
  EXPECT_TRUE(web) << run.out() << run.err();
  run.signal(SIGTERM);
  run.wait();
}

// The targets are told on the standard output as the window opens; its look is the same.
TEST(WindowCommandLine, ForwardingTargetsArePrintedAsTheWindowOpens) {
  forget_every_display();
  test::TempDir dir;
  test::ProgramRun run(SKYVANE_WINDOW_PROGRAM,
                       {"-platform", "offscreen", "--forward", "127.0.0.1:20777", "--forward-json",
                        "localhost:9870"},
                       dir);
  const std::string line = "Forwarding to 127.0.0.1:20777 (raw), localhost:9870 (JSON)\n";
  EXPECT_TRUE(test::wait_until([&] { return run.out() == line; })) << run.out() << run.err();
  run.signal(SIGTERM);
  run.wait();
}

}  // namespace
}  // namespace skyvane
