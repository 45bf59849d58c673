// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-sim as a user runs it: its command line, its messages and exit status,
// and the datagrams a real listener gets from it.

#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "recording/csv_format.h"
#include "telemetry/udp_listener.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"
#include "tools/sim/sim_options.h"

namespace skyvane::sim {
namespace {

using test::run_program;
using test::TempDir;

// A listener on a free port of 127.0.0.1 that keeps everything it gets.
class Receiver {
 public:
  // Port "0" lets the system pick a free port, so receivers do not collide with one another or
  // with a listener already running. The message is streamed only when the expectation fails, so
  // error is dereferenced only when it holds a value.
  Receiver() {
    const auto error = listener.start_listening("127.0.0.1", "0");
    EXPECT_FALSE(error.has_value()) << error->message;
  }
  // The port really bound, as text ready to follow --port on the command line.
  std::string port() const { return std::to_string(listener.bound_port()); }
  // Returns a copy taken under the lock, so a test can walk the updates while the callback may
  // still be adding to got_.
  std::vector<TelemetryUpdate> updates() {
    std::lock_guard lock(m_);
    return got_;
  }
  std::size_t count() {
    std::lock_guard lock(m_);
    return got_.size();
  }

 private:
  std::mutex m_;
  std::vector<TelemetryUpdate> got_;
  // Declared last because its callback uses m_ and got_: members are built in order and destroyed
  // in reverse, so both exist before the listener and outlive it.
  UdpListener listener{[this](const TelemetryUpdate& u) {
    std::lock_guard lock(m_);
    got_.push_back(u);
  }};
};

TEST(SkyvaneSimProgram, HelpExplainsEveryOptionAndTheExitStatus) {
  const auto run = run_program(SKYVANE_SIM_PROGRAM, {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The list mixes option names with values and ranges the help text must also mention.
  for (const char* option : {"--host", "--port", "--rate", "--seed", "--replay", "--speed",
                             "--duration", "--count", "--quiet", "--help", "--version", "127.0.0.1",
                             "9001", "100", "0.25 to 10", "max", "Exit status"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  for (int status = 0; status <= 5; ++status) {
    // Each status must open its own line, indented by two spaces and followed by two more; for 3
    // the search is for a newline and "  3  ".
    EXPECT_NE(run.out.find("\n  " + std::to_string(status) + "  "), std::string::npos) << status;
  }
  EXPECT_EQ(run_program(SKYVANE_SIM_PROGRAM, {"-h"}).out, run.out);
}

TEST(SkyvaneSimProgram, AWrongCommandLineSaysWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    // The text without the "skyvane-sim: " prefix and the final newline, which the loop adds. The
    // comparison is exact, so one complaint and nothing else may be printed.
    std::string message;
  } cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"fly"}, "unexpected argument \"fly\""},
      {{"--port"}, "--port needs a value"},
      {{"--port", "0"}, "--port: \"0\" is not a port (1 to 65535)"},
      {{"--port=65536"}, "--port: \"65536\" is not a port (1 to 65535)"},
      {{"--port", "9001x"}, "--port: \"9001x\" is not a port (1 to 65535)"},
      {{"--rate", "0"},
       "--rate: \"0\" is not a rate in datagrams per second (above 0, at most "
       "10000)"},
      {{"--rate", "nan"},
       "--rate: \"nan\" is not a rate in datagrams per second (above 0, at "
       "most 10000)"},
      {{"--count", "0"}, "--count: \"0\" is not a count of datagrams (1 or more)"},
      {{"--count", "-3"}, "--count: \"-3\" is not a count of datagrams (1 or more)"},
      {{"--duration", "-1"}, "--duration: \"-1\" is not a duration in seconds (above 0)"},
      {{"--seed", "x"}, "--seed: \"x\" is not a seed (a whole number, 0 or more)"},
      {{"--speed", "2"}, "--speed belongs to --replay"},
      {{"--replay", "f.csv", "--speed", "20"},
       "--speed: \"20\" is not a speed factor (0.25 to 10, or max)"},
      {{"--replay", "f.csv", "--speed", "0.1x"},
       "--speed: \"0.1x\" is not a speed factor (0.25 to 10, or max)"},
      {{"--replay", "f.csv", "--rate", "50"},
       "--rate belongs to the simulated flight; a replay follows the file's SimTime (use "
       "--speed)"},
      {{"--replay", "f.csv", "--seed", "3"},
       "--seed belongs to the simulated flight; a replay follows the file's SimTime (use "
       "--speed)"},
      {{"--host="}, "--host: \"\" is not an address"},
  };
  // No f.csv is created here, yet the replay cases expect USAGE and not UNREADABLE: a bad option
  // has to be reported ahead of any trouble with the file.
  for (const Case& c : cases) {
    const auto run = run_program(SKYVANE_SIM_PROGRAM, c.args);
    EXPECT_EQ(run.status, exit_code::USAGE) << c.message;
    EXPECT_EQ(run.err, "skyvane-sim: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(SkyvaneSimProgram, ReplayFilesThatCannotBePlayed) {
  TempDir dir;
  test::write_bytes(dir.path() / "short.csv", make_csv_header() + "1700000000000,1.0,2.0\n");
  test::write_bytes(dir.path() / "notes.csv", "shopping list\n");
  struct Case {
    std::string file;
    int status;
    std::string message;
  } cases[] = {
      {dir.file("missing.csv"), exit_code::UNREADABLE,
       dir.file("missing.csv") + ": cannot open: No such file or directory"},
      {dir.str(), exit_code::UNREADABLE, dir.str() + ": is a directory, not a CSV file"},
      {dir.file("short.csv"), exit_code::NOT_SKYVANE_CSV,
       dir.file("short.csv") + ":2: short row: 3 cells, expected 31"},
      {dir.file("notes.csv"), exit_code::NOT_SKYVANE_CSV,
       dir.file("notes.csv") +
           ":1: not a Skyvane CSV: header column 1 is \"shopping list\", expected \"Timestamp\""},
  };
  for (const Case& c : cases) {
    // A new receiver for each case, so a count other than zero can only come from that case's
    // file.
    Receiver receiver;
    const auto run =
        run_program(SKYVANE_SIM_PROGRAM, {"--replay", c.file, "--port", receiver.port()});
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_EQ(run.err, "skyvane-sim: " + c.message + "\n");
    EXPECT_EQ(receiver.count(), 0U) << "nothing is sent from a broken file";
  }
}

TEST(SkyvaneSimProgram, AHeaderAloneIsAnEmptyReplay) {
  TempDir dir;
  test::write_bytes(dir.path() / "empty.csv", make_csv_header());
  // No receiver is needed, as a file without rows gives nothing to send.
  const auto run = run_program(SKYVANE_SIM_PROGRAM, {"--replay", dir.file("empty.csv")});
  // An empty replay counts as success: the status is DONE although a note goes to standard error.
  EXPECT_EQ(run.status, exit_code::DONE);
  EXPECT_EQ(run.err, "skyvane-sim: " + dir.file("empty.csv") + ": no rows to replay\n");
}

// The top-level name .invalid is reserved and never resolves in public DNS. Only the start of the
// message is compared, because the reason after the colon comes from the system's resolver and
// differs between platforms.
TEST(SkyvaneSimProgram, AHostThatCannotBeResolved) {
  const auto run =
      run_program(SKYVANE_SIM_PROGRAM, {"--host", "no-such-host.invalid", "--count", "1"});
  EXPECT_EQ(run.status, exit_code::NETWORK);
  EXPECT_TRUE(run.err.starts_with(
      "skyvane-sim: cannot resolve \"no-such-host.invalid\" to an IPv4 address: "))
      << run.err;
}

TEST(SkyvaneSimProgram, TheSimulatedFlightReachesTheListener) {
  Receiver receiver;
  // Taken before the program starts, so the measured time includes process startup and can only be
  // longer than the flight itself.
  const auto started = std::chrono::steady_clock::now();
  const auto run = run_program(SKYVANE_SIM_PROGRAM,
                               {"--port", receiver.port(), "--rate", "200", "--count", "101"});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Datagrams may still be on their way through the listener when the program has ended, hence the
  // wait. It is an ASSERT because got.front() below needs at least one update.
  ASSERT_TRUE(test::wait_until([&] { return receiver.count() == 101; })) << receiver.count();
  const auto got = receiver.updates();
  for (std::size_t i = 0; i < got.size(); ++i) {
    // At 200 datagrams per second sample i carries time i * 0.005, so the last one, i = 100, is at
    // 0.5 s. The tolerance is far below the 5 ms period, so a lost or swapped datagram fails here.
    EXPECT_NEAR(got[i].telemetry.time, static_cast<double>(i) * 0.005, 1e-5);
    EXPECT_EQ(got[i].telemetry.n_motors, 4);
  }
  EXPECT_EQ(got.front().distance, 0.0);
  // 100 periods of 5 ms: about half a second, never less.
  EXPECT_GE(seconds, 0.5);
  // A loose upper bound: process startup on a busy machine counts too, so only a gross overrun
  // fails.
  EXPECT_LT(seconds, 10.0);
}

TEST(SkyvaneSimProgram, DurationEndsTheFlight) {
  Receiver receiver;
  const auto run = run_program(SKYVANE_SIM_PROGRAM,
                               {"--port", receiver.port(), "--rate", "400", "--duration", "0.25"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(test::wait_until([&] { return receiver.count() == 100; })) << receiver.count();
}

TEST(SkyvaneSimProgram, AnEndlessFlightStopsOnSigtermWithStatusZero) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs SIGTERM; Windows stops a console program by its console's Ctrl-C";
#else
  Receiver receiver;
  TempDir dir;
  // ProgramRun leaves the program running while the test goes on, where run_program returns after
  // it has ended. With neither --count nor --duration, only the signal ends this flight.
  test::ProgramRun run(SKYVANE_SIM_PROGRAM, {"--port", receiver.port()}, dir);
  // Ten datagrams show that the flight is under way. A signal during startup could meet SIGTERM's
  // default action, which kills the process instead of letting it exit with a status.
  ASSERT_TRUE(test::wait_until([&] { return receiver.count() >= 10; }));
  run.signal(SIGTERM);
  // The wait is bounded, so a program that ignores the signal fails the test with its thread
  // states instead of hanging it. An empty result means it is still running, which must be ruled
  // out before *status is read.
  const auto status = run.wait_for(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value()) << "still running after SIGTERM:\n" << run.thread_states();
  EXPECT_EQ(*status, 0) << run.err();
  const std::size_t after = receiver.count();
  EXPECT_EQ(run.err(), "");
  EXPECT_GE(after, 10U);
#endif
}

}  // namespace
}  // namespace skyvane::sim
