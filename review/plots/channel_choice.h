// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which boxes the review's plots show, as the pilot chose them, kept in the settings.

#include <QStringList>

namespace skyvane::review {

struct ChannelChoice {
  QStringList boxes;  // catalogue ids, top to bottom
  int cells = 0;      // the pack's cells for the voltage per cell; 0: from the flight's pack

  friend bool operator==(const ChannelChoice&, const ChannelChoice&) = default;
};

// The default boxes, the cells found from the flight.
ChannelChoice default_channel_choice();
// The compared laps' default: speed and throttle, what a pilot sets two laps against.
ChannelChoice default_compare_choice();
// Ids the catalogue does not know are dropped; with none left, the boxes of `fallback`.
// The cells are kept within MIN_CELLS..MAX_CELLS, or 0.
ChannelChoice checked_channel_choice(ChannelChoice choice,
                                     const ChannelChoice& fallback = default_channel_choice());

// The review's settings (as the window keeps them) hold the choice between starts, the
// flight's plots' and the compared laps' apart.
ChannelChoice load_channel_choice();
void save_channel_choice(const ChannelChoice& choice);
ChannelChoice load_compare_choice();
void save_compare_choice(const ChannelChoice& choice);

}  // namespace skyvane::review
