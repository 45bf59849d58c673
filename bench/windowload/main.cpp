// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-windowload: the live window against a plain Qt window doing the same work.
// Starts the two programs one after the other, in alternating order, under the same
// display, and measures each from outside: start to first frame, CPU of the whole
// process while data flows, resident memory. With --overlay-clients it compares the
// live window with its stream overlay on and WebSocket clients reading against the
// live window without it. See bench/README.md.

#include <limits.h>
#include <unistd.h>

#include "tests/support/overlay_client.h"
// The rest after Boost, which needs <utility> first.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/windowload/bare_sender.h"
#include "bench/windowload/child.h"
#include "cli/command_line.h"
#include "cli/number.h"
#include "cli/run_main.h"

// Launches window programs as child processes, times and samples them through the kernel's
// counters, and prints the figures as Markdown tables. run() goes through the repeats and has
// run_window() measure one window at a time; that returns a Run whose negative figures stand for
// "not measured". A sample is a difference between two readings taken on either side of a sleep,
// divided by the wall time between them. After the last repeat, runs that carry the same repeat
// number are paired for ratios, so both windows of a pair met the same state of the machine. A
// failed run is reported and left out of the medians, and the remaining repeats still go on.
extern char** environ;

namespace skyvane::windowload {
namespace {

// The settings of one whole invocation. The ranges are checked in apply() and not here: at least
// one repeat and at least 0.5 s measured, which also keeps the wall time that run_window() divides
// by well above zero.
struct Options {
  int repeats = 5;
  double seconds = 10.0;                      // measured, per window and repeat
  double settle = 2.0;                        // after the window records, before measuring
  int rate = 500;                             // datagrams per second
  std::string recording = "Max (Unlimited)";  // empty: the window's default rate
  std::string platform;                       // empty: the display's, else offscreen
  std::string live_program;                   // empty: skyvane-livewindow beside this program
  bool start_only = false;                    // each window ends at its first frame
  int overlay_clients = 0;                    // >0: live with the overlay against live
  bool help = false;
  bool version = false;
};

const char* USAGE =
    R"USAGE(Usage: skyvane-windowload [OPTIONS]

Runs skyvane-livewindow (the program's window, listening and recording, fed by
skyvane-sim) and skyvane-plainwindow (a plain Qt window of the same size changing 20
labels and 4 progress bars every 50 ms) one after the other, alternating which goes
first, and prints for each run and as medians: start to first frame, CPU of the whole
process as a share of one core, VmRSS and VmHWM at the end.

