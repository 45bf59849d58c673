// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which stretch of one flight of a recording an overlay video shows.
//
// Everything here only reads the recording: any thread may call it while nothing
// changes the recording.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

// A range as typed: a flight "F", a lap "F.L", or SimTime seconds "FROM:TO" (of the
// first flight) or "F:FROM:TO", flights and laps counted from 1.
struct OverlayRange {
  enum class Kind { Flight, Lap, Times };
  Kind kind = Kind::Flight;
  std::size_t flight = 1;
  std::size_t lap = 0;  // Kind::Lap
  double from_s = 0.0;  // Kind::Times
  double to_s = 0.0;

  friend bool operator==(const OverlayRange&, const OverlayRange&) = default;
};

// What --render-overlay's refusal says the text should be.
inline constexpr std::string_view OVERLAY_RANGE_EXPECTED =
    "a flight F, a lap F.L, or SimTime seconds FROM:TO or F:FROM:TO (e.g. 2, 2.3, 12.5:40)";

std::optional<OverlayRange> parse_overlay_range(std::string_view text);

// The range on the recording: flight `flight` (1-based) from SimTime from_s to to_s.
struct OverlaySpan {
  std::size_t flight = 1;
  double from_s = 0.0;
  double to_s = 0.0;
};

// Where `range` lies in the recording; a lap needs the laps (`laps` from find_laps). The
// failure's text says what the recording lacks: "the recording has 2 flights", ...
std::variant<OverlaySpan, std::string> find_overlay_span(const OverlayRange& range,
                                                         const SkyvaneCsv& csv,
                                                         const std::vector<FlightRows>& flights,
                                                         const LapTable* laps);

// Frames of `fps` a second the span takes: its length rounded up, at least one.
std::size_t overlay_frame_count(const OverlaySpan& span, int fps);

}  // namespace skyvane
