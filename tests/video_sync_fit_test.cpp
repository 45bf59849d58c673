// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/sync/offset_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/moving_scene.h"
#include "video/sync/analysis_window.h"
#include "video/sync/motion_series.h"

namespace skyvane::video {
namespace {

// The flight's time 0 on the recorder's wall clock (2027-01-01 03:00 UTC).
constexpr double EPOCH_MS = 1798772400000.0;
// One gyro row every 4 ms, finer than a frame at 60 fps (16.7 ms) or 30 fps (33.3 ms), so the rows
// don't limit the one-frame tolerance of the tests.
constexpr double TELEMETRY_HZ = 250;

// A rendered video reduced to its motion, the telemetry of the same flight, and the answer the fit
// should find: the wall-clock time in ms of the video's time 0.
struct FlightVideo {
  GyroTrack gyro;
  MotionSeries motion;
  double true_offset_ms;
};

// The telemetry starts at flight time 0 whatever start_s is, while the video starts at start_s.
// That difference is what the fit has to recover: a start of 12 s makes the true offset EPOCH_MS +
// 12'000. The seed picks the ground texture.
FlightVideo make(const test::Camera& camera, double start_s, double duration_s, double fps,
                 std::uint32_t seed = 3) {
  const test::Texture texture(512, seed);
  FlightVideo v;
  v.gyro = test::flight_track(EPOCH_MS, 0, 40, TELEMETRY_HZ);
  v.motion = motion_series(test::flight_video(texture, camera, start_s, duration_s, fps));
  v.true_offset_ms = EPOCH_MS + start_s * 1000.0;
  return v;
}

// guess_error_ms is added to the true offset, so a positive value is a clock guess that comes
// late. The sign of each camera number says which way the picture moves for a positive rate.
struct FitCase {
  const char* name;
  test::Camera camera;
  double start_s;
  double guess_error_ms;
  double fps;
};

TEST(VideoSyncFit, FindsTheOffsetToAFrameWithTheClockUpToTwoSecondsOff) {
  // Start times such as 12.3456 s fall between frames (740.736 frames at 60 fps) and between gyro
  // rows, so the true offset isn't a grid point the search could hit by luck. Even 2 s beyond the
  // wrong guess, each 10 s video still lies inside the 40 s of telemetry.
  const FitCase cases[] = {
      {"60 fps, the guess late", {1.2, 1.1, 1.0}, 12.3456, 1900, 60},
      {"60 fps, the guess early, signs flipped", {-1.4, 0.9, -1.0}, 5.01, -1700, 60},
      {"60 fps, a narrow field of view", {2.6, -2.4, 1.0}, 21.7, 600, 60},
      {"60 fps, a wide one, the guess right", {0.55, 0.6, -1.0}, 17.002, 0, 60},
      {"30 fps, the guess early", {1.0, -1.0, 1.0}, 9.87, -1950, 30},
      {"30 fps, signs flipped", {-0.8, -1.2, -1.0}, 25.5, 1200, 30},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FlightVideo v = make(c.camera, c.start_s, 10, c.fps);
    // The guess is off by as much as 1950 ms with an uncertainty of 2000, which puts the truth
    // close to the edge of the search.
    const OffsetResult r =
        fit_offset(v.motion, v.gyro, {v.true_offset_ms + c.guess_error_ms, 2000});
    const auto* fit = std::get_if<OffsetFit>(&r);
    ASSERT_NE(fit, nullptr) << std::get<CannotSync>(r).reason;
    const double frame_ms = 1000.0 / c.fps;
    EXPECT_NEAR(static_cast<double>(fit->offset_ms), v.true_offset_ms, frame_ms);
    EXPECT_NEAR(fit->frame_ms, frame_ms, 0.01);
    EXPECT_GT(fit->confidence, 0.5);
    EXPECT_GT(fit->score, 0.7);
    // The picture's scales with their signs: across from yaw, up and down from pitch.
    const auto& s = fit->scales;
    // The tolerance is a tenth of the scale's size. Without abs a flipped camera would give a
    // negative tolerance, which no value can meet.
    EXPECT_NEAR(s[motion_channel::ACROSS][gyro_axis::YAW], c.camera.px_per_deg_yaw,
                0.1 * std::abs(c.camera.px_per_deg_yaw));
    EXPECT_NEAR(s[motion_channel::UP_DOWN][gyro_axis::PITCH], c.camera.px_per_deg_pitch,
                0.1 * std::abs(c.camera.px_per_deg_pitch));
    // For the turn only the direction is checked: the product is positive when the fitted scale
    // and the camera's have the same sign.
    EXPECT_GT(s[motion_channel::TURN][gyro_axis::ROLL] * c.camera.turn_per_roll, 0);
  }
}

TEST(VideoSyncFit, ATiltedCameraMixesTheAxesAndTheFitUnmixesThem) {
  // 35 degrees of uptilt: across the screen is cos(35) of yaw less sin(35) of roll.
  const test::Camera camera{1.3, 1.1, 1.0, 35};
  // With this tilt a fit that paired each picture channel with one gyro axis would miss part of
  // the motion, so each channel needs a scale for more than one axis.
  const FlightVideo v = make(camera, 19.25, 10, 60);
  const OffsetResult r = fit_offset(v.motion, v.gyro, {v.true_offset_ms + 1500, 2000});
  const auto* fit = std::get_if<OffsetFit>(&r);
  ASSERT_NE(fit, nullptr) << std::get<CannotSync>(r).reason;
  EXPECT_NEAR(static_cast<double>(fit->offset_ms), v.true_offset_ms, 1000.0 / 60);
  EXPECT_GT(fit->confidence, 0.5);
  const double c = std::cos(35 * std::numbers::pi / 180);
  const double s = std::sin(35 * std::numbers::pi / 180);
  const auto& across = fit->scales[motion_channel::ACROSS];
  // In numbers, about 1.3 * 0.819 = 1.065 of yaw and -1.3 * 0.574 = -0.746 of roll, each within a
  // tenth.
  EXPECT_NEAR(across[gyro_axis::YAW], 1.3 * c, 0.1 * 1.3 * c);
  EXPECT_NEAR(across[gyro_axis::ROLL], -1.3 * s, 0.1 * 1.3 * s);
}

TEST(VideoSyncFit, AFewBlackFramesInTheMiddleBarelyMatter) {
  FlightVideo v = make({1.2, 1.1, 1.0}, 14.2, 10, 60);
  // The baseline has to be fitted before the samples are changed, because both fits read the same
  // series.
  const OffsetResult clean = fit_offset(v.motion, v.gyro, {v.true_offset_ms - 1300, 2000});
  ASSERT_TRUE(std::holds_alternative<OffsetFit>(clean));
  // What the series would hold for frames 300 to 307 gone black: nothing to compare.
  for (std::size_t i = 299; i < 308; ++i) v.motion.samples[i].quality = 0.0;
  // Eight black frames spoil nine samples, 299 to 307, since a sample compares two neighbouring
  // frames and the steps into and out of the dark count too. Quality 0 marks them as not to be
  // used.
  const OffsetResult dark = fit_offset(v.motion, v.gyro, {v.true_offset_ms - 1300, 2000});
  const auto* fit = std::get_if<OffsetFit>(&dark);
  ASSERT_NE(fit, nullptr) << std::get<CannotSync>(dark).reason;
  EXPECT_NEAR(static_cast<double>(fit->offset_ms), v.true_offset_ms, 1000.0 / 60);
  // The gap may cost at most 0.05 of the confidence that the clean fit had.
  EXPECT_GT(fit->confidence, std::get<OffsetFit>(clean).confidence - 0.05);
}

// Here the dark is in the pictures, so motion_series itself has to notice that those frames can't
// be compared. The test above sets the quality by hand and checks the fit alone.
TEST(VideoSyncFit, BlackFramesDrawnIntoTheVideoBarelyMatter) {
  const test::Texture texture(512, 4);
  auto frames = test::flight_video(texture, {1.0, 1.0, 1.0}, 8.4, 10, 60);
  for (std::size_t i = 280; i < 286; ++i)
    std::fill(frames[i].image.bytes.begin(), frames[i].image.bytes.end(), 0);
  const GyroTrack gyro = test::flight_track(EPOCH_MS, 0, 40, TELEMETRY_HZ);
  // Must match the 8.4 s start given to flight_video.
  const double truth = EPOCH_MS + 8400;
  const OffsetResult r = fit_offset(motion_series(frames), gyro, {truth + 900, 2000});
  const auto* fit = std::get_if<OffsetFit>(&r);
  ASSERT_NE(fit, nullptr) << std::get<CannotSync>(r).reason;
  EXPECT_NEAR(static_cast<double>(fit->offset_ms), truth, 1000.0 / 60);
  EXPECT_GT(fit->confidence, 0.5);
}

TEST(VideoSyncFit, AStillOverlayOnThePictureBarelyMatters) {
  // The game's OSD and the stream's own overlays stand still while the picture moves:
  // a timer, a box of figures, a crosshair, drawn into every frame.
  const test::Texture texture(512, 6);
  auto frames = test::flight_video(texture, {1.1, -1.0, 1.0}, 16.5, 10, 60);
  // The shapes are painted at the same pixels in each frame, so they vote for no motion at all.
  // Together they cover 2,220 pixels, about 15% of a 160 by 90 picture.
  for (TimedFrame& f : frames) {
    // Fills from (x0, y0) up to but not including (x1, y1). The row length of 160 is fixed here
    // and nothing is clipped, so a rectangle has to stay inside the picture.
    auto paint = [&f](int x0, int y0, int x1, int y1, std::uint8_t grey) {
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) f.image.bytes[static_cast<std::size_t>(y) * 160 + x] = grey;
      }
    };
    paint(4, 4, 60, 14, 255);     // a timer
    paint(110, 60, 156, 86, 20);  // a box of figures
    paint(78, 30, 82, 60, 255);   // a crosshair
    paint(65, 43, 95, 47, 255);
    paint(20, 40, 50, 44, 230);  // a horizon bar in each half
    paint(110, 40, 140, 44, 230);
  }
  const GyroTrack gyro = test::flight_track(EPOCH_MS, 0, 40, TELEMETRY_HZ);
  const double truth = EPOCH_MS + 16'500;
  const OffsetResult r = fit_offset(motion_series(frames), gyro, {truth - 1100, 2000});
  const auto* fit = std::get_if<OffsetFit>(&r);
  ASSERT_NE(fit, nullptr) << std::get<CannotSync>(r).reason;
  EXPECT_NEAR(static_cast<double>(fit->offset_ms), truth, 1000.0 / 60);
  EXPECT_GT(fit->confidence, 0.5);
}

