// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An independent reference for number texts: the exact binary value of a double,
// scaled and rounded half to even in big-integer arithmetic, written out digit by
// digit. Slow and simple on purpose; tests only.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace skyvane::test {

// Unsigned big integer, 32-bit limbs, least significant first.
class BigUint {
 public:
  explicit BigUint(std::uint64_t v) {
    limbs_.push_back(static_cast<std::uint32_t>(v));
    limbs_.push_back(static_cast<std::uint32_t>(v >> 32));
    trim();
  }

  void mul_small(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t p = std::uint64_t{limb} * m + carry;
      limb = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    trim();
  }

  void add_one() {
    for (auto& limb : limbs_) {
      if (++limb != 0) {
        return;
      }
    }
    limbs_.push_back(1);
  }

  bool bit(std::size_t i) const {
    const std::size_t word = i / 32;
    return word < limbs_.size() && ((limbs_[word] >> (i % 32)) & 1U) != 0;
  }

  // Whether any of the bits below position i is set.
  bool any_below(std::size_t i) const {
    const std::size_t words = std::min(i / 32, limbs_.size());
    for (std::size_t w = 0; w < words; ++w) {
      if (limbs_[w] != 0) {
        return true;
      }
    }
    for (std::size_t b = words * 32; b < i; ++b) {
      if (bit(b)) {
        return true;
      }
    }
    return false;
  }

  void shift_left(std::size_t bits) {
    limbs_.insert(limbs_.begin(), bits / 32, 0U);
    const unsigned rest = bits % 32;
    if (rest != 0) {
      std::uint32_t carry = 0;
      for (auto& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - rest);
        limb = (limb << rest) | carry;
        carry = next;
      }
      if (carry != 0) {
        limbs_.push_back(carry);
      }
    }
    trim();
  }

  void shift_right(std::size_t bits) {
    const std::size_t words = bits / 32;
    if (words >= limbs_.size()) {
      limbs_.assign(1, 0);
      return;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(words));
    const unsigned rest = bits % 32;
    if (rest != 0) {
      for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - rest) : 0;
        limbs_[i] = (limbs_[i] >> rest) | high;
      }
    }
    trim();
  }

  std::string decimal() const {
    constexpr std::uint32_t CHUNK = 1000000000;  // nine digits at a time
    std::vector<std::uint32_t> n = limbs_;
    std::string digits;
    while (true) {
      std::uint64_t rem = 0;
      for (std::size_t i = n.size(); i-- > 0;) {
        const std::uint64_t cur = (rem << 32) | n[i];
        n[i] = static_cast<std::uint32_t>(cur / CHUNK);
        rem = cur % CHUNK;
      }
      while (n.size() > 1 && n.back() == 0) {
        n.pop_back();
      }
      const bool last = n.size() == 1 && n[0] == 0;
      std::string part = std::to_string(rem);
      if (!last) {
        part.insert(0, 9 - part.size(), '0');
      }
      digits.insert(0, part);
      if (last) {
        return digits;
      }
    }
  }

 private:
  void trim() {
    while (limbs_.size() > 1 && limbs_.back() == 0) {
      limbs_.pop_back();
    }
  }
  std::vector<std::uint32_t> limbs_;
};

// The text of a finite double with `decimals` decimals: the nearest such value,
// a tie to the even last digit, "-" for every value with the sign bit set.
inline std::string exact_fixed(double x, int decimals) {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(x), &exponent);
  // |x| = mantissa * 2^exponent exactly, mantissa a whole number below 2^53.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;

  BigUint n(mantissa);
  for (int i = 0; i < decimals; ++i) {
    n.mul_small(10);
  }
  if (exponent >= 0) {
    n.shift_left(static_cast<std::size_t>(exponent));
  } else {
    const auto k = static_cast<std::size_t>(-exponent);
    const bool half = n.bit(k - 1);
    const bool above_half = n.any_below(k - 1);
    n.shift_right(k);
    if (half && (above_half || n.bit(0))) {
      n.add_one();
    }
  }

  std::string digits = n.decimal();
  if (digits.size() < static_cast<std::size_t>(decimals) + 1) {
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  }
  if (decimals > 0) {
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  }
  return std::signbit(x) ? "-" + digits : digits;
}

}  // namespace skyvane::test
