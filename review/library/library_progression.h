// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A course's progression over the weeks: the best lap of each day, the personal best
// marked, in the window's dark colours. Its dates and times are spaced for the chart's
// size, so no two labels meet in a laptop's window or on a full screen. GUI thread only.

#include <qcustomplot.h>

#include <optional>
#include <vector>

#include "library/lap_figures.h"

namespace skyvane::review {

class LibraryProgression : public QCustomPlot {
  Q_OBJECT

 public:
  // Enough for a few days' dates and times to read apart.
  static constexpr int MIN_HEIGHT = 220;
  static constexpr int MIN_WIDTH = 320;

  explicit LibraryProgression(QWidget* parent = nullptr);

  // The days' bests, earliest first, and the personal best to mark (its day and time);
  // without days, says the course has no valid lap yet.
  void show_progression(const std::vector<DayBest>& days, const std::optional<TimedPlace>& best);
  // No chart, only `why` in its middle (no course chosen, the library not read).
  void show_nothing(const QString& why);

  QCPGraph* days_graph() const { return days_; }
  QCPGraph* best_graph() const { return best_; }
  // What the chart says in place of days, empty while it shows some.
  QString empty_text() const;

 protected:
  void updateLayout() override;

 private:
  void show_axes(bool shown);
  // Tells the tickers the axes' lengths; whether one changed.
  bool measure_axes();

  QCPGraph* days_ = nullptr;
  QCPGraph* best_ = nullptr;
  QCPItemText* empty_ = nullptr;
};

}  // namespace skyvane::review
