// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review's narrow right-hand column: the values of the row under the cursor, the
// attitude there, and the playback that moves the cursor on. GUI thread only.

#include <QWidget>

#include <vector>

#include "analysis/band_figures.h"
#include "review/cursor/band_line.h"
#include "telemetry/flight_tracker.h"

namespace skyvane::review {

class AttitudeLabel;
class CursorValues;
class Playback;

class CursorPanel : public QWidget {
  Q_OBJECT

 public:
  explicit CursorPanel(QWidget* parent = nullptr);

  void show_row(const TelemetryUpdate& row);
  // The texts shown before any row.
  void clear();
  // The figures between the two cursors, while there are two.
  void show_band(const BandFigures& band, const std::vector<BandLine>& lines);
  void clear_band();
  void pause();
  void toggle_playing();

 signals:
  // Playing: move the cursor on by `sim_seconds`.
  void advance(double sim_seconds);

 private:
  CursorValues* values_ = nullptr;
  AttitudeLabel* attitude_ = nullptr;  // roll, pitch, yaw at the cursor
  Playback* playback_ = nullptr;
};

}  // namespace skyvane::review