  --repeats N        runs of each window (default 5)
  --seconds S        measured seconds per run (default 10)
  --settle S         seconds between the start of recording and the measurement (default 2)
  --rate HZ          datagrams per second to the live window (default 500)
  --default-rate     record at the window's default logging rate, not "Max (Unlimited)"
  --platform NAME    Qt platform for both windows (default: the display's, offscreen
                     without one)
  --live-program P   measure P instead of skyvane-livewindow (e.g. one built from an
                     earlier commit, to compare two versions against the same reference)
  --overlay-clients N  compare the live window with its stream overlay on (a free
                     port) and N WebSocket clients reading against the live window
                     without it, instead of the live window against the plain one;
                     each repeat also times a bare sender, the floor of N clients'
                     wake-ups and sends, in this process
  --start-only       start to first frame alone: each window is ended at its first
                     frame (no datagrams, no CPU or memory figures); quick enough for
                     many repeats, e.g. --start-only --repeats 21
  --quick            one run of 2 s each: a smoke run (the options after it change it)
  -h, --help         show this help and exit
  --version          show the program's version and exit

Run it under a display, e.g.: xvfb-run -a build/release/bin/skyvane-windowload
The accessibility bridge is kept off in both windows (NO_AT_BRIDGE=1, QT_ACCESSIBILITY=0).
)USAGE";

// The number beside a name is how many values it takes. A name added here needs its own branch in
// apply() too: one without a branch falls through to the end there and is accepted without any
// effect.
constexpr KnownOption OPTIONS[] = {
    {"--repeats", 1},  {"--seconds", 1},         {"--settle", 1},       {"--rate", 1},
    {"--platform", 1}, {"--live-program", 1},    {"--default-rate", 0}, {"--start-only", 0},
    {"--quick", 0},    {"--overlay-clients", 1},
};

// Writes one given option into `o`, or returns the error to show. Options overwrite each other in
// the order they are applied: `--quick --seconds 5` measures 5 s, while `--seconds 5 --quick` ends
// at 2 s because --quick sets repeats, seconds and settle together.
std::optional<OptionsError> apply(Options& o, const GivenOption& given) {
  const std::string_view name = given.name;
  const std::string_view value = given.value;
  auto bad = [&](std::string_view expected) { return not_a(name, value, expected); };
  if (name == "--quick") {
    o.repeats = 1;
    o.seconds = 2.0;
    o.settle = 1.0;
  } else if (name == "--start-only") {
    o.start_only = true;
  } else if (name == "--default-rate") {
    // An empty text makes run_window() leave the rate argument out, and the window then keeps its
    // own default.
    o.recording.clear();
  } else if (name == "--repeats") {
    const auto repeats = number<int>(value);
    // The value is dereferenced only after the test that it parsed, so text that is not a number
    // takes the same way out as a number below the range.
    if (!repeats || *repeats < 1) return bad("a number of runs (1 or more)");
    o.repeats = *repeats;
  } else if (name == "--seconds") {
    const auto seconds = number<double>(value);
    if (!seconds || *seconds < 0.5) return bad("a duration in seconds (0.5 or more)");
    o.seconds = *seconds;
  } else if (name == "--settle") {
    const auto seconds = number<double>(value);
    if (!seconds || *seconds < 0) return bad("a duration in seconds (0 or more)");
    o.settle = *seconds;
  } else if (name == "--rate") {
    const auto rate = number<int>(value);
    if (!rate || *rate < 1 || *rate > 10000) return bad("a rate (1 to 10000 datagrams a second)");
    o.rate = *rate;
  } else if (name == "--overlay-clients") {
    const auto clients = number<int>(value);
    if (!clients || *clients < 1 || *clients > 64) return bad("a number of clients (1 to 64)");
    o.overlay_clients = *clients;
  } else if (name == "--platform") {
    o.platform = value;
  } else if (name == "--live-program") {
    o.live_program = value;
  }
  return std::nullopt;
}

std::variant<Options, OptionsError> parse(std::span<const std::string_view> args) {
  return read_options<Options>(args, OPTIONS, apply);
}

// The directory of the running executable, so that the sibling programs are found whatever the
// current directory is. readlink() writes no terminating zero, hence the string is built from the
// length it returns. If the link cannot be read, the current directory stands in.
std::string bin_dir() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) {
    return ".";
  }
  return std::filesystem::path(std::string(path, static_cast<std::size_t>(n)))
      .parent_path()
      .string();
}

// The environment both windows get: this one without the accessibility bridge, on the
// chosen platform.
std::vector<std::string> child_env(const Options& o, std::string& platform_shown) {
  // Copies the inherited entries that may stay, then appends the forced ones. `platform_shown`
  // gets the text for the report's header, which depends on the same choice.
  std::vector<std::string> env;
  bool has_platform = false;
  bool has_display = false;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // Names set again below are dropped here, since with two entries of one name it would be up to
    // the child which of them it reads. An inherited QT_QPA_PLATFORM is dropped only when
    // --platform replaces it; otherwise it passes through and decides the platform.
    if (name == "QT_LINUX_ACCESSIBILITY_ALWAYS_ON" || name == "NO_AT_BRIDGE" ||
        name == "QT_ACCESSIBILITY" || (name == "QT_QPA_PLATFORM" && !o.platform.empty())) {
      continue;
    }
    has_platform |= name == "QT_QPA_PLATFORM";
    has_display |= name == "DISPLAY" || name == "WAYLAND_DISPLAY";
    env.push_back(entry);
  }
  env.push_back("NO_AT_BRIDGE=1");
  env.push_back("QT_ACCESSIBILITY=0");
  if (!o.platform.empty()) {
    env.push_back("QT_QPA_PLATFORM=" + o.platform);
    platform_shown = o.platform;
  } else if (!has_platform && !has_display) {
    // With neither a platform nor a display named, a Qt program would find no screen to open its
    // window on.
    env.push_back("QT_QPA_PLATFORM=offscreen");
    platform_shown = "offscreen (no display)";
  } else if (has_platform) {
    // Not null here: has_platform was set because the loop found this name in the same
    // environment.
    platform_shown = std::getenv("QT_QPA_PLATFORM");
  } else {
    platform_shown = std::string("the display's (DISPLAY=") +
                     (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") + ")";
  }
  return env;
}

