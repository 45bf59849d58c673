// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Play and pause, and how fast: the flight runs on from the cursor.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "ui/flat_button.h"

class QComboBox;

namespace skyvane::review {

// While playing, a timer asks the window to move the cursor on by the simulation time
// that the real time since the last step is worth at the chosen speed; measuring
// elapsed time keeps the pace right when a step takes longer than the timer's period.
// GUI thread only.
class Playback : public QWidget {
  Q_OBJECT

 public:
  static constexpr int STEP_MS = 20;

  explicit Playback(QWidget* parent = nullptr);

  bool playing() const { return timer_.isActive(); }
  double speed() const;  // 1.0 for "1x"
  void play();
  void pause();
  void toggle();

  FlatButton* play_button() const { return button_; }
  QComboBox* speed_box() const { return speeds_; }

 signals:
  // Move the cursor on by `sim_seconds`.
  void advance(double sim_seconds);

 private:
  void step();

  FlatButton* button_ = nullptr;
  QComboBox* speeds_ = nullptr;
  QTimer timer_;
  QElapsedTimer clock_;
};

}  // namespace skyvane::review
