// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-record as a user runs it: its command line, its messages and exit status,
// and the file it writes from real datagrams, which must be the window's file.

#include <gtest/gtest.h>

#include <asio.hpp>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "recording/csv_format.h"
#include "recording/csv_recorder.h"
#include "telemetry/udp_listener.h"
#include "tests/support/csv_lines.h"
#include "tests/support/flood.h"
#include "tests/support/program_run.h"
#include "tests/support/small_disk.h"
#include "tests/support/system_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/udp_receiver.h"
#include "tests/support/udp_sender.h"
#include "tests/support/wait.h"
#include "tools/record/record_options.h"

namespace skyvane::record {
namespace {

using test::read_bytes;
using test::run_program;
using test::split_lines;
using test::TempDir;

const std::string PROGRAM = SKYVANE_RECORD_PROGRAM;

// Datagram number k: every field differs from one datagram to the next, so a row
// shows which datagram it came from and that every column was carried.
TelemetrySample sent_sample(std::uint64_t k) {
  const double x = static_cast<double>(k);
  TelemetrySample s;
  s.time = x / 4;
  s.position = {x / 2, -x, 3.25 + x / 8};
  s.attitude = {0.1, -0.2, 0.3, 0.9};
  s.velocity = {static_cast<double>(k % 17), 2.0, -3.0};
  s.gyro = {1.5, -2.5, static_cast<double>(k % 360)};
  s.input = {0.5, -0.25, 0.125, 1.0};
  s.battery_voltage = 16.8 - x / 1024;
  s.charge_percent = 0.87;
  s.n_motors = 4;
  s.motor_rpm = {x, x + 1, x + 2, x + 3};
  return s;
}

// A row without its Timestamp cell, which is the wall clock.
std::string after_timestamp(const std::string& row) { return row.substr(row.find(',') + 1); }

// What the window's listener and recorder make of datagram k in a flight whose first
// datagram was `first`, without the Timestamp cell and the line end.
std::string window_row(std::uint64_t first, std::uint64_t k) {
  auto on_the_wire = [](std::uint64_t n) {
    return std::get<TelemetrySample>(parse_packet(encode_packet(sent_sample(n))));
  };
  FlightTracker tracker;
  tracker.track(on_the_wire(first));
  std::string row = make_csv_row(tracker.track(on_the_wire(k)), WallTime{});
  row.pop_back();
  return after_timestamp(row);
}

// Sends datagram 0, 1, 2, ... to a port until told to stop, with a breath every few
// so that the receive queue never overflows on a busy machine.
class Flood : public test::Flood {
 public:
  explicit Flood(std::uint16_t port) : test::Flood(port, sent_sample, 50) {}
};

std::uint16_t port_number(const std::string& text) {
  return static_cast<std::uint16_t>(std::stoul(text));
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Waits for the line the program prints once it listens and its file exists.
bool listening(const test::ProgramRun& run) {
  return test::wait_until([&] { return run.out().find('\n') != std::string::npos; });
}

// The port named in the listening line.
std::string port_in(const std::string& line) {
  const auto comma = line.find(',');
  const auto colon = line.rfind(':', comma);
  return line.substr(colon + 1, comma - colon - 1);
}

std::string listening_line(const std::string& port, const std::string& file,
                           const std::string& rate_words) {
  return "Listening on 127.0.0.1:" + port + ", writing " + file + " at " + rate_words + "\n";
}

// The data lines of a recording; checks that the file is the header and whole rows.
std::vector<std::string> rows_of(const std::string& path) {
  const std::string bytes = read_bytes(path);
  EXPECT_TRUE(bytes.starts_with(make_csv_header())) << bytes.substr(0, 200);
  EXPECT_TRUE(bytes.ends_with('\n'));
  auto lines = split_lines(bytes);
  if (!lines.empty()) lines.erase(lines.begin());
  for (const auto& line : lines) {
    EXPECT_EQ(test::count_commas(line), LOG_COLUMN_COUNT - 1) << line;
  }
  return lines;
}

// A socket that holds a loopback port, as another program would.
struct PortHolder {
  asio::io_context io;
  asio::ip::udp::socket socket{io,
                               asio::ip::udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0)};
  std::string port() const { return std::to_string(socket.local_endpoint().port()); }
};

TEST(SkyvaneRecordProgram, HelpExplainsEveryOptionTheDefaultsAndTheExitStatus) {
  const auto run = run_program(PROGRAM, {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  for (const char* text : {"--ip",
                           "--port",
                           "--rate",
                           "--count",
                           "--duration",
                           "--help",
                           "--version",
                           "FILE.csv",
                           "127.0.0.1",
                           "9001",
                           "(default 10)",
                           "max",
                           "Max (Unlimited)",
                           "Exit status",
                           "--overlay",
                           "--overlay-port",
                           "--overlay-lan",
                           "8765",
                           "--forward HOST:PORT",
                           "--forward-json HOST:PORT",
                           "[::1]:20777",
                           "sim_time",
                           "distance_to_start_m"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
  for (int status = 0; status <= 4; ++status) {
    EXPECT_NE(run.out.find("\n  " + std::to_string(status) + "  "), std::string::npos) << status;
  }
  EXPECT_EQ(run_program(PROGRAM, {"-h"}).out, run.out);
}

// Every refusal that comes before any datagram: one line on stderr, nothing on stdout,
// and no file made.
TEST(SkyvaneRecordProgram, RefusalsSayWhatIsWrongAndMakeNoFile) {
  TempDir dir;
  const std::string out = dir.file("out.csv");
  const std::string own = std::to_string(test::free_port());
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{}, exit_code::USAGE, "no CSV file to write given (see --help)"},
      {{"--bogus", out}, exit_code::USAGE, "unknown option \"--bogus\""},
      {{out, dir.file("other.csv")},
       exit_code::USAGE,
       "unexpected argument \"" + dir.file("other.csv") + "\""},
      {{"--rate", "7", out},
       exit_code::USAGE,
       "--rate: \"7\" is not a rate (1, 2, 5, 10, 20 or 50 rows a second, or max)"},
      {{"--count=0", out}, exit_code::USAGE, "--count: \"0\" is not a count of rows (1 or more)"},
      {{"--duration", "0", out},
       exit_code::USAGE,
       "--duration: \"0\" is not a duration in seconds (above 0)"},
      {{out, "--duration"}, exit_code::USAGE, "--duration needs a value"},
      // The port is read by the listener, so these are the window's own texts.
      {{"--port", "abc", out}, exit_code::USAGE, "Port must be an integer."},
      {{"--port=", out}, exit_code::USAGE, "Port must be an integer."},
      {{"--port", "90.01", out}, exit_code::USAGE, "Port must be an integer."},
      {{"--port", "70000", out},
       exit_code::CANNOT_BIND,
       "Failed to bind socket: port must be 0-65535"},
      {{"--port", "-1", out},
       exit_code::CANNOT_BIND,
       "Failed to bind socket: port must be 0-65535"},
      {{"--forward", "localhost", out},
       exit_code::USAGE,
       "--forward: \"localhost\" is not HOST:PORT (no port after the host)"},
      {{"--forward-json=::1:20777", out},
       exit_code::USAGE,
       "--forward-json: \"::1:20777\" is not HOST:PORT (an IPv6 address goes in brackets, as "
       "[::1]:20777)"},
      {{"--forward", "127.0.0.1:65536", out},
       exit_code::USAGE,
       "--forward: \"127.0.0.1:65536\" is not HOST:PORT (the port must be a number from 1 to "
       "65535)"},
      {{"--port", own, "--forward", "127.0.0.1:" + own, out},
       exit_code::USAGE,
       "Not listening on 127.0.0.1:" + own + ": --forward 127.0.0.1:" + own +
           ": this is the address Skyvane listens on, and every datagram would come back to it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto run = run_program(PROGRAM, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, "skyvane-record: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// A count of rows at "max": exactly that many rows, each the window's row of a
// datagram that was sent, in the order sent, though many more datagrams arrive.
TEST(SkyvaneRecordProgram, CountEndsAfterExactlyThatManyOfTheWindowsRows) {
  TempDir dir;
  const std::string out = dir.file("out.csv");
  const std::string port = std::to_string(test::free_port());
  const std::int64_t begin_ms = now_ms();
  test::ProgramRun run(PROGRAM, {"--port", port, "--rate", "max", "--count", "500", out}, dir);
  ASSERT_TRUE(listening(run)) << run.err();
  EXPECT_EQ(run.out(), listening_line(port, out, "Max (Unlimited), a row for every datagram"));
  Flood flood(port_number(port));
  EXPECT_EQ(run.wait(), exit_code::DONE) << run.err();
  const std::int64_t end_ms = now_ms();
  // The recorder may end on the 500th datagram before a 501st is on its way: the flood
  // goes on until one is, so that the count, not the end of the flood, is what stopped it.
  EXPECT_TRUE(test::wait_until([&] { return flood.sent() > 500; }));
  const std::uint64_t sent = flood.stop();
  EXPECT_EQ(run.err(), "");
  EXPECT_EQ(run.out(), listening_line(port, out, "Max (Unlimited), a row for every datagram") +
                           "500 rows written to " + out + "\n");

  const auto rows = rows_of(out);
  ASSERT_EQ(rows.size(), 500U);
  EXPECT_GT(sent, 500U);
  // The flight starts with the first datagram the listener got, which is the first
  // row: nothing was sent before the file existed. A datagram lost on the way leaves
  // no row; every row is one that was sent, later than the one before.
  std::uint64_t first = 0;
  while (first < sent && after_timestamp(rows[0]) != window_row(first, first)) ++first;
  ASSERT_LT(first, sent) << rows[0];
  std::uint64_t k = first;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    do {
      ++k;
    } while (k < sent && after_timestamp(rows[i]) != window_row(first, k));
    ASSERT_LT(k, sent) << "row " << i << " is no datagram's row: " << rows[i];
  }
  // The Timestamp is the wall clock in milliseconds as the row was written.
  for (const auto& row : rows) {
    const std::int64_t ms = std::stoll(test::split_cells(row).front());
    EXPECT_GE(ms, begin_ms) << row;
    EXPECT_LE(ms, end_ms) << row;
  }
}

// Beside a motion seat and SimHub: both get every datagram as it came, a plotter gets
// JSON, a target with nothing listening is counted, and the file is the same as without.
TEST(SkyvaneRecordProgram, ForwardsWhileRecordingAndCountsWhatEachTargetGot) {
  TempDir dir;
  const std::string out = dir.file("out.csv");
  const std::string port = std::to_string(test::free_port());
  test::UdpReceiver seat;
  test::UdpReceiver simhub;
  test::UdpReceiver plotter;
  const std::string nobody = "127.0.0.1:" + std::to_string(test::free_port());
  constexpr int N = 30;
  test::ProgramRun run(PROGRAM,
                       {"--port", port, "--rate", "max", "--count", std::to_string(N), "--forward",
                        seat.address(), "--forward-json", plotter.address(), "--forward",
                        simhub.address(), "--forward=" + nobody, out},
                       dir);
  const std::string start = listening_line(port, out, "Max (Unlimited), a row for every datagram") +
                            "Forwarding to " + seat.address() + " (raw), " + plotter.address() +
                            " (JSON), " + simhub.address() + " (raw), " + nobody + " (raw)\n";
  ASSERT_TRUE(test::wait_until([&] { return run.out().size() >= start.size(); })) << run.err();
  EXPECT_EQ(run.out(), start);

  test::UdpSender game(port_number(port));
  const std::string wrong_length(96, 'x');
  for (std::uint64_t k = 0; k < N; ++k) {
    SCOPED_TRACE("datagram " + std::to_string(k));
    const auto bytes = encode_packet(sent_sample(k));
    const std::string datagram(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    game.send(bytes);
    EXPECT_EQ(seat.next(), datagram);
    EXPECT_EQ(simhub.next(), datagram);
    EXPECT_TRUE(plotter.next().has_value());
    if (k + 1 < N) {  // the last one ends the recording
      game.send(std::as_bytes(std::span(wrong_length.data(), wrong_length.size())));
      EXPECT_EQ(seat.next(), wrong_length);
      EXPECT_EQ(simhub.next(), wrong_length);
    }
  }
  EXPECT_EQ(run.wait(), exit_code::DONE) << run.err();
  EXPECT_EQ(run.err(), "");
  const auto rows = rows_of(out);
  ASSERT_EQ(rows.size(), std::size_t{N});
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(after_timestamp(rows[k]), window_row(0, k)) << "row " << k;
  }
  const std::string all = std::to_string(2 * N - 1);
  const std::string end = run.out().substr(std::min(start.size(), run.out().size()));
  const std::string counted =
      std::to_string(N) + " rows written to " + out + "\n" + "Forwarded to " + seat.address() +
      " (raw): " + all + " sent, 0 failed\n" + "Forwarded to " + plotter.address() +
      " (JSON): " + std::to_string(N) + " sent, 0 failed\n" + "Forwarded to " + simhub.address() +
      " (raw): " + all + " sent, 0 failed\n";
  ASSERT_TRUE(end.starts_with(counted)) << end;
  // Nothing listens there: the system's refusals are counted, none is a send that went.
  const std::string last = end.substr(counted.size());
  EXPECT_TRUE(last.starts_with("Forwarded to " + nobody + " (raw): ")) << last;
  EXPECT_NE(last.find(" failed (last: "), std::string::npos) << last;
  EXPECT_TRUE(last.ends_with(")\n")) << last;
}

TEST(SkyvaneRecordProgram, APortInUseEndsWithStatus3AndLeavesTheFileAlone) {
  TempDir dir;
  const std::string out = dir.file("out.csv");
  test::write_bytes(out, "an earlier recording\n");
  PortHolder holder;
  // The text the window shows for the same bind.
  UdpListener window_listener;
  const auto expected = window_listener.start_listening("127.0.0.1", holder.port());
  ASSERT_TRUE(expected.has_value());

  const auto run = run_program(PROGRAM, {"--port", holder.port(), out});
  EXPECT_EQ(run.status, exit_code::CANNOT_BIND);
  EXPECT_EQ(run.err, "skyvane-record: " + expected->message + "\n");
  EXPECT_TRUE(run.err.starts_with("skyvane-record: Failed to bind socket: ")) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(read_bytes(out), "an earlier recording\n");
}

TEST(SkyvaneRecordProgram, AFileThatCannotBeCreatedEndsWithStatus4) {
  TempDir dir;
  for (const std::string& path : {dir.file("missing/out.csv"), dir.str()}) {
    SCOPED_TRACE(path);
    // The text the window shows for the same path.
    CsvRecorder window_recorder;
    const auto expected = window_recorder.start_logging(path);
    ASSERT_TRUE(expected.has_value());

    const auto run = run_program(PROGRAM, {"--port", "0", path});
    EXPECT_EQ(run.status, exit_code::CANNOT_CREATE);
    EXPECT_EQ(run.err, "skyvane-record: " + expected->message + "\n");
    EXPECT_TRUE(run.err.starts_with("skyvane-record: Could not create CSV file: ")) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// The disk fills up while recording, under a count and under a duration neither of
// which it can reach: a real tmpfs of 64 KB, and a file size limit (ulimit -f), which
// once ended the program with SIGXFSZ on a row cut short. Either way the program ends
// at once with status 4, says why and how many rows it wrote, and the file holds them
// whole.
TEST(SkyvaneRecordProgram, AFullDiskEndsTheRecordingWithStatus4OnTheLastWholeRow) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs a small tmpfs or a file size limit (RLIMIT_FSIZE)";
#else
  TempDir dir;
  test::SmallDisk disk(64 * 1024);
  std::vector<std::string> skipped;
  for (const bool tmpfs : {true, false}) {
    SCOPED_TRACE(tmpfs ? "a full tmpfs" : "a file size limit");
    if (tmpfs && !disk.ok()) {
      skipped.push_back(disk.why_not());
      continue;
    }
    const std::string out = tmpfs ? disk.file("out.csv") : dir.file("out.csv");
    std::vector<std::string> args{"--port", "0", "--rate", "max"};
    for (const char* a : tmpfs ? std::vector<const char*>{"--count", "1000000"}
                               : std::vector<const char*>{"--duration", "600"}) {
      args.emplace_back(a);
    }
    args.push_back(out);
    std::optional<test::FileSizeLimit> limit;
    if (!tmpfs) {
      limit.emplace(64 * 1024);
      ASSERT_TRUE(limit->ok());
    }
    test::ProgramRun run(PROGRAM, args, dir);
    limit.reset();  // the program keeps its own
    ASSERT_TRUE(listening(run)) << run.err();
    const std::string line = run.out();
    Flood flood(port_number(port_in(line)));
    const auto status = run.wait_for(std::chrono::seconds(60));
    flood.stop();
    if (!status) {
      run.signal(SIGKILL);
      FAIL() << "still running with the disk full";
    }
    EXPECT_EQ(*status, exit_code::CANNOT_CREATE) << run.err();
    const auto rows = rows_of(out);
    EXPECT_GT(rows.size(), 10U);
    const std::string count = std::to_string(rows.size()) + " rows";
    EXPECT_EQ(run.err(), "skyvane-record: Could not write CSV file: " + out + ": " +
                             test::system_text(tmpfs ? ENOSPC : EFBIG, 0) +
                             ". Recording stopped with " + count + " written.\n");
    EXPECT_EQ(run.out(), line + count + " written to " + out + "\n");
  }
  if (!skipped.empty()) {
    GTEST_SKIP() << skipped.front();
  }
#endif
}

// A duration ends the recording by itself while datagrams keep coming, at the default
// rate, and the file ends on a whole row.
TEST(SkyvaneRecordProgram, DurationEndsTheRecordingOnAWholeRow) {
  TempDir dir;
  const std::string out = dir.file("out.csv");
  // Read before the start, so that the time measured is at least the program's life.
  const auto started = std::chrono::steady_clock::now();
  test::ProgramRun run(PROGRAM, {"--port", "0", "--duration", "0.5", out}, dir);
  ASSERT_TRUE(listening(run)) << run.err();
  // Port 0 takes a free port; the line tells which.
  const std::string line = run.out();
  const std::string port = port_in(line);
  ASSERT_EQ(line, listening_line(port, out, "10 rows a second"));
  ASSERT_NE(port, "0");
  Flood flood(port_number(port));
  EXPECT_EQ(run.wait(), exit_code::DONE) << run.err();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  flood.stop();
  EXPECT_EQ(run.err(), "");
  EXPECT_GE(seconds, 0.5) << "it cannot end before its time";
  const auto rows = rows_of(out);
  EXPECT_EQ(run.out(), line + std::to_string(rows.size()) + (rows.size() == 1 ? " row" : " rows") +
                           " written to " + out + "\n");
  // At 10 rows a second, rows are at least 99 ms apart however fast datagrams come:
  // the rate reaches the recorder. The program ran no longer than this test waited.
  EXPECT_LE(static_cast<double>(rows.size()), 1.0 + seconds / 0.099);
}

// A rate the window offers and the program once refused: two rows at 2 a second are
// at least the interval less 1 ms apart on the wall clock, however fast datagrams come.
TEST(SkyvaneRecordProgram, RecordsAtEveryRateTheWindowOffers) {
  TempDir dir;
  const std::string out = dir.file("out.csv");
  test::ProgramRun run(PROGRAM, {"--port", "0", "--rate", "2", "--count", "2", out}, dir);
  ASSERT_TRUE(listening(run)) << run.err();
  const std::string line = run.out();
  const std::string port = port_in(line);
  ASSERT_EQ(line, listening_line(port, out, "2 rows a second"));
  Flood flood(port_number(port));
  EXPECT_EQ(run.wait(), exit_code::DONE) << run.err();
  flood.stop();
  EXPECT_EQ(run.err(), "");
  EXPECT_EQ(run.out(), line + "2 rows written to " + out + "\n");
  const auto rows = rows_of(out);
  ASSERT_EQ(rows.size(), 2U);
  const std::int64_t first_ms = std::stoll(test::split_cells(rows[0]).front());
  const std::int64_t second_ms = std::stoll(test::split_cells(rows[1]).front());
  EXPECT_GE(second_ms - first_ms, 499);
}

TEST(SkyvaneRecordProgram, SigtermEndsTheRecordingWithStatus0AndAWholeRow) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no SIGTERM to send; the console's stop event ends it there";
#else
  TempDir dir;
  const std::string out = dir.file("out.csv");
  test::ProgramRun run(PROGRAM, {"--port", "0", "--rate", "max", out}, dir);
  ASSERT_TRUE(listening(run)) << run.err();
  const std::string line = run.out();
  const std::string port = port_in(line);
  ASSERT_EQ(line, listening_line(port, out, "Max (Unlimited), a row for every datagram"));
  Flood flood(port_number(port));
  // Rows are being written when the signal comes. The file's size, not its bytes: a
  // reader slower than the recording (a sanitizer build) never gets to the end of a
  // file that grows at the flood's pace, and the recording went on for seconds.
  ASSERT_TRUE(test::wait_until([&] {
    std::error_code ec;
    const auto size = std::filesystem::file_size(out, ec);
    return !ec && size > 20'000;
  }));
  run.signal(SIGTERM);
  const auto status = run.wait_for(std::chrono::seconds(30));
  if (!status) {
    const std::string threads = run.thread_states();
    // Ended before the flood is: its sender can wait for room in the receive queue of
    // a program that reads no more, and the flood would never stop.
    run.signal(SIGKILL);
    FAIL() << "still running after SIGTERM:\n" << threads;
  }
  EXPECT_EQ(*status, exit_code::DONE) << run.err();
  flood.stop();
  EXPECT_EQ(run.err(), "");
  const auto rows = rows_of(out);
  EXPECT_EQ(run.out(), line + std::to_string(rows.size()) + " rows written to " + out + "\n");
#endif
}

}  // namespace
}  // namespace skyvane::record
