// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/gate.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "analysis/quoted_excerpt.h"

namespace skyvane {
namespace {

// Turns a gate given as text into four numbers and checks that they make a usable gate. parse_gate
// cuts the text at commas, stops at the first fault, and leaves the checks on the gate as a whole
// to gate_problem. A fault comes back as a value whose message quotes the full text.
constexpr std::string_view EXPECTED = "expected four numbers X1,Z1,X2,Z2";

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string in_quotes(std::string_view s) { return quoted_excerpt(s); }

GateError bad(std::string_view text, std::string_view what) {
  std::string message = in_quotes(text);
  message += ": ";
  message += what;
  return {GateError::Kind::BadText, message};
}

}  // namespace

std::string gate_problem(const Gate& gate) {
  for (double v : {gate.x1, gate.z1, gate.x2, gate.z2}) {
    if (!std::isfinite(v)) return "a number is not finite";
  }
  // The gate's direction, and so which way counts as through, needs two points.
  if (gate.x1 == gate.x2 && gate.z1 == gate.z2) return "the two end points are the same";
  // The crossing test works with the gate's length squared: a gate whose length
  // overflows could never be crossed.
  const double dx = gate.x2 - gate.x1;
  const double dz = gate.z2 - gate.z1;
  // Finite ends are not enough: with x1 = 0 and x2 = 1e200, dx * dx is already infinite.
  if (!std::isfinite(dx * dx + dz * dz)) return "the gate is too long: its length overflows";
  return {};
}

std::variant<Gate, GateError> parse_gate(std::string_view text) {
  std::array<double, 4> v{};
  std::size_t count = 0;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view field = trimmed(rest.substr(0, comma));
    // Tested before the field is read, so a fifth field cannot be stored past the end of v.
    if (count == v.size()) return bad(text, EXPECTED);
    if (field.empty()) return bad(text, EXPECTED);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops at the first character it cannot use, so "12abc" leaves ptr short of the
    // field's end.
    if (ptr != field.data() + field.size() || ec == std::errc::invalid_argument) {
      return bad(text, in_quotes(field) + " is not a number; " + std::string(EXPECTED));
    }
    if (ec == std::errc::result_out_of_range) {
      return bad(text, in_quotes(field) + " is out of range");
    }
    // from_chars also reads "inf" and "nan" without an error, so they are turned away here.
    if (!std::isfinite(value)) {
      return bad(text, in_quotes(field) + " is not a finite number");
    }
    v[count++] = value;
    // Must come before remove_prefix: npos + 1 wraps to 0, and the last field would be read again.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (count != v.size()) return bad(text, EXPECTED);
  const Gate gate{v[0], v[1], v[2], v[3]};
  if (auto problem = gate_problem(gate); !problem.empty()) return bad(text, problem);
  return gate;
}

}  // namespace skyvane
