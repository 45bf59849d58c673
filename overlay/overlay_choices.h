// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The choices a page's address makes (its path and URL parameters), read the way the
// page's script reads them, so an overlay video takes the same words as OBS's URL.

#include <array>
#include <string>
#include <string_view>

namespace skyvane {

// The overlay's elements, in the order the page lays them out.
enum class OverlayElement {
  sticks,
  throttle,
  speed,
  altitude,
  battery,
  cells,
  flight_time,
  top_speed,
  laps,
};
inline constexpr std::size_t OVERLAY_ELEMENT_COUNT = 9;

// Each element's word in show=, in the order of OverlayElement.
inline constexpr std::array<std::string_view, OVERLAY_ELEMENT_COUNT> OVERLAY_ELEMENT_WORDS = {
    "sticks", "throttle",    "speed",     "altitude", "battery",
    "cells",  "flight_time", "top_speed", "laps"};

enum class OverlayUnits { kmh, mph, mps };
enum class OverlayPanel { glass, solid };

struct OverlayChoices {
  std::array<bool, OVERLAY_ELEMENT_COUNT> shown{};
  int mode = 2;  // 1 to 4: which sticks each gimbal shows
  OverlayUnits units = OverlayUnits::kmh;
  double scale = 1.0;  // 0.1 to 10
  OverlayPanel panel = OverlayPanel::glass;
  double trail_s = 0.5;  // 0 to 5

  bool shows(OverlayElement e) const { return shown[static_cast<std::size_t>(e)]; }
};

// The choices of a page at `path` ("/", "/sticks", "/speed", "/laps") with the query
// `query` (without "?", as in "mode=1&show=sticks,laps"). Words the page does not know
// are ignored as the page ignores them; numbers are clamped to their range.
OverlayChoices overlay_choices(std::string_view path, std::string_view query);

// The elements "/" shows without show=.
std::array<bool, OVERLAY_ELEMENT_COUNT> overlay_default_elements(std::string_view path);

}  // namespace skyvane
