// SPDX-License-Identifier: GPL-3.0-or-later
// bench_overlay: the path from a datagram to the overlay's WebSocket frame, end to end
// over loopback: datagrams at a fixed rate into the listener, whose sink feeds the
// overlay server, and 1 or 8 WebSocket clients reading. For each message a client
// gets, the latency is the time since the newest datagram it carries was sent. Prints
// the median and 99th percentile latency, the messages a second per client, and the
// CPU share of the receive thread and of the overlay's thread (Linux: /proc).
//   bench_overlay [SECONDS]   (default 5 per trial)
#include "tests/support/overlay_client.h"
// The rest after Boost, which needs <utility> first.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#include "overlay/overlay_server.h"
#include "telemetry/udp_listener.h"

namespace {

using namespace skyvane;
using Clock = std::chrono::steady_clock;

// One run's load: `rate` is datagrams a second, `clients` the number of WebSocket readers, each on
// a thread of its own.
struct Trial {
  int rate;
  int clients;
};

struct ClientResult {
  std::vector<double> latencies_ms;
  // Counts messages while the reader runs; before its thread ends, the reader overwrites it with
  // whole messages a second.
  std::uint64_t messages = 0;
};

// The datagram number a message carries: its sim_time.
std::uint64_t sequence_of(const std::string& message) {
  // The search text is 11 characters long, so the number starts at `at + 11`. A missing key or an
  // unreadable number gives 0, which no datagram carries because numbering starts at 1.
  const auto at = message.find("\"sim_time\":");
  if (at == std::string::npos) return 0;
  double value = 0;
  const char* begin = message.data() + at + 11;
  std::from_chars(begin, message.data() + message.size(), value);
  return static_cast<std::uint64_t>(value);
}

// CPU seconds the threads of this process named `name` have used (Linux: /proc); 0
// elsewhere.
double thread_cpu_seconds(const std::string& name) {
  double total = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string thread_name;
    std::getline(comm, thread_name);
    if (thread_name != name) continue;
    std::ifstream stat(task.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The thread name sits in parentheses and may itself hold spaces or a ')', so splitting starts
    // after the last ')'. Skipping ") " makes the first word read field 3, which is why k starts
    // there.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int k = 3; k <= 15 && fields >> field; ++k) {
      if (k == 14 || k == 15) ticks += std::stod(field);  // utime, stime
    }
    // The kernel counts in clock ticks: at 100 ticks a second, 250 ticks are 2.5 s. Threads
    // sharing the name are summed.
    total += ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  return total;
}

// Takes a copy, since sorting must not disturb the caller's order. The index is rounded down
// without interpolation: of 10 values, p = 0.99 gives 8.91 and so values[8], the second largest.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  return values[k];
}

