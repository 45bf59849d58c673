// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far the picture inside one window moved between two frames, by phase
// correlation: the normalised cross-power spectrum of the two windows transformed
// back peaks at the shift. The spectrum is weighted by a Gaussian before it goes back,
// so the peak comes out as a Gaussian blob of about a pixel: a parabola through the
// logarithms of its three middle values then finds its centre to a small fraction of a
// pixel, and the noise of the highest frequencies is left out.
//
// Windows go in pairs: two real windows share one complex transform each way (one as
// the real part, one as the imaginary), which halves the cost of a frame.
//
// Not thread-safe: a PhaseCorrelator keeps its buffers; one per thread.

#include <cstddef>
#include <utility>
#include <vector>

#include "video/sync/fft.h"
#include "video/sync/grey_image.h"

namespace skyvane::video {

struct Shift {
  double dx = 0;  // px, + to the right: where the picture went from one frame to the next
  double dy = 0;  // px, + downwards
  // The peak's height, 1 for two copies of one picture a whole number of pixels
  // apart, near 0 for unrelated pictures, a black frame or a cut.
  double quality = 0;
};

// A window's spectrum, made once per frame and compared with both its neighbours.
using Spectrum = std::vector<Complex>;

class PhaseCorrelator {
 public:
  // Windows of width x height, each a power of two of at least 8.
  PhaseCorrelator(std::size_t width, std::size_t height);

  std::size_t width() const noexcept { return fft_.width(); }
  std::size_t height() const noexcept { return fft_.height(); }

  // The spectra of two windows of `image`, their top left corners at (left_a, top)
  // and (left_b, top); both must lie inside.
  std::pair<Spectrum, Spectrum> spectra(const GreyImage& image, int left_a, int left_b, int top);
  // The shifts of window a and of window b from one frame to the next. Each is inside
  // |dx| <= width / 2 and |dy| <= height / 2: a larger move shows as its wrapped image.
  std::pair<Shift, Shift> shifts(const Spectrum& from_a, const Spectrum& to_a,
                                 const Spectrum& from_b, const Spectrum& to_b);

 private:
  Fft2d fft_;
  std::vector<float> taper_;   // the Hann window, width * height
  std::vector<float> weight_;  // the Gaussian over the frequencies, width * height
  double weight_sum_ = 0;
  std::vector<Complex> work_;

  std::size_t mirror(std::size_t i) const noexcept;  // the index of the frequency -k
  void normalise(const Spectrum& from, const Spectrum& to, bool imaginary);
  Shift peak(bool imaginary) const;
};

}  // namespace skyvane::video
