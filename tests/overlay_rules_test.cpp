// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay's rules without a network: which requests it answers, the JSON it sends
// and when it may send the next message.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "overlay/overlay_message.h"
#include "overlay/request_check.h"
#include "overlay/send_pace.h"

namespace skyvane {
namespace {

struct RequestCase {
  const char* name;
  RequestFacts request;
  Answer answer;
};

TEST(OverlayRequestCheck, AnswersOnlyRequestsAddressedToItself) {
  const OverlayAccess local{8765, false, "", true};
  auto get = [](std::string_view target, std::string_view host) {
    RequestFacts r;
    r.method = "GET";
    r.target = target;
    r.host = host;
    r.local_address = "127.0.0.1";
    return r;
  };
  // A null pointer means that the request has no Origin header at all. That is not the same as the
  // text "null", which browsers send for a page opened from a file.
  auto upgrade = [&](std::string_view host, const char* origin) {
    RequestFacts r = get("/ws", host);
    r.upgrade = true;
    r.has_origin = origin != nullptr;
    if (origin) r.origin = origin;
    return r;
  };
  RequestFacts post = get("/", "127.0.0.1:8765");
  post.method = "POST";
  const RequestCase cases[] = {
      {"page by 127.0.0.1", get("/", "127.0.0.1:8765"), Answer::Page},
      {"page by localhost in capitals", get("/sticks", "LocalHost:8765"), Answer::Page},
      {"page by [::1]", get("/speed?units=mph", "[::1]:8765"), Answer::Page},
      {"laps page", get("/laps", "localhost:8765"), Answer::Page},
      {"no Host", get("/", ""), Answer::Forbidden},
      {"Host without port", get("/", "127.0.0.1"), Answer::Forbidden},
      {"Host with another port", get("/", "127.0.0.1:80"), Answer::Forbidden},
      {"a rebound name", get("/", "evil.example:8765"), Answer::Forbidden},
      {"the machine's address without lan", get("/", "192.168.1.5:8765"), Answer::Forbidden},
      {"Host with a suffix", get("/", "localhost:87650"), Answer::Forbidden},
      {"unknown path", get("/secret", "127.0.0.1:8765"), Answer::NotFound},
      {"page path with a trailing part", get("/sticks/x", "127.0.0.1:8765"), Answer::NotFound},
      {"POST", post, Answer::BadMethod},
      {"/ws without upgrade", get("/ws", "127.0.0.1:8765"), Answer::NeedUpgrade},
      {"upgrade without Origin", upgrade("127.0.0.1:8765", nullptr), Answer::Socket},
      {"upgrade from its own page", upgrade("127.0.0.1:8765", "http://127.0.0.1:8765"),
       Answer::Socket},
      {"upgrade from its own page by localhost", upgrade("localhost:8765", "http://localhost:8765"),
       Answer::Socket},
      {"upgrade from another site", upgrade("127.0.0.1:8765", "https://evil.example"),
       Answer::Forbidden},
      {"upgrade from a file page", upgrade("127.0.0.1:8765", "null"), Answer::Forbidden},
      {"upgrade from another port", upgrade("127.0.0.1:8765", "http://127.0.0.1:8080"),
       Answer::Forbidden},
      {"upgrade naming another host", upgrade("127.0.0.1:8765", "http://localhost:8765"),
       Answer::Forbidden},
      {"upgrade with a bad Host", upgrade("evil.example:8765", "http://evil.example:8765"),
       Answer::Forbidden},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check_request(c.request, local).answer, c.answer);
  }
  // The page is reported without its query, so one page answers whatever choices follow the
  // question mark.
  EXPECT_EQ(check_request(get("/laps?scale=2", "127.0.0.1:8765"), local).page, "/laps");
  // Where the system has no IPv6 the server binds no [::1], and that name is no Host.
  const OverlayAccess v4_only{8765, false, "", false};
  EXPECT_EQ(check_request(get("/", "[::1]:8765"), v4_only).answer, Answer::Forbidden);
  EXPECT_EQ(check_request(get("/", "127.0.0.1:8765"), v4_only).answer, Answer::Page);
}

TEST(OverlayRequestCheck, OnTheLanTheMachinesAddressNeedsTheToken) {
  // With LAN access on, the third field is the token each request must carry, requests over
  // loopback included.
  const OverlayAccess lan{8765, true, "0123abcd"};
  auto get = [](std::string_view target, std::string_view host, std::string_view local) {
    RequestFacts r;
    r.method = "GET";
    r.target = target;
    r.host = host;
    r.local_address = local;
    return r;
  };
  // The Host must be the very address the connection came in on, so a name or another address is
  // refused even with the right token. An IPv6 address has brackets in Host and none in the local
  // address. The wrong tokens differ in the last character or stop short, so only a full
  // comparison passes.
  const RequestCase cases[] = {
      {"own address with token", get("/?token=0123abcd", "192.168.1.5:8765", "192.168.1.5"),
       Answer::Page},
      {"token among other parameters",
       get("/sticks?mode=1&token=0123abcd&trail=1", "192.168.1.5:8765", "192.168.1.5"),
       Answer::Page},
      {"loopback with token", get("/?token=0123abcd", "127.0.0.1:8765", "127.0.0.1"), Answer::Page},
      {"IPv6 address", get("/?token=0123abcd", "[fe80::1]:8765", "fe80::1"), Answer::Page},
      {"no token", get("/", "192.168.1.5:8765", "192.168.1.5"), Answer::Forbidden},
      {"loopback without token", get("/", "127.0.0.1:8765", "127.0.0.1"), Answer::Forbidden},
      {"wrong token", get("/?token=0123abce", "192.168.1.5:8765", "192.168.1.5"),
       Answer::Forbidden},
      {"token prefix", get("/?token=0123", "192.168.1.5:8765", "192.168.1.5"), Answer::Forbidden},
      {"another address than the one reached",
       get("/?token=0123abcd", "192.168.1.6:8765", "192.168.1.5"), Answer::Forbidden},
      {"a name", get("/?token=0123abcd", "pc.lan:8765", "192.168.1.5"), Answer::Forbidden},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check_request(c.request, lan).answer, c.answer);
  }
}

