// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the video sits on the recording's clock: the offset (the recording's Timestamp
// at the video's first frame) at which the picture's motion best follows the gyro.
//
// The camera turns with the craft, so each of the picture's three motions (across,
// up and down, turning) is a linear mix of the three gyro rates whose signs and sizes
// depend on the pilot's field of view and camera tilt (a tilted camera turns yawing
// into part across, part turning). So for each candidate offset, each motion is fitted
// to the three rates by weighted least squares, and the share of its variance the fit
// explains (R^2) is its match there. The three matches are combined, each weighted by
// the best match it reaches anywhere in the search, so a motion that never follows the
// gyro (a turn lost in noise) cannot drown the others.
//
// Candidates are half a frame apart across the search, then the best is refined to the
// millisecond. The confidence is how far the best peak stands above the best other
// peak more than two frames away, in shares of explained variance.
//
// The whole sync: best_clock_guess() of the file's facts; choose_analysis_window() of
// the recording's gyro_track_from_csv() around it; that span's grey copies, decoded in
// order, into a MotionSeriesBuilder; then fit_offset(series, gyro, {guess.start_ms,
// guess.uncertainty_ms}).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "video/sync/gyro_track.h"
#include "video/sync/motion_series.h"

namespace skyvane::video {

// The offsets to try: center_ms +- half_width_ms (a clock guess and its uncertainty),
// half_width_ms at most 30 s.
struct OffsetSearch {
  double center_ms = 0;
  double half_width_ms = 2000;
};

// The rows and columns of OffsetFit::scales.
namespace motion_channel {
inline constexpr std::size_t ACROSS = 0;
inline constexpr std::size_t UP_DOWN = 1;
inline constexpr std::size_t TURN = 2;
}  // namespace motion_channel
namespace gyro_axis {
inline constexpr std::size_t ROLL = 0;
inline constexpr std::size_t PITCH = 1;
inline constexpr std::size_t YAW = 2;
}  // namespace gyro_axis

struct OffsetFit {
  std::int64_t offset_ms = 0;  // the recording's Timestamp at the video's first frame
  double confidence = 0;       // 0..1
  double score = 0;            // the combined match at the offset, 0..1
  double frame_ms = 0;         // the video's frame interval (the median)
  // scales[channel][axis]: px/s across and up/down, rad/s of turn, per deg/s of gyro.
  std::array<std::array<double, 3>, 3> scales{};
  std::array<double, 3> channel_match{};  // each motion's R^2 at the offset
};

// Why there is no offset: a sentence for the user.
struct CannotSync {
  std::string reason;
};

using OffsetResult = std::variant<OffsetFit, CannotSync>;

OffsetResult fit_offset(const MotionSeries& motion, const GyroTrack& gyro,
                        const OffsetSearch& search);

}  // namespace skyvane::video
