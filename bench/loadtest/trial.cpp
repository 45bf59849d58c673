// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/trial.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>

#include "bench/loadtest/paced_sender.h"
#include "bench/loadtest/proc_stats.h"

namespace skyvane::loadtest {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Waits until `count` datagrams were taken, or none more came for `quiet`; returns
// when the last one was seen.
Clock::time_point wait_taken(const Receiver& receiver, std::uint64_t count, Clock::duration quiet) {
  std::uint64_t seen = receiver.accepted();
  auto last_change = Clock::now();
  while (seen < count && Clock::now() - last_change < quiet) {
    std::this_thread::sleep_for(1ms);
    const std::uint64_t now_seen = receiver.accepted();
    if (now_seen != seen) {
      seen = now_seen;
      last_change = Clock::now();
    }
  }
  return last_change;
}

// Removes the file of an earlier trial and writes what earlier trials left in the page
// cache to the disk, so that no write-back of theirs runs during this trial. (Without
// this, a trial that followed another one, whose file had just been closed, measured
// up to a third slower, whichever receiver it was.)
void settle_files(const std::string& csv_path) {
  std::error_code ignored;
  std::filesystem::remove(csv_path, ignored);
  const int dir = open(std::filesystem::path(csv_path).parent_path().c_str(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    syncfs(dir);
    close(dir);
  }
}

}  // namespace

double TrialResult::cpu_us_per_datagram() const {
  if (receive_cpu_ns < 0 || rows <= 1) {
    return 0.0;
  }
  return static_cast<double>(receive_cpu_ns) / 1e3 / static_cast<double>(rows - 1);
}

double TrialResult::receive_share() const {
  if (receive_cpu_ns < 0 || busy_seconds <= 0) {
    return 0.0;
  }
  return static_cast<double>(receive_cpu_ns) / 1e9 / busy_seconds;
}

TrialResult run_trial(Receiver& receiver, const FlightDatagrams& flight,
                      const std::string& csv_path, const TrialOptions& options) {
  TrialResult result;
  result.receiver = std::string(receiver.name());
  result.rate = options.rate;
  result.seconds = options.seconds;

  settle_files(csv_path);
  const WallTime earliest = system_wall_clock();
  const std::uint16_t port = receiver.start(csv_path);

  // Datagram 0 takes the start point and wakes everything up; timing starts after it.
  if (send_one(flight, port, 0)) {
    wait_taken(receiver, 1, 10s);
  }
  if (receiver.accepted() != 1) {
    receiver.stop();
    throw std::runtime_error(result.receiver + " did not take the first datagram");
  }
  const pid_t tid = find_thread(receiver.thread_name());
  const std::int64_t drops_before = udp_drops(port);
  const std::int64_t cpu_before = tid > 0 ? thread_cpu_ns(tid) : -1;

  const auto start = Clock::now();
  auto sending = std::async(std::launch::async, [&] {
    return send_paced(flight, port, 1, options.rate, options.seconds);
  });
  const SendResult sent = sending.get();
  const auto done = wait_taken(receiver, 1 + sent.sent, 300ms);

  const std::int64_t cpu_after = tid > 0 ? thread_cpu_ns(tid) : -1;
  const std::int64_t drops_after = udp_drops(port);
  receiver.stop();
  const WallTime latest = system_wall_clock();

  result.sent = 1 + sent.sent;
  result.refused = sent.failed;
  result.sender_cpu_ns = sent.cpu_ns;
  result.send_seconds = sent.seconds;
  result.busy_seconds = std::chrono::duration<double>(done - start).count();
  if (cpu_before >= 0 && cpu_after >= 0) {
    result.receive_cpu_ns = cpu_after - cpu_before;
  }
  result.kernel_drops = drops_before >= 0 && drops_after >= 0 ? drops_after - drops_before : -1;
  result.check = check_rows(csv_path, flight, earliest, latest, options.check_every);
  result.rows = result.check.rows;
  return result;
}

}  // namespace skyvane::loadtest
