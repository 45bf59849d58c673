// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/moving_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace skyvane::test {
namespace {

constexpr double DEG = std::numbers::pi / 180.0;
constexpr int FRAME_WIDTH = 160;
constexpr int FRAME_HEIGHT = 90;
constexpr double FLICK_EVERY_S = 1.3;

// A smooth bump of unit height, `width_s` wide, centred on 0.
double bump(double t, double width_s) { return std::exp(-0.5 * (t / width_s) * (t / width_s)); }

// A fixed pseudo-random number in -1..1 for flick k and channel c.
double flick_draw(long long k, int c) {
  std::uint32_t h =
      static_cast<std::uint32_t>(k) * 2654435761U + static_cast<std::uint32_t>(c) * 40503U;
  h ^= h >> 13;
  h *= 0x5bd1e995U;
  h ^= h >> 15;
  return static_cast<double>(h % 2001U) / 1000.0 - 1.0;
}

void box_blur_wrapping(std::vector<float>& g, int side, int radius) {
  std::vector<float> tmp(g.size());
  const auto n = static_cast<float>(2 * radius + 1);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      float s = 0;
      for (int d = -radius; d <= radius; ++d) s += g[y * side + (x + d + side) % side];
      tmp[y * side + x] = s / n;
    }
  }
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      float s = 0;
      for (int d = -radius; d <= radius; ++d) s += tmp[((y + d + side) % side) * side + x];
      g[y * side + x] = s / n;
    }
  }
}

}  // namespace

Rates flight_rates(double t) {
  Rates r;
  r.roll = 90 * std::sin(2 * std::numbers::pi * 0.23 * t) +
           40 * std::sin(2 * std::numbers::pi * 0.71 * t + 1);
  r.pitch = 70 * std::sin(2 * std::numbers::pi * 0.17 * t + 2) +
            30 * std::sin(2 * std::numbers::pi * 0.53 * t);
  r.yaw = 80 * std::sin(2 * std::numbers::pi * 0.11 * t + 0.5) +
          50 * std::sin(2 * std::numbers::pi * 0.61 * t + 3);
  const auto k = static_cast<long long>(std::floor(t / FLICK_EVERY_S));
  for (long long j = k - 1; j <= k + 1; ++j) {
    const double centre = (static_cast<double>(j) + 0.5 + 0.3 * flick_draw(j, 0)) * FLICK_EVERY_S;
    const double b = bump(t - centre, 0.06 + 0.04 * std::abs(flick_draw(j, 1)));
    r.roll += 200 * flick_draw(j, 2) * b;
    r.pitch += 150 * flick_draw(j, 3) * b;
    r.yaw += 180 * flick_draw(j, 4) * b;
  }
  return r;
}

video::GyroTrack flight_track(double epoch_ms, double from_s, double to_s, double rate_hz) {
  video::GyroTrack track;
  const auto rows = static_cast<long long>(std::floor((to_s - from_s) * rate_hz)) + 1;
  for (long long row = 0; row < rows; ++row) {
    const double t = from_s + static_cast<double>(row) / rate_hz;
    const Rates r = flight_rates(t);
    track.time_ms.push_back(std::round(epoch_ms + t * 1000.0));
    track.roll.push_back(r.roll);
    track.pitch.push_back(r.pitch);
    track.yaw.push_back(r.yaw);
  }
  return track;
}

Texture::Texture(int side, std::uint32_t seed)
    : side_(side), grey_(static_cast<std::size_t>(side) * side) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> uniform(0.0F, 1.0F);
  for (float& g : grey_) g = uniform(random);
  box_blur_wrapping(grey_, side, 3);
  box_blur_wrapping(grey_, side, 2);
  const auto [lo, hi] = std::minmax_element(grey_.begin(), grey_.end());
  const float low = *lo;
  const float span = *hi - *lo;
  for (float& g : grey_) g = 255.0F * (g - low) / span;
}

