// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/float_box.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "recording/number_text.h"

namespace skyvane::sim {
namespace {

// Finds the range of floats that print the same as a given one. Floats map to integer keys in
// numeric order, so float_box can search over integers, once downwards and once upwards, comparing
// printed texts. A Printer returns a view into its own buffer, which its next call overwrites.
class Printer {
 public:
  explicit Printer(int decimals) : decimals_(decimals) {}
  std::string_view operator()(float f) {
    char* end = write_fixed(buf_, buf_ + sizeof buf_, static_cast<double>(f), decimals_);
    return {buf_, static_cast<std::size_t>(end - buf_)};
  }

 private:
  int decimals_;
  char buf_[NUMBER_TEXT_MAX_CHARS];
};

}  // namespace

// Flipping all bits of a negative reverses its magnitude order, and setting the top bit puts
// positives above: -0 gives 0x7FFFFFFF, +0 gives 0x80000000.
std::uint32_t float_key(float f) {
  const auto u = std::bit_cast<std::uint32_t>(f);
  return (u & 0x80000000U) != 0 ? ~u : (u | 0x80000000U);
}

float float_from_key(std::uint32_t k) {
  return std::bit_cast<float>((k & 0x80000000U) != 0 ? (k & 0x7FFFFFFFU) : ~k);
}

std::string cell_text(double value, int decimals) { return fixed_text(value, decimals); }

FloatBox float_box(float value, int decimals) {
  if (!std::isfinite(value)) {
    return {value, value, value};
  }
  Printer print_a(decimals);
  // A second buffer is needed because `text` still points into the first.
  Printer print_b(decimals);
  const std::string_view text = print_a(value);
  auto same = [&](std::int64_t k) {
    return print_b(float_from_key(static_cast<std::uint32_t>(k))) == text;
  };
  // Printing is monotone in the value, so the floats that print `text` are one run
  // of keys around the value's: find each end by galloping, then bisection.
  const std::int64_t first = float_key(std::numeric_limits<float>::lowest());
  const std::int64_t last = float_key(std::numeric_limits<float>::max());
  auto run_end = [&](std::int64_t dir) {
    std::int64_t good = float_key(value);
    std::int64_t bad = 0;
    // Probes lie 1, 3, 7 keys from the value; 64-bit keys keep the sum from wrapping before the
    // clamp.
    for (std::int64_t step = 1;; step *= 2) {
      const std::int64_t probe = std::clamp(good + dir * step, first, last);
      if (probe == good) return good;  // at the end of the finite floats
      if (!same(probe)) {
        bad = probe;
        break;
      }
      good = probe;
    }
    // `good` prints as `text` and `bad` does not, so once they are neighbours `good` is the end.
    while (std::abs(bad - good) > 1) {
      const std::int64_t mid = good + (bad - good) / 2;
      (same(mid) ? good : bad) = mid;
    }
    return good;
  };
  return {float_from_key(static_cast<std::uint32_t>(run_end(-1))), value,
          float_from_key(static_cast<std::uint32_t>(run_end(+1)))};
}

}  // namespace skyvane::sim
