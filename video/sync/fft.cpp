// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/sync/fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace skyvane::video {
namespace {

// The plain product: std::complex's operator* checks for infinities and NaNs on every
// call (C's Annex G rules), which costs more than the butterfly itself.
Complex times(Complex a, Complex b) noexcept {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

}  // namespace

// n & (n - 1) clears the lowest set bit, which leaves 0 for a power of two: 8 & 7 is 0, 12 & 11 is
// 8. Zero would pass that test as well, hence n != 0.
bool is_power_of_two(std::size_t n) noexcept { return n != 0 && (n & (n - 1)) == 0; }

Fft1d::Fft1d(std::size_t n) : n_(n), reversed_(n), twiddles_(n / 2) {
  std::size_t bits = 0;
  while ((std::size_t{1} << bits) < n) ++bits;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t r = 0;
    // Bit b goes to its mirrored place: for n = 8, i = 3 (011) gives r = 6 (110).
    for (std::size_t b = 0; b < bits; ++b) r |= ((i >> b) & 1U) << (bits - 1 - b);
    reversed_[i] = r;
  }
  for (std::size_t k = 0; k < n / 2; ++k) {
    // In double, then rounded once: the float sum of many small angles would drift.
    const double angle = -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
    twiddles_[k] =
        Complex(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
  }
}

void Fft1d::transform(Complex* data, bool inverse) const {
  for (std::size_t i = 0; i < n_; ++i) {
    // Reversal undoes itself, so each pair turns up twice; without i < reversed_[i] the second
    // swap would cancel the first.
    if (i < reversed_[i]) std::swap(data[i], data[reversed_[i]]);
  }
  for (std::size_t half = 1; half < n_; half *= 2) {
    // The twiddles are for the full length, so a shorter stage strides through them: with n_ = 8
    // and half = 2, step is 2 and k = 0, 1 reads entries 0 and 2.
    const std::size_t step = n_ / (2 * half);
    for (std::size_t start = 0; start < n_; start += 2 * half) {
      for (std::size_t k = 0; k < half; ++k) {
        const Complex w = inverse ? std::conj(twiddles_[k * step]) : twiddles_[k * step];
        const Complex odd = times(w, data[start + k + half]);
        // Has to precede the next line, which overwrites data[start + k].
        data[start + k + half] = data[start + k] - odd;
        data[start + k] += odd;
      }
    }
  }
}

Fft2d::Fft2d(std::size_t width, std::size_t height)
    : rows_(width), columns_(height), column_(height) {}

// data must hold at least w * h values. Columns are not contiguous in it, so each is copied to
// column_, transformed and written back.
void Fft2d::transform(std::vector<Complex>& data, bool inverse) {
  const std::size_t w = rows_.size();
  const std::size_t h = columns_.size();
  for (std::size_t y = 0; y < h; ++y) rows_.transform(data.data() + y * w, inverse);
  for (std::size_t x = 0; x < w; ++x) {
    for (std::size_t y = 0; y < h; ++y) column_[y] = data[y * w + x];
    columns_.transform(column_.data(), inverse);
    for (std::size_t y = 0; y < h; ++y) data[y * w + x] = column_[y];
  }
}

}  // namespace skyvane::video
