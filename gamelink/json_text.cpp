// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamelink/json_text.h"

#include <cstdint>

namespace skyvane {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

void append_u_escape(std::string& out, unsigned unit) {
  static constexpr char HEX[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out += HEX[(unit >> shift) & 0xF];
  }
}

void append_char(std::string& out, char32_t c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  if (c >= 0x20 && c < 0x7F) {
    out += static_cast<char>(c);
  } else if (c <= 0xFFFF) {
    append_u_escape(out, c);
  } else {
    const char32_t v = c - 0x10000;
    append_u_escape(out, 0xD800 + (v >> 10));
    append_u_escape(out, 0xDC00 + (v & 0x3FF));
  }
}

// Decodes one character at the front of `in` and removes what it used. An ill-formed
// start gives U+FFFD and uses the bytes up to the first one that cannot continue it.
char32_t next_char(std::string_view& in) {
  const auto lead = static_cast<std::uint8_t>(in.front());
  in.remove_prefix(1);
  if (lead < 0x80) {
    return lead;
  }
  int more = 0;
  char32_t c = 0;
  // The allowed range of the second byte rules out overlong forms, surrogates and
  // values above U+10FFFF (well-formed UTF-8 as Unicode defines it).
  std::uint8_t lo = 0x80;
  std::uint8_t hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    c = lead & 0x0F;
    lo = lead == 0xE0 ? 0xA0 : 0x80;
    hi = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    c = lead & 0x07;
    lo = lead == 0xF0 ? 0x90 : 0x80;
    hi = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return REPLACEMENT;
  }
  for (; more > 0; --more) {
    if (in.empty()) {
      return REPLACEMENT;
    }
    const auto b = static_cast<std::uint8_t>(in.front());
    if (b < lo || b > hi) {
      return REPLACEMENT;
    }
    in.remove_prefix(1);
    c = (c << 6) | (b & 0x3F);
    lo = 0x80;
    hi = 0xBF;
  }
  return c;
}

}  // namespace

std::string json_ascii_string(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  while (!utf8.empty()) {
    append_char(out, next_char(utf8));
  }
  out += '"';
  return out;
}

}  // namespace skyvane
