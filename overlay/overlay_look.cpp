// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_look.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace skyvane {
namespace {

using E = OverlayElement;

// JavaScript's toFixed for the digits the overlay shows: both write the value rounded
// from its exact binary value.
std::string fixed(double v, int digits) {
  char text[64];
  // to_chars ignores the locale, so the decimal sign is a point on every system.
  const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, digits);
  return std::string(text, r.ptr);
}

// Writes the shortest text that reads back as the same number, such as "0.5" or "12", with a point
// whatever the locale, as CSS needs.
std::string css_number(double v) {
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

// Ties a CSS variable to the look's member that holds its length, so one table serves whichever
// look is passed in.
struct Size {
  std::string_view name;
  double OverlayLook::*value;
};
// overlay_css_variables writes a length only if it has a row here.
constexpr Size SIZES[] = {
    {"--outer-pad", &OverlayLook::outer_pad},
    {"--gap", &OverlayLook::gap},
    {"--panel-pad", &OverlayLook::panel_pad},
    {"--radius", &OverlayLook::radius},
    {"--gimbal-size", &OverlayLook::gimbal},
    {"--sticks-gap", &OverlayLook::sticks_gap},
    {"--bar-width", &OverlayLook::bar_width},
    {"--bar-radius", &OverlayLook::bar_radius},
    {"--label-size", &OverlayLook::label_size},
    {"--value-size", &OverlayLook::value_size},
    {"--list-size", &OverlayLook::list_size},
    {"--row-height", &OverlayLook::row_height},
    {"--label-width", &OverlayLook::label_width},
    {"--column-gap", &OverlayLook::column_gap},
    {"--flight-value-width", &OverlayLook::flight_value_width},
    {"--lap-value-width", &OverlayLook::lap_value_width},
    {"--list-top", &OverlayLook::list_top},
    {"--list-line", &OverlayLook::list_line},
};

struct Colour {
  std::string_view name;
  OverlayRgba OverlayLook::*value;
};
// The variable's name is not always the member's: "--muted" takes the label colour.
constexpr Colour COLOURS[] = {
    {"--text", &OverlayLook::text},
    {"--muted", &OverlayLook::label},
    {"--panel-glass", &OverlayLook::glass},
    {"--panel-solid", &OverlayLook::solid},
    {"--gimbal-box", &OverlayLook::gimbal_box},
    {"--gimbal-cross", &OverlayLook::gimbal_cross},
    {"--stick", &OverlayLook::stick},
    {"--trail", &OverlayLook::trail},
    {"--throttle", &OverlayLook::throttle},
    {"--bar-back", &OverlayLook::bar_back},
    {"--good", &OverlayLook::good},
    {"--bad", &OverlayLook::bad},
};

// `element` decides whether the row is shown, `key` picks its text in overlay_value_text and
// `label` is what stands beside it.
struct RowDesign {
  OverlayElement element;
  std::string_view key;
  std::string_view label;
};
// Each key must match one that overlay_value_text tests for, since an unknown key gives "-".
constexpr RowDesign FLIGHT_ROWS[] = {
    {E::speed, "speed", "speed"},
    {E::altitude, "altitude", "altitude"},
    {E::battery, "battery", "battery"},
    {E::cells, "cells", "per cell"},
    {E::flight_time, "flight-time", "flight time"},
    {E::top_speed, "top-speed", "top speed"},
};
// All these rows belong to one element, so they are shown or hidden together.
constexpr RowDesign LAP_ROWS[] = {
    {E::laps, "lap", "lap"},       {E::laps, "lap-time", "time"}, {E::laps, "last-lap", "last"},
    {E::laps, "best-lap", "best"}, {E::laps, "delta", "delta"},   {E::laps, "split", "split"},
};

// The rows of a values panel that the choices show, placed from the panel's content.
template <std::size_t N>
std::vector<OverlayRow> rows(const RowDesign (&designs)[N], const OverlayChoices& c,
                             const OverlayLook& look, double x, double y, double value_width) {
  const double s = c.scale;
  std::vector<OverlayRow> out;
  for (const RowDesign& design : designs) {
    if (!c.shows(design.element)) continue;
    // Counts the rows already placed, not the designs, so a hidden row leaves no hole: with only
    // speed and battery chosen, battery takes the second place.
    const double top = y + out.size() * look.row_height * s;
    OverlayRow row{design.element, design.key, std::string(design.label), {}, {}};
    row.label_box = {x, top, look.label_width * s, look.row_height * s};
    row.value_box = {x + (look.label_width + look.column_gap) * s, top, value_width * s,
                     look.row_height * s};
    out.push_back(std::move(row));
  }
  return out;
}

std::string speed_text(double mps, OverlayUnits units) {
  if (!std::isfinite(mps)) return "-";
  switch (units) {
    case OverlayUnits::mph:
      // 10 m/s reads "22 mph" here and "36 km/h" below.
      return fixed(mps * 2.2369362920544, 0) + " mph";
    case OverlayUnits::mps:
      return fixed(mps, 0) + " m/s";
    case OverlayUnits::kmh:
      break;
  }
  return fixed(mps * 3.6, 0) + " km/h";
}

bool finite(double v) { return std::isfinite(v); }

}  // namespace

