// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/replay_fit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "recording/csv_format.h"
#include "telemetry/flight_tracker.h"
#include "tests/support/csv_lines.h"
#include "tools/sim/flight_model.h"

namespace skyvane::sim {
namespace {

const WallTime SOME_TIME{std::chrono::nanoseconds(1'700'000'000'000'000'000)};

TelemetrySample on_the_wire(const TelemetrySample& s) {
  return std::get<TelemetrySample>(parse_packet(encode_packet(s)));
}

// What a recording at "Max (Unlimited)" of these datagrams holds, one listening
// session: the listener's tracking, then the recorder's lines (header first).
std::vector<std::string> record(const std::vector<TelemetrySample>& sent) {
  FlightTracker tracker;
  std::vector<std::string> lines{make_csv_header()};
  for (const TelemetrySample& s : sent) {
    lines.push_back(make_csv_row(tracker.track(on_the_wire(s)), SOME_TIME));
  }
  return lines;
}

std::string text_of(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l;
  return all;
}

std::vector<ReplayRow> read(const std::vector<std::string>& lines) {
  auto parsed = parse_replay_csv(text_of(lines), "flight.csv");
  EXPECT_TRUE(std::holds_alternative<std::vector<ReplayRow>>(parsed));
  return std::get<std::vector<ReplayRow>>(parsed);
}

std::vector<TelemetrySample> simulated(std::uint64_t seed, double seconds, double dt = 0.01) {
  FlightModel model(seed);
  std::vector<TelemetrySample> out;
  for (int i = 0; i < static_cast<int>(seconds / dt); ++i) {
    out.push_back(model.sample());
    model.advance(dt);
  }
  return out;
}

// Rows (1-based, the header is 1) whose columns 2 to 31 differ.
std::vector<std::size_t> differing_rows(const std::vector<std::string>& a,
                                        const std::vector<std::string>& b) {
  std::vector<std::size_t> rows;
  EXPECT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    auto ca = test::split_cells(a[i]);
    auto cb = test::split_cells(b[i]);
    ca.erase(ca.begin());  // the wall clock
    cb.erase(cb.begin());
    if (ca != cb) rows.push_back(i + 1);
  }
  return rows;
}

TEST(ReplayFit, ARecordingOfTheReplayRepeatsEveryCell) {
  // Recordings begun with the listening session, as "Max (Unlimited)" keeps every
  // update: each flight, and each flight after a reset, starts in the file.
  for (std::uint64_t seed : {1, 2, 3}) {
    const auto original = record(simulated(seed, 150.0));
    const auto rows = read(original);
    const ReplayFit fit = fit_replay(rows);
    ASSERT_EQ(fit.samples.size(), rows.size());
    EXPECT_EQ(fit.rows_off, 0U);
    const auto again = record(fit.samples);
    EXPECT_EQ(differing_rows(original, again), std::vector<std::size_t>{}) << "seed " << seed;

    // The floats nearest to the cells alone would not do: the game's floats are
    // not the rounded ones, and speed and distance come out otherwise.
    std::vector<TelemetrySample> plain;
    for (const ReplayRow& r : rows) plain.push_back(r.sample);
    EXPECT_GT(differing_rows(original, record(plain)).size(), rows.size() / 2);
  }
}

TEST(ReplayFit, RatesOtherThanTheGamesToo) {
  for (double dt : {0.002, 0.05}) {
    const auto original = record(simulated(4, 60.0, dt));
    const auto again = record(fit_replay(read(original)).samples);
    EXPECT_EQ(differing_rows(original, again), std::vector<std::size_t>{}) << "dt " << dt;
  }
}

TEST(ReplayFit, ARecordingBegunInFlightRepeatsTheFlightButNotItsStartPoint) {
  const auto flight = simulated(5, 150.0);
  // Listening from the beginning, recording from the 2000th datagram on.
  auto whole = record(flight);
  std::vector<std::string> late{whole.front()};
  late.insert(late.end(), whole.begin() + 2001, whole.end());
  const auto rows = read(late);
  const ReplayFit fit = fit_replay(rows);
  const auto again = record(fit.samples);

  // Up to the first reset in the file the replay's listener takes its start point
  // from the first row sent, where the game's had taken it earlier.
  std::size_t first_reset = 0;
  for (std::size_t k = 1; k < rows.size() && first_reset == 0; ++k) {
    if (rows[k].sample.time < rows[k - 1].sample.time) first_reset = k;
  }
  ASSERT_GT(first_reset, 0U) << "the flight should crash and reset within the file";
  EXPECT_EQ(fit.rows_off, first_reset);
  const auto off = differing_rows(late, again);
  ASSERT_EQ(off.size(), first_reset);
  EXPECT_EQ(off.back(), first_reset + 1);  // lines 2 .. first_reset + 1

  // Their sample columns repeat all the same; only the listener's own columns differ.
  for (std::size_t line : off) {
    auto a = test::split_cells(late[line - 1]);
    auto b = test::split_cells(again[line - 1]);
    for (std::size_t c : {1U, 2U, 3U, 4U, 9U, 10U, 11U, 14U, 20U, 25U, 30U}) {
      EXPECT_EQ(a[c], b[c]) << "line " << line << " column " << c + 1;
    }
  }
}

TEST(ReplayFit, ValuesWithoutANumberPassThrough) {
  TelemetrySample s = simulated(6, 1.0).back();
  std::vector<TelemetrySample> odd = {s, s, s};
  odd[1].position = {std::nan(""), 1.0, 2.0};
  odd[1].velocity = {INFINITY, 0.0, 0.0};
  odd[2].time = std::nan("");
  const auto original = record(odd);
  const ReplayFit fit = fit_replay(read(original));
  EXPECT_TRUE(std::isnan(fit.samples[1].position[0]));
  EXPECT_EQ(fit.samples[1].velocity[0], INFINITY);
  EXPECT_TRUE(std::isnan(fit.samples[2].time));
  EXPECT_EQ(differing_rows(original, record(fit.samples)), std::vector<std::size_t>{});
}

}  // namespace
}  // namespace skyvane::sim
