// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/overlay_range.h"

#include <charconv>
#include <cmath>

namespace skyvane {

namespace {

// A whole number from 1 without a sign or a leading zero.
std::optional<std::size_t> count_of(std::string_view text) {
  // Refusing a leading '0' refuses "0" itself too, so a number returned here is at least 1, as the
  // 1-based flights need.
  if (text.empty() || text.front() == '0' ||
      text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // With only digits left, what can still fail is a number too large for size_t; it is refused
  // rather than wrapped.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// A plain decimal number: digits and one point inside, no sign, no exponent.
std::optional<double> seconds_of(std::string_view text) {
  // The character check lets "1.2.3" through; from_chars then stops at the second point, and the
  // comparison of `end` below refuses it. A number without a point, such as "40", is accepted.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
      text.front() == '.' || text.back() == '.') {
    return std::nullopt;
  }
  double s = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), s, std::chars_format::fixed);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(s)) {
    return std::nullopt;
  }
  return s;
}

std::string flights_text(std::size_t n) {
  return "the recording has " + std::to_string(n) + (n == 1 ? " flight" : " flights");
}

}  // namespace

std::optional<OverlayRange> parse_overlay_range(std::string_view text) {
  OverlayRange range;
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    // Points are looked for only once there is no colon, since times hold points too: "12.5:40"
    // must not be taken for a lap. A text with a point that is no lap is refused outright.
    if (const auto dot = text.find('.'); dot != std::string_view::npos) {
      const auto id = parse_lap_id(text);
      if (!id) return std::nullopt;
      range.kind = OverlayRange::Kind::Lap;
      range.flight = id->flight;
      range.lap = id->lap;
      return range;
    }
    const auto flight = count_of(text);
    if (!flight) return std::nullopt;
    range.flight = *flight;
    return range;
  }
  range.kind = OverlayRange::Kind::Times;
  std::string_view times = text;
  // For "2:12.5:40" the part before the first colon gives flight 2 and `times` becomes "12.5:40".
  // With a single colon `times` stays the whole text and the flight stays 1.
  if (const auto second = text.find(':', colon + 1); second != std::string_view::npos) {
    const auto flight = count_of(text.substr(0, colon));
    if (!flight) return std::nullopt;
    range.flight = *flight;
    times = text.substr(colon + 1);
  }
  // `times` still holds a colon on both paths, so `split` is a real position. In "1:2:3:4" the end
  // would be "3:4", which seconds_of() refuses for its colon.
  const auto split = times.find(':');
  const auto from = seconds_of(times.substr(0, split));
  const auto to = seconds_of(times.substr(split + 1));
  if (!from || !to || !(*from < *to)) return std::nullopt;
  range.from_s = *from;
  range.to_s = *to;
  return range;
}

std::variant<OverlaySpan, std::string> find_overlay_span(const OverlayRange& range,
                                                         const SkyvaneCsv& csv,
                                                         const std::vector<FlightRows>& flights,
                                                         const LapTable* laps) {
  // Flight 0 must be caught as well, because the index below subtracts 1 from an unsigned number.
  if (range.flight < 1 || range.flight > flights.size()) {
    return "there is no flight " + std::to_string(range.flight) + ": " +
           flights_text(flights.size());
  }
  const FlightRows& rows = flights[range.flight - 1];
  // The flight's span of SimTime: its first and last finite values.
  std::optional<double> first, last;
  for (std::size_t r = rows.first; r < rows.end; ++r) {
    const double t = csv.cell(r, csv_column::SIM_TIME);
    if (!std::isfinite(t)) continue;
    if (!first) first = t;
    last = t;
  }
  if (!first) return "flight " + std::to_string(range.flight) + " has no SimTime to show";
  // The span begins as the whole flight, so Kind::Flight has nothing left to change.
  OverlaySpan span{range.flight, *first, *last};
  switch (range.kind) {
    case OverlayRange::Kind::Flight:
      break;
    case OverlayRange::Kind::Lap: {
      const LapId id{range.flight, range.lap};
      if (!laps) return "a lap needs the course's gates (--gate or --gates)";
      const Lap* lap = find_lap(*laps, id);
      if (!lap) return "there is no timed lap " + lap_id_text(id) + " on this course";
      span.from_s = lap->start.sim_time;
      span.to_s = lap->end.sim_time;
      break;
    }
    case OverlayRange::Kind::Times:
      // A range that only touches the flight is refused, one that overlaps it is trimmed: on a
      // flight from 10 to 50 s, 50:60 fails and 5:20 becomes 10 to 20.
      if (range.to_s <= *first || range.from_s >= *last) {
        return "flight " + std::to_string(range.flight) + " runs from SimTime " +
               std::to_string(*first) + " s to " + std::to_string(*last) + " s";
      }
      span.from_s = std::max(range.from_s, *first);
      span.to_s = std::min(range.to_s, *last);
      break;
  }
  // Reached with a single finite SimTime, or when the flight's last one is not later than its
  // first.
  if (!(span.to_s > span.from_s)) {
    return "flight " + std::to_string(range.flight) + " has a single moment, nothing to play";
  }
  return span;
}

// At 30 fps, 2 s gives 60 frames even if rounding makes the product slightly more than 60, while
// 2.01 s (60.3) gives 61.
std::size_t overlay_frame_count(const OverlaySpan& span, int fps) {
  // A hair under a whole frame counts as that frame: SimTime is written to 4 decimals.
  const double frames = std::ceil((span.to_s - span.from_s) * fps - 1e-6);
  return frames < 1 ? 1 : static_cast<std::size_t>(frames);
}

}  // namespace skyvane
