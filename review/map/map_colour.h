// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the track map's colours say: the speed, any channel of the recording, or where
// one lap gained or lost time on another; and the scale that goes with them.

#include <QColor>
#include <QString>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/lap_compare.h"
#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"

namespace skyvane::review {

struct MapColour {
  enum class Kind { Speed, TimeGain, Channel };
  Kind kind = Kind::Speed;
  std::size_t column = 0;  // the channel's column, for Kind::Channel
  bool operator==(const MapColour&) const = default;
};

// A channel's name as the recording's header spells it.
QString channel_name(std::size_t column);
// As settings keep it: "speed", "time_gain" or the channel's header name; none for a
// text that names none of them (a channel a later version dropped).
QString map_colour_key(const MapColour& colour);
std::optional<MapColour> map_colour_from_key(const QString& key);

// The colours of a flight's rows and their scale.
struct MapColouring {
  std::vector<double> values;  // per row of the flight; NaN is drawn without colour
  double low = 0.0;            // the values at the scale's ends; beyond are held at them
  double high = 0.0;
  bool gain_loss = false;  // green (gained, below 0) to red (lost); else blue to red
  QString caption;         // what the colours are
  QString low_text;        // the scale's ends as written beside it
  QString high_text;
};

// How many steps of colour the scale has: each is drawn with one pen.
inline constexpr int COLOUR_STEPS = 32;
int colour_step(const MapColouring& colouring, double value);  // -1 for no value
QColor step_colour(bool gain_loss, int step);

// The speed, from blue at the low end of the flight's racing speeds to red at the high
// end (see racing_speed_range: take-off and landing do not set the scale).
MapColouring speed_colouring(std::span<const double> speeds);
// A channel, blue to red from its 1st to its 99th percentile.
MapColouring channel_colouring(std::span<const double> values, const QString& name);

// Two laps compared, with those of the recording the map shows.
struct GainLaps {
  std::optional<Lap> reference;
  std::optional<Lap> other;
  LapComparison comparison;
};
// The compared laps' rows of the flight coloured by how fast the other lap gained
// (green) or lost (red) time against the reference at each place: the slope of the
// delta along the reference lap's distance, its scale symmetric about 0 out to the 95th
// percentile of its size. Both laps pass the same places, so each row takes the colour
// of its place; rows outside the two laps have no value.
MapColouring time_gain_colouring(const SkyvaneCsv& csv, const FlightRows& rows,
                                 const GainLaps& laps);

}  // namespace skyvane::review
