// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Synthetic screen recordings for the sync's tests: a made-up flight's gyro, and the
// video a camera fixed to that craft would record of a large random texture, the
// picture shifted by the integrated yaw and pitch and turned by the integrated roll
// with a scale and sign of the test's choosing (a pilot's field of view and camera).

#include <cstdint>
#include <vector>

#include "video/sync/grey_image.h"
#include "video/sync/gyro_track.h"
#include "video/sync/motion_series.h"

namespace skyvane::test {

struct Rates {
  double roll = 0;  // deg/s
  double pitch = 0;
  double yaw = 0;
};

// A flight of varied manoeuvres: slow weaves on every axis, and every 1.3 s or so a
// short flick of a few hundred deg/s on one axis or two. Defined for any t_s.
Rates flight_rates(double t_s);

// The craft's gyro sampled at `rate_hz` from `from_s` to `to_s` of the flight, with the
// recorder's Timestamp: `epoch_ms` at flight time 0, rounded to whole ms as written.
video::GyroTrack flight_track(double epoch_ms, double from_s, double to_s, double rate_hz);

// A seeded periodic texture of smooth random blobs, `side` px square, read anywhere.
class Texture {
 public:
  Texture(int side, std::uint32_t seed);
  double at(double x, double y) const;  // bilinear, wrapping

 private:
  int side_;
  std::vector<float> grey_;
};

// The picture's response to the craft's rotation, signs included.
struct Camera {
  double px_per_deg_yaw = 1.0;    // across
  double px_per_deg_pitch = 1.0;  // up and down
  double turn_per_roll = 1.0;     // picture's turn per craft's roll
  // The camera's uptilt: it turns about its own axis, tilted up from the craft's
  // forward one, so yawing turns the picture in part and rolling moves it across.
  double tilt_deg = 0;
};

// The texture seen turned by `turn_rad` (clockwise) and moved by (x, y) px in the
// texture's own frame, width x height.
video::GreyImage view(const Texture& texture, double x, double y, double turn_rad, int width,
                      int height);

// The video of `duration_s` at `fps` whose first frame shows flight time `start_s`:
// 160x90 frames, pts from 0.
std::vector<video::TimedFrame> flight_video(const Texture& texture, const Camera& camera,
                                            double start_s, double duration_s, double fps);

}  // namespace skyvane::test
