// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay server over real loopback connections.
#include "tests/support/overlay_client.h"
// The server and the listener after Boost, which needs <utility> first.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "overlay/overlay_feed.h"
#include "overlay/overlay_message.h"
#include "overlay/overlay_server.h"
#include "telemetry/udp_listener.h"
#include "tests/support/square_laps.h"
#include "tests/support/system_text.h"
#include "tests/support/wait.h"

#if defined(__linux__)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <filesystem>
#endif

namespace skyvane {
namespace {

using test::http_get;
using test::loopback_host;
using test::SocketClient;

TelemetryUpdate update_at(double t) {
  TelemetryUpdate u;
  u.telemetry.time = t;
  u.telemetry.input = {0.5, -0.5, 0.25, -0.25};
  u.speed_mps = t;
  return u;
}

class OverlayServerTest : public ::testing::Test {
 protected:
  // A state stays fresh for as long as any test runs: the tests that connect after
  // publishing must get it however slow the machine.
  void SetUp() override { start({.stale_after = std::chrono::hours(1)}); }

  // Hands the server update_at(k) and keeps the message it must send for it, from a
  // feed that has seen the same updates.
  void publish(double k) {
    server->publish(update_at(k));
    expected[k] = overlay_message(feed.add(update_at(k)));
  }
  const std::string& message(double k) { return expected.at(k); }

  void start(OverlayOptions options) {
    options.port = 0;
    server = std::make_unique<OverlayServer>(options);
    const auto error = server->start();
    ASSERT_FALSE(error) << error->message;
    port = server->port();
    ASSERT_NE(port, 0);
  }

  std::unique_ptr<OverlayServer> server;
  std::uint16_t port = 0;
  OverlayFeed feed;
  std::map<double, std::string> expected;
};

TEST_F(OverlayServerTest, ServesEachPageAndRefusesWhatItDoesNotServe) {
  struct Case {
    const char* target;
    const char* method;
    int status;
  };
  const Case cases[] = {
      {"/", "GET", 200},     {"/sticks?mode=1", "GET", 200}, {"/speed", "GET", 200},
      {"/laps", "GET", 200}, {"/nothing", "GET", 404},       {"/", "POST", 405},
      {"/ws", "GET", 426},   {"/../etc/passwd", "GET", 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target);
    const auto reply = http_get(port, c.target, loopback_host(port), c.method);
    EXPECT_EQ(reply.status, c.status);
    if (c.status == 200) {
      EXPECT_EQ(reply.content_type, "text/html; charset=utf-8");
      EXPECT_NE(reply.body.find("<canvas"), std::string::npos);
      EXPECT_NE(reply.body.find("new WebSocket"), std::string::npos);
      // Nothing loaded from elsewhere: no other host named in the page.
      EXPECT_EQ(reply.body.find("http://"), std::string::npos);
      EXPECT_EQ(reply.body.find("https://"), std::string::npos);
    }
  }
}

TEST_F(OverlayServerTest, RefusesABadHostOrOriginWithoutUpgrading) {
  const std::string own = loopback_host(port);
  struct Case {
    const char* name;
    std::string host;
    std::string origin;
  };
  const Case refused[] = {
      {"another site's page", own, "https://evil.example"},
      {"a file page", own, "null"},
      {"its own host on another port", own, "http://127.0.0.1:1"},
      {"a rebound name", "evil.example:" + std::to_string(port), ""},
      {"a rebound name with its own origin", "evil.example:" + std::to_string(port),
       "http://evil.example:" + std::to_string(port)},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(test::upgrade_status(port, c.host, c.origin), 403);
    SocketClient client(port, c.host, c.origin);
    EXPECT_FALSE(client.open());
  }
  EXPECT_EQ(http_get(port, "/", "evil.example:" + std::to_string(port)).status, 403);
  EXPECT_EQ(http_get(port, "/", "").status, 403);

  EXPECT_EQ(test::upgrade_status(port, own, "http://" + own), 101);
  SocketClient own_page(port, own, "http://" + own);
  EXPECT_TRUE(own_page.open());
  SocketClient by_localhost(port, "localhost:" + std::to_string(port),
                            "http://localhost:" + std::to_string(port));
  EXPECT_TRUE(by_localhost.open());
}

TEST_F(OverlayServerTest, AClientGetsTheNewestStateOnConnectAndEachNewOne) {
  SocketClient first(port);
  ASSERT_TRUE(first.open());
  publish(1);
  publish(2);
  // Once a client has seen the second state, the server holds it as the newest.
  while (true) {
    const auto m = first.next();
    ASSERT_TRUE(m);
    if (*m == message(2)) break;
  }
  SocketClient late(port);
  ASSERT_TRUE(late.open());
  const auto on_connect = late.next();
  ASSERT_TRUE(on_connect);
  EXPECT_EQ(*on_connect, message(2));

  publish(3);
  const auto next = late.next();
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, message(3));
}

// Without a client the server sleeps; whoever connects next still gets the newest state,
// at once when none came before, and after other clients came and went.
TEST_F(OverlayServerTest, WithNoClientTheNewestStateWaitsForTheNextOne) {
  for (int k = 1; k <= 3; ++k) publish(k);
  {
    SocketClient first(port);
    ASSERT_TRUE(first.open());
    const auto m = first.next();
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, message(3));
  }
  for (int k = 4; k <= 9; ++k) publish(k);
  SocketClient second(port);
  ASSERT_TRUE(second.open());
  // Whether or not the server has noticed the first client's close yet, the newest
  // state reaches the second client without another update.
  std::optional<std::string> m;
  do {
    m = second.next();
    ASSERT_TRUE(m);
  } while (*m != message(9));
  publish(10);
  const auto next = second.next();
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, message(10));
}

