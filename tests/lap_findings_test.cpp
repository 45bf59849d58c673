// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_findings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "analysis/coached_laps.h"
#include "analysis/findings_words.h"
#include "analysis/laps.h"
#include "analysis/session_consistency.h"
#include "tests/support/coached_pair.h"
#include "tests/support/track_csv.h"

namespace skyvane {
namespace {

struct Worked {
  SkyvaneCsv csv = test::track_csv(test::coached_rows());
  LapTable table = find_laps(csv, test::COACHED_COURSE);
  const Lap* reference = find_lap(table, {1, 1});
  const Lap* other = find_lap(table, {2, 1});
};

// Each number of `text` is one of `measures` as shown: within half its last digit (a
// fraction may be shown in percent).
void expect_numbers_measured(const std::string& text, const std::vector<double>& measures) {
  SCOPED_TRACE(text);
  static const std::regex number(R"(\d+(\.(\d+))?)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
       it != std::sregex_iterator(); ++it) {
    const double n = std::stod(it->str());
    const double half = 0.5 * std::pow(10.0, -double((*it)[2].length())) + 1e-9;
    bool found = false;
    for (const double m : measures) {
      if (std::abs(std::abs(m) - n) <= half || std::abs(std::abs(m) * 100 - n) <= half) {
        found = true;
      }
    }
    EXPECT_TRUE(found) << it->str() << " is none of the measures";
  }
}

std::vector<double> measures_of(const LapFindings& f, const LossPlace& p) {
  const PlaceReasons& r = p.reasons;
  std::vector<double> m{f.delta_s,
                        p.time_lost_s,
                        p.distance_m,
                        p.distance_m - p.sector_from_m,
                        p.to_m - p.from_m,
                        r.wider_m,
                        r.reference.mean_speed_mps - r.other.mean_speed_mps,
                        r.reference.lowest_speed_mps,
                        r.other.lowest_speed_mps,
                        r.other.mean_throttle,
                        r.reference.mean_throttle,
                        r.other.lowest_throttle,
                        r.height_m,
                        r.apart_m,
                        r.speed_drop_mps};
  // Sector and split names: S1 ... S4.
  for (int s = 1; s <= 4; ++s) m.push_back(s);
  return m;
}

TEST(LapFindings, TheWorkedPairShowsTheSlowStretchThenTheWideLine) {
  Worked w;
  ASSERT_TRUE(w.reference && w.other);
  const LapFindings f = lap_findings(coached_laps({&w.csv, w.reference}, {&w.csv, w.other}));
  const double wide_s = test::WIDE_EXTRA_M / 20.0;
  EXPECT_NEAR(f.delta_s, test::SLOW_LOST_S + wide_s, 1e-6);
  EXPECT_EQ(f.delta_s, w.other->time_s - w.reference->time_s);

  ASSERT_EQ(f.sectors.size(), 4U);
  const double sector_lost[] = {0.0, wide_s, 0.0, test::SLOW_LOST_S};
  double sum = 0.0;
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE("S" + std::to_string(k + 1));
    EXPECT_NEAR(f.sectors[k].seconds, sector_lost[k], 1e-6);
    sum += f.sectors[k].seconds;
  }
  EXPECT_EQ(sum, f.delta_s);

