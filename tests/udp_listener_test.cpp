// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/udp_listener.h"

#include <gtest/gtest.h>

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/error_text.h"
#include "tests/support/flood.h"
#include "tests/support/refused_thread.h"
#include "tests/support/system_text.h"
#include "tests/support/udp_sender.h"
#include "tests/support/wait.h"

namespace skyvane {
namespace {

using test::sample_at;
using test::UdpSender;
using test::wait_until;

// Collects what the receive thread hands to the sink.
struct Collected {
  std::mutex m;
  std::vector<TelemetryUpdate> updates;

  void add(const TelemetryUpdate& u) {
    std::lock_guard lock(m);
    updates.push_back(u);
  }
  std::size_t size() {
    std::lock_guard lock(m);
    return updates.size();
  }
  TelemetryUpdate at(std::size_t i) {
    std::lock_guard lock(m);
    return updates.at(i);
  }
};

class ListenerTest : public ::testing::Test {
 protected:
  Collected got;
  UdpListener listener{[this](const TelemetryUpdate& u) { got.add(u); }};

  std::uint16_t start(const char* ip = "127.0.0.1", const char* port = "0") {
    const auto error = listener.start_listening(ip, port);
    EXPECT_FALSE(error.has_value()) << (error ? error->message : "");
    EXPECT_TRUE(listener.is_listening.load());
    return listener.bound_port();
  }
};

TEST_F(ListenerTest, AcceptedDatagramReachesSlotAndSink) {
  UdpSender sender(start());
  sender.send(sample_at(2.5));
  ASSERT_TRUE(wait_until([&] { return got.size() == 1; }));
  const auto u = listener.telemetry_queue.take();
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(u->telemetry.time, 2.5);
  EXPECT_EQ(u->start_pos, (Vec3{2.5, 5.0, 7.5}));
  EXPECT_EQ(u->distance, 0.0);
}

TEST_F(ListenerTest, WrongLengthsAreDroppedAndTrackingIsUntouched) {
  UdpSender sender(start());
  sender.send(sample_at(5.0));
  ASSERT_TRUE(wait_until([&] { return got.size() == 1; }));
  for (std::size_t length : {0UL, 1UL, 96UL, 98UL, 200UL, 512UL, 600UL, 1400UL}) {
    sender.send_length(length);
  }
  sender.send(sample_at(6.0));
  ASSERT_TRUE(wait_until([&] { return got.size() == 2; }));
  // A dropped datagram of zeros would have read as time 0 and position 0: the start
  // point would be the origin and 6.0 would not follow it.
  EXPECT_EQ(got.at(1).start_pos, (Vec3{5.0, 10.0, 15.0}));
  EXPECT_EQ(got.at(1).telemetry.time, 6.0);
  EXPECT_FALSE(listener.halted());
  EXPECT_EQ(got.size(), 2U);
}

// Datagrams of every length from 0 to 600 bytes, twice each with random bytes: only the
// 97-byte ones give updates, each exactly what its bytes read as, in the order sent;
// the longer ones (past the 512 bytes read) are dropped like the rest and the loop
// goes on.
TEST_F(ListenerTest, EveryLengthUpTo600WithRandomBytes) {
  UdpSender sender(start());
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::vector<PacketBytes> expected;  // the 97-byte datagrams, in order
  // A known datagram, waited for, every few lengths: the socket's queue stays short,
  // so no datagram is lost on the way.
  auto send_marker = [&] {
    const auto bytes = encode_packet(sample_at(1000.0 + static_cast<double>(expected.size())));
    sender.send(bytes);
    expected.push_back(bytes);
    ASSERT_TRUE(wait_until([&] { return got.size() >= expected.size(); }));
  };
  for (std::size_t length = 0; length <= 600; ++length) {
    for (int copy = 0; copy < 2; ++copy) {
      std::vector<std::byte> bytes(length);
      for (auto& b : bytes) {
        b = static_cast<std::byte>(random());
      }
      sender.send(bytes);
      if (length == PACKET_SIZE) {
        PacketBytes packet;
        std::copy(bytes.begin(), bytes.end(), packet.begin());
        expected.push_back(packet);
      }
    }
    if (length % 20 == 19) {
      send_marker();
    }
  }
  send_marker();
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto sample = std::get<TelemetrySample>(parse_packet(expected[i]));
    // Compared through the bytes: a NaN compares unequal to itself as a double.
    EXPECT_EQ(encode_packet(got.at(i).telemetry), encode_packet(sample)) << "update " << i;
  }
  EXPECT_FALSE(listener.halted());
  EXPECT_TRUE(listener.is_listening.load());
}

TEST_F(ListenerTest, EmptyAddressBindsAllInterfaces) {
  UdpSender sender(start(""));
  EXPECT_EQ(listener.bound_address(), "0.0.0.0");
  sender.send(sample_at(1.0));
  EXPECT_TRUE(wait_until([&] { return got.size() == 1; }));
}

TEST_F(ListenerTest, HostNameIsResolved) {
  UdpSender sender(start(" localhost "));
  EXPECT_EQ(listener.bound_address(), "127.0.0.1");
  sender.send(sample_at(1.0));
  EXPECT_TRUE(wait_until([&] { return got.size() == 1; }));
  listener.stop_listening();
  EXPECT_EQ(listener.bound_address(), "");
  EXPECT_EQ(listener.bound_port(), 0);
}

TEST_F(ListenerTest, PortTextErrors) {
  using Kind = ListenError::Kind;
  struct Case {
    const char* port;
    Kind kind;
  };
  const Case cases[] = {
      {"", Kind::PortNotNumber},       {"9001x", Kind::PortNotNumber},
      {"90.01", Kind::PortNotNumber},  {"-1", Kind::PortOutOfRange},
      {"70000", Kind::PortOutOfRange}, {"123456789012345678901234567890", Kind::PortOutOfRange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    const auto error = listener.start_listening("127.0.0.1", c.port);
    EXPECT_TRUE(error.has_value());
    if (!error) {
      listener.stop_listening();  // it listens: the next row starts from idle again
      continue;
    }
    EXPECT_EQ(error->kind, c.kind);
    if (c.kind == Kind::PortNotNumber) {
      EXPECT_EQ(error->message, "Port must be an integer.");
    } else {
      EXPECT_EQ(error->message, "Failed to bind socket: port must be 0-65535");
    }
    EXPECT_FALSE(listener.is_listening.load());
  }
}

TEST_F(ListenerTest, PortHeldByAnotherSocket) {
  asio::io_context io;
  asio::ip::udp::socket holder(io,
                               asio::ip::udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
  const auto port = std::to_string(holder.local_endpoint().port());
  const auto error = listener.start_listening("127.0.0.1", port);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind, ListenError::Kind::CannotBind);
  EXPECT_EQ(error->message,
            "Failed to bind socket: " + test::system_text(EADDRINUSE, test::WSA_ADDRESS_IN_USE));
  EXPECT_FALSE(listener.is_listening.load());
}

TEST_F(ListenerTest, UnresolvableAddressAndForeignAddressFailToBind) {
  for (const char* ip : {"no-such-host.invalid", "203.0.113.7", "999.1.1.1"}) {
    if (test::running_under_wine() && std::string_view(ip) == "203.0.113.7") {
      continue;  // Wine binds a UDP socket to any address asked for
    }
    const auto error = listener.start_listening(ip, "0");
    ASSERT_TRUE(error.has_value()) << ip;
    EXPECT_EQ(error->kind, ListenError::Kind::CannotBind) << ip;
    EXPECT_FALSE(listener.is_listening.load());
  }
}

// Stop while a sender floods, then start again on the same port at once: the bind
// succeeds, nothing of the ended session reaches the slot or the sink, and the new
// session takes its own start point.
TEST_F(ListenerTest, StopDuringFloodThenRebindSamePort) {
  const std::uint16_t port = start();
  const std::string port_text = std::to_string(port);
  std::atomic<int> generation{1};
  test::Flood flood(port, [&](std::uint64_t k) {
    auto s = sample_at(static_cast<double>(k + 1) * 0.001);
    s.position = {static_cast<double>(generation.load()), 0, 0};
    return s;
  });

  for (int cycle = 0; cycle < 20; ++cycle) {
    ASSERT_TRUE(wait_until([&] { return got.size() > 0; }));
    listener.stop_listening();
    EXPECT_FALSE(listener.is_listening.load());
    EXPECT_FALSE(listener.telemetry_queue.take().has_value());
    const std::size_t seen = got.size();
    // Nothing from the ended session arrives after stop returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(got.size(), seen);
    {
      std::lock_guard lock(got.m);
      got.updates.clear();
    }
    generation = cycle + 2;
    const auto error = listener.start_listening("127.0.0.1", port_text);
    ASSERT_FALSE(error.has_value()) << error->message;
    ASSERT_TRUE(wait_until([&] { return got.size() > 0; }));
    // The first update of the session is its own start point.
    const auto first = got.at(0);
    EXPECT_EQ(first.start_pos, first.telemetry.position);
    EXPECT_EQ(first.distance, 0.0);
  }
}

// With no datagrams the receive thread waits in its one-second receive; a stop must
// wake it at once. Twenty start/stop cycles would take twenty seconds otherwise.
TEST_F(ListenerTest, StopWakesAWaitingReceive) {
  const auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) {
    start();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    listener.stop_listening();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
}

// Stopping a listener that never started, or stopping twice, leaves it idle and
// ready: nothing bound, nothing in the slot, and the next start receives.
TEST_F(ListenerTest, StopWhenIdleIsHarmless) {
  listener.stop_listening();
  listener.stop_listening();
  EXPECT_FALSE(listener.is_listening.load());
  EXPECT_EQ(listener.bound_port(), 0);
  EXPECT_FALSE(listener.telemetry_queue.take().has_value());
  EXPECT_FALSE(listener.halted());

  UdpSender sender(start());
  sender.send(sample_at(3.0));
  ASSERT_TRUE(wait_until([&] { return got.size() == 1; }));
  EXPECT_EQ(listener.telemetry_queue.take()->telemetry.time, 3.0);
}

// The system refuses the receive thread: the start fails with the system's reason,
// nothing listens, and the socket is gone, so the port can be bound again at once.
TEST_F(ListenerTest, RefusedReceiveThreadReleasesThePort) {
  const std::uint16_t port = test::free_port();
  const std::string port_text = std::to_string(port);
  listener.set_thread_starter(test::refusing_thread_starter());
  const auto error = listener.start_listening("127.0.0.1", port_text);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind, ListenError::Kind::NoThread);
  EXPECT_EQ(error->message,
            "Failed to start the receive thread: " + error_text(test::thread_refused()));
  EXPECT_FALSE(listener.is_listening.load());
  EXPECT_EQ(listener.bound_port(), 0);
  EXPECT_FALSE(listener.halted());

  {
    asio::io_context io;
    asio::ip::udp::socket again(io, asio::ip::udp::v4());
    asio::error_code ec;
    again.bind(asio::ip::udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port), ec);
    EXPECT_FALSE(ec) << "the port is still held: " << error_text(ec);
  }

  // With threads to be had again, the same port listens.
  listener.set_thread_starter({});
  UdpSender sender(start("127.0.0.1", port_text.c_str()));
  EXPECT_EQ(listener.bound_port(), port);
  sender.send(sample_at(1.0));
  EXPECT_TRUE(wait_until([&] { return got.size() == 1; }));
}

}  // namespace
}  // namespace skyvane
