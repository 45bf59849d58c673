// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-overlaystall: whether skyvane-record loses rows while one of its overlay's
// WebSocket clients stops reading. Starts `skyvane-record --overlay` at "Max
// (Unlimited)", connects a client that upgrades and then never reads again (its receive
// queue made small, so the server's writes back up at once) and a client that reads
// every message, sends numbered datagrams at a steady rate for a minute, then checks
// every row of the CSV against the datagram sent. Reports the rows sent and written, the
// reading client's messages a second, and when the server let go of the stalled
// client's connection (Linux: /proc/net/tcp). See bench/README.md.

#include "tests/support/overlay_client.h"
// The rest after Boost, which needs <utility> first.
#include <arpa/inet.h>
#include <limits.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/loadtest/flight_datagrams.h"
#include "bench/loadtest/paced_sender.h"
#include "bench/loadtest/row_check.h"
#include "bench/windowload/child.h"
#include "cli/command_line.h"
#include "cli/number.h"
#include "cli/run_main.h"

extern char** environ;

namespace skyvane::loadtest {
namespace {

using windowload::Child;
using windowload::clock_ns;

struct Options {
  int repeats = 3;
  double seconds = 60.0;  // of sending
  int rate = 500;         // datagrams per second
  bool help = false;
  bool version = false;
};

const char* USAGE =
    R"USAGE(Usage: skyvane-overlaystall [OPTIONS]

Runs skyvane-record --overlay (recording every datagram) with two WebSocket clients:
one that upgrades and then never reads, one that reads every message. Sends numbered
datagrams at a steady rate, then checks that every datagram sent is a row of the CSV,
in order and equal to it. Prints per run and as medians: datagrams sent, rows written,
rows missing, the reading client's messages a second, and when the server dropped the
stalled client.

  --repeats N   runs (default 3)
  --seconds S   seconds of sending per run (default 60)
  --rate HZ     datagrams per second (default 500)
  --quick       one run of 5 s: a smoke run (the options after it change it)
  -h, --help    show this help and exit
  --version     show the program's version and exit
)USAGE";

constexpr KnownOption OPTIONS[] = {
    {"--repeats", 1},
    {"--seconds", 1},
    {"--rate", 1},
    {"--quick", 0},
};

std::optional<OptionsError> apply(Options& o, const GivenOption& given) {
  const std::string_view name = given.name;
  const std::string_view value = given.value;
  auto bad = [&](std::string_view expected) { return not_a(name, value, expected); };
  if (name == "--quick") {
    o.repeats = 1;
    o.seconds = 5.0;
  } else if (name == "--repeats") {
    const auto repeats = number<int>(value);
    if (!repeats || *repeats < 1) return bad("a number of runs (1 or more)");
    o.repeats = *repeats;
  } else if (name == "--seconds") {
    const auto seconds = number<double>(value);
    if (!seconds || *seconds < 1) return bad("a duration in seconds (1 or more)");
    o.seconds = *seconds;
  } else if (name == "--rate") {
    const auto rate = number<int>(value);
    if (!rate || *rate < 1 || *rate > 100000) return bad("a rate (1 to 100000 a second)");
    o.rate = *rate;
  }
  return std::nullopt;
}

std::variant<Options, OptionsError> parse(std::span<const std::string_view> args) {
  return read_options<Options>(args, OPTIONS, apply);
}

std::string bin_dir() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  return std::filesystem::path(std::string(path, static_cast<std::size_t>(n)))
      .parent_path()
      .string();
}

std::vector<std::string> this_environment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

// The port after the last ':' of `text` up to the next character that is no digit
// ("127.0.0.1:40123, writing ..." gives 40123).
std::optional<std::uint16_t> port_in(const std::string& text, std::size_t from = 0) {
  const auto colon = text.find(':', text.find("127.0.0.1", from));
  if (colon == std::string::npos) return std::nullopt;
  const auto port = std::atoi(text.c_str() + colon + 1);
  if (port <= 0 || port > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

// A WebSocket client that upgrades and then never reads: the peer of a browser that
// froze. Plain POSIX, so that not one byte after the upgrade's answer is taken off the
// socket; its receive queue is made small before it connects.
class StalledClient {
 public:
  explicit StalledClient(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int small = 1024;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) return;
    sockaddr_in self{};
    socklen_t length = sizeof self;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&self), &length);
    local_port_ = ntohs(self.sin_port);
    const std::string request = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                "Sec-WebSocket-Version: 13\r\n\r\n";
    if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
      return;
    }
    // One byte at a time up to the blank line, so that no frame is read with it.
    std::string answer;
    char c = 0;
    while (answer.size() < 4096 && ::recv(fd_, &c, 1, 0) == 1) {
      answer.push_back(c);
      if (answer.size() >= 4 && answer.compare(answer.size() - 4, 4, "\r\n\r\n") == 0) break;
    }
    upgraded_ = answer.rfind("HTTP/1.1 101", 0) == 0;
  }
  ~StalledClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  StalledClient(const StalledClient&) = delete;
  StalledClient& operator=(const StalledClient&) = delete;

  bool upgraded() const { return upgraded_; }
  std::uint16_t local_port() const { return local_port_; }

  // Bytes waiting unread in its receive queue.
  int unread_bytes() const {
    int bytes = 0;
    ::ioctl(fd_, FIONREAD, &bytes);
    return bytes;
  }

  // Reads what is queued without waiting long: whether the server closed the
  // connection (end of stream or reset), as the client would learn once it read again.
  bool closed_by_server() {
    char buffer[65536];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) return false;  // open, nothing more
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return true;
    }
  }

 private:
  int fd_ = -1;
  std::uint16_t local_port_ = 0;
  bool upgraded_ = false;
};

