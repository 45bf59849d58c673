// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The telemetry's side of the sync: the gyro's three rates against the recording's
// wall clock (its Timestamp, ms since the Unix epoch, taken on the PC that records
// the screen too).

#include <vector>

#include "analysis/skyvane_csv.h"

namespace skyvane::video {

struct GyroTrack {
  std::vector<double> time_ms;  // non-decreasing
  std::vector<double> roll;     // deg/s
  std::vector<double> pitch;
  std::vector<double> yaw;

  std::size_t size() const noexcept { return time_ms.size(); }
};

// The recording's Timestamp and gyro columns; rows whose time runs backwards (a wall
// clock set back) or is not a number are left out.
GyroTrack gyro_track_from_csv(const SkyvaneCsv& csv);

}  // namespace skyvane::video