double Texture::at(double x, double y) const {
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const double ax = x - fx;
  const double ay = y - fy;
  auto wrap = [this](double v) {
    const auto i = static_cast<long long>(v) % side_;
    return static_cast<std::size_t>(i < 0 ? i + side_ : i);
  };
  const std::size_t x0 = wrap(fx);
  const std::size_t x1 = wrap(fx + 1);
  const std::size_t y0 = wrap(fy);
  const std::size_t y1 = wrap(fy + 1);
  const auto s = static_cast<std::size_t>(side_);
  return (1 - ay) * ((1 - ax) * grey_[y0 * s + x0] + ax * grey_[y0 * s + x1]) +
         ay * ((1 - ax) * grey_[y1 * s + x0] + ax * grey_[y1 * s + x1]);
}

video::GreyImage view(const Texture& texture, double x, double y, double turn_rad, int width,
                      int height) {
  video::GreyImage image{width, height,
                         std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
  const double c = std::cos(turn_rad);
  const double s = std::sin(turn_rad);
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const double u = col - width / 2.0 + 0.5;
      const double v = row - height / 2.0 + 0.5;
      // The picture turned clockwise by turn_rad and moved by (x, y): the texture's
      // point that now shows at (u, v) came from there turned back and moved back.
      const double tu = c * u + s * v - x;
      const double tv = -s * u + c * v - y;
      const double g = texture.at(tu + 1000.0, tv + 1000.0);
      image.bytes[static_cast<std::size_t>(row) * width + col] =
          static_cast<std::uint8_t>(std::clamp(std::lround(g), 0L, 255L));
    }
  }
  return image;
}

std::vector<video::TimedFrame> flight_video(const Texture& texture, const Camera& camera,
                                            double start_s, double duration_s, double fps) {
  // The picture's pan and turn, integrated at 0.5 ms from the video's start. The
  // camera is fixed to the craft, so yaw always moves the picture across the screen
  // and pitch up and down, whatever the turn: each step's move on the screen is
  // turned back into the texture's frame before it adds to the pan.
  constexpr double STEP_S = 0.0005;
  const auto frames = static_cast<std::size_t>(std::floor(duration_s * fps));
  std::vector<video::TimedFrame> out;
  out.reserve(frames);
  double pan_x = 0;
  double pan_y = 0;
  double turn = 0;
  double t = start_s;
  // The craft's rates about the camera's axes: its own roll and yaw axes turned up by
  // the tilt about the pitch axis.
  const double tc = std::cos(camera.tilt_deg * DEG);
  const double ts = std::sin(camera.tilt_deg * DEG);
  auto camera_rates = [tc, ts](double at_s) {
    const Rates r = flight_rates(at_s);
    return Rates{tc * r.roll + ts * r.yaw, r.pitch, tc * r.yaw - ts * r.roll};
  };
  Rates last = camera_rates(t);
  for (std::size_t f = 0; f < frames; ++f) {
    const double frame_t = start_s + static_cast<double>(f) / fps;
    while (t < frame_t - 1e-12) {
      const double step = std::min(STEP_S, frame_t - t);
      const Rates next = camera_rates(t + step);
      const double dx = camera.px_per_deg_yaw * 0.5 * step * (last.yaw + next.yaw);
      const double dy = camera.px_per_deg_pitch * 0.5 * step * (last.pitch + next.pitch);
      const double mid_turn =
          turn + camera.turn_per_roll * 0.25 * step * (last.roll + next.roll) * DEG;
      pan_x += std::cos(mid_turn) * dx + std::sin(mid_turn) * dy;
      pan_y += -std::sin(mid_turn) * dx + std::cos(mid_turn) * dy;
      turn += camera.turn_per_roll * 0.5 * step * (last.roll + next.roll) * DEG;
      last = next;
      t += step;
    }
    out.push_back({static_cast<double>(f) * 1000.0 / fps,
                   view(texture, pan_x, pan_y, turn, FRAME_WIDTH, FRAME_HEIGHT)});
  }
  return out;
}

}  // namespace skyvane::test