// OVERLAY is the live program started with --overlay. LIVE changes sides: it is the window
// measured against PLAIN, but the reference when OVERLAY is measured.
enum class Kind { PLAIN, LIVE, OVERLAY };

// The short name used in the tables and for the log file, so it has to stay usable as part of a
// file name.
const char* name_of(Kind kind) {
  switch (kind) {
    case Kind::PLAIN:
      return "plain";
    case Kind::LIVE:
      return "live";
    case Kind::OVERLAY:
      return "overlay";
  }
  return "?";
}

// The names the program gives its threads (Linux).
constexpr const char* OVERLAY_THREAD = "skyvane-overlay";
// thread_cpu_ns() compares these names exactly with what the kernel reports. Linux keeps 15
// characters of a thread's name, and "skyvane-overlay" has exactly 15; a longer name would be cut
// by the kernel and no longer match.
constexpr const char* RECEIVE_THREAD = "skyvane-recv";

// A figure of a repeat's row, scaled and formatted, or "-" for one not measured
// (negative: a window ended at its first frame has no CPU share or memory to show).
std::string cell(double value, double scale, const char* format) {
  // Zero is a real measurement and is printed; only a negative value gives the dash. A share of
  // 0.1234 with scale 100 and "%.2f%%" comes out as "12.34%".
  if (value < 0) {
    return "-";
  }
  char text[32];
  std::snprintf(text, sizeof text, format, value * scale);
  return text;
}

// The outcome of one window in one repeat. Numbers start at -1, which cell() prints as a dash and
// the medians skip. Where `ok` stays false, `problem` says why; figures taken before the failure
// are kept and still printed in that run's row.
struct Run {
  Kind kind = Kind::PLAIN;
  int repeat = 0;
  double first_frame_ms = -1;
  double cpu_share = -1;  // of one core
  long rss_kb = -1;
  long hwm_kb = -1;
  long rows = -1;                   // rows recorded (live window)
  double messages_per_client = -1;  // a second, while measured (overlay)
  double overlay_share = -1;        // CPU of the overlay's thread, of one core
  double receive_share = -1;        // CPU of the receive thread, of one core
  bool ok = false;
  std::string problem;
};

// WebSocket clients reading every message the overlay sends, as browser sources in OBS
// do, each on its own thread of this process (so not counted in the window's CPU).
class ReadingClients {
 public:
  // `counts_` gets its full size before the first thread starts and is not resized afterwards,
  // because each thread holds a reference to its own element. The threads start in the
  // constructor's body, when `open_` and `stop_` are already initialised, though they are declared
  // last.
  ReadingClients(int count, std::uint16_t port) : counts_(static_cast<std::size_t>(count)) {
    for (int c = 0; c < count; ++c) {
      threads_.emplace_back(
          [this, c, port] { read_all(port, counts_[static_cast<std::size_t>(c)]); });
    }
  }
  // A thread waiting inside next() sees `stop_` only once that call returns, so the join can take
  // as long as that wait. run_window() therefore stops the window before it resets the clients.
  ~ReadingClients() {
    stop_ = true;
    for (auto& thread : threads_) thread.join();
  }
  ReadingClients(const ReadingClients&) = delete;
  ReadingClients& operator=(const ReadingClients&) = delete;

