// SPDX-License-Identifier: GPL-3.0-or-later
// Number texts for any double, any number of decimals and any width, against the exact
// decimal expansion of the double and against std::to_chars, byte for byte.
//
// Input: 8 bytes of the double, one byte of decimals, two bytes of width for the text
// as a string, four bytes of width and two bytes of room for the text in a buffer.

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/fuzz_check.h"
#include "recording/number_text.h"

namespace {

template <typename T>
T take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  const std::size_t n = std::min(sizeof(T), size);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using skyvane::fuzz::check;
  using skyvane::fuzz::expected_number;

  const double value = std::bit_cast<double>(take<std::uint64_t>(data, size));
  // Mostly the decimals the program uses (0 to 6), sometimes any at all: outside
  // 0..NUMBER_TEXT_MAX_DECIMALS the count is clamped.
  const auto decimals_byte = take<std::int8_t>(data, size);
  const int decimals = decimals_byte >= 0 ? decimals_byte % 7 : decimals_byte;
  const int clamped = std::clamp(decimals, 0, skyvane::NUMBER_TEXT_MAX_DECIMALS);
  const int text_width = take<std::int16_t>(data, size);
  const int buffer_width = take<std::int32_t>(data, size);
  const std::size_t room = take<std::uint16_t>(data, size) % 1024;

  // The writer's fast path against the library's fixed notation (which writes "-nan").
  std::array<char, skyvane::NUMBER_TEXT_MAX_CHARS> oracle;
  const auto oracle_end = std::to_chars(oracle.data(), oracle.data() + oracle.size(), value,
                                        std::chars_format::fixed, clamped)
                              .ptr;
  const std::string by_to_chars =
      std::isnan(value) ? "nan" : std::string(oracle.data(), oracle_end);
  const std::string unpadded = skyvane::fixed_text(value, decimals);
  check(unpadded == by_to_chars, "fixed_text against to_chars", unpadded + " != " + by_to_chars);

  const std::string text = skyvane::fixed_text(value, decimals, text_width);
  const std::string expected = expected_number(value, clamped, text_width);
  check(text == expected, "fixed_text", text + " != " + expected);

  // write_fixed into exactly `room` bytes on the heap, so that a write past the end
  // is caught: the whole text, or nullptr when it does not fit. The width may be huge;
  // the padded text is built only when it fits.
  const std::string bare = expected_number(value, clamped, 0);
  const std::size_t wanted_size =
      std::max(bare.size(), static_cast<std::size_t>(std::max(buffer_width, 0)));
  const auto buffer = std::make_unique<char[]>(room);
  char* const end =
      skyvane::write_fixed(buffer.get(), buffer.get() + room, value, decimals, buffer_width);
  if (wanted_size <= room) {
    const std::string wanted = expected_number(value, clamped, buffer_width);
    check(end == buffer.get() + wanted.size(), "write_fixed end", wanted);
    check(std::string_view(buffer.get(), wanted.size()) == wanted, "write_fixed text", wanted);
  } else {
    check(end == nullptr, "write_fixed did not refuse a text that does not fit", bare);
  }
  return 0;
}
