// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flights of a recording with their figures, one row each.

#include <QTableWidget>
#include <vector>

#include "analysis/flight_summary.h"

namespace skyvane::review {

// Sorts by any column on the figure's value (a figure that is none sorts first), shows
// the figures in the texts --summary prints. The current row's flight is the chosen
// one, whatever the sort order. GUI thread only.
class FlightTable : public QTableWidget {
  Q_OBJECT

 public:
  explicit FlightTable(QWidget* parent = nullptr);

  void show_flights(const std::vector<FlightSummary>& summaries);
  // Makes the row of flight `index` (0-based, in file order) the current one.
  void choose_flight(int index);
  // The chosen flight (0-based, in file order), -1 for none.
  int chosen_flight() const;

 signals:
  void flight_chosen(int index);
};

}  // namespace skyvane::review
