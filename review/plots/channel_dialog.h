// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pilot's choice of the boxes the plots show, and of the pack's cells.

#include <QDialog>

#include "review/plots/channel_choice.h"

class QListWidget;
class QPushButton;
class QSpinBox;

namespace skyvane::review {

class FlightPlots;
class LapCompareView;

// Every box of the catalogue in a list, the chosen ones ticked and first, in their
// order; dragging an entry moves its box. OK needs at least one ticked. GUI thread only.
class ChannelDialog : public QDialog {
  Q_OBJECT

 public:
  // "Restore Defaults" ticks the boxes of `defaults`.
  explicit ChannelDialog(const ChannelChoice& current, QWidget* parent = nullptr,
                         ChannelChoice defaults = default_channel_choice());

  ChannelChoice choice() const;
  // Ticks the box `id` (or clears it); false for an id the list does not hold.
  bool set_box_checked(const QString& id, bool checked);
  QListWidget* list() const { return list_; }
  QSpinBox* cells() const { return cells_; }

 private:
  void show_choice(const ChannelChoice& choice);
  void update_ok();

  QListWidget* list_ = nullptr;
  QSpinBox* cells_ = nullptr;
  QPushButton* ok_ = nullptr;
  ChannelChoice defaults_;
};

// Asks for the channels; on OK the plots show them and the settings keep them.
void ask_channels(FlightPlots& plots, QWidget* parent);
// The same for the compared laps' boxes, kept apart from the flight's.
void ask_channels(LapCompareView& view, QWidget* parent);

}  // namespace skyvane::review
