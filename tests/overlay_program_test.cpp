// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-record --overlay as a user runs it: it records every row while it serves the
// overlay, also to a client that never reads.
#include "tests/support/overlay_client.h"
#include "tests/support/printed_port.h"
// The rest after Boost, which needs <utility> first.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "telemetry/packet.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace skyvane {
namespace {

const std::string PROGRAM = SKYVANE_RECORD_PROGRAM;

// Counts line ends, so a row that is only partly written is not counted until its newline is in
// the file.
std::size_t lines_of(const std::string& path) {
  const std::string text = test::read_bytes(path);
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The program picks its own ports, gets two socket clients, and is then fed one datagram per
// expected row. The clients connect before the first datagram so that they are there for the whole
// recording.
TEST(OverlayProgram, RecordsEveryRowWhileServingAStalledAndAReadingClient) {
  test::TempDir dir;
  const std::string out = dir.file("out.csv");
  constexpr int ROWS = 3000;
  // Port 0 lets the system choose free ports, so parallel runs do not collide. The count makes the
  // program end by itself after the last row, which the wait at the end depends on.
  test::ProgramRun run(PROGRAM,
                       {"--port", "0", "--rate", "max", "--count", std::to_string(ROWS),
                        "--overlay", "--overlay-port", "0", out},
                       dir);
  const auto udp = test::printed_port(run, "Listening on 127.0.0.1:");
  const auto web = test::printed_port(run, "Overlay for OBS at http://127.0.0.1:");
  ASSERT_TRUE(udp && web) << run.out() << run.err();

  EXPECT_EQ(test::http_get(*web, "/", test::loopback_host(*web)).status, 200);
  // This client never reads. Its small receive queue fills early, so the server soon has a
  // connection that takes no more data while rows still arrive.
  test::SocketClient stalled(*web);
  ASSERT_TRUE(stalled.open());
  stalled.shrink_receive_queue();
  test::SocketClient reader(*web);
  ASSERT_TRUE(reader.open());

  test::net::io_context io;
  test::net::ip::udp::socket sender(io, test::net::ip::udp::v4());
  const test::net::ip::udp::endpoint target(test::net::ip::make_address_v4("127.0.0.1"), *udp);
  for (int k = 1; k <= ROWS; ++k) {
    TelemetrySample sample;
    sample.time = k;
    const auto bytes = encode_packet(sample);
    sender.send_to(test::net::buffer(bytes.data(), bytes.size()), target);
    // Paced so that the kernel's receive queue never overflows: a lost datagram here
    // would be the network's, not the program's.
    if (k % 100 == 0) {
      // The extra one is the header: after 100 datagrams the file must hold 101 lines before more
      // are sent.
      ASSERT_TRUE(test::wait_until([&] {
        return lines_of(out) >= static_cast<std::size_t>(k) + 1;
      })) << lines_of(out) - 1
          << " rows after " << k << " datagrams";
    }
  }
  EXPECT_EQ(run.wait(), 0) << run.err();
  EXPECT_EQ(lines_of(out), static_cast<std::size_t>(ROWS) + 1);  // the header and every row
  // One message with a sim_time is enough. The overlay need not send a message for each row, so
  // the test does not count them.
  bool saw_sim_time = false;
  while (auto m = reader.next(std::chrono::seconds(2))) {
    if (m->find("\"sim_time\":") != std::string::npos) saw_sim_time = true;
  }
  EXPECT_TRUE(saw_sim_time);
}

// A gates file that cannot be used is a wrong command line: nothing is bound or written.
TEST(OverlayProgram, AGatesFileThatCannotBeReadEndsWithStatus2) {
  test::TempDir dir;
  // Three numbers where a gate needs four, on the file's first line, which is why the expected
  // message carries ":1:". The other file, none.gates.json, is deliberately never written.
  test::write_bytes(dir.file("short.gates.json"), "{\"start_finish\": [1, 2, 3]}\n");
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {dir.file("none.gates.json"), ": cannot open: No such file or directory\n"},
      {dir.file("short.gates.json"), ":1: a gate is four numbers [X1, Z1, X2, Z2]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::ProgramRun run(
        PROGRAM,
        {"--port", "0", "--overlay", "--overlay-port", "0", "--gates", c.file, dir.file("out.csv")},
        dir);
    EXPECT_EQ(run.wait(), 2);
    // The whole error output is compared, so any further line the program prints on this path
    // fails the test.
    EXPECT_EQ(run.err(), "skyvane-record: " + c.file + c.message);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
  }
}

TEST(OverlayProgram, AnOverlayPortInUseEndsWithStatus3) {
  test::net::io_context io;
  // Takes a free port and keeps it until the test ends. The holder has to outlive the run, or the
  // program could bind the port after all.
  test::tcp::acceptor holder(io, test::overlay_endpoint(0));
  const auto port = holder.local_endpoint().port();
  test::TempDir dir;
  test::ProgramRun run(
      PROGRAM,
      {"--port", "0", "--overlay", "--overlay-port", std::to_string(port), dir.file("out.csv")},
      dir);
  // A port that is taken has its own status, apart from the 2 of a wrong command line, and the
  // output file must not have been created by then.
  EXPECT_EQ(run.wait(), 3);
  EXPECT_NE(run.err().find("cannot serve the overlay on 127.0.0.1:" + std::to_string(port)),
            std::string::npos)
      << run.err();
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
}

// The token a LAN run printed: "On the LAN: http://...?token=TOKEN".
std::string printed_token(const std::string& out) {
  const std::string mark = "?token=";
  const auto at = out.find(mark);
  if (at == std::string::npos) return {};
  // The length is the newline's position less the mark's position and size. With the mark at 10,
  // its 7 characters and a newline at 49, the token starts at 17 and is 32 long. Without a newline
  // it runs to the end of the text.
  return out.substr(at + mark.size(), out.find('\n', at) - at - mark.size());
}

// An OBS source on another machine keeps its URL from one session to the next: the
// token is the one kept in the settings folder until --overlay-new-token.
TEST(OverlayProgram, TheLanTokenStaysUntilANewOneIsAsked) {
  // One settings folder serves all the runs below, since the token has to survive from one to the
  // next. The environment variable is set before the first run because the program inherits it,
  // and it keeps the test out of the user's own settings.
  test::TempDir settings;
#if defined(_WIN32)
  ::_putenv_s("APPDATA", settings.str().c_str());
#else
  ::setenv("XDG_CONFIG_HOME", settings.str().c_str(), 1);
#endif
  // Runs the program once with an output folder of its own and returns the token it printed and
  // its error output. The page is fetched before the datagram is sent, as that single row ends the
  // program and the server with it.
  const auto run = [&](bool renew) {
    test::TempDir dir;
    std::vector<std::string> args{"--port",         "0", "--count",      "1", "--overlay",
                                  "--overlay-port", "0", "--overlay-lan"};
    if (renew) args.push_back("--overlay-new-token");
    args.push_back(dir.file("out.csv"));
    test::ProgramRun record(PROGRAM, args, dir);
    const auto udp = test::printed_port(record, "Listening on 127.0.0.1:");
    const auto web = test::printed_port(record, "Overlay for OBS at http://127.0.0.1:");
    EXPECT_TRUE(udp && web) << record.out() << record.err();
    const std::string token = printed_token(record.out());
    if (web) {
      EXPECT_EQ(test::http_get(*web, "/?token=" + token, test::loopback_host(*web)).status, 200);
    }
    // Its one row ends the run, on every system.
    if (udp) {
      test::net::io_context io;
      test::net::ip::udp::socket sender(io, test::net::ip::udp::v4());
      const auto bytes = encode_packet(TelemetrySample{});
      sender.send_to(test::net::buffer(bytes.data(), bytes.size()),
                     {test::net::ip::make_address_v4("127.0.0.1"), *udp});
    }
    EXPECT_EQ(record.wait(), 0) << record.err();
    return std::pair{token, record.err()};
  };
  // The order of the runs matters: the first makes a token, the second must find it again, the
  // third replaces it, and the fourth shows that the replacement was stored and not just printed.
  const auto [first, first_err] = run(false);
  EXPECT_EQ(first.size(), 32u) << first;
  const auto [second, second_err] = run(false);
  EXPECT_EQ(second, first);
  EXPECT_EQ(second_err, "") << "a kept token needs no note";
  const auto [renewed, renewed_err] = run(true);
  EXPECT_NE(renewed, first);
  EXPECT_NE(renewed_err.find("a new LAN token"), std::string::npos) << renewed_err;
  EXPECT_EQ(run(false).first, renewed);
  const auto kept = settings.path() / "Skyvane" / "overlay-lan-token";
  EXPECT_EQ(test::read_bytes(kept), renewed + "\n");
}

#if defined(SKYVANE_WINDOW_PROGRAM)
// The window with --overlay serves the pages beside it; a bad port is refused before
// any window shows.
TEST(OverlayProgram, TheWindowServesTheOverlayWhenAsked) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  test::TempDir dir;
  // The port is joined to its option by an equals sign here and given as a separate argument in
  // the refusals below, so both spellings are covered.
  test::ProgramRun window(SKYVANE_WINDOW_PROGRAM, {"--overlay", "--overlay-port=0"}, dir);
  const auto web = test::printed_port(window, "Overlay for OBS at http://127.0.0.1:");
  ASSERT_TRUE(web) << window.out() << window.err();
  const auto page = test::http_get(*web, "/sticks", test::loopback_host(*web));
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<canvas"), std::string::npos);
  // The window has no row count to end it, so it is asked to stop by signal. Its exit status is
  // not checked, only that it ends.
  window.signal(SIGTERM);
  window.wait();