std::string css_colour(const OverlayRgba& c) {
  char text[48];
  // An opaque colour takes the short hex form; the others need rgba() to carry their alpha.
  if (c.alpha >= 1.0) {
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  } else {
    std::snprintf(text, sizeof text, "rgba(%d, %d, %d, %s)", c.r, c.g, c.b,
                  css_number(c.alpha).c_str());
  }
  return text;
}

// Lengths are written unscaled in px with --scale at 1, unlike overlay_layout, which multiplies
// each length by the chosen scale itself.
std::string overlay_css_variables(const OverlayLook& look) {
  std::string out = ":root {\n  --scale: 1;\n";
  out += "  --font: " + std::string(look.font) + ";\n";
  out += "  --mono: " + std::string(look.mono) + ";\n";
  for (const Size& size : SIZES) {
    out += "  " + std::string(size.name) + ": " + css_number(look.*size.value) + "px;\n";
  }
  for (const Colour& colour : COLOURS) {
    out += "  " + std::string(colour.name) + ": " + css_colour(look.*colour.value) + ";\n";
  }
  // Glass is the panel's default; the variable refers to the colour by name instead of repeating
  // it.
  out += "  --panel: var(--panel-glass);\n";
  out += "  --fade: " + css_number(look.fade_s) + "s;\n}\n";
  return out;
}

