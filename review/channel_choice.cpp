// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/channel_choice.h"

#include <QSettings>

#include "analysis/derived_channels.h"
#include "review/channel_catalog.h"
#include "review/review_window.h"

namespace skyvane::review {
namespace {

// Keeps the pilot's choice of boxes and pack cells in the settings between starts. Loading begins
// with the defaults, lays any stored values over them and passes the result through
// checked_channel_choice(), so what comes back has known, unrepeated ids and a usable cell count.
// Saving writes the choice as given, so a caller checks it first.
const QString BOXES_KEY = QStringLiteral("plots/boxes");
const QString CELLS_KEY = QStringLiteral("plots/cells");

QSettings review_settings() {
  return QSettings(QSettings::defaultFormat(), QSettings::UserScope, SETTINGS_ORGANISATION,
                   SETTINGS_APPLICATION);
}

}  // namespace

ChannelChoice default_channel_choice() { return {default_plot_boxes(), 0}; }

ChannelChoice checked_channel_choice(ChannelChoice choice) {
  QStringList known;
  for (const QString& id : choice.boxes) {
    // A repeated id keeps its first place: a, b, a becomes a, b.
    if (find_plot_box(id) != nullptr && !known.contains(id)) known.append(id);
  }
  choice.boxes = known.isEmpty() ? default_plot_boxes() : known;
  if (choice.cells != 0 && (choice.cells < MIN_CELLS || choice.cells > MAX_CELLS)) choice.cells = 0;
  return choice;
}

ChannelChoice load_channel_choice() {
  const QSettings settings = review_settings();
  ChannelChoice choice = default_channel_choice();
  if (settings.contains(BOXES_KEY)) choice.boxes = settings.value(BOXES_KEY).toStringList();
  // toInt() gives 0 for text that is no number, which again means the flight's own count.
  choice.cells = settings.value(CELLS_KEY, 0).toInt();
  return checked_channel_choice(choice);
}

void save_channel_choice(const ChannelChoice& choice) {
  QSettings settings = review_settings();
  settings.setValue(BOXES_KEY, choice.boxes);
  settings.setValue(CELLS_KEY, choice.cells);
}

}  // namespace skyvane::review
