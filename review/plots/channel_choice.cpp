// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/channel_choice.h"

#include "analysis/derived_channels.h"
#include "review/plots/channel_catalog.h"
#include "review/review_settings.h"

namespace skyvane::review {
// Makes, checks and stores the box choices of the flight's plots and of the compared laps, each
// under its own settings keys. Both loaders pass what they read through checked_channel_choice,
// while the savers write what they are given as it is, so a caller checks first.
ChannelChoice default_channel_choice() { return {default_plot_boxes(), 0}; }

ChannelChoice default_compare_choice() {
  return {{QStringLiteral("speed"), QStringLiteral("column:InputThrottle")}, 0};
}

ChannelChoice checked_channel_choice(ChannelChoice choice, const ChannelChoice& fallback) {
  QStringList known;
  for (const QString& id : choice.boxes) {
    // Of two equal ids the first keeps its place: a, b, a becomes a, b.
    if (find_plot_box(id) != nullptr && !known.contains(id)) known.append(id);
  }
  // The fallback's boxes are taken as they are, without a check against the catalogue.
  choice.boxes = known.isEmpty() ? fallback.boxes : known;
  // A count out of range becomes 0, not the nearest bound.
  if (choice.cells != 0 && (choice.cells < MIN_CELLS || choice.cells > MAX_CELLS)) choice.cells = 0;
  return choice;
}

ChannelChoice load_channel_choice() {
  // None stored, or none known any more: the default boxes.
  return checked_channel_choice(
      {read_setting(setting::PLOT_BOXES), read_setting(setting::PLOT_CELLS)});
}

void save_channel_choice(const ChannelChoice& choice) {
  write_setting(setting::PLOT_BOXES, choice.boxes);
  write_setting(setting::PLOT_CELLS, choice.cells);
}

ChannelChoice load_compare_choice() {
  return checked_channel_choice(
      {read_setting(setting::COMPARE_BOXES), read_setting(setting::COMPARE_CELLS)},
      default_compare_choice());
}

void save_compare_choice(const ChannelChoice& choice) {
  write_setting(setting::COMPARE_BOXES, choice.boxes);
  write_setting(setting::COMPARE_CELLS, choice.cells);
}

}  // namespace skyvane::review