// Places the panels from left to right in a first pass that settles their x and width and collects
// the tallest content; only then are the heights set. Whatever the choices leave out stays an
// empty optional or an empty list.
OverlayLayout overlay_layout(const OverlayChoices& c, bool with_laps, const OverlayLook& look) {
  const double s = c.scale;
  OverlayLayout out;
  const double pad = look.panel_pad * s;
  const double top = look.outer_pad * s;
  double x = look.outer_pad * s;
  double inner_height = 0;
  // Points into the optionals of `out`, so those must not be set anew before the heights are
  // written at the end.
  std::vector<OverlayBox*> panels;
  // `inner_width` is the content's width, already scaled. Before the call `x` is the previous
  // panel's right edge, or the outer padding for the first; afterwards it is the new panel's right
  // edge.
  const auto next_panel = [&](std::optional<OverlayBox>& panel, double inner_width) {
    if (!panels.empty()) x += look.gap * s;
    panel = OverlayBox{x, top, inner_width + 2 * pad, 0};
    panels.push_back(&*panel);
    x += inner_width + 2 * pad;
  };

  const bool sticks = c.shows(E::sticks);
  const bool bar = c.shows(E::throttle);
  if (sticks || bar) {
    const double g = look.gimbal * s;
    const double gap = look.sticks_gap * s;
    // One gap separates each pair of neighbours: two when the bar stands between the gimbals, one
    // between the gimbals alone, none for the bar alone. With g = 100, a gap of 10 and a bar of
    // 20, the widths are 240, 210 and 20.
    const double width = (sticks ? 2 * g : 0) + (bar ? look.bar_width * s : 0) +
                         (sticks && bar ? 2 * gap
                          : sticks      ? gap
                                        : 0);
    next_panel(out.sticks_panel, width);
    double at = out.sticks_panel->x + pad;
    const double y = top + pad;
    if (sticks) {
      out.gimbal_left = OverlayBox{at, y, g, g};
      at += g + gap;
    }
    if (bar) {
      out.throttle_bar = OverlayBox{at, y, look.bar_width * s, g};
      at += look.bar_width * s + gap;
    }
    // Placed last because `at` has by now moved past the bar, if there is one; without it the
    // right gimbal follows the left after one gap.
    if (sticks) out.gimbal_right = OverlayBox{at, y, g, g};
    inner_height = std::max(inner_height, g);
  }

  const auto any = [&](std::initializer_list<E> list) {
    return std::any_of(list.begin(), list.end(), [&](E e) { return c.shows(e); });
  };
  if (any({E::speed, E::altitude, E::battery, E::cells, E::flight_time, E::top_speed})) {
    const double width = look.label_width + look.column_gap + look.flight_value_width;
    next_panel(out.flight_panel, width * s);
    // The position passed is already scaled, but the value width is not: rows() scales it, so
    // passing a scaled width would apply the scale twice.
    out.flight_rows =
        rows(FLIGHT_ROWS, c, look, out.flight_panel->x + pad, top + pad, look.flight_value_width);
    inner_height = std::max(inner_height, out.flight_rows.size() * look.row_height * s);
  }

  // `with_laps` false drops the panel even when the choices ask for laps.
  if (with_laps && c.shows(E::laps)) {
    const double width = look.label_width + look.column_gap + look.lap_value_width;
    next_panel(out.laps_panel, width * s);
    out.lap_rows =
        rows(LAP_ROWS, c, look, out.laps_panel->x + pad, top + pad, look.lap_value_width);
    const double list_y = top + pad + (out.lap_rows.size() * look.row_height + look.list_top) * s;
    // Room for OVERLAY_LAPS_SHOWN lines is kept however few laps there are, so the layout does not
    // move as laps come in.
    out.lap_list = OverlayBox{out.laps_panel->x + pad, list_y, width * s,
                              OVERLAY_LAPS_SHOWN * look.list_line * s};
    // `list_y` is measured from the top of the picture, so the outer and panel padding come off
    // again to give the content's height.
    inner_height = std::max(inner_height, list_y + out.lap_list->h - top - pad);
  }

  // Every panel as tall as the tallest, so their tops and bottoms line up.
  for (OverlayBox* panel : panels) panel->h = inner_height + 2 * pad;
  // `x` is the last panel's right edge, so only the outer padding is added. With no panel the size
  // is 0 by 0.
  out.width = panels.empty() ? 0 : x + look.outer_pad * s;
  out.height = panels.empty() ? 0 : inner_height + 2 * pad + 2 * top;
  return out;
}

std::string overlay_lap_time(std::optional<double> seconds) {
  if (!seconds || !finite(*seconds)) return "-";
  // Rounded to the millisecond before the minutes are taken, so 599.9999 s is 10:00.000
  // rather than 9:60.000; the page rounds the same way.
  const double a = std::round(std::abs(*seconds) * 1000) / 1000;
  const double minutes = std::floor(a / 60);
  const std::string sign = *seconds < 0 ? "-" : "";
  if (minutes <= 0) return sign + fixed(a, 3);
  std::string rest = fixed(a - minutes * 60, 3);
  // Pads the seconds to two digits before the point: 65.25 s leaves "5.250", which becomes
  // "05.250" and gives "1:05.250".
  if (rest.size() < 6) rest.insert(0, 6 - rest.size(), '0');
  return sign + fixed(minutes, 0) + ":" + rest;
}

