// SPDX-License-Identifier: GPL-3.0-or-later
// Passing the telemetry on while recording: the real listener and recorder, the
// datagrams sent over loopback, and the other programs' sockets on 127.0.0.1.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "recording/csv_format.h"
#include "telemetry/forwarder.h"
#include "telemetry/telemetry_json.h"
#include "tests/support/csv_lines.h"
#include "tests/support/flat_json.h"
#include "tests/support/recording_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/udp_receiver.h"
#include "tests/support/udp_sender.h"

namespace skyvane {
namespace {

using test::UdpReceiver;

std::unique_ptr<Forwarder> open_forwarder(const std::vector<ForwardTarget>& targets) {
  auto opened = Forwarder::open(targets);
  if (auto* error = std::get_if<std::string>(&opened)) {
    ADD_FAILURE() << *error;
    return nullptr;
  }
  return std::get<std::unique_ptr<Forwarder>>(std::move(opened));
}

ForwardTarget loopback(ForwardKind kind, std::uint16_t port) { return {kind, "127.0.0.1", port}; }

// Datagram k of a flight: every field differs from one to the next, none is a round
// binary number, and the time steps back once (a reset) at k == 20.
TelemetrySample flight_sample(int k) {
  const double x = k;
  TelemetrySample s;
  s.time = k < 20 ? 0.1 * x : 0.1 * (x - 20);
  s.position = {x / 3, 10 + x / 7, -x / 11};
  s.attitude = {0.1, -0.2, 0.3, 0.9};
  s.velocity = {x / 9, -1.3, 2.7};
  s.gyro = {1.1, -2.2, x / 13};
  s.input = {0.33 + x / 100, -0.21, 0.17, -0.97};
  s.battery_voltage = 16.8 - x / 97;
  s.charge_percent = 0.9 - x / 1000;
  s.n_motors = 4;
  s.motor_rpm = {x * 100, x * 101, x * 102, x * 103};
  return s;
}

// A datagram that is no telemetry: `length` bytes of a pattern that shows any byte
// moved or lost.
std::string junk(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 31 + length) % 251);
  return bytes;
}

std::string as_text(const PacketBytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// What was sent, in order: telemetry with wrong lengths among it, from the empty
// datagram to the largest UDP takes.
struct Sent {
  std::string bytes;
  bool telemetry = false;
};
std::vector<Sent> mixed_datagrams() {
  const std::size_t junk_lengths[] = {0, 1, 96, 98, 512, 513, 1400, 65507};
  std::vector<Sent> out;
  std::size_t next_junk = 0;
  for (int k = 0; k < 40; ++k) {
    out.push_back({as_text(encode_packet(flight_sample(k))), true});
    if (k % 5 == 2 && next_junk < std::size(junk_lengths)) {
      out.push_back({junk(junk_lengths[next_junk++]), false});
    }
  }
  return out;
}

// What the window's tracking makes of the telemetry sent, in order.
std::vector<TelemetryUpdate> tracked(const std::vector<Sent>& sent) {
  FlightTracker tracker;
  std::vector<TelemetryUpdate> out;
  for (const Sent& s : sent) {
    if (!s.telemetry) continue;
    const auto parsed = parse_packet(std::as_bytes(std::span(s.bytes.data(), s.bytes.size())));
    out.push_back(tracker.track(std::get<TelemetrySample>(parsed)));
  }
  return out;
}

// The recording's rows without their Timestamp cell.
std::vector<std::string> rows_after_timestamp(const std::string& path) {
  auto lines = test::split_lines(test::read_bytes(path));
  EXPECT_FALSE(lines.empty());
  if (!lines.empty()) lines.erase(lines.begin());
  for (auto& line : lines) line = line.substr(line.find(',') + 1);
  return lines;
}

std::string expected_row(const TelemetryUpdate& update) {
  std::string row = make_csv_row(update, WallTime{});
  row.pop_back();
  return row.substr(row.find(',') + 1);
}

TEST(Forwarder, TwoTargetsGetEveryDatagramByteForByteAndTheRecordingStaysExact) {
  test::TempDir dir;
  UdpReceiver seat;
  UdpReceiver simhub;
  const auto forwarder = open_forwarder(
      {loopback(ForwardKind::Raw, seat.port()), loopback(ForwardKind::Raw, simhub.port())});
  ASSERT_TRUE(forwarder);
  test::RecordingSession session(dir.file("flight.csv"), forwarder.get());
  test::UdpSender game(session.port());

  const auto sent = mixed_datagrams();
  std::uint64_t junk_sent = 0;
  for (std::size_t k = 0; k < sent.size(); ++k) {
    SCOPED_TRACE("datagram " + std::to_string(k) + " of " + std::to_string(sent[k].bytes.size()) +
                 " bytes");
    game.send(std::as_bytes(std::span(sent[k].bytes.data(), sent[k].bytes.size())));
    junk_sent += sent[k].telemetry ? 0 : 1;
    // One at a time, so that no queue on the way can overflow on a busy machine and
    // the order seen is the order the listener passed them on.
    EXPECT_EQ(seat.next(), sent[k].bytes);
    EXPECT_EQ(simhub.next(), sent[k].bytes);
  }
  EXPECT_GT(junk_sent, 0U);
  EXPECT_FALSE(seat.has_more());
  EXPECT_FALSE(simhub.has_more());
  const auto updates = tracked(sent);
  ASSERT_TRUE(session.wait_for(updates.size()));
  session.stop();

  const auto rows = rows_after_timestamp(dir.file("flight.csv"));
  ASSERT_EQ(rows.size(), updates.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k], expected_row(updates[k])) << "row " << k;
  }
  forwarder->finish();
  for (const ForwardCount& count : forwarder->counts()) {
    SCOPED_TRACE(count.target);
    EXPECT_EQ(count.sent, sent.size());
    EXPECT_EQ(count.failed, 0U);
    EXPECT_EQ(count.last_failure, "");
  }
}