// A flood of updates reaches the client as at most 60 messages a second, ending with
// the newest state.
TEST_F(OverlayServerTest, SendsAtMostSixtyMessagesASecondEndingWithTheNewest) {
  SocketClient client(port);
  ASSERT_TRUE(client.open());
  std::atomic<bool> done{false};
  constexpr int UPDATES = 20000;
  std::string last;
  for (int k = 1; k <= UPDATES; ++k) last = overlay_message(feed.add(update_at(k)));
  std::thread producer([&] {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 1; k <= UPDATES; ++k) {
      server->publish(update_at(k));
      // Spread over about a second, as a receive thread at 20,000 datagrams a second.
      std::this_thread::sleep_until(start + std::chrono::microseconds(50) * k);
    }
    done = true;
  });
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> got;
  while (auto m = client.next(std::chrono::milliseconds(500))) {
    got.emplace_back(std::chrono::steady_clock::now(), *m);
    if (done && *m == last) break;
  }
  producer.join();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().second, last);
  // In any second of it, at most 60 went out (one more for rounding at the edges).
  for (std::size_t k = 0; k < got.size(); ++k) {
    std::size_t within = 0;
    for (std::size_t j = k; j < got.size() && got[j].first - got[k].first < std::chrono::seconds(1);
         ++j) {
      ++within;
    }
    ASSERT_LE(within, 61u) << "from message " << k;
  }
  EXPECT_LT(got.size(), static_cast<std::size_t>(UPDATES) / 10) << "updates were not merged";
}