  // Whether every client has upgraded within `timeout_ms`.
  bool wait_open(int count, int timeout_ms) const {
    // Polls in steps of 10 ms up to the deadline. A client that failed to connect is not reported
    // separately: the count stays short and the full timeout passes before this gives false.
    const long long deadline = clock_ns() + timeout_ms * 1'000'000LL;
    while (open_.load() < count && clock_ns() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return open_.load() >= count;
  }

  // The sum over the clients since they connected. The counters are read one after another while
  // the threads go on, so it is no exact snapshot; run_window() uses the difference of two calls,
  // several hundred milliseconds or more apart.
  std::uint64_t messages() const {
    std::uint64_t total = 0;
    for (const auto& count : counts_) total += count.load();
    return total;
  }

 private:
  void read_all(std::uint16_t port, std::atomic<std::uint64_t>& count) {
    // An exception leaving a thread's function would terminate the whole program, so a refused
    // connection has to end here.
    try {
      test::SocketClient client(port);
      if (!client.open()) return;
      ++open_;
      while (!stop_.load()) {
        // A wait without a message ends this reader for good. `open_` is not lowered, as it counts
        // clients that were once connected, while the missing messages show in the rate.
        if (!client.next(std::chrono::seconds(5))) return;
        // Relaxed order is enough: the number is a plain tally and no other data is published
        // through it.
        count.fetch_add(1, std::memory_order_relaxed);
      }
    } catch (const std::exception&) {
      // Not connected: wait_open() tells.
    }
  }

  std::vector<std::atomic<std::uint64_t>> counts_;
  std::vector<std::thread> threads_;
  std::atomic<int> open_{0};
  std::atomic<bool> stop_{false};
};

// CPU nanoseconds the threads named `name` of process `pid` have run (the first field of
// /proc/<pid>/task/<tid>/schedstat); -1 when there is no such thread.
std::int64_t thread_cpu_ns(long pid, const std::string& name) {
  // Starting at -1 keeps "no such thread" apart from a thread that has used no CPU yet. The first
  // match lifts the total to 0 before adding: two threads with 300 ns and 200 ns give 300, then
  // 500.
  std::int64_t total = -1;
  std::error_code ec;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  // With the error code passed, a process that is already gone gives an empty loop, and so -1,
  // where the other form would throw.
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string thread_name;
    std::getline(comm, thread_name);
    if (thread_name != name) continue;
    std::ifstream schedstat(task.path() / "schedstat");
    // Stays 0 if the file cannot be opened, for instance because the thread ended between the two
    // reads.
    long long ns = 0;
    schedstat >> ns;
    total = std::max<std::int64_t>(total, 0) + ns;
  }
  return total;
}

// A file that is missing, empty or holds just its header gives 0, and run_window() takes 0 as a
// failed recording.
long csv_rows(const std::string& path) {
  std::ifstream in(path);
  long lines = 0;
  for (std::string line; std::getline(in, line);) {
    ++lines;
  }
  return lines > 0 ? lines - 1 : 0;  // less the header
}

// At most the last 600 bytes, where a program's final error usually stands; empty if there is no
// such file. It goes into Run::problem as text because run() deletes the logs at the end.
std::string tail_of(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.size() > 600 ? text.substr(text.size() - 600) : text;
}