// Each case spoils one input and leaves the rest good, so the reason can be traced to that input.
TEST(VideoSyncFit, SaysItCannotWithAReason) {
  const FlightVideo v = make({1.2, 1.1, 1.0}, 12, 6, 60);
  const test::Texture texture(512, 5);
  // The same textured view 300 times: the frames compare well, and the result is no motion.
  std::vector<TimedFrame> still;
  still.reserve(300);
  for (int f = 0; f < 300; ++f)
    still.push_back({f * 1000.0 / 60, test::view(texture, 3, 4, 0, 160, 90)});
  // Black frames have no detail to compare, so the reason must differ from that of the still
  // video, although neither picture changes.
  std::vector<TimedFrame> black;
  black.reserve(300);
  for (int f = 0; f < 300; ++f)
    black.push_back(
        {f * 1000.0 / 60, GreyImage{160, 90, std::vector<std::uint8_t>(std::size_t{160} * 90, 0)}});
  // A copy with its times kept and each axis at a small constant that isn't zero, like the bias of
  // a gyro at rest. It must count as no rotation.
  GyroTrack parked = v.gyro;
  for (std::size_t i = 0; i < parked.size(); ++i) {
    parked.roll[i] = 0.3;
    parked.pitch[i] = -0.2;
    parked.yaw[i] = 0.1;
  }
  struct CannotCase {
    const char* name;
    MotionSeries motion;
    // A reference, so parked and v must outlive the table. The GyroTrack{} of "no telemetry" is a
    // temporary, and brace initialization of the aggregate keeps it alive as long as the table;
    // building the case through a constructor or with parentheses would leave it dangling.
    const GyroTrack& gyro;
    OffsetSearch search;
    const char* reason_has;
  };
  // The last case has the right offset as its guess and is still refused, because an uncertainty
  // of an hour is too wide to search.
  const CannotCase cases[] = {
      {"a still video", motion_series(still), v.gyro, {v.true_offset_ms, 2000}, "no motion"},
      {"a black video",
       motion_series(black),
       v.gyro,
       {v.true_offset_ms, 2000},
       "could be compared"},
      {"a video an hour after the recording",
       v.motion,
       v.gyro,
       {v.true_offset_ms + 3.6e6, 2000},
       "overlap"},
      {"a video a day before", v.motion, v.gyro, {v.true_offset_ms - 8.64e7, 2000}, "overlap"},
      {"a craft that never moved", v.motion, parked, {v.true_offset_ms, 2000}, "no rotation"},
      {"no telemetry", v.motion, GyroTrack{}, {v.true_offset_ms, 2000}, "no gyro"},
      {"a guess good to an hour", v.motion, v.gyro, {v.true_offset_ms, 3.6e6}, "too uncertain"},
  };
  for (const CannotCase& c : cases) {
    SCOPED_TRACE(c.name);
    const OffsetResult r = fit_offset(c.motion, c.gyro, c.search);
    const auto* cannot = std::get_if<CannotSync>(&r);
    ASSERT_NE(cannot, nullptr);
    // Looks for a few telling words, so the sentence around them can be reworded.
    EXPECT_NE(cannot->reason.find(c.reason_has), std::string::npos) << cannot->reason;
  }
}

