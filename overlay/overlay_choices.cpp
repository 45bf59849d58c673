// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_choices.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <optional>

namespace skyvane {
namespace {

// Percent-decoding and '+' as a space, as URLSearchParams reads a value.
std::string decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() &&
               std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      // The two digits are checked above, so stoi cannot throw. In "a%2Cb" it reads "2C" and
      // appends a comma; a '%' without two hex digits after it stays as it is.
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// The first value of `name`, as URLSearchParams.get gives it.
std::optional<std::string> parameter(std::string_view query, std::string_view name) {
  // Names are decoded before they are compared, and nullopt means that no pair has the name.
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const std::size_t eq = pair.find('=');
    if (decoded(pair.substr(0, eq)) == name) {
      // A name without '=' counts as present with an empty value, so a bare "show" differs from no
      // show= at all.
      return eq == std::string_view::npos ? std::string() : decoded(pair.substr(eq + 1));
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

// parseFloat's reading: a leading number, anything after it ignored.
double number(std::string_view query, std::string_view name, double fallback, double low,
              double high) {
  const auto text = parameter(query, name);
  if (!text) return fallback;
  const char* begin = text->c_str();
  while (*begin == ' ' || *begin == '\t' || *begin == '\n') ++begin;
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  // No leading number, or one that is not finite, takes the fallback, while a finite one out of
  // range is clamped: "mode=abc" gives 2, "mode=9" gives 4.
  if (end == begin || !std::isfinite(v)) return fallback;
  return std::clamp(v, low, high);
}

std::string trimmed(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::array<bool, OVERLAY_ELEMENT_COUNT> overlay_default_elements(std::string_view path) {
  using E = OverlayElement;
  std::array<bool, OVERLAY_ELEMENT_COUNT> shown{};
  const auto on = [&](std::initializer_list<E> list) {
    for (E e : list) shown[static_cast<std::size_t>(e)] = true;
  };
  if (path == "/sticks") {
    on({E::sticks, E::throttle});
  } else if (path == "/speed") {
    on({E::speed, E::altitude, E::battery});
  } else if (path == "/laps") {
    on({E::laps});
  } else {
    // Any other path gets this set. Cells, flight time and top speed are in no default and appear
    // only when show= names them.
    on({E::sticks, E::throttle, E::speed, E::altitude, E::battery, E::laps});
  }
  return shown;
}

OverlayChoices overlay_choices(std::string_view path, std::string_view query) {
  OverlayChoices c;
  // show= replaces the path's defaults rather than adding to them, so an empty value or only
  // unknown words leave nothing shown.
  if (const auto show = parameter(query, "show")) {
    std::string_view rest = *show;
    while (true) {
      const std::size_t comma = rest.find(',');
      const std::string word = trimmed(rest.substr(0, comma));
      const auto* it = std::find(OVERLAY_ELEMENT_WORDS.begin(), OVERLAY_ELEMENT_WORDS.end(), word);
      // The word's index is used as the element's value, so OVERLAY_ELEMENT_WORDS and
      // OverlayElement must keep the same order.
      if (it != OVERLAY_ELEMENT_WORDS.end()) c.shown[it - OVERLAY_ELEMENT_WORDS.begin()] = true;
      // Tested after the word is handled, so the last word, which no comma follows, still counts.
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  } else {
    c.shown = overlay_default_elements(path);
  }
  // The clamp comes before the rounding, so the result stays within 1 to 4; "mode=2.6" gives 3.
  c.mode = static_cast<int>(std::lround(number(query, "mode", 2, 1, 4)));
  c.trail_s = number(query, "trail", 0.5, 0, 5);
  c.scale = number(query, "scale", 1, 0.1, 10);
  const auto units = parameter(query, "units");
  // An absent parameter compares unequal to each word, which leaves the default units in place.
  if (units == "mph") c.units = OverlayUnits::mph;
  if (units == "mps") c.units = OverlayUnits::mps;
  if (parameter(query, "panel") == "solid") c.panel = OverlayPanel::solid;
  return c;
}

}  // namespace skyvane
