// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/sync/gyro_track.h"

#include <algorithm>
#include <cmath>

namespace skyvane::video {

// Copies the recording's time and gyro columns into a track, row by row up to the shortest
// column's length. A row is taken whole or skipped whole, so the four vectors stay equally long.
GyroTrack gyro_track_from_csv(const SkyvaneCsv& csv) {
  GyroTrack t;
  const auto& time = csv.columns[csv_column::TIMESTAMP];
  const auto& roll = csv.columns[csv_column::GYRO_ROLL];
  const auto& pitch = csv.columns[csv_column::GYRO_PITCH];
  const auto& yaw = csv.columns[csv_column::GYRO_YAW];
  const std::size_t rows = std::min({time.size(), roll.size(), pitch.size(), yaw.size()});
  t.time_ms.reserve(rows);
  t.roll.reserve(rows);
  t.pitch.reserve(rows);
  t.yaw.reserve(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    if (!std::isfinite(time[r]) || !std::isfinite(roll[r]) || !std::isfinite(pitch[r]) ||
        !std::isfinite(yaw[r])) {
      continue;
    }
    // Compared with the last row kept, not the last one read: times 100, 50, 80, 120 leave 100 and
    // 120. Equal times stay.
    if (!t.time_ms.empty() && time[r] < t.time_ms.back()) continue;
    t.time_ms.push_back(time[r]);
    t.roll.push_back(roll[r]);
    t.pitch.push_back(pitch[r]);
    t.yaw.push_back(yaw[r]);
  }
  return t;
}

}  // namespace skyvane::video