TEST(VideoSyncFit, TheAnalysisWindowLiesOverTheLivelyPartInsideTheVideo) {
  // A recording that hovers for 5 minutes, flies hard from 200 s to 215 s, hovers on.
  GyroTrack gyro;
  // One row every 10 ms, 30,001 in all, for 300 s. The hover turns at a steady yaw of 20: a large
  // rate, but one that never changes and so gives the fit nothing to line up. The window must not
  // be drawn to it.
  for (int row = 0; row <= 30'000; ++row) {
    const double t = row * 0.01;
    const bool lively = t >= 200 && t < 215;
    const test::Rates r = test::flight_rates(t);
    gyro.time_ms.push_back(EPOCH_MS + t * 1000);
    gyro.roll.push_back(lively ? r.roll : 1.0);
    gyro.pitch.push_back(lively ? r.pitch : 0.5);
    gyro.yaw.push_back(lively ? r.yaw : 20.0);
  }
  // Puts the video's time 0 at 60 s of the recording, so a recording time less 60 s is a video
  // time.
  const ClockGuess guess{static_cast<std::int64_t>(EPOCH_MS + 60'000), 1500, "file name"};
  // The bounds are in video time, in ms from the video's start, not on the wall clock.
  struct WindowCase {
    const char* name;
    double duration_ms;
    double begin_at_least;
    double end_at_most;
  };
  // The 150 s video covers the recording from 60 s to 210 s and so cuts the lively part short. The
  // guess may be 1500 ms off, so the window must end that much before the video does, at 148.5 s.
  // The 9 s video can't hold a 15 s window and gets a shorter one, not a refusal.
  const WindowCase cases[] = {
      // Video time 140 s is the recording's 200 s; a row or two either way.
      {"a long video", 240'000, 140'000 - 50, 155'000 + 50},
      // Only the lively part's first 10 s are inside the video, less the margin.
      {"a video that ends in the middle of it", 150'000, 150'000 - 1500 - 15'000 - 50,
       150'000 - 1500 + 50},
      {"a video shorter than the window", 9'000, 0, 9'000},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto span = choose_analysis_window(gyro, guess, c.duration_ms, 15'000);
    ASSERT_TRUE(span.has_value());
    EXPECT_GE(span->begin_ms, c.begin_at_least);
    EXPECT_LE(span->end_ms, c.end_at_most);
    // The small slack is for rounding in the subtraction of two doubles.
    EXPECT_LE(span->end_ms - span->begin_ms, 15'000 + 1e-9);
  }
}

}  // namespace
}  // namespace skyvane::video