  ASSERT_EQ(f.places.size(), 2U);
  const LossPlace& slow = f.places[0];
  EXPECT_EQ(slow.rank, 1U);
  EXPECT_EQ(slow.sector, 3U);
  EXPECT_NEAR(slow.time_lost_s, test::SLOW_LOST_S, 1e-6);
  // Along the reference: S4 starts at 295 m (z = 50 on the left edge), the stretch is
  // 305 to 325 m; the worst point lies within it, on the left edge.
  EXPECT_NEAR(slow.sector_from_m, 295.0, 1e-6);
  EXPECT_NEAR(slow.distance_m, 315.0, 1.0);
  EXPECT_LE(slow.from_m, 305.0);
  EXPECT_GE(slow.to_m, 325.0);
  EXPECT_NEAR(slow.x_m, 0.0, 1e-9);
  EXPECT_NEAR(slow.reasons.wider_m, 0.0, 1e-6);
  EXPECT_NEAR(slow.reasons.other.lowest_speed_mps, 16.0, 1e-9);
  EXPECT_NEAR(slow.reasons.reference.lowest_speed_mps, 20.0, 1e-9);
  EXPECT_NEAR(slow.reasons.other.lowest_throttle, 0.3, 1e-9);
  EXPECT_TRUE(slow.reasons.lift);
  EXPECT_FALSE(slow.reasons.crash);
  EXPECT_NEAR(slow.reasons.apart_m, 0.0, 0.5);
  // The reference was at full throttle all along, the other lap for none of the stretch.
  EXPECT_NEAR(slow.reasons.reference.full_throttle_s, slow.reasons.reference.time_s, 1e-9);
  EXPECT_LT(slow.reasons.other.full_throttle_s, slow.reasons.other.time_s - 1.0);

  const LossPlace& wide = f.places[1];
  EXPECT_EQ(wide.rank, 2U);
  EXPECT_EQ(wide.sector, 1U);
  EXPECT_NEAR(wide.time_lost_s, wide_s, 1e-3);
  // The whole of S2: from its split at 55 m to the next at 195 m.
  EXPECT_LE(wide.from_m, 55.0);
  EXPECT_GE(wide.to_m, 195.0);
  EXPECT_NEAR(wide.reasons.wider_m, test::WIDE_EXTRA_M, 1e-3);
  EXPECT_NEAR(wide.reasons.other.lowest_speed_mps, 20.0, 1e-9);
  EXPECT_FALSE(wide.reasons.lift);
  EXPECT_NEAR(wide.reasons.height_m, 0.0, 1e-9);
}

TEST(LapFindings, EveryNumberInTheWordsIsAMeasure) {
  Worked w;
  const LapFindings f = lap_findings(coached_laps({&w.csv, w.reference}, {&w.csv, w.other}));
  ASSERT_EQ(f.places.size(), 2U);
  const std::string lap = lap_sentence(f, "the personal best");
  EXPECT_EQ(lap.rfind("0.39 s behind the personal best; 0.25 s of it 20 m after S3, where ", 0), 0U)
      << lap;
  expect_numbers_measured(lap, measures_of(f, f.places[0]));
  for (const LossPlace& p : f.places) {
    SCOPED_TRACE(p.rank);
    const std::string said = place_sentence(f, p);
    expect_numbers_measured(said, measures_of(f, p));
  }
  EXPECT_NE(place_sentence(f, f.places[0]).find("it lifted to 30 % throttle"), std::string::npos);
  EXPECT_NE(place_sentence(f, f.places[1]).find("the line was 2.8 m wider"), std::string::npos);
}

TEST(LapFindings, AgainstTheTheoreticalBestEachSectorIsItsBest) {
  Worked w;
  const auto theoretical = coached_against_theoretical(w.csv, w.table, *w.other);
  ASSERT_TRUE(std::holds_alternative<CoachedLaps>(theoretical));
  const LapFindings f = lap_findings(std::get<CoachedLaps>(theoretical));
  ASSERT_TRUE(w.table.theoretical_best_s);
  EXPECT_EQ(f.delta_s, w.other->time_s - *w.table.theoretical_best_s);
  ASSERT_EQ(f.sectors.size(), 4U);
  double sum = 0.0;
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(f.sectors[k].seconds, *w.other->sectors_s[k] - *w.table.best_sectors[k], 1e-9);
    sum += f.sectors[k].seconds;
  }
  EXPECT_EQ(sum, f.delta_s);
  ASSERT_EQ(f.places.size(), 2U);
  EXPECT_EQ(f.places[0].sector, 3U);
  EXPECT_EQ(f.places[1].sector, 1U);

  // The reference lap against it is level, with nothing to find.
  const auto level = coached_against_theoretical(w.csv, w.table, *w.reference);
  const LapFindings none = lap_findings(std::get<CoachedLaps>(level));
  EXPECT_NEAR(none.delta_s, 0.0, 1e-9);
  EXPECT_TRUE(none.places.empty());
}

