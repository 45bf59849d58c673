// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/json_number.h"

#include <array>
#include <charconv>
#include <cmath>

namespace skyvane {

// Writes a double as JSON text; both json_number forms lead here, except for an empty optional,
// which is "null" at once.
void append_json_number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  std::array<char, 32> buffer;
  // The shortest form of a double takes at most 24 characters, so 32 always suffice.
  const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), r.ptr);
}

std::string json_number(double value) {
  std::string out;
  append_json_number(out, value);
  return out;
}

std::string json_number(const std::optional<double>& value) {
  return value ? json_number(*value) : "null";
}

}  // namespace skyvane
