// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tests/support/moving_scene.h"
#include "video/sync/fft.h"
#include "video/sync/frame_motion.h"
#include "video/sync/motion_series.h"

namespace skyvane::video {
namespace {

constexpr double DEG = std::numbers::pi / 180.0;

std::vector<Complex> random_values(std::size_t n, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> uniform(-1.0F, 1.0F);
  std::vector<Complex> v(n);
  for (Complex& c : v) c = Complex(uniform(random), uniform(random));
  return v;
}

TEST(VideoSyncFft, MatchesTheDefinitionAndComesBackWhole) {
  for (const std::size_t n : {1U, 2U, 4U, 8U, 64U, 128U}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const auto input = random_values(n, static_cast<std::uint32_t>(n));
    auto data = input;
    const Fft1d fft(n);
    fft.transform(data.data(), false);
    double worst = 0;
    for (std::size_t k = 0; k < n; ++k) {
      std::complex<double> sum = 0;
      for (std::size_t j = 0; j < n; ++j) {
        const double a =
            -2.0 * std::numbers::pi * static_cast<double>(j * k % n) / static_cast<double>(n);
        sum += std::complex<double>(input[j]) * std::polar(1.0, a);
      }
      worst = std::max(worst, std::abs(sum - std::complex<double>(data[k])));
    }
    EXPECT_LT(worst, 1e-4 * static_cast<double>(n));
    fft.transform(data.data(), true);
    for (std::size_t j = 0; j < n; ++j) {
      EXPECT_NEAR(data[j].real() / static_cast<float>(n), input[j].real(), 1e-5);
      EXPECT_NEAR(data[j].imag() / static_cast<float>(n), input[j].imag(), 1e-5);
    }
  }
}

TEST(VideoSyncFft, TwoDimensionsAreRowsThenColumns) {
  // A single frequency (3 across, 2 down) lands in its one bin and nowhere else.
  const std::size_t w = 16;
  const std::size_t h = 8;
  std::vector<Complex> data(w * h);
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      const double a = 2.0 * std::numbers::pi *
                       (3.0 * static_cast<double>(x) / w + 2.0 * static_cast<double>(y) / h);
      data[y * w + x] = Complex(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
    }
  }
  Fft2d fft(w, h);
  fft.transform(data, false);
  for (std::size_t i = 0; i < w * h; ++i) {
    const double expected = i == 2 * w + 3 ? static_cast<double>(w * h) : 0.0;
    EXPECT_NEAR(std::abs(data[i]), expected, 1e-3) << "bin " << i;
  }
}

struct ShiftCase {
  const char* name;
  double dx;
  double dy;
};

TEST(VideoSyncMotion, FindsKnownShiftsToAFractionOfAPixel) {
  // The taper weighs the windows' middles, where a large move leaves less of the
  // picture in both: such a move reads a few percent short. The offset fit takes a
  // scale per pilot anyway, so that costs the sync nothing; the tolerance says so.
  const test::Texture texture(512, 7);
  const GreyImage from = test::view(texture, 0, 0, 0, 160, 90);
  const ShiftCase cases[] = {
      {"still", 0, 0},
      {"one px right", 1, 0},
      {"one px up", 0, -1},
      {"quarter and half", 0.25, 0.5},
      {"negative fractions", -0.4, -0.7},
      {"a few px", -3.5, 2.25},
      {"a fast pan", 10.3, -6.6},
      {"a flick", -17.8, 12.4},
      // Over a quarter of the 64 px window either way.
      {"near the limit", 18, -18},
  };
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.name);
    const GreyImage to = test::view(texture, c.dx, c.dy, 0, 160, 90);
    const FrameMotion m = frame_motion(from, to);
    EXPECT_NEAR(m.dx_px, c.dx, 0.06 + 0.04 * std::abs(c.dx));
    EXPECT_NEAR(m.dy_px, c.dy, 0.06 + 0.04 * std::abs(c.dy));
    EXPECT_NEAR(m.turn_rad, 0, 0.003);
    // Every one of them weighs in the offset fit, which leaves out pairs below 0.1.
    EXPECT_GT(m.quality, 0.1);
  }
}

TEST(VideoSyncMotion, AShiftPastHalfTheWindowComesBackWrappedNeverLarger) {
  // The 64 px window cannot tell a move of 40 from one of 40 - 64 = -24: what it
  // reports is always inside +-32, so a flick too fast for it shows as a bad sample,
  // not as a huge rate.
  const test::Texture texture(512, 8);
  const GreyImage from = test::view(texture, 0, 0, 0, 160, 90);
  for (const double d : {33.0, 40.0, -45.0, 60.0}) {
    SCOPED_TRACE("shift " + std::to_string(d));
    const FrameMotion m = frame_motion(from, test::view(texture, d, 0, 0, 160, 90));
    EXPECT_LE(std::abs(m.dx_px), 32.0);
    EXPECT_LE(std::abs(m.dy_px), 32.0);
  }
}