TEST(Forwarder, AJsonTargetGetsOneObjectWithTheOverlaysKeysPerTelemetryDatagram) {
  test::TempDir dir;
  UdpReceiver plotter;
  const auto forwarder = open_forwarder({loopback(ForwardKind::Json, plotter.port())});
  ASSERT_TRUE(forwarder);
  test::RecordingSession session(dir.file("flight.csv"), forwarder.get());
  test::UdpSender game(session.port());

  const auto sent = mixed_datagrams();
  const auto updates = tracked(sent);
  std::size_t k = 0;
  for (const Sent& s : sent) {
    game.send(std::as_bytes(std::span(s.bytes.data(), s.bytes.size())));
    if (!s.telemetry) continue;
    SCOPED_TRACE("telemetry datagram " + std::to_string(k));
    const auto got = plotter.next();
    ASSERT_TRUE(got);
    const auto objects = test::FlatJson::parse("[" + *got + "]");
    ASSERT_TRUE(objects && objects->size() == 1) << *got;
    const test::JsonObject& o = objects->front();
    const TelemetryUpdate& u = updates[k++];
    const TelemetrySample& t = u.telemetry;
    // The datagram's float32 values read back as the same float32; the tracking's
    // values as the same double.
    const struct {
      const char* key;
      double value;
      bool float32;
    } members[] = {
        {"sim_time", t.time, true},
        {"throttle", t.input[0], true},
        {"yaw", t.input[1], true},
        {"pitch", t.input[2], true},
        {"roll", t.input[3], true},
        {"speed_mps", u.speed_mps, false},
        {"altitude_m", t.position[1], true},
        {"battery_v", t.battery_voltage, true},
        {"battery_pct", static_cast<float>(t.charge_percent) * 100.0f, true},
        {"distance_to_start_m", u.distance, false},
    };
    ASSERT_EQ(o.size(), std::size(members)) << *got;
    for (std::size_t m = 0; m < o.size(); ++m) {
      SCOPED_TRACE(members[m].key);
      EXPECT_EQ(o[m].first, members[m].key);
      ASSERT_TRUE(o[m].second.has_value());
      if (members[m].float32) {
        EXPECT_EQ(static_cast<float>(*o[m].second), static_cast<float>(members[m].value));
      } else {
        EXPECT_EQ(*o[m].second, members[m].value);
      }
    }
    EXPECT_EQ(*got, telemetry_json(u));  // the overlay's writer, byte for byte
  }
  EXPECT_EQ(k, updates.size());
  ASSERT_TRUE(session.wait_for(updates.size()));
  EXPECT_FALSE(plotter.has_more());
  session.stop();
  EXPECT_EQ(rows_after_timestamp(dir.file("flight.csv")).size(), updates.size());
  forwarder->finish();
  const auto counts = forwarder->counts();
  ASSERT_EQ(counts.size(), 1U);
  EXPECT_EQ(counts[0].sent, updates.size());
  EXPECT_EQ(counts[0].failed, 0U);
}

