// SPDX-License-Identifier: GPL-3.0-or-later
// A recording killed at random moments: a child process listens on 127.0.0.1 and
// records every update ("Max (Unlimited)") while this process floods it, then gets
// SIGKILL. Whatever the moment, the file must hold the header and whole rows, each the
// row of a datagram that was sent, in the order they were sent; only the row in flight
// may be cut, and only where the kernel can cut a write (see check_file).
//
// SKYVANE_CRASH_KILLS sets the number of kills (default 150).

#include <gtest/gtest.h>

#if defined(_WIN32)
TEST(CrashSafety, RecordingKilledAtRandomMomentsKeepsWholeSentRows) {
  GTEST_SKIP() << "needs fork and SIGKILL";
}
#else
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <variant>

#include "recording/csv_recorder.h"
#include "telemetry/udp_listener.h"
#include "tests/support/csv_lines.h"
#include "tests/support/stress_scale.h"
#include "tests/support/temp_dir.h"
#include "tests/support/udp_sender.h"

namespace skyvane {
namespace {

using test::read_bytes;
using test::split_cells;
using test::split_lines;

// The sample sent as datagram number `seq`, as the receiver reads it (every value a
// float32 widened). Its time, seq / 4, tells the datagram in the row.
TelemetrySample sent_sample(std::uint32_t seq) {
  TelemetrySample s;
  const double k = seq;
  s.time = k / 4;
  s.position = {k / 2, -k, 3.25};
  s.attitude = {0.1, -0.2, 0.3, 0.9};
  s.velocity = {static_cast<double>(seq % 17), 2.0, -3.0};
  s.gyro = {1.5, -2.5, static_cast<double>(seq % 360)};
  s.input = {0.5, -0.25, 0.125, 1.0};
  s.battery_voltage = 16.8;
  s.charge_percent = 0.87;
  s.n_motors = 4;
  s.motor_rpm = {k, k + 1, k + 2, k + 3};
  return std::get<TelemetrySample>(parse_packet(encode_packet(s)));
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// In the child: record every update into `path`, listen on a free port, tell the
// parent the port through `fd`, then wait to be killed. Exits with a code on failure.
[[noreturn]] void record_until_killed(const std::string& path, int fd) {
  CsvRecorder recorder;
  UdpListener listener([&](const TelemetryUpdate& u) {
    if (recorder.is_logging.load()) {
      recorder.log_to_csv_handler(u);
    }
  });
  if (!recorder.set_rate(RATE_UNLIMITED) || recorder.start_logging(path)) {
    _exit(20);
  }
  if (listener.start_listening("127.0.0.1", "0")) {
    _exit(21);
  }
  const std::uint16_t port = listener.bound_port();
  if (::write(fd, &port, sizeof port) != sizeof port) {
    _exit(22);
  }
  while (true) {
    ::pause();
  }
}

// Reads the port the child listens on, or 0 if it said nothing within 30 s.
std::uint16_t read_port(int fd) {
  pollfd p{fd, POLLIN, 0};
  std::uint16_t port = 0;
  if (::poll(&p, 1, 30'000) != 1 || ::read(fd, &port, sizeof port) != sizeof port) {
    return 0;
  }
  return port;
}

struct Round {
  std::uint32_t first_seq;  // the first datagram sent in this round
  std::uint32_t end_seq;    // one past the last
  std::int64_t begin_ms;
  std::int64_t end_ms;
};

struct FileCheck {
  std::size_t rows = 0;  // whole rows
  bool cut = false;      // the file ends in the start of a row
};

// The text of the row of datagram `seq` from its SimTime cell on, LF included, in a
// flight that started at datagram `first_seq`.
std::string row_after_timestamp(std::int64_t first_seq, std::int64_t seq) {
  FlightTracker tracker;
  tracker.track(sent_sample(static_cast<std::uint32_t>(first_seq)));
  const std::string row =
      make_csv_row(tracker.track(sent_sample(static_cast<std::uint32_t>(seq))), WallTime{});
  return row.substr(row.find(',') + 1);
}

// Checks the file of one killed recording.
FileCheck check_file(const std::string& path, const Round& round) {
  std::string bytes = read_bytes(path);
  const std::string header = make_csv_header();
  FileCheck result;
  if (!bytes.starts_with(header)) {
    ADD_FAILURE() << "no header: " << bytes.substr(0, 400);
    return result;
  }
  bytes.erase(0, header.size());
  std::string partial;
  if (!bytes.empty() && !bytes.ends_with('\n')) {
    // A kill can cut the row being written where its write crosses from one page of
    // the file to the next: Linux looks for a fatal signal between the pages of one
    // write. A cut anywhere else is a fault of the recorder.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    EXPECT_EQ((header.size() + bytes.size()) % page, 0U)
        << "the last line is cut inside a page: " << bytes.substr(bytes.rfind('\n') + 1);
    partial = bytes.substr(bytes.rfind('\n') + 1);
    bytes.erase(bytes.size() - partial.size());
    result.cut = true;
  }
  // The child's flight began with the first update it got, which is the first row:
  // recording is on before listening starts and every update gets a row.
  std::int64_t first_seq = -1;
  std::int64_t last_seq = -1;
  for (const auto& line : split_lines(bytes)) {
    const auto cells = split_cells(line);
    if (cells.size() != LOG_COLUMN_COUNT) {
      ADD_FAILURE() << "not a whole row: " << line;
      return result;
    }
    const double seq_value = std::stod(cells[1]) * 4;
    const auto seq = static_cast<std::int64_t>(seq_value);
    if (seq != seq_value || seq < round.first_seq || seq >= round.end_seq || seq <= last_seq) {
      ADD_FAILURE() << "a row that was not sent, or out of order: " << line;
      return result;
    }
    first_seq = first_seq < 0 ? seq : first_seq;
    last_seq = seq;
    EXPECT_EQ(line.substr(line.find(',') + 1) + "\n", row_after_timestamp(first_seq, seq));
    const std::int64_t stamp = std::stoll(cells[0]);
    EXPECT_GE(stamp, round.begin_ms);
    EXPECT_LE(stamp, round.end_ms);
    ++result.rows;
  }
  // The start of a row is the start of the row of a later datagram that was sent.
  const auto cells = split_cells(partial);
  if (result.cut && cells.size() > 2 && first_seq >= 0) {
    const auto seq = static_cast<std::int64_t>(std::stod(cells[1]) * 4);
    EXPECT_TRUE(seq > last_seq && seq < round.end_seq) << partial;
    EXPECT_TRUE(
        row_after_timestamp(first_seq, seq).starts_with(partial.substr(partial.find(',') + 1)))
        << partial;
  }
  return result;
}

TEST(CrashSafety, RecordingKilledAtRandomMomentsKeepsWholeSentRows) {
  const int kills = test::count_from_env("SKYVANE_CRASH_KILLS", 150);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 25'000);
  test::TempDir dir;

  std::uint32_t seq = 0;
  std::size_t rows_checked = 0;
  int files_with_rows = 0;
  int cut_at_a_page = 0;
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const std::string path = dir.file("killed-" + std::to_string(kill % 4) + ".csv");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    Round round{seq, seq, now_ms(), 0};
    const pid_t pid = ::fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      ::close(fds[0]);
      record_until_killed(path, fds[1]);
    }
    ::close(fds[1]);
    const std::uint16_t port = read_port(fds[0]);
    ::close(fds[0]);
    if (port == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      FAIL() << "the child did not start recording";
    }

    // Flood it, and kill it at a random moment while it writes rows.
    test::UdpSender sender(port);
    const auto kill_at =
        std::chrono::steady_clock::now() + std::chrono::microseconds(delay_us(random));
    do {
      sender.send(sent_sample(seq++));
    } while (std::chrono::steady_clock::now() < kill_at);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended before the kill, status " << status;
    round.end_seq = seq;
    round.end_ms = now_ms();

    const FileCheck file = check_file(path, round);
    ASSERT_FALSE(::testing::Test::HasFailure());
    rows_checked += file.rows;
    files_with_rows += file.rows > 0 ? 1 : 0;
    cut_at_a_page += file.cut ? 1 : 0;
  }
  // Most kills must have hit a recording in full flow, or the test proves little.
  EXPECT_GT(files_with_rows, kills / 2);
  std::cout << "crash safety: " << kills << " kills survived, " << files_with_rows
            << " of them in the middle of rows (" << cut_at_a_page
            << " cutting the row in flight at a page boundary); " << rows_checked
            << " rows checked, " << seq << " datagrams sent\n";
}

}  // namespace
}  // namespace skyvane
#endif
