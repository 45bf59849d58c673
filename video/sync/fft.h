// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A compact radix-2 FFT for the small power-of-two windows phase correlation takes
// (64x64, 128x64): a few hundred lines of a library would buy nothing at these sizes,
// and the sizes are fixed per video, so the twiddles and the bit-reversal order are
// worked out once. Not thread-safe: one Fft2d per thread (it keeps a column buffer).

#include <complex>
#include <cstddef>
#include <vector>

namespace skyvane::video {

using Complex = std::complex<float>;

bool is_power_of_two(std::size_t n) noexcept;

class Fft1d {
 public:
  explicit Fft1d(std::size_t n);  // n a power of two
  std::size_t size() const noexcept { return n_; }
  // In place over data[0] to data[n - 1]; inverse leaves out the 1/n.
  void transform(Complex* data, bool inverse) const;

 private:
  std::size_t n_;
  std::vector<std::size_t> reversed_;
  std::vector<Complex> twiddles_;  // e^{-2 pi i k / n}, k < n / 2
};

class Fft2d {
 public:
  Fft2d(std::size_t width, std::size_t height);
  std::size_t width() const noexcept { return rows_.size(); }
  std::size_t height() const noexcept { return columns_.size(); }
  // data holds height rows of width values; inverse leaves out the 1/(width height).
  void transform(std::vector<Complex>& data, bool inverse);

 private:
  Fft1d rows_;
  Fft1d columns_;
  std::vector<Complex> column_;
};

}  // namespace skyvane::video