// Slower than 60 a second, every update is a message of its own.
TEST_F(OverlayServerTest, EveryUpdateGoesOutWhenTheyComeSlowly) {
  SocketClient client(port);
  ASSERT_TRUE(client.open());
  for (int k = 1; k <= 5; ++k) {
    publish(k);
    const auto m = client.next();
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, message(k));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TEST_F(OverlayServerTest, ClientFramesAreIgnoredAndAnOversizedOneDropsOnlyThatClient) {
  SocketClient talker(port);
  SocketClient other(port);
  ASSERT_TRUE(talker.open());
  ASSERT_TRUE(other.open());
  EXPECT_TRUE(talker.send("{\"command\":\"shutdown\"}"));
  EXPECT_TRUE(talker.send(std::string("\x00\xff\x01", 3), true));
  publish(7);
  const auto m = talker.next();
  ASSERT_TRUE(m) << "the client that sent frames still gets messages";
  EXPECT_EQ(*m, message(7));
  ASSERT_TRUE(other.next());

  talker.send(std::string(64 * 1024, 'x'));
  EXPECT_FALSE(talker.next()) << "a frame past the limit closes that connection";
  publish(8);
  const auto still = other.next();
  ASSERT_TRUE(still);
  EXPECT_EQ(*still, message(8));
}

TEST_F(OverlayServerTest, MalformedAndOversizedRequestsAreRefused) {
  const std::string host = "Host: " + loopback_host(port) + "\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    int status;
  };
  const Case cases[] = {
      {"not HTTP", "HELLO THERE\r\n\r\n", 400},
      {"bad version", "GET / HTTP/9\r\n" + host + "\r\n", 400},
      {"header without colon", "GET / HTTP/1.1\r\n" + host + "nonsense\r\n\r\n", 400},
      {"binary", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + "\r\n\r\n", 400},
      {"header over 8 KiB",
       "GET / HTTP/1.1\r\n" + host + "X-Fill: " + std::string(9000, 'a') + "\r\n\r\n", 431},
      {"many headers over 8 KiB",
       [&] {
         std::string r = "GET / HTTP/1.1\r\n" + host;
         for (int k = 0; k < 400; ++k) r += "X-" + std::to_string(k) + ": aaaaaaaaaaaaaaaa\r\n";
         return r + "\r\n";
       }(),
       431},
      {"body too large", "GET / HTTP/1.1\r\n" + host + "Content-Length: 100000\r\n\r\n", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(test::status_of(test::raw_exchange(port, c.bytes)), c.status);
  }
  const std::string fits =
      "GET / HTTP/1.1\r\n" + host + "X-Fill: " + std::string(7000, 'a') + "\r\n\r\n";
  EXPECT_EQ(test::status_of(test::raw_exchange(port, fits)), 200) << "a header under 8 KiB";
}

// 200 connections at once: those past the cap are closed, the client already connected
// keeps getting messages, and the server serves again once they are gone.
TEST_F(OverlayServerTest, ManyConnectionsAtOnceDoNotHarmOthers) {
  SocketClient watcher(port);
  ASSERT_TRUE(watcher.open());
  {
    test::net::io_context io;
    std::vector<test::tcp::socket> idle;
    for (int k = 0; k < 200; ++k) {
      idle.emplace_back(io);
      idle.back().connect(test::overlay_endpoint(port));
    }
    publish(11);
    const auto m = watcher.next();
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, message(11));
  }
  EXPECT_TRUE(test::wait_until([&] {
    return http_get(port, "/", loopback_host(port)).status == 200;
  })) << "the places of closed connections come back";
}

TEST_F(OverlayServerTest, OnTheLanEveryRequestNeedsTheToken) {
  start({.lan = true});
  const std::string token = server->token();
  ASSERT_EQ(token.size(), 32u);
  EXPECT_EQ(server->url(), "http://127.0.0.1:" + std::to_string(port) + "/?token=" + token);
  const std::string host = loopback_host(port);
  EXPECT_EQ(http_get(port, "/?token=" + token, host).status, 200);
  EXPECT_EQ(http_get(port, "/", host).status, 403);
  EXPECT_EQ(http_get(port, "/?token=" + token + "0", host).status, 403);
  EXPECT_EQ(test::upgrade_status(port, host, "", "/ws"), 403);
  EXPECT_EQ(test::upgrade_status(port, host, "", "/ws?token=" + token), 101);
  SocketClient with(port, host, "http://" + host, "/ws?token=" + token);
  EXPECT_TRUE(with.open());
}