// The server's end of one loopback connection, as /proc/net/tcp shows it: whether a
// process still holds it (an inode other than 0), and the bytes it has not yet sent.
struct ServerEnd {
  bool listed = false;
  bool held = false;
  long unsent = 0;
};

ServerEnd server_end(std::uint16_t server_port, std::uint16_t client_port) {
  char local[16], remote[16];
  std::snprintf(local, sizeof local, "0100007F:%04X", server_port);
  std::snprintf(remote, sizeof remote, "0100007F:%04X", client_port);
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, from, to, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> from >> to >> state >> queues >> timer >> retransmits >> uid >> timeout >>
        inode;
    if (from != local || to != remote) continue;
    ServerEnd end;
    end.listed = true;
    end.held = inode != "0";
    end.unsent = std::strtol(queues.substr(0, queues.find(':')).c_str(), nullptr, 16);
    return end;
  }
  return {};
}

// Reads every message as a browser source does, on its own thread.
class ReadingClient {
 public:
  explicit ReadingClient(std::uint16_t port)
      : thread_([this, port] {
          try {
            test::SocketClient client(port);
            if (!client.open()) return;
            open_ = true;
            while (!stop_.load()) {
              if (!client.next(std::chrono::seconds(5))) return;
              messages_.fetch_add(1, std::memory_order_relaxed);
            }
          } catch (const std::exception&) {
            // Not connected: open() tells.
          }
        }) {}
  ~ReadingClient() {
    stop_ = true;
    thread_.join();
  }
  ReadingClient(const ReadingClient&) = delete;
  ReadingClient& operator=(const ReadingClient&) = delete;

