// SPDX-License-Identifier: GPL-3.0-or-later
// The listener's receive queue: a burst that arrives while the receive thread is held
// up (a busy machine, a slow disk) waits in the queue instead of being lost.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "telemetry/udp_listener.h"
#include "tests/support/udp_sender.h"
#include "tests/support/wait.h"

namespace skyvane {
namespace {

using test::sample_at;
using test::UdpSender;
using test::wait_until;

// The receive thread stops in the sink at the first update until released, and then
// records the time of every update.
class HeldUpSink {
 public:
  void operator()(const TelemetryUpdate& update) {
    std::unique_lock lock(m_);
    times_.push_back(update.telemetry.time);
    entered_ = true;
    released_cv_.wait(lock, [this] { return released_; });
  }
  bool entered() {
    std::lock_guard lock(m_);
    return entered_;
  }
  void release() {
    {
      std::lock_guard lock(m_);
      released_ = true;
    }
    released_cv_.notify_all();
  }
  std::vector<double> times() {
    std::lock_guard lock(m_);
    return times_;
  }

 private:
  std::mutex m_;
  std::condition_variable released_cv_;
  bool entered_ = false;
  bool released_ = false;
  std::vector<double> times_;
};

#if defined(__linux__)
long linux_rmem_max() {
  std::ifstream in("/proc/sys/net/core/rmem_max");
  long value = -1;
  in >> value;
  return value;
}

TEST(ListenerQueue, AsksForItsReceiveQueueAsFarAsTheSystemAllows) {
  UdpListener listener;
  ASSERT_FALSE(listener.start_listening("127.0.0.1", "0").has_value());
  const long rmem_max = linux_rmem_max();
  ASSERT_GT(rmem_max, 0);
  // Linux caps the request at net.core.rmem_max; a default queue (rmem_default) is
  // never larger than that cap, so the queue is at least what it would have been.
  EXPECT_EQ(listener.receive_queue_bytes(),
            std::min<long>(UdpListener::RECEIVE_QUEUE_BYTES, rmem_max));
}

TEST(ListenerQueue, ReceiveThreadCarriesItsName) {
  UdpListener listener;
  ASSERT_FALSE(listener.start_listening("127.0.0.1", "0").has_value());
  auto named = [] {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream comm(entry.path() / "comm");
      std::string name;
      if (std::getline(comm, name) && name == UdpListener::RECEIVE_THREAD_NAME) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(wait_until(named));
  listener.stop_listening();
  EXPECT_FALSE(named());
}
#endif

TEST(ListenerQueue, BurstWhileTheReceiveThreadIsHeldUpArrivesWhole) {
  constexpr int BURST = 1000;  // four times what a default Linux queue holds
  HeldUpSink sink;
  UdpListener listener([&sink](const TelemetryUpdate& u) { sink(u); });
  // Whatever fails below, the receive thread is let go before the listener joins it.
  struct Release {
    HeldUpSink& sink;
    ~Release() { sink.release(); }
  } release_at_end{sink};
  ASSERT_FALSE(listener.start_listening("127.0.0.1", "0").has_value());
  // Linux counts about 830 bytes for a 97-byte datagram, half of it in what it reports.
  if (listener.receive_queue_bytes() < BURST * 500) {
    GTEST_SKIP() << "the system granted a receive queue of only " << listener.receive_queue_bytes()
                 << " bytes";
  }
  UdpSender sender(listener.bound_port());
  sender.send(sample_at(0.0));
  ASSERT_TRUE(wait_until([&] { return sink.entered(); }));
  for (int i = 1; i <= BURST; ++i) {
    sender.send(sample_at(i));
  }
  sink.release();
  ASSERT_TRUE(wait_until([&] { return sink.times().size() == BURST + 1; }))
      << "got " << sink.times().size() << " of " << BURST + 1;
  const auto times = sink.times();
  for (int i = 0; i <= BURST; ++i) {
    ASSERT_EQ(times[i], static_cast<double>(i)) << "datagram " << i;
  }
}

}  // namespace
}  // namespace skyvane