// Nothing listens on the target's port: the system answers each datagram with ICMP
// "port unreachable", which comes back as an error on a later send. It is counted,
// and receiving and recording go on for every datagram.
TEST(Forwarder, ATargetWithNothingListeningIsCountedAndRecordingGoesOn) {
  test::TempDir dir;
  UdpReceiver seat;
  const std::uint16_t nobody = test::free_port();
  const auto forwarder =
      open_forwarder({loopback(ForwardKind::Raw, nobody), loopback(ForwardKind::Json, nobody),
                      loopback(ForwardKind::Raw, seat.port())});
  ASSERT_TRUE(forwarder);
  test::RecordingSession session(dir.file("flight.csv"), forwarder.get());
  test::UdpSender game(session.port());
  constexpr int N = 40;
  for (int k = 0; k < N; ++k) {
    game.send(flight_sample(k));
    ASSERT_TRUE(session.wait_for(static_cast<std::size_t>(k) + 1)) << "datagram " << k;
    ASSERT_TRUE(seat.next()) << "datagram " << k;
  }
  EXPECT_FALSE(session.halted());
  session.stop();
  EXPECT_EQ(rows_after_timestamp(dir.file("flight.csv")).size(), std::size_t{N});

  forwarder->finish();
  const auto counts = forwarder->counts();
  ASSERT_EQ(counts.size(), 3U);
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(counts[k].target);
    EXPECT_EQ(counts[k].sent + counts[k].failed, std::uint64_t{N});
    EXPECT_GT(counts[k].failed, 0U);
    EXPECT_NE(counts[k].last_failure, "");
    EXPECT_NE(forward_count_line(counts[k]).find(" failed (last: " + counts[k].last_failure + ")"),
              std::string::npos);
  }
  EXPECT_EQ(counts[2].sent, std::uint64_t{N});
  EXPECT_EQ(counts[2].failed, 0U);
}

TEST(Forwarder, AHostThatCannotBeResolvedIsToldWithTheOptionAndTheTarget) {
  auto opened = Forwarder::open({{ForwardKind::Json, "no-such-host.invalid", 9870}});
  const auto* error = std::get_if<std::string>(&opened);
  ASSERT_TRUE(error);
  EXPECT_TRUE(
      error->starts_with("--forward-json no-such-host.invalid:9870: cannot resolve the "
                         "host: "))
      << *error;
}

// A target at the address listened on would send every datagram back to the listener,
// which would pass it on again, for ever: listening does not start.
TEST(Forwarder, ATargetAtTheListenedAddressRefusesToListen) {
  const std::uint16_t port = test::free_port();
  const std::string p = std::to_string(port);
  struct Case {
    std::string listen_ip;
    ForwardTarget target;
  } cases[] = {
      {"127.0.0.1", loopback(ForwardKind::Raw, port)},
      {"127.0.0.1", loopback(ForwardKind::Json, port)},
      {"", loopback(ForwardKind::Raw, port)},
      {"localhost", {ForwardKind::Raw, "localhost", port}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("listening on \"" + c.listen_ip + "\", forwarding to " + c.target.text());
    const auto forwarder = open_forwarder({c.target});
    ASSERT_TRUE(forwarder);
    UdpListener listener;
    listener.set_forwarder(forwarder.get());
    const auto error = listener.start_listening(c.listen_ip, p);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, ListenError::Kind::ForwardLoop);
    EXPECT_NE(error->message.find(c.target.text() + ": this is the address Skyvane listens on"),
              std::string::npos)
        << error->message;
    EXPECT_FALSE(listener.is_listening.load());
    // The port is free again at once.
    UdpListener plain;
    EXPECT_EQ(plain.start_listening("127.0.0.1", p), std::nullopt);
  }
}

}  // namespace
}  // namespace skyvane