TEST(VideoSyncMotion, FindsTheTurnWithItsSign) {
  const test::Texture texture(512, 9);
  const GreyImage from = test::view(texture, 0, 0, 0, 160, 90);
  struct TurnCase {
    const char* name;
    double turn_deg;
    double dx;
  };
  const TurnCase cases[] = {
      {"half a degree clockwise", 0.5, 0},
      {"two degrees anticlockwise", -2, 0},
      {"three degrees while moving", 3, 4.5},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FrameMotion m =
        frame_motion(from, test::view(texture, c.dx, 0, c.turn_deg * DEG, 160, 90));
    EXPECT_NEAR(m.turn_rad, c.turn_deg * DEG, 0.1 * std::abs(c.turn_deg * DEG) + 0.002);
    EXPECT_NEAR(m.dx_px, c.dx, 0.3);
  }
}

TEST(VideoSyncMotion, BlackFlatAndUnrelatedFramesWeighLittle) {
  const test::Texture texture(512, 10);
  const test::Texture other(512, 11);
  const GreyImage picture = test::view(texture, 0, 0, 0, 160, 90);
  const GreyImage black{160, 90, std::vector<std::uint8_t>(std::size_t{160} * 90, 0)};
  const GreyImage grey{160, 90, std::vector<std::uint8_t>(std::size_t{160} * 90, 128)};
  const GreyImage small{160, 4, std::vector<std::uint8_t>(std::size_t{160} * 4, 50)};
  struct PairCase {
    const char* name;
    const GreyImage& from;
    const GreyImage& to;
    double at_most;
  };
  const PairCase cases[] = {
      {"into black", picture, black, 0.0},
      {"black to black", black, black, 0.0},
      {"flat grey", grey, grey, 0.0},
      {"a cut to another place", picture, test::view(other, 0, 0, 0, 160, 90), 0.25},
      {"another size", picture, small, 0.0},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(frame_motion(c.from, c.to).quality, c.at_most);
  }
}

TEST(VideoSyncMotion, TheSeriesGivesRatesOverEachPairsInterval) {
  // 2 px right and 1 px down a frame at 50 fps: 100 and 50 px/s; a frame whose time
  // does not move on is left out.
  const test::Texture texture(512, 12);
  std::vector<TimedFrame> frames;
  frames.reserve(6);
  for (int f = 0; f < 5; ++f)
    frames.push_back({f * 20.0, test::view(texture, 2.0 * f, 1.0 * f, 0, 160, 90)});
  frames.insert(frames.begin() + 2, frames[1]);
  const MotionSeries series = motion_series(frames);
  ASSERT_EQ(series.samples.size(), 4U);
  for (std::size_t i = 0; i < series.samples.size(); ++i) {
    SCOPED_TRACE("pair " + std::to_string(i));
    const MotionSample& s = series.samples[i];
    EXPECT_DOUBLE_EQ(s.begin_ms, 20.0 * static_cast<double>(i));
    EXPECT_DOUBLE_EQ(s.end_ms, 20.0 * static_cast<double>(i + 1));
    EXPECT_NEAR(s.x_px_s, 100, 3);
    EXPECT_NEAR(s.y_px_s, 50, 3);
    EXPECT_NEAR(s.turn_rad_s, 0, 0.1);
    EXPECT_GT(s.quality, 0.5);
  }
}

TEST(VideoSyncMotion, TakesTheVideoFloorsGreyFramesAsTheyAre) {
  // The decoder's grey copies go straight in, times in whole ms from the first frame.
  const test::Texture texture(512, 13);
  MotionSeriesBuilder builder;
  for (int f = 0; f < 3; ++f) {
    const GreyImage image = test::view(texture, -1.5 * f, 0.5 * f, 0, 160, 90);
    builder.add(GreyFrame{image.width, image.height, 17 * f, image.bytes});
  }
  const MotionSeries& series = builder.series();
  ASSERT_EQ(series.samples.size(), 2U);
  EXPECT_DOUBLE_EQ(series.samples[1].begin_ms, 17);
  EXPECT_DOUBLE_EQ(series.samples[1].end_ms, 34);
  EXPECT_NEAR(series.samples[1].x_px_s, -1.5 * 1000 / 17, 4);
  EXPECT_NEAR(series.samples[1].y_px_s, 0.5 * 1000 / 17, 4);
}

}  // namespace
}  // namespace skyvane::video