// The keys in order and each number read back as what it came from.
TEST(OverlayMessage, NumbersReadBackExactly) {
  // The values are picked to be awkward in decimal. A third held as a float is written 0.33333334,
  // while a seventh held as a double needs 0.14285714285714285: each number gets the fewest digits
  // that restore it in its own type. The charge of 0.87 goes out as 87 percent.
  TelemetryUpdate u;
  u.telemetry.time = 12.345f;
  u.telemetry.input = {0.1f, -0.25f, 1.0f / 3.0f, -1.0f};
  u.telemetry.position = {1.0f, 123.456f, -7.0f};
  u.telemetry.battery_voltage = 16.8f;
  u.telemetry.charge_percent = 0.87f;
  u.speed_mps = 1.0 / 7.0;
  u.distance = 1e-310;  // subnormal: still its shortest form
  const std::string json = overlay_message(overlay_values(u, {}));
  // The complete text is compared, so a key added, renamed or moved in the message has to be
  // changed here too. An unknown cell count is null, while flight time and top speed start at 0.
  EXPECT_EQ(json,
            "{\"sim_time\":12.345,\"throttle\":0.1,\"yaw\":-0.25,\"pitch\":0.33333334,"
            "\"roll\":-1,\"speed_mps\":0.14285714285714285,\"altitude_m\":123.456,"
            "\"battery_v\":16.8,\"battery_pct\":87,\"distance_to_start_m\":1e-310,"
            "\"battery_cells\":null,\"flight_time_s\":0,\"top_speed_mps\":0}");

  struct Float {
    const char* key;
    double value;
  };
  const Float floats[] = {{"sim_time", u.telemetry.time},
                          {"throttle", u.telemetry.input[0]},
                          {"yaw", u.telemetry.input[1]},
                          {"pitch", u.telemetry.input[2]},
                          {"roll", u.telemetry.input[3]},
                          {"altitude_m", u.telemetry.position[1]},
                          {"battery_v", u.telemetry.battery_voltage}};
  for (const auto& f : floats) {
    SCOPED_TRACE(f.key);
    const auto at = json.find(std::string("\"") + f.key + "\":");
    ASSERT_NE(at, std::string::npos);
    // Steps over the key, its two quotes and the colon: for yaw that is 3 + 3 = 6 characters.
    // Reading then stops by itself at the comma after the number.
    const char* begin = json.data() + at + std::string(f.key).size() + 3;
    // Has to be a float: read as a double, the text 0.1 would give a value slightly different from
    // 0.1f and the comparison would fail.
    float back = 0;
    const auto read = std::from_chars(begin, json.data() + json.size(), back);
    ASSERT_EQ(read.ec, std::errc());
    EXPECT_EQ(static_cast<double>(back), f.value);
  }
}

// JSON has no way to write NaN or infinity, and a browser's parser would reject the whole message
// for one such number, so null takes its place.
TEST(OverlayMessage, ValuesThatAreNotFiniteAreNull) {
  TelemetryUpdate u;
  u.telemetry.time = std::numeric_limits<double>::quiet_NaN();
  u.telemetry.input[0] = std::numeric_limits<double>::infinity();
  u.distance = -std::numeric_limits<double>::infinity();
  const std::string json = overlay_message(overlay_values(u, {}));
  EXPECT_NE(json.find("\"sim_time\":null,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"throttle\":null,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"distance_to_start_m\":null,"), std::string::npos) << json;
  // Searching the whole text works because none of the keys contains these letters.
  EXPECT_EQ(json.find("nan"), std::string::npos) << json;
  EXPECT_EQ(json.find("inf"), std::string::npos) << json;
}

TEST(OverlaySendPace, AtOnceAfterAQuietSpellElseWhenTheIntervalIsUp) {
  using namespace std::chrono;
  using Clock = SendPace::Clock;
  // Times are made up from a fixed point, so the test neither sleeps nor depends on the machine's
  // speed.
  const Clock::time_point t0{seconds(100)};
  const auto interval = SendPace::INTERVAL;
  // Guards against an interval rounded down, which would let slightly too many messages through.
  // At 30 a second, for example, 33333333 ns would give 0.99999999 and fail.
  EXPECT_GE(duration<double>(interval).count() * SendPace::MESSAGES_PER_SECOND, 1.0);

  // Asking for the next time changes nothing; only sent() starts a new interval. That is why all
  // the rows below can be measured from the single send at t0.
  SendPace pace;
  EXPECT_EQ(pace.next_send(t0), t0) << "the first message goes out at once";
  pace.sent(t0);
  struct Case {
    const char* name;
    Clock::duration after_last;
    Clock::duration wait;
  };
  // Each wait is what remains of the interval, never below zero, so a long silence earns no burst.
  // The halfway row subtracts instead of using half again, because an interval of 5 ticks halves
  // to 2 and leaves 3.
  const Case cases[] = {
      {"right after", microseconds(1), interval - microseconds(1)},
      {"halfway", interval / 2, interval - interval / 2},
      {"exactly the interval", interval, Clock::duration::zero()},
      {"long after", seconds(5), Clock::duration::zero()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pace.next_send(t0 + c.after_last), t0 + c.after_last + c.wait);
  }
}

}  // namespace
}  // namespace skyvane