// `key` is a RowDesign's key. A figure that is missing or not finite reads "-", so a row keeps its
// place while its value is unknown.
OverlayText overlay_value_text(std::string_view key, const OverlayValues& st,
                               const OverlayChoices& c) {
  const bool mph = c.units == OverlayUnits::mph;
  if (key == "speed") return {speed_text(st.speed_mps, c.units)};
  if (key == "top-speed") return {speed_text(st.flight.top_speed_mps, c.units)};
  if (key == "altitude") {
    if (!finite(st.altitude_m)) return {"-"};
    // Feet go with mph only; both km/h and m/s show metres, with one decimal.
    return {mph ? fixed(st.altitude_m * 3.280839895013123, 0) + " ft"
                : fixed(st.altitude_m, 1) + " m"};
  }
  if (key == "battery") {
    if (!finite(st.battery_v)) return {"-"};
    // A voltage without a percentage is still shown: 12.6 V alone reads "12.60 V -".
    return {fixed(st.battery_v, 2) + " V " +
            (finite(st.battery_pct) ? fixed(st.battery_pct, 0) + "%" : std::string("-"))};
  }
  if (key == "cells") {
    const auto v = volts_per_cell(st);
    return {v ? fixed(*v, 2) + " V" : "-"};
  }
  if (key == "flight-time") {
    const double t = st.flight.flight_time_s;
    if (!finite(t)) return {"-"};
    const double m = std::floor(t / 60);
    // Rounded down rather than to the nearest, so the seconds never reach 60: 59.9 s reads "0:59"
    // and 125.7 s reads "2:05".
    std::string sec = fixed(std::floor(t - m * 60), 0);
    if (sec.size() < 2) sec.insert(0, "0");
    return {fixed(m, 0) + ":" + sec};
  }
  // The keys below all read the lap timer's values, so this test has to come before `l` is bound.
  if (!st.laps) return {"-"};
  const LiveLaps& l = *st.laps;
  if (key == "lap") return {l.lap ? std::to_string(*l.lap) : "-"};
  if (key == "lap-time") return {overlay_lap_time(l.lap_time)};
  if (key == "last-lap") return {overlay_lap_time(l.last_lap)};
  if (key == "best-lap") return {overlay_lap_time(l.best_lap)};
  if (key == "delta") {
    if (!l.delta_to_best || !finite(*l.delta_to_best)) return {"-"};
    const double d = *l.delta_to_best;
    // Only the plus needs adding, as fixed() writes a minus itself: 0.25 reads "+0.250" in the bad
    // ink and -0.25 reads "-0.250" in the good one. An exact tie counts as good.
    return {(d >= 0 ? "+" : "") + fixed(d, 3), d <= 0 ? OverlayInk::good : OverlayInk::bad};
  }
  if (key == "split") {
    if (!l.split || !l.split_time) return {"-"};
    return {"S" + std::to_string(*l.split) + " " + overlay_lap_time(l.split_time)};
  }
  return {"-"};
}

std::vector<OverlayText> overlay_lap_lines(const OverlayState& st) {
  std::vector<OverlayText> out;
  // NaN without a best lap: it equals no lap's time.
  const double best = st.laps && st.laps->best_lap ? *st.laps->best_lap : std::nan("");
  // The list is kept oldest first, so walking it backwards puts the newest lap on top and drops
  // the oldest when there are too many.
  for (auto it = st.lap_list.rbegin(); it != st.lap_list.rend(); ++it) {
    if (out.size() == OVERLAY_LAPS_SHOWN) break;
    std::string number = std::to_string(it->number);
    if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
    std::string time = overlay_lap_time(it->time_s);
    // Padding the number to 3 and the time to 8 characters lines the columns up in a fixed-width
    // font: lap 7 in 62.5 s gives "  7  1:02.500".
    if (time.size() < 8) time.insert(0, 8 - time.size(), ' ');
    // An exact comparison, so laps that tie for the best are each marked.
    const bool is_best = it->time_s == best;
    out.push_back({number + "  " + time + (is_best ? "  best" : ""),
                   is_best ? OverlayInk::good : OverlayInk::label});
  }
  return out;
}

// The result is left x, left y, right x, right y, so mode 2 has yaw and throttle on the left and
// roll and pitch on the right.
std::array<double, 4> overlay_sticks(const OverlayValues& st, int mode) {
  const auto axis = [](float v, bool throttle) {
    // An unknown axis is drawn centred; for the throttle too this is the middle, not the bottom.
    if (!std::isfinite(v)) return 0.0;
    // Stretches a throttle of 0 to 1 over the gimbal's -1 to 1, so 0.25 becomes -0.5; the other
    // axes pass unchanged.
    return throttle ? double(v) * 2 - 1 : double(v);
  };
  const double yaw = axis(st.yaw, false), pitch = axis(st.pitch, false);
  const double roll = axis(st.roll, false), throttle = axis(st.throttle, true);
  switch (mode) {
    case 1:
      return {yaw, pitch, roll, throttle};
    case 3:
      return {roll, pitch, yaw, throttle};
    case 4:
      return {roll, throttle, yaw, pitch};
    // Mode 2, and also what any number other than 1, 3 and 4 gives.
    default:
      return {yaw, throttle, roll, pitch};
  }
}

}  // namespace skyvane
