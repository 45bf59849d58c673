// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/plain_number.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace skyvane::loadtest {

// Works on the bits of the double: sign, exponent and mantissa are split out, the value times
// 10^decimals is formed as a 64-bit integer, and its digits are written from that. A value too
// large for this is printed by snprintf instead. The integer path writes no terminating zero, so
// the returned end is what bounds the text.
char* plain_fixed(char* out, double value, int decimals) noexcept {
  if (decimals < 0) {
    decimals = 0;
  }
  if (decimals > PLAIN_MAX_DECIMALS) {
    decimals = PLAIN_MAX_DECIMALS;
  }
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & 0xFFFFFFFFFFFFF;
  if (exponent == 0x7FF) {
    const std::string_view text = mantissa != 0 ? "nan" : negative ? "-inf" : "inf";
    return std::copy(text.begin(), text.end(), out);
  }
  if (exponent == 0) {
    exponent = 1;  // subnormal
  } else {
    mantissa |= std::uint64_t{1} << 52;
  }
  // 1075 is the exponent bias 1023 plus the 52 fraction bits: 1.0 has exponent 1023 and becomes
  // 2^52 * 2^-52.
  exponent -= 1075;  // value = mantissa * 2^exponent

  std::uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) {
    scale *= 10;
  }
  // The value times 10^decimals as a whole number, rounded half to even on the bits
  // the shift drops; anything that needs more than 64 bits goes to the C library.
  std::uint64_t scaled = 0;
  if (exponent >= 0) {
    // The mantissa is below 2^53, so a shift of up to 10 cannot overflow; dividing the limit by
    // scale tests the product without computing it.
    if (exponent > 10 || (mantissa << exponent) > UINT64_MAX / scale) {
      return out + std::snprintf(out, 330, "%.*f", decimals, value);
    }
    scaled = (mantissa << exponent) * scale;
  } else if (exponent > -128) {
    // Below 2^53 times at most 10^9 needs more than 64 bits but well under 128. Exponents of -128
    // and lower skip this branch, as the shift would be too wide, and leave scaled at 0.
    __extension__ typedef unsigned __int128 wide;
    const wide product = static_cast<wide>(mantissa) * scale;
    const int shift = -exponent;
    const wide dropped = product & ((static_cast<wide>(1) << shift) - 1);
    const wide half = static_cast<wide>(1) << (shift - 1);
    wide kept = product >> shift;
    // 0.125 with 2 decimals is 12.5, a tie with 12 even, so 0.12; 0.375 is 37.5, so 38 and 0.38.
    if (dropped > half || (dropped == half && (kept & 1) != 0)) {
      kept += 1;
    }
    if ((kept >> 64) != 0) {
      return out + std::snprintf(out, 330, "%.*f", decimals, value);
    }
    scaled = static_cast<std::uint64_t>(kept);
  }

  if (negative) {
    *out++ = '-';
  }
  std::uint64_t whole = scaled / scale;
  std::uint64_t part = scaled % scale;
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  while (n > 0) {
    *out++ = digits[--n];
  }
  if (decimals > 0) {
    *out++ = '.';
    // Filled from the right so that leading zeros stay: part 5 with 2 decimals gives "05".
    for (int i = decimals - 1; i >= 0; --i) {
      out[i] = static_cast<char>('0' + part % 10);
      part /= 10;
    }
    out += decimals;
  }
  return out;
}

}  // namespace skyvane::loadtest