void run_trial(const Trial& trial, double seconds) {
  OverlayServer server({.port = 0});
  if (const auto error = server.start()) {
    std::fprintf(stderr, "bench_overlay: %s\n", error->message.c_str());
    std::exit(1);
  }
  // The sink holds a reference to the server, so the server is declared first and outlives the
  // listener.
  UdpListener listener([&](const TelemetryUpdate& u) { server.publish(u); });
  if (const auto error = listener.start_listening("127.0.0.1", "0")) {
    std::fprintf(stderr, "bench_overlay: %s\n", error->message.c_str());
    std::exit(1);
  }
  const auto total = static_cast<std::uint64_t>(trial.rate * seconds);
  // Slot k holds the send time of datagram k as clock ticks; slot 0 stays unused. 500 a second for
  // 5 s needs 2501 slots. Atomic, because the sender writes while the readers load.
  std::vector<std::atomic<std::int64_t>> sent_at(total + 1);

  // Sized before any thread starts, so each reader's reference to its own slot stays valid; the
  // slots are read only after the joins.
  std::vector<ClientResult> results(static_cast<std::size_t>(trial.clients));
  std::vector<std::thread> readers;
  std::atomic<int> connected{0};
  std::atomic<bool> sending_done{false};
  for (int c = 0; c < trial.clients; ++c) {
    readers.emplace_back([&, c] {
      test::SocketClient client(server.port());
      connected.fetch_add(1);
      ClientResult& r = results[static_cast<std::size_t>(c)];
      Clock::time_point first{}, last{};
      while (auto m = client.next(std::chrono::milliseconds(500))) {
        const auto now = Clock::now();
        const std::uint64_t k = sequence_of(*m);
        // Such a number has no send time in sent_at, so the message counts neither for latency nor
        // for the rate.
        if (k == 0 || k > total) continue;
        if (r.messages == 0) first = now;
        last = now;
        ++r.messages;
        const auto sent = Clock::time_point(Clock::duration(sent_at[k].load()));
        r.latencies_ms.push_back(std::chrono::duration<double, std::milli>(now - sent).count());
        // If the last datagram's message arrives before the flag is set, this does not fire and
        // the loop ends when next() gives nothing. That wait does not lower the rate, since `last`
        // is the time of the last counted message.
        if (sending_done && k == total) break;
      }
      // n messages span n - 1 gaps: 101 messages over 2 s give 50 a second. With none or one,
      // first equals last, the span is 0 and so is the rate.
      const double span = std::chrono::duration<double>(last - first).count();
      r.messages = span > 0 ? static_cast<std::uint64_t>((r.messages - 1) / span) : 0;
    });
  }
  while (connected.load() < trial.clients)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  test::net::io_context io;
  test::net::ip::udp::socket sender(io, test::net::ip::udp::v4());
  const test::net::ip::udp::endpoint target(test::net::ip::make_address_v4("127.0.0.1"),
                                            listener.bound_port());
  // Read after the connections are made, so that setup work stays out of the CPU shares.
  const double recv_before = thread_cpu_seconds(UdpListener::RECEIVE_THREAD_NAME);
  const double overlay_before = thread_cpu_seconds(OverlayServer::THREAD_NAME);
  const auto start = Clock::now();
  const auto step = std::chrono::duration<double>(1.0 / trial.rate);
  for (std::uint64_t k = 1; k <= total; ++k) {
    // Each wake time is computed from the start, not from the previous send, so delays do not add
    // up: after a late wake, overdue datagrams go out at once until the schedule is met.
    std::this_thread::sleep_until(start +
                                  std::chrono::duration_cast<Clock::duration>(step * double(k)));
    TelemetrySample sample;
    // The datagram's number travels as its time, which sequence_of() reads back from the message.
    sample.time = static_cast<double>(k);
    const auto bytes = encode_packet(sample);
    // Stored before sending, so a reader that sees number k finds its send time already there.
    sent_at[k].store(Clock::now().time_since_epoch().count());
    sender.send_to(test::net::buffer(bytes.data(), bytes.size()), target);
  }
  sending_done = true;
  // Time and CPU are both taken as sending ends, before the joins, so the readers' final wait does
  // not dilute the shares, and while the threads still run and are listed in /proc.
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double recv_cpu = thread_cpu_seconds(UdpListener::RECEIVE_THREAD_NAME) - recv_before;
  const double overlay_cpu = thread_cpu_seconds(OverlayServer::THREAD_NAME) - overlay_before;
  for (auto& t : readers) t.join();
  listener.stop_listening();
  server.stop();

  std::vector<double> all;
  double rate_sum = 0;
  for (const auto& r : results) {
    all.insert(all.end(), r.latencies_ms.begin(), r.latencies_ms.end());
    rate_sum += static_cast<double>(r.messages);
  }
  // Latencies are pooled over all clients, while the message rate is the mean per client. CPU is a
  // share of one core: 0.25 s used in 5 s is 5%.
  std::printf(
      "%6d/s  %d client%s  latency median %6.3f ms  p99 %6.3f ms  %5.1f messages/s a client  "
      "CPU: receive thread %4.1f%%, overlay thread %4.1f%%\n",
      trial.rate, trial.clients, trial.clients == 1 ? " " : "s", percentile(all, 0.5),
      percentile(all, 0.99), rate_sum / trial.clients, 100 * recv_cpu / elapsed,
      100 * overlay_cpu / elapsed);
  std::fflush(stdout);
}

constexpr const char* USAGE =
    "Usage: bench_overlay [SECONDS]\n"
    "The stream overlay end to end: datagrams at 500 and 10,000 a second into the\n"
    "listener feeding the overlay server, read by 1, 4 or 8 WebSocket clients. Prints\n"
    "the latency (median, p99), messages a second a client and the threads' CPU for\n"
    "each of 5 trials of SECONDS each (default 5, above 0).\n";

// The seconds a trial runs: a number above 0 and nothing else; none for anything else.
std::optional<double> trial_seconds(std::string_view text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end check refuses trailing text such as "5s". `!(v > 0)` also catches NaN, for which each
  // comparison is false, and the upper limit of 86400 s turns away infinity.
  if (ec != std::errc() || end != text.data() + text.size() || !(v > 0) || v > 86400) {
    return std::nullopt;
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5.0;
  if (argc > 2) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  if (argc == 2) {
    const std::string_view arg = argv[1];
    if (arg == "--help" || arg == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    const auto given = trial_seconds(arg);
    if (!given) {
      std::fprintf(stderr, "bench_overlay: \"%s\" is not a number of seconds above 0\n%s", argv[1],
                   USAGE);
      return 2;
    }
    seconds = *given;
  }
  // The trials run one after another, each with its own server, listener and clients; a failed
  // start in any of them ends the program with status 1.
  for (const Trial trial :
       {Trial{500, 1}, Trial{500, 4}, Trial{500, 8}, Trial{10000, 1}, Trial{10000, 8}}) {
    run_trial(trial, seconds);
  }
  return 0;
}
