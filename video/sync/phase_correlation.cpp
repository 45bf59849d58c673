// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/sync/phase_correlation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace skyvane::video {
namespace {

// The peak's width in pixels (the Gaussian's sigma): wide enough that the three
// middle values of the blob describe it, narrow enough that two moving layers
// (the ground and a gate close by) still give two peaks rather than one smear.
constexpr double PEAK_SIGMA_PX = 1.0;

// A frequency whose cross power is this far below the strongest carries no phase
// worth trusting (a flat or black window has none at all).
constexpr float FLAT_POWER = 1e-9F;

double hann(std::size_t i, std::size_t n) {
  return 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) /
                              static_cast<double>(n));
}

// The signed frequency of index i of n: 0, 1, ..., n/2, -(n/2 - 1), ..., -1.
double signed_frequency(std::size_t i, std::size_t n) {
  return i <= n / 2 ? static_cast<double>(i) : static_cast<double>(i) - static_cast<double>(n);
}

// Where between its neighbours a peak's centre lies, -0.5..0.5, from the logarithms
// of the three values (exact for a Gaussian); a parabola on the values themselves
// when one is not positive.
double refine(double before, double peak, double after) {
  if (before > 0 && after > 0 && peak > 0) {
    const double a = std::log(before);
    const double b = std::log(peak);
    const double c = std::log(after);
    const double bend = a - 2 * b + c;
    if (bend < 0) return std::clamp(0.5 * (a - c) / bend, -0.5, 0.5);
  }
  const double bend = before - 2 * peak + after;
  if (bend < 0) return std::clamp(0.5 * (before - after) / bend, -0.5, 0.5);
  return 0;
}

}  // namespace

PhaseCorrelator::PhaseCorrelator(std::size_t width, std::size_t height)
    : fft_(width, height), taper_(width * height), weight_(width * height), work_(width * height) {
  const double sw = 2.0 * std::numbers::pi * std::numbers::pi * PEAK_SIGMA_PX * PEAK_SIGMA_PX;
  for (std::size_t y = 0; y < height; ++y) {
    const double fy = signed_frequency(y, height) / static_cast<double>(height);
    for (std::size_t x = 0; x < width; ++x) {
      const double fx = signed_frequency(x, width) / static_cast<double>(width);
      taper_[y * width + x] = static_cast<float>(hann(x, width) * hann(y, height));
      const double g = std::exp(-sw * (fx * fx + fy * fy));
      weight_[y * width + x] = static_cast<float>(g);
      weight_sum_ += g;
    }
  }
}

Spectrum PhaseCorrelator::spectrum(const GreyImage& image, int left, int top) {
  const std::size_t w = width();
  const std::size_t h = height();
  Spectrum out(w * h);
  double sum = 0;
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* row =
        image.bytes.data() +
        (static_cast<std::size_t>(top) + y) * static_cast<std::size_t>(image.width) +
        static_cast<std::size_t>(left);
    for (std::size_t x = 0; x < w; ++x) sum += row[x];
  }
  // Without the mean, the taper's own spectrum would stand at shift 0 in every pair.
  const auto mean = static_cast<float>(sum / static_cast<double>(w * h));
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* row =
        image.bytes.data() +
        (static_cast<std::size_t>(top) + y) * static_cast<std::size_t>(image.width) +
        static_cast<std::size_t>(left);
    for (std::size_t x = 0; x < w; ++x) {
      out[y * w + x] = Complex((static_cast<float>(row[x]) - mean) * taper_[y * w + x], 0.0F);
    }
  }
  fft_.transform(out, false);
  return out;
}

Shift PhaseCorrelator::shift(const Spectrum& from, const Spectrum& to) {
  const std::size_t w = width();
  const std::size_t h = height();
  const std::size_t n = w * h;
  float strongest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // conj(from) * to: a picture that moved by +d gives the peak at +d.
    const float re = from[i].real() * to[i].real() + from[i].imag() * to[i].imag();
    const float im = from[i].real() * to[i].imag() - from[i].imag() * to[i].real();
    work_[i] = Complex(re, im);
    strongest = std::max(strongest, std::abs(re) + std::abs(im));
  }
  const float floor = strongest * FLAT_POWER;
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    const float power = std::abs(work_[i]);
    if (strongest > 0 && power > floor) {
      work_[i] *= weight_[i] / power;
      any = true;
    } else {
      work_[i] = Complex(0.0F, 0.0F);
    }
  }
  if (!any) return {};
  fft_.transform(work_, true);

  std::size_t best = 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (work_[i].real() > work_[best].real()) best = i;
  }
  const std::size_t bx = best % w;
  const std::size_t by = best / w;
  auto value = [&](std::size_t x, std::size_t y) {
    return static_cast<double>(work_[(y % h) * w + (x % w)].real()) / weight_sum_;
  };
  const double peak = value(bx, by);
  const double fx = refine(value(bx + w - 1, by), peak, value(bx + 1, by));
  const double fy = refine(value(bx, by + h - 1), peak, value(bx, by + 1));
  Shift s;
  s.dx = signed_frequency(bx, w) + fx;
  s.dy = signed_frequency(by, h) + fy;
  s.quality = std::clamp(peak, 0.0, 1.0);
  return s;
}

}  // namespace skyvane::video
