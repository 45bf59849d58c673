// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flights of a recording with their figures, one row each.

#include <QTableWidget>
#include <vector>

#include "analysis/flight_summary.h"
#include "analysis/laps.h"

namespace skyvane::review {

// Sorts by any column on the figure's value (a figure that is none sorts first), shows
// the figures in the texts --summary prints, then each flight's laps round the course.
// Only the figures a pilot compares flights by show at first; the header's context
// menu shows or hides the others. The current row's flight is the chosen one, whatever
// the sort order. GUI thread only.
class FlightTable : public QTableWidget {
  Q_OBJECT

 public:
  explicit FlightTable(QWidget* parent = nullptr);

  // Sorted by flight, or with `keep_order` in the order the pilot chose (a recording
  // that grew while open).
  void show_flights(const std::vector<FlightSummary>& summaries, bool keep_order = false);
  // Fills the laps columns of the flights shown; `gates_set`: whether there is a course
  // at all ("-" without one, 0 laps with one).
  void show_laps(const LapTable& laps, bool gates_set);
  // Makes the row of flight `index` (0-based, in file order) the current one.
  void choose_flight(int index);
  // The chosen flight (0-based, in file order), -1 for none.
  int chosen_flight() const;
  // The titles of the columns shown, left to right.
  QStringList shown_titles() const;

 signals:
  void flight_chosen(int index);

 private:
  void fill_flights(const std::vector<FlightSummary>& summaries, bool keep_order);
  void fill_laps(const LapTable& laps, bool gates_set);
  void show_column_menu(const QPoint& at);
  void fit_width();
};

}  // namespace skyvane::review