// The reason in the system's words as the listener gives them, which on Windows has
// its own text for a port in use where the system (Wine) has none.
TEST_F(OverlayServerTest, APortInUseIsAnError) {
  OverlayServer second({.port = port});
  const auto error = second.start();
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find(std::to_string(port)), std::string::npos) << error->message;
  EXPECT_EQ(error->message, "cannot serve the overlay on 127.0.0.1:" + std::to_string(port) + ": " +
                                test::system_text(EADDRINUSE, test::WSA_ADDRESS_IN_USE));
}

// Every name the server answers to is an address it listens on: 127.0.0.1, and [::1]
// where the system has IPv6 (the only case where the name is allowed).
TEST_F(OverlayServerTest, ServesEveryLoopbackNameItAllows) {
  struct Case {
    const char* name;
    test::tcp::endpoint to;
    std::string host;
  };
  const Case cases[] = {
      {"IPv4", test::overlay_endpoint(port), loopback_host(port)},
      {"IPv6", {test::net::ip::address_v6::loopback(), port}, "[::1]:" + std::to_string(port)},
  };
  test::net::io_context io;
  test::tcp::acceptor probe(io);
  boost::system::error_code ec;
  probe.open(test::tcp::v6(), ec);
  if (!ec) probe.bind({test::net::ip::address_v6::loopback(), 0}, ec);
  const bool has_v6 = !ec;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply =
        test::raw_exchange(c.to, "GET / HTTP/1.1\r\nHost: " + c.host + "\r\n\r\n");
    if (c.to.address().is_v6() && !has_v6) {
      EXPECT_EQ(test::status_of(reply), 0);
      EXPECT_EQ(http_get(port, "/", c.host).status, 403) << "a name it does not listen on";
    } else {
      EXPECT_EQ(test::status_of(reply), 200) << reply.substr(0, 200);
    }
  }
}

#if defined(__linux__)
// Nagle's algorithm would hold the message after each keep-alive ping until the page's
// delayed ACK (25-50 ms late every 10 s): every connection the server accepts sends at
// once. The server's own sockets are in this process, so the test asks them.
TEST_F(OverlayServerTest, EveryAcceptedConnectionSendsWithoutDelay) {
  SocketClient page(port);
  ASSERT_TRUE(page.open());
  publish(1);
  ASSERT_TRUE(page.next());
  std::size_t accepted = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    int type = 0;
    socklen_t type_size = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &type_size) != 0 || type != SOCK_STREAM ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 ||
        (local.ss_family != AF_INET && local.ss_family != AF_INET6)) {
      continue;
    }
    const auto local_port =
        ntohs(local.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&local)->sin_port
                                         : reinterpret_cast<sockaddr_in6*>(&local)->sin6_port);
    int listening = 0;
    socklen_t listening_size = sizeof listening;
    ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &listening_size);
    if (local_port != port || listening) continue;  // the client's side, or the acceptor
    ++accepted;
    int no_delay = 0;
    socklen_t no_delay_size = sizeof no_delay;
    ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &no_delay, &no_delay_size), 0);
    EXPECT_NE(no_delay, 0) << "socket " << fd;
  }
  EXPECT_EQ(accepted, 1u) << "the page's connection, as the server holds it";
}
#endif

