// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

namespace skyvane {
namespace {

// GCC and Clang on every target we build for (Linux and MinGW-w64) have a 128-bit
// integer; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 Uint128;

constexpr std::array<std::uint64_t, NUMBER_TEXT_MAX_DECIMALS + 1> POW10 = [] {
  std::array<std::uint64_t, NUMBER_TEXT_MAX_DECIMALS + 1> p{};
  std::uint64_t v = 1;
  for (auto& x : p) {
    x = v;
    v *= 10;
  }
  return p;
}();

constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes `v` in decimal so that it ends just before `end`; returns its first character.
char* integer_backward(char* end, std::uint64_t v) noexcept {
  while (v >= 100) {
    const std::uint64_t q = v / 100;
    end -= 2;
    std::memcpy(end, DIGIT_PAIRS + 2 * (v - q * 100), 2);
    v = q;
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, DIGIT_PAIRS + 2 * v, 2);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

// Room for the fast path's longest text: sign, 20 integer digits, point, decimals.
constexpr std::size_t FAST_MAX_CHARS = 1 + 20 + 1 + NUMBER_TEXT_MAX_DECIMALS;
// The text ends at FAST_MAX_CHARS and is followed by as many spare bytes, so that
// FAST_MAX_CHARS bytes can always be copied from its first character: a copy of fixed
// size is a few moves, one of the text's own length a call.
struct FastBuffer {
  std::array<char, 2 * FAST_MAX_CHARS> bytes;
  char* end() noexcept { return bytes.data() + FAST_MAX_CHARS; }
};

// The text of a finite double with D decimals, written backwards into `text`; returns
// its first character, or nullptr when the value is too large for 64-bit integers
// (the caller then asks to_chars). The double is mantissa * 2^exponent exactly, so
// mantissa * 10^D is an exact integer of at most 110 bits and the value scaled by 10^D
// is that integer shifted right: the bits shifted out are the exact remainder, which
// rounds half to even without any decimal expansion.
template <int D>
char* fast_fixed(FastBuffer& text, std::uint64_t bits) noexcept {
  constexpr std::uint64_t SCALE = POW10[D];
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;  // subnormal: no hidden bit
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  std::uint64_t integer = 0;
  std::uint64_t fraction = 0;
  if (exponent >= 0) {
    if (exponent > 10) {
      return nullptr;  // 2^63 or more
    }
    integer = mantissa << exponent;
  } else {
    const int shift = -exponent;
    std::uint64_t scaled = 0;
    // mantissa * 10^D < 2^110, so from a shift of 111 on it is below one half: zero.
    if (shift < 128) {
      const Uint128 product = Uint128{mantissa} * SCALE;
      const Uint128 half = Uint128{1} << (shift - 1);
      const Uint128 rest = product & ((half << 1) - 1);
      Uint128 rounded = product >> shift;
      if (rest > half || (rest == half && (rounded & 1) != 0)) {
        ++rounded;
      }
      if ((rounded >> 64) != 0) {
        return nullptr;
      }
      scaled = static_cast<std::uint64_t>(rounded);
    }
    integer = scaled / SCALE;
    fraction = scaled % SCALE;
  }
  char* first = text.end();
  if constexpr (D > 0) {
    for (int i = 0; i < D / 2; ++i) {
      const std::uint64_t q = fraction / 100;
      first -= 2;
      std::memcpy(first, DIGIT_PAIRS + 2 * (fraction - q * 100), 2);
      fraction = q;
    }
    if constexpr (D % 2 != 0) {
      *--first = static_cast<char>('0' + fraction);
    }
    *--first = '.';
  }
  first = integer_backward(first, integer);
  if ((bits >> 63) != 0) {
    *--first = '-';  // also for -0 and a negative that rounds to zero, as to_chars does
  }
  return first;
}

using FastFixed = char* (*)(FastBuffer&, std::uint64_t) noexcept;

template <std::size_t... D>
constexpr std::array<FastFixed, sizeof...(D)> fast_table(std::index_sequence<D...>) {
  return {&fast_fixed<static_cast<int>(D)>...};
}
constexpr auto FAST_FIXED = fast_table(std::make_index_sequence<NUMBER_TEXT_MAX_DECIMALS + 1>{});

// Copies `text` right-aligned in `width` into [first, last), or returns nullptr.
char* place(char* first, char* last, const char* text, std::size_t length, int width) noexcept {
  const std::size_t padding = width > 0 && static_cast<std::size_t>(width) > length
                                  ? static_cast<std::size_t>(width) - length
                                  : 0;
  if (static_cast<std::size_t>(last - first) < padding + length) {
    return nullptr;
  }
  std::memset(first, ' ', padding);
  std::memcpy(first + padding, text, length);
  return first + padding + length;
}

}  // namespace

char* write_fixed(char* first, char* last, double value, int decimals, int width) noexcept {
  decimals = std::clamp(decimals, 0, NUMBER_TEXT_MAX_DECIMALS);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  if ((bits & 0x7FF0000000000000) == 0x7FF0000000000000) {
    // to_chars would write "-nan" for a NaN with its sign bit set (inf - inf on x86).
    if ((bits & 0x000FFFFFFFFFFFFF) != 0) {
      return place(first, last, "nan", 3, width);
    }
    return (bits >> 63) != 0 ? place(first, last, "-inf", 4, width)
                             : place(first, last, "inf", 3, width);
  }
  FastBuffer fast;
  if (const char* text = FAST_FIXED[static_cast<std::size_t>(decimals)](fast, bits)) {
    const auto length = static_cast<std::size_t>(fast.end() - text);
    if (width <= 0 && static_cast<std::size_t>(last - first) >= FAST_MAX_CHARS) {
      std::memcpy(first, text, FAST_MAX_CHARS);  // what follows the text is scratch
      return first + length;
    }
    return place(first, last, text, length, width);
  }
  std::array<char, NUMBER_TEXT_MAX_CHARS> text;
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::fixed, decimals);
  if (result.ec != std::errc{}) {
    return nullptr;
  }
  return place(first, last, text.data(), static_cast<std::size_t>(result.ptr - text.data()), width);
}

std::string fixed_text(double value, int decimals, int width) {
  std::array<char, NUMBER_TEXT_MAX_CHARS + 64> buffer;
  const int w = std::clamp(width, 0, 64);
  char* end = write_fixed(buffer.data(), buffer.data() + buffer.size(), value, decimals, w);
  std::string text(buffer.data(), end != nullptr ? end : buffer.data());
  // The buffer has 64 characters to spare, so wider padding is finished here: at width 100, "3.50"
  // arrives 64 long and gets 36 more spaces.
  if (width > w && static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

}  // namespace skyvane