TEST(LapFindings, ATheoreticalBestNeedsEverySplit) {
  Worked w;
  Lap missed = *w.other;
  missed.split_sim_times[1].reset();
  const auto refused = coached_against_theoretical(w.csv, w.table, missed);
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused),
            "lap 2.1 missed split S2: against the theoretical best every sector needs its time");
}

// A hit: on the left edge the other lap stops dead against something at z = 40 (from
// 20 m/s to 2 m/s within one row), crawls 3 m and flies on. The braking of the worked
// pair (20 to 16 m/s in a row) is no hit; this is, and it is said.
TEST(LapFindings, AHitIsToldFromHardBraking) {
  std::vector<test::TrackRow> rows = test::coached_rows(true, false);
  double t = 0.0;
  test::TrackRow last{};
  for (int k = 45; k <= 470; ++k) {
    test::TrackRow r = test::coached_point(k, false);
    const int along = k % 400;
    const bool crawl = along > 360 && along <= 363;
    // The step into the hit is flown at full speed: the speed falls at its end.
    const double step_speed = crawl && along > 361 ? 2.0 : 20.0;
    if (k > 45) t += std::hypot(r.x - last.x, r.z - last.z) / step_speed;
    r.t = t;
    r.speed = crawl ? 2.0 : 20.0;
    r.throttle = 1.0;
    rows.push_back(r);
    last = r;
  }
  const SkyvaneCsv csv = test::track_csv(rows);
  const LapTable table = find_laps(csv, test::COACHED_COURSE);
  const Lap* reference = find_lap(table, {1, 1});
  const Lap* hit = find_lap(table, {2, 1});
  ASSERT_TRUE(reference && hit);
  const LapFindings f = lap_findings(coached_laps({&csv, reference}, {&csv, hit}));
  ASSERT_EQ(f.places.size(), 1U);
  const LossPlace& place = f.places[0];
  EXPECT_EQ(place.sector, 3U);
  EXPECT_NEAR(place.time_lost_s, 2 * 1.0 / 2.0 - 2 * 1.0 / 20.0, 1e-6);
  EXPECT_TRUE(place.reasons.crash);
  EXPECT_NEAR(place.reasons.speed_drop_mps, 18.0, 1e-9);
  EXPECT_FALSE(place.reasons.lift);
  EXPECT_NE(place_sentence(f, place).find("it hit something (18.0 m/s lost at once)"),
            std::string::npos)
      << place_sentence(f, place);
}

TEST(SessionConsistency, SpreadOfTheValidLapsAndOfEachSector) {
  LapTable table;
  const double laps[][3] = {{10, 20, 30}, {11, 20.5, 30}, {10.2, 22, 30.1}, {30, 40, 50}};
  for (const auto& s : laps) {
    Lap lap;
    lap.time_s = s[0] + s[1] + s[2];
    lap.sectors_s = {s[0], s[1], s[2]};
    table.laps.push_back(lap);
  }
  table.best_sectors = {10, 20, 30};
  // The last lap is no valid lap: it must change nothing.
  const SessionConsistency c = session_consistency(table, {true, true, true, false});
  EXPECT_EQ(c.laps.count, 3U);
  EXPECT_EQ(c.laps.best_s, 60.0);
  EXPECT_NEAR(*c.laps.worst_s, 62.3, 1e-9);
  EXPECT_NEAR(*c.laps.spread_s, 2.3, 1e-9);
  ASSERT_EQ(c.sectors.size(), 3U);
  EXPECT_NEAR(*c.sectors[0].spread_s, 1.0, 1e-9);
  EXPECT_NEAR(*c.sectors[1].spread_s, 2.0, 1e-9);
  EXPECT_NEAR(*c.sectors[2].spread_s, 0.1, 1e-9);
  EXPECT_EQ(c.steadiest_sector, 2U);
  EXPECT_EQ(c.loosest_sector, 1U);
}

}  // namespace
}  // namespace skyvane
