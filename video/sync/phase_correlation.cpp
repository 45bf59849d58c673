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

std::size_t PhaseCorrelator::mirror(std::size_t i) const noexcept {
  const std::size_t w = width();
  const std::size_t h = height();
  const std::size_t x = i % w;
  const std::size_t y = i / w;
  return ((h - y) % h) * w + (w - x) % w;
}

std::pair<Spectrum, Spectrum> PhaseCorrelator::spectra(const GreyImage& image, int left_a,
                                                       int left_b, int top) {
  const std::size_t w = width();
  const std::size_t h = height();
  const auto stride = static_cast<std::size_t>(image.width);
  auto row = [&](int left, std::size_t y) {
    return image.bytes.data() + (static_cast<std::size_t>(top) + y) * stride +
           static_cast<std::size_t>(left);
  };
  double sum_a = 0;
  double sum_b = 0;
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* a = row(left_a, y);
    const std::uint8_t* b = row(left_b, y);
    for (std::size_t x = 0; x < w; ++x) {
      sum_a += a[x];
      sum_b += b[x];
    }
  }
  // Without the mean, the taper's own spectrum would stand at shift 0 in every pair.
  const auto mean_a = static_cast<float>(sum_a / static_cast<double>(w * h));
  const auto mean_b = static_cast<float>(sum_b / static_cast<double>(w * h));
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* a = row(left_a, y);
    const std::uint8_t* b = row(left_b, y);
    for (std::size_t x = 0; x < w; ++x) {
      const float t = taper_[y * w + x];
      work_[y * w + x] =
          Complex((static_cast<float>(a[x]) - mean_a) * t, (static_cast<float>(b[x]) - mean_b) * t);
    }
  }
  fft_.transform(work_, false);
  // Z = A + iB with A and B the spectra of real windows: A(k) = (Z(k) + Z*(-k)) / 2,
  // B(k) = (Z(k) - Z*(-k)) / 2i.
  std::pair<Spectrum, Spectrum> out{Spectrum(w * h), Spectrum(w * h)};
  for (std::size_t i = 0; i < w * h; ++i) {
    const Complex z = work_[i];
    const Complex m = std::conj(work_[mirror(i)]);
    const Complex sum = z + m;
    const Complex diff = z - m;
    out.first[i] = Complex(0.5F * sum.real(), 0.5F * sum.imag());
    out.second[i] = Complex(0.5F * diff.imag(), -0.5F * diff.real());
  }
  return out;
}

void PhaseCorrelator::normalise(const Spectrum& from, const Spectrum& to, bool imaginary) {
  const std::size_t n = width() * height();
  float strongest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float re = from[i].real() * to[i].real() + from[i].imag() * to[i].imag();
    const float im = from[i].real() * to[i].imag() - from[i].imag() * to[i].real();
    strongest = std::max(strongest, std::abs(re) + std::abs(im));
  }
  const float floor = strongest * FLAT_POWER;
  for (std::size_t i = 0; i < n; ++i) {
    // conj(from) * to: a picture that moved by +d gives the peak at +d.
    const float re = from[i].real() * to[i].real() + from[i].imag() * to[i].imag();
    const float im = from[i].real() * to[i].imag() - from[i].imag() * to[i].real();
    const float power = std::sqrt(re * re + im * im);
    if (strongest <= 0 || power <= floor) continue;
    const float g = weight_[i] / power;
    // The cross power of real windows is Hermitian, so its transform back is real: a
    // second one rides along as the imaginary part, i times its own.
    if (imaginary) {
      work_[i] += Complex(-g * im, g * re);
    } else {
      work_[i] += Complex(g * re, g * im);
    }
  }
}

Shift PhaseCorrelator::peak(bool imaginary) const {
  const std::size_t w = width();
  const std::size_t h = height();
  auto value = [&](std::size_t x, std::size_t y) {
    const Complex c = work_[(y % h) * w + (x % w)];
    return static_cast<double>(imaginary ? c.imag() : c.real()) / weight_sum_;
  };
  std::size_t bx = 0;
  std::size_t by = 0;
  double best = value(0, 0);
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      const double v = value(x, y);
      if (v > best) {
        best = v;
        bx = x;
        by = y;
      }
    }
  }
  if (best <= 0) return {};
  const double fx = refine(value(bx + w - 1, by), best, value(bx + 1, by));
  const double fy = refine(value(bx, by + h - 1), best, value(bx, by + 1));
  Shift s;
  s.dx = signed_frequency(bx, w) + fx;
  s.dy = signed_frequency(by, h) + fy;
  s.quality = std::clamp(best, 0.0, 1.0);
  return s;
}

std::pair<Shift, Shift> PhaseCorrelator::shifts(const Spectrum& from_a, const Spectrum& to_a,
                                                const Spectrum& from_b, const Spectrum& to_b) {
  std::fill(work_.begin(), work_.end(), Complex(0.0F, 0.0F));
  normalise(from_a, to_a, false);
  normalise(from_b, to_b, true);
  fft_.transform(work_, true);
  return {peak(false), peak(true)};
}

}  // namespace skyvane::video