// Runs one window from start to stop: first frame, then for a live kind its port, its clients and
// the datagrams, then settling, two samples and the shutdown. A return in the middle leaves the
// cleaning up to the destructors. The window's lines have to be awaited in the order it writes
// them (first-frame, ready, overlay), since wait_for() throws away the lines it skips.
Run run_window(Kind kind, int repeat, const Options& o, const std::vector<std::string>& env,
               const std::string& dir) {
  // True for OVERLAY as well: both kinds record to a CSV file and are fed datagrams.
  const bool live = kind != Kind::PLAIN;
  Run run{};
  run.kind = kind;
  run.repeat = repeat;
  const std::string bin = bin_dir();
  const std::string csv = dir + "/live-" + std::to_string(repeat) + ".csv";
  const std::string log = dir + "/" + name_of(kind) + ".log";
  std::vector<std::string> argv{!live                    ? bin + "/skyvane-plainwindow"
                                : o.live_program.empty() ? bin + "/skyvane-livewindow"
                                                         : o.live_program};
  if (kind == Kind::OVERLAY) {
    argv.push_back("--overlay");
  }
  if (live) {
    // The path has to come before the rate, as the live window tells them apart by position alone.
    argv.push_back(csv);
    if (!o.recording.empty()) {
      argv.push_back(o.recording);
    }
  }
  Child window(argv, env, log);
  const auto frame = window.wait_for("first-frame", 30'000);
  if (!frame) {
    run.problem = "no first frame within 30 s; its stderr: " + tail_of(log);
    return run;
  }
  // Both readings come from the machine's monotonic clock, so they can be subtracted across
  // processes. The start is read before the child exists, so creating the process and loading its
  // libraries count too. A difference of 412,000,000 ns is 412.0 ms.
  run.first_frame_ms = static_cast<double>(*frame - window.started_ns()) / 1e6;
  if (o.start_only) {
    window.stop();
    // A complete run for this mode: the figures not taken stay at -1 and print as dashes.
    run.ok = true;
    return run;
  }

  // Declared after `window`, so on an early return they are destroyed before it: the clients'
  // threads are joined first, then the sender ends, then the window.
  std::optional<Child> sim;
  std::optional<ReadingClients> clients;
  if (live) {
    const auto port = window.wait_for("ready", 30'000);
    if (!port) {
      run.problem = "the window did not start recording; its stderr: " + tail_of(log);
      return run;
    }
    if (kind == Kind::OVERLAY) {
      const auto overlay_port = window.wait_for("overlay", 10'000);
      if (!overlay_port) {
        run.problem = "the window did not start its overlay; its stderr: " + tail_of(log);
        return run;
      }
      // The clients connect before the sender starts, so the settling time and the measurement see
      // all of them reading from the first datagram on.
      clients.emplace(o.overlay_clients, static_cast<std::uint16_t>(*overlay_port));
      if (!clients->wait_open(o.overlay_clients, 10'000)) {
        run.problem = "not every WebSocket client was taken";
        return run;
      }
    }
    // Started this late because the window listens on a port the system picks, known only from its
    // "ready" line.
    sim.emplace(std::vector<std::string>{bin + "/skyvane-sim", "--port", std::to_string(*port),
                                         "--rate", std::to_string(o.rate), "--quiet"},
                env, dir + "/sim.log");
  }
  // Keeps the work of starting up, connecting and opening the recording out of the samples.
  std::this_thread::sleep_for(std::chrono::duration<double>(o.settle));
  // The wall clock is read before the first CPU reading and again after the last, so the interval
  // encloses the samples and the time spent reading /proc can make a share slightly too low but
  // not too high. 1.2 s of CPU in a 10 s interval is a share of 0.12.
  const long long wall0 = clock_ns();
  const std::int64_t cpu0 = window.cpu_ns();
  const std::int64_t overlay0 = thread_cpu_ns(window.pid(), OVERLAY_THREAD);
  const std::int64_t receive0 = thread_cpu_ns(window.pid(), RECEIVE_THREAD);
  const std::uint64_t messages0 = clients ? clients->messages() : 0;
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  const std::int64_t cpu1 = window.cpu_ns();
  const std::int64_t overlay1 = thread_cpu_ns(window.pid(), OVERLAY_THREAD);
  const std::int64_t receive1 = thread_cpu_ns(window.pid(), RECEIVE_THREAD);
  const std::uint64_t messages1 = clients ? clients->messages() : 0;
  const long long wall1 = clock_ns();
  // Read while the window still runs, since a process's memory figures go away with it.
  run.rss_kb = window.status_kb("VmRSS");
  run.hwm_kb = window.status_kb("VmHWM");
  if (cpu0 < 0 || cpu1 < 0) {
    run.problem = "the window ended early; its stderr: " + tail_of(log);
    return run;
  }
  const auto wall = static_cast<double>(wall1 - wall0);
  run.cpu_share = static_cast<double>(cpu1 - cpu0) / wall;
  // Both readings must exist: a -1 in the subtraction would pass for a nanosecond count. A window
  // without that thread keeps its share at -1 and shows a dash.
  if (overlay0 >= 0 && overlay1 >= 0)
    run.overlay_share = static_cast<double>(overlay1 - overlay0) / wall;
  if (receive0 >= 0 && receive1 >= 0)
    run.receive_share = static_cast<double>(receive1 - receive0) / wall;
  if (clients) {
    // Messages of all clients, per second, per client: 2400 messages in 10 s over 4 clients give
    // 60.
    run.messages_per_client = static_cast<double>(messages1 - messages0) /
                              (static_cast<double>(wall1 - wall0) / 1e9) / o.overlay_clients;
  }
  // The sender goes first, so that no datagrams arrive while the window shuts down, and the window
  // goes before its recording is counted.
  if (sim) {
    sim->stop();
  }
  window.stop();
  clients.reset();  // their reads end with the window's connections
  if (live) {
    // These are the rows of the whole recording, settling time included, so they come to more than
    // the measured seconds alone would give.
    run.rows = csv_rows(csv);
    std::filesystem::remove(csv);
    if (run.rows <= 0) {
      run.problem = "no rows recorded";
      return run;
    }
  }
  // Being connected is not enough: with no messages in the interval, the CPU figure would describe
  // an overlay that sent nothing.
  if (kind == Kind::OVERLAY && run.messages_per_client <= 0) {
    run.problem = "the clients got no messages";
    return run;
  }
  run.ok = true;
  return run;
}

// Takes a copy, so the caller's order is kept. An even count averages the middle two: 1, 2, 4, 10
// gives 3. An empty list gives 0, which looks like a measurement, so callers that must tell the
// two apart test for emptiness themselves.
double median(std::vector<double> v) {
  if (v.empty()) {
    return 0;
  }
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// About the size of one overlay message with its WebSocket header.
constexpr std::size_t BARE_FRAME_BYTES = 240;

// The overlay's added CPU against the bare sender of the same repeat: what the kernel
// charges for 60 wake-ups and N sends a second is a floor no server goes under.
void print_floor(const std::vector<Run>& runs, const std::vector<double>& bare, int clients) {
  // Pairs each overlay run with the live run of the same repeat. With shares of 0.14 and 0.12 and
  // a bare sender at 0.01, the added CPU is 0.02, which is 2.00 times the bare sender, and 0.14 /
  // 0.13 gives 1.08.
  std::vector<double> added, over_floor, against_floor;
  for (const auto& a : runs) {
    for (const auto& b : runs) {
      // `bare` has one entry per repeat in order, while repeats count from 1. The test below also
      // drops an entry of -1, which means the sender's sockets could not be set up, before
      // anything is divided by it.
      const auto r = static_cast<std::size_t>(a.repeat - 1);
      if (a.repeat != b.repeat || !a.ok || !b.ok || a.kind != Kind::OVERLAY ||
          b.kind != Kind::LIVE || r >= bare.size() || bare[r] <= 0) {
        continue;
      }
      added.push_back(a.cpu_share - b.cpu_share);
      over_floor.push_back((a.cpu_share - b.cpu_share) / bare[r]);
      against_floor.push_back(a.cpu_share / (b.cpu_share + bare[r]));
    }
  }
  if (added.empty()) return;
  std::printf(
      "\nBare sender (a thread that only wakes 60 times a second and writes a %zu-byte frame "
      "to each of %d loopback TCP readers), median: %.2f%% of one core\n"
      "The overlay's added CPU (with it less without, per repeat), median: %.2f points of one "
      "core, %.2f times the bare sender\n"
      "With the overlay ÷ (without + the bare sender), median of the repeats: %.2f\n",
      BARE_FRAME_BYTES, clients, 100 * median(bare), 100 * median(added), median(over_floor),
      median(against_floor));
}

// Printed with the results because other load on the machine shifts them. The first two fields of
// /proc/loadavg are the averages over one and five minutes.
std::string machine() {
  std::ifstream loadavg("/proc/loadavg");
  std::string one, five;
  loadavg >> one >> five;
  return std::to_string(std::thread::hardware_concurrency()) + " cores, load average " + one + " " +
         five;
}

// Runs all repeats and prints the report. Returns 0 if each run succeeded, 1 if at least one
// failed, and 2 if no temporary directory could be made, in which case nothing is measured.
int run(const Options& o) {
  std::string platform;
  const auto env = child_env(o, platform);
  std::string dir = (std::filesystem::temp_directory_path() / "skyvane-windowload-XXXXXX").string();
  // mkdtemp() writes the chosen name over the X's in place, so `dir` has to be a writable string
  // and holds the real path from here on.
  if (mkdtemp(dir.data()) == nullptr) {
    std::fputs("skyvane-windowload: cannot make a temporary directory\n", stderr);
    return 2;
  }
  std::printf("# skyvane-windowload\n\nMachine: %s\nPlatform: %s\n", machine().c_str(),
              platform.c_str());
  if (o.start_only) {
    std::printf("Start to first frame only; %d repeats\n\n", o.repeats);
  } else {
    std::printf(
        "Live window: %d datagrams/s from skyvane-sim, recording at %s; %d repeats of "
        "%.1f s each after %.1f s to settle\n\n",
        o.rate, o.recording.empty() ? "the window's default rate" : o.recording.c_str(), o.repeats,
        o.seconds, o.settle);
  }
  // The window measured and the one it is measured against.
  const Kind first = o.overlay_clients > 0 ? Kind::OVERLAY : Kind::LIVE;
  // The columns, ratios and starting order below are written in terms of `first` and `second`
  // alone, so another comparison needs just these two set.
  const Kind second = o.overlay_clients > 0 ? Kind::LIVE : Kind::PLAIN;
  if (o.overlay_clients > 0) {
    std::printf(
        "Overlay: the live window with its stream overlay on and %d WebSocket clients "
        "reading, against the live window without it\n\n",
        o.overlay_clients);
  }
  std::printf(
      "| repeat | window | start to first frame, ms | CPU, %% of one core | VmRSS, MB | "
      "VmHWM, MB | rows | messages/s a client |\n|---:|---|---:|---:|---:|---:|---:|---:|\n");
  std::vector<Run> runs;
  std::vector<double> bare;  // the bare sender's share of a core, a repeat each
  bool all_ok = true;
  // Odd repeats start with the reference, even ones with the window measured: plain, live, then
  // live, plain, and so on.
  for (int r = 1; r <= o.repeats; ++r) {
    // Alternating which goes first, so neither always follows the other's exit.
    for (Kind kind : {r % 2 == 0 ? first : second, r % 2 == 0 ? second : first}) {
      // The last window's recording written back and its process gone before the next
      // start, so that no start pays for the teardown of the run before it.
      ::sync();
      // A start-only run leaves no recording or sender behind, so a short pause does, and many
      // repeats stay quick.
      std::this_thread::sleep_for(std::chrono::milliseconds(o.start_only ? 100 : 1000));
      Run one = run_window(kind, r, o, env, dir);
      char messages[32] = "-";
      if (one.messages_per_client >= 0) {
        std::snprintf(messages, sizeof messages, "%.1f", one.messages_per_client);
      }
      // The row is printed for a failed run too, with dashes where nothing was measured. The
      // strings from cell() are temporaries that live until this call ends, which is what makes
      // passing their c_str() valid.
      std::printf(
          "| %d | %s | %s | %s | %s | %s | %s | %s |\n", r, name_of(kind),
          cell(one.first_frame_ms, 1, "%.1f").c_str(), cell(one.cpu_share, 100, "%.2f%%").c_str(),
          cell(static_cast<double>(one.rss_kb), 1.0 / 1024, "%.1f").c_str(),
          cell(static_cast<double>(one.hwm_kb), 1.0 / 1024, "%.1f").c_str(),
          kind != Kind::PLAIN ? cell(static_cast<double>(one.rows), 1, "%.0f").c_str() : "-",
          messages);
      // Shows each row as soon as it is measured, and puts it out before any error about the same
      // run goes to stderr.
      std::fflush(stdout);
      if (!one.ok) {
        std::fprintf(stderr, "skyvane-windowload: %s window, repeat %d: %s\n", name_of(kind), r,
                     one.problem.c_str());
        all_ok = false;
      }
      // Failed runs are kept as well; the code that computes figures filters them out by `ok`.
      runs.push_back(one);
    }
    if (o.overlay_clients > 0 && !o.start_only) {
      // Added whatever became of the two windows, so that an entry's position stays the repeat
      // less one, as print_floor() expects.
      bare.push_back(bare_sender_share(o.overlay_clients, o.seconds, BARE_FRAME_BYTES));
      std::printf("| %d | bare sender | - | %.2f%% | - | - | - | 60.0 |\n", r, 100 * bare.back());
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(dir);

  // The values of one figure for one kind of window, without failed runs and without figures that
  // were not measured.
  auto column = [&](Kind kind, auto field) {
    std::vector<double> v;
    for (const auto& one : runs) {
      if (one.ok && one.kind == kind && field(one) >= 0) v.push_back(field(one));
    }
    return v;
  };
  // Ratios of the window measured to its reference within each repeat.
  auto pair_ratios = [&](auto field) {
    // A ratio within a repeat is less exposed to slow drifts of the machine than a ratio of
    // medians, and the two can differ: 10 / 5 and 12 / 4 give 2 and 3 here, while the medians 11
    // and 4.5 give 2.44.
    std::vector<double> v;
    for (const auto& a : runs) {
      for (const auto& b : runs) {
        if (a.repeat == b.repeat && a.ok && b.ok && a.kind == first && b.kind == second &&
            field(b) > 0) {
          v.push_back(field(a) / field(b));
        }
      }
    }
    return v;
  };
  // One row of the summary. `scale` turns the stored value into the printed one: a share into
  // percent, kilobytes into megabytes. `field` is a plain function pointer, so the lambdas in the
  // table cannot capture anything.
  struct Figure {
    const char* name;
    double scale;
    const char* unit;
    double (*field)(const Run&);
    bool at_start = false;  // measured with --start-only
  };
  const Figure figures[] = {
      {"CPU, % of one core", 100, "%", [](const Run& r) { return r.cpu_share; }},
      {"receive thread CPU, % of one core", 100, "%", [](const Run& r) { return r.receive_share; }},
      {"overlay thread CPU, % of one core", 100, "%", [](const Run& r) { return r.overlay_share; }},
      {"start to first frame, ms", 1, "", [](const Run& r) { return r.first_frame_ms; }, true},
      {"VmRSS, MB", 1.0 / 1024, "", [](const Run& r) { return double(r.rss_kb); }},
      {"VmHWM, MB", 1.0 / 1024, "", [](const Run& r) { return double(r.hwm_kb); }},
  };
  std::printf(
      "\nMedians of %d repeats (ratio: %s ÷ %s; per repeat: the range of the "
      "ratios within each repeat):\n\n| figure | %s | %s | ratio of medians | "
      "per repeat, min–max |\n|---|---:|---:|---:|---|\n",
      o.repeats, name_of(first), name_of(second), name_of(first), name_of(second));
  for (const auto& f : figures) {
    if (o.start_only && !f.at_start) {
      continue;  // only the start was measured
    }
    const auto first_values = column(first, f.field);
    const auto second_values = column(second, f.field);
    if (first_values.empty() && second_values.empty()) {
      continue;  // not measured in these windows
    }
    // Despite the names, these are the medians of `first` and `second`: with --overlay-clients
    // they hold the overlay window's and the live window's figures.
    const double live = median(first_values);
    const double plain = median(second_values);
    auto ratios = pair_ratios(f.field);
    // Sorted so that the ends of the list are the smallest and the largest ratio.
    std::sort(ratios.begin(), ratios.end());
    char range[64] = "-";
    if (!ratios.empty()) {
      std::snprintf(range, sizeof range, "%.2f–%.2f", ratios.front(), ratios.back());
    }
    // A figure one of the two windows does not have (its overlay's thread) shows "-".
    auto shown = [&](const std::vector<double>& values, double value) {
      char text[32] = "-";
      if (!values.empty()) std::snprintf(text, sizeof text, "%.2f%s", value * f.scale, f.unit);
      return std::string(text);
    };
    char ratio[32] = "-";
    // Without this test, a window lacking the figure would enter with median()'s 0 for an empty
    // list and give a ratio of nothing, or a division by zero.
    if (!first_values.empty() && !second_values.empty() && plain > 0) {
      std::snprintf(ratio, sizeof ratio, "%.2f", live / plain);
    }
    std::printf("| %s | %s | %s | %s | %s |\n", f.name, shown(first_values, live).c_str(),
                shown(second_values, plain).c_str(), ratio, range);
  }
  if (o.overlay_clients > 0) {
    const auto rates = column(Kind::OVERLAY, [](const Run& r) { return r.messages_per_client; });
    std::printf("\nMessages a second per WebSocket client, median: %.1f\n", median(rates));
    print_floor(runs, bare, o.overlay_clients);
  }
  // The medians above leave failed runs out, so the exit code is what tells a script that the
  // report rests on fewer runs than asked for.
  return all_ok ? 0 : 1;
}

}  // namespace
}  // namespace skyvane::windowload

int main(int argc, char** argv) {
  using namespace skyvane::windowload;
  return skyvane::run_main({"skyvane-windowload", USAGE}, argc, argv, parse, run);
}