  bool wait_open(int timeout_ms) const {
    const long long deadline = clock_ns() + timeout_ms * 1'000'000LL;
    while (!open_.load() && clock_ns() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return open_.load();
  }
  std::uint64_t messages() const { return messages_.load(); }

 private:
  std::atomic<bool> open_{false};
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> messages_{0};
  std::thread thread_;  // last: it uses the members above
};

struct Run {
  std::uint64_t sent = 0;  // datagrams the system took, datagram 0 included
  std::uint64_t failed = 0;
  std::uint64_t rows = 0;
  bool rows_ok = false;
  double send_seconds = 0;
  double reader_rate = 0;   // messages a second the reading client got
  double released_at = -1;  // seconds after it stopped reading; -1: the server kept it
  bool seen_held = false;   // the server's end was found held at least once
  long most_unsent = 0;     // bytes the server had queued for the stalled client
  bool client_saw_close = false;
  std::string problem;
};

long csv_lines(const std::string& path) {
  std::ifstream in(path);
  long lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

Run run_once(const Options& o, const std::string& dir, int repeat) {
  Run run;
  const std::string csv = dir + "/stall-" + std::to_string(repeat) + ".csv";
  const std::string log = dir + "/record.log";
  Child record({bin_dir() + "/skyvane-record", "--ip", "127.0.0.1", "--port", "0", "--rate", "max",
                "--overlay", "--overlay-port", "0", csv},
               this_environment(), log);
  const auto listening = record.wait_for_text("Listening on ", 10'000);
  const auto overlay_line = record.wait_for_text("Overlay for OBS at ", 10'000);
  const auto port = listening ? port_in(*listening) : std::nullopt;
  const auto overlay_port = overlay_line ? port_in(*overlay_line) : std::nullopt;
  if (!port || !overlay_port) {
    run.problem = "skyvane-record did not say its ports (see " + log + ")";
    return run;
  }

  StalledClient stalled(*overlay_port);
  ReadingClient reader(*overlay_port);
  if (!stalled.upgraded() || !reader.wait_open(10'000)) {
    run.problem = "the overlay did not take both clients";
    return run;
  }

  const long long stalled_since = clock_ns();
  const FlightDatagrams flight;
  const WallTime earliest = system_wall_clock();
  // Datagram 0 takes the start point; sending begins once its row is written.
  send_one(flight, *port, 0);
  for (int waited = 0; csv_lines(csv) < 2; waited += 10) {
    if (waited > 10'000) {
      run.problem = "the first datagram was not recorded within 10 s";
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Watches the server's end of the stalled connection while the datagrams go out.
  std::atomic<bool> sending{true};
  std::thread watcher([&] {
    while (sending.load()) {
      const ServerEnd end = server_end(*overlay_port, stalled.local_port());
      run.most_unsent = std::max(run.most_unsent, end.unsent);
      run.seen_held |= end.held;
      if (run.seen_held && !end.held && run.released_at < 0) {
        run.released_at = static_cast<double>(clock_ns() - stalled_since) / 1e9;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  const std::uint64_t messages0 = reader.messages();
  const SendResult sent = send_paced(flight, *port, 1, o.rate, o.seconds);
  const std::uint64_t messages1 = reader.messages();
  sending = false;
  watcher.join();
  run.sent = sent.sent + 1;
  run.failed = sent.failed;
  run.send_seconds = sent.seconds;
  run.reader_rate =
      sent.seconds > 0 ? static_cast<double>(messages1 - messages0) / sent.seconds : 0;

  // The last datagrams written, then the recorder ends as Ctrl+C ends it.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Before the recorder ends, which closes every connection anyway.
  run.client_saw_close = stalled.closed_by_server();
  if (!record.finish(10'000)) {
    run.problem = "skyvane-record did not end within 10 s of SIGTERM";
  }
  const RowCheck check = check_rows(csv, flight, earliest, system_wall_clock());
  run.rows = check.rows;
  run.rows_ok = check.ok();
  if (!check.ok() && run.problem.empty()) run.problem = "a wrong row: " + check.first_problem;
  if (!run.seen_held && run.problem.empty()) {
    run.problem = "the server's end of the stalled connection was not found in /proc/net/tcp";
  }
  std::filesystem::remove(csv);
  return run;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string machine() {
  std::ifstream loadavg("/proc/loadavg");
  std::string one, five;
  loadavg >> one >> five;
  return std::to_string(std::thread::hardware_concurrency()) + " cores, load average " + one + " " +
         five;
}

int run(const Options& o) {
  std::string dir =
      (std::filesystem::temp_directory_path() / "skyvane-overlaystall-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    std::fputs("skyvane-overlaystall: cannot make a temporary directory\n", stderr);
    return 2;
  }
  std::printf(
      "# skyvane-overlaystall\n\nMachine: %s\nskyvane-record --overlay at \"Max (Unlimited)\", "
      "%d datagrams/s for %.0f s, one WebSocket client stalled and one reading; %d runs\n\n"
      "| run | sent | rows | missing | rows ok | reading client, messages/s | stalled client "
      "dropped after, s | most bytes queued for it | it saw the close |\n"
      "|---:|---:|---:|---:|---|---:|---:|---:|---|\n",
      machine().c_str(), o.rate, o.seconds, o.repeats);
  std::fflush(stdout);
  std::vector<Run> runs;
  bool all_ok = true;
  for (int r = 1; r <= o.repeats; ++r) {
    ::sync();
    const Run one = run_once(o, dir, r);
    const auto missing = one.sent > one.rows ? one.sent - one.rows : 0;
    char released[32] = "not dropped";
    if (!one.seen_held) std::snprintf(released, sizeof released, "not seen");
    if (one.released_at >= 0) std::snprintf(released, sizeof released, "%.1f", one.released_at);
    std::printf("| %d | %llu | %llu | %llu | %s | %.1f | %s | %ld | %s |\n", r,
                static_cast<unsigned long long>(one.sent),
                static_cast<unsigned long long>(one.rows), static_cast<unsigned long long>(missing),
                one.rows_ok ? "yes" : "no", one.reader_rate, released, one.most_unsent,
                one.client_saw_close ? "yes" : "no");
    std::fflush(stdout);
    if (!one.problem.empty()) {
      std::fprintf(stderr, "skyvane-overlaystall: run %d: %s\n", r, one.problem.c_str());
      all_ok = false;
    }
    runs.push_back(one);
  }
  std::vector<double> missing, rate, released;
  for (const auto& one : runs) {
    missing.push_back(static_cast<double>(one.sent > one.rows ? one.sent - one.rows : 0));
    rate.push_back(one.reader_rate);
    if (one.released_at >= 0) released.push_back(one.released_at);
  }
  char dropped_after[32] = "-";
  if (!released.empty())
    std::snprintf(dropped_after, sizeof dropped_after, "%.1f", median(released));
  std::printf(
      "\nMedians of %d runs: rows missing %.0f; reading client %.1f messages/s; stalled client "
      "dropped after %s s (%zu of %d runs dropped it)\n",
      o.repeats, median(missing), median(rate), dropped_after, released.size(), o.repeats);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return all_ok ? 0 : 1;
}

}  // namespace
}  // namespace skyvane::loadtest

int main(int argc, char** argv) {
  using namespace skyvane::loadtest;
  return skyvane::run_main({"skyvane-overlaystall", USAGE}, argc, argv, parse, run);
}