  struct Refusal {
    std::vector<std::string> args;
    std::string message;
  };
  // 70000 lies above the highest port, 65535. The course file named with --gates is never created,
  // yet the message is about --overlay: that check comes before the file is opened.
  const Refusal refusals[] = {
      {{"--overlay", "--overlay-port", "70000"},
       "skyvane: --overlay-port: \"70000\" is not a TCP port (0 to 65535)\n"},
      {{"--overlay", "--overlay-port"}, "skyvane: --overlay-port needs a value\n"},
      {{"--overlay-port", "8765"}, "skyvane: --overlay-port needs --overlay\n"},
      {{"--overlay-lan"}, "skyvane: --overlay-lan needs --overlay\n"},
      {{"--overlay-new-token"}, "skyvane: --overlay-new-token needs --overlay\n"},
      {{"--gates", dir.file("course.gates.json")}, "skyvane: --gates needs --overlay\n"},
      {{"--overlay", "--gates", dir.file("none.gates.json")},
       "skyvane: " + dir.file("none.gates.json") + ": cannot open: No such file or directory\n"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.message);
    test::ProgramRun refused(SKYVANE_WINDOW_PROGRAM, r.args, dir);
    EXPECT_EQ(refused.wait(), 2);
    // Qt may say something about the environment first.
    EXPECT_TRUE(refused.err().ends_with(r.message)) << refused.err();
  }
}
#endif

}  // namespace
}  // namespace skyvane
