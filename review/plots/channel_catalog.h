// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The boxes the review's plots can show: the usual groups of lines, every column of the
// recording on its own and the channels derived from them.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/derived_channels.h"

namespace skyvane::review {

// One line of a box: a column of the recording times `scale`, or a derived channel.
struct PlotLine {
  QString name;
  std::size_t column = 0;
  std::optional<DerivedChannel> derived;
  double scale = 1.0;
  QString color;
  int decimals = 1;  // of the value shown at the cursor
};

struct ValueRange {
  double low = 0.0;
  double high = 0.0;
};

// A box of lines sharing one value axis. `id` is what the settings remember, `title`
// the value axis's label with the unit, `text` how the chooser names it.
struct PlotBox {
  QString id;
  QString title;
  QString text;
  std::vector<PlotLine> lines;
  // A range a pilot reads against, kept whatever part of the flight is shown: the
  // sticks' full travel.
  std::optional<ValueRange> fixed_range;
};

// How the figures between the cursors name a line of `box`: a box of one line by its
// title ("Speed m/s"), else the line with the box's unit ("Throttle %").
QString band_caption(const PlotBox& box, const PlotLine& line);

// Every box in the chooser's order: the groups, the derived channels, then the columns
// (all but SimTime, the time axis itself).
const std::vector<PlotBox>& plot_box_catalog();
// nullptr for an id the catalogue does not have (a setting from another version).
const PlotBox* find_plot_box(const QString& id);
// Speed, altitude, sticks, battery, motors and gyro.
QStringList default_plot_boxes();

}  // namespace skyvane::review