// A page that connects after laps were flown gets them first, in the order flown, then
// the state; so a reload in OBS keeps the list of laps.
TEST(OverlayLaps, APageThatConnectsLateGetsTheSessionsLaps) {
  const GateSet course = test::square_course(0);
  OverlayServer server({.port = 0, .gates = course, .stale_after = std::chrono::hours(1)});
  ASSERT_FALSE(server.start());
  // 25 laps of the square, a row on each corner, each lap a second faster than the one
  // before: more than a page lists, fewer than the server keeps.
  OverlayFeed feed(course);
  double t = 0;
  FlightTracker tracker;
  const auto fly = [&](double x, double z) {
    TelemetrySample s;
    s.time = t;
    s.position = {x, 2, z};
    const TelemetryUpdate u = tracker.track(s);
    server.publish(u);
    feed.add(u);
  };
  fly(20, 0);
  constexpr int LAPS = 25;
  for (int lap = 0; lap <= LAPS; ++lap) {
    for (const auto& [x, z] : {std::pair{100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}, {0.0, 0.0}}) {
      t += (60.0 - lap) / 4;
      fly(x, z);
    }
  }
  ASSERT_EQ(feed.laps().count, std::size_t(LAPS));
  SocketClient page(server.port());
  ASSERT_TRUE(page.open());
  const auto first = page.next();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, overlay_lap_list_message(feed.laps()));
  EXPECT_EQ(first->rfind("{\"laps_done\":25,\"lap_list\":[[1,", 0), 0u) << *first;
  EXPECT_NE(first->find("[25,"), std::string::npos) << *first;
  const auto state = page.next();
  ASSERT_TRUE(state);
  EXPECT_EQ(*state, overlay_message(feed.values()));
}

// A state published while no page looked is not shown to a page that opens once it is
// stale: the page's first state is the next one that comes.
TEST(OverlayStale, APageOpenedAfterTheFlightGetsNoOldState) {
  OverlayServer server({.port = 0, .stale_after = std::chrono::milliseconds(50)});
  ASSERT_FALSE(server.start());
  OverlayFeed feed;
  server.publish(update_at(1));
  feed.add(update_at(1));
  const auto published = std::chrono::steady_clock::now();
  // Staleness is the point here: nothing to wait for but the time itself.
  ASSERT_TRUE(test::wait_until([&] {
    return std::chrono::steady_clock::now() - published > std::chrono::milliseconds(100);
  }));
  SocketClient page(server.port());
  ASSERT_TRUE(page.open());
  server.publish(update_at(2));
  const auto first = page.next();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, overlay_message(feed.add(update_at(2))));
}

// A client that never reads cannot slow the receive thread: every datagram sent while
// it stalls reaches the listener's sink, which also feeds the overlay.
TEST(OverlayReceivePath, AStalledClientLosesTheListenerNothing) {
  OverlayServer server({.port = 0});
  ASSERT_FALSE(server.start());
  std::atomic<std::uint64_t> received{0};
  UdpListener listener([&](const TelemetryUpdate& u) {
    server.publish(u);
    received.fetch_add(1, std::memory_order_relaxed);
  });
  ASSERT_FALSE(listener.start_listening("127.0.0.1", "0"));

  SocketClient stalled(server.port());
  ASSERT_TRUE(stalled.open());
  stalled.shrink_receive_queue();
  SocketClient reader(server.port());
  ASSERT_TRUE(reader.open());

  // Sent with Boost.Asio: standalone Asio cannot share a file with it.
  test::net::io_context io;
  test::net::ip::udp::socket sender(io, test::net::ip::udp::v4());
  const test::net::ip::udp::endpoint target(test::net::ip::make_address_v4("127.0.0.1"),
                                            listener.bound_port());
  constexpr std::uint64_t N = 30000;
  constexpr std::uint64_t BATCH = 200;  // well inside the kernel's receive queue
  for (std::uint64_t sent = 0; sent < N;) {
    for (std::uint64_t k = 0; k < BATCH; ++k) {
      ++sent;
      TelemetrySample sample;
      sample.time = static_cast<double>(sent);
      const auto bytes = encode_packet(sample);
      sender.send_to(test::net::buffer(bytes.data(), bytes.size()), target);
    }
    ASSERT_TRUE(test::wait_until([&] { return received.load() == sent; }))
        << received.load() << " of " << sent << " datagrams reached the sink";
  }
  // The reading client saw the end of it.
  bool saw_last = false;
  while (auto m = reader.next(std::chrono::seconds(2))) {
    if (m->find("\"sim_time\":30000,") != std::string::npos) {
      saw_last = true;
      break;
    }
  }
  EXPECT_TRUE(saw_last);
  listener.stop_listening();
}

}  // namespace
}  // namespace skyvane
