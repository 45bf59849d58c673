// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The laps of the recording round its course, one row each, with the best sectors
// and the theoretical best beneath.

#include <QWidget>
#include <optional>

#include "analysis/laps.h"

class QLabel;
class QTableWidget;

namespace skyvane::review {

// Sorts by any column on the value (a time that is none sorts first); the figures are
// the texts --laps prints, the best lap time and the best time of each sector in bold
// in the accent colour. Every column of a lap stays in view: the table never gets
// narrower than its columns. Choosing a row (click, arrows) chooses its lap, and so does
// a click on the row already chosen: the lap is shown again whatever was shown since.
// The row's context menu compares it with the reference lap, or makes it the reference.
// GUI thread only.
class LapPanel : public QWidget {
  Q_OBJECT

 public:
  explicit LapPanel(QWidget* parent = nullptr);

  // `gates_set`: whether the recording has a course at all, to say what is missing.
  void show_laps(const LapTable& laps, bool gates_set);
  // The chosen lap, none without one.
  std::optional<LapId> chosen_lap() const;
  void choose_lap(const LapId& id);
  // Chooses the lap `step` rows below the chosen one as the table is sorted (above for a
  // negative step), the first or last when none is chosen; false when there is none.
  bool choose_beside(int step);
  // Marks the lap's row as the chosen one without asking for the lap to be shown: the
  // table follows a cursor moved elsewhere.
  void follow_lap(const LapId& id);
  // "Best sectors: ... Theoretical best: ...", or why there are no laps.
  QString summary_text() const;
  // The width of all columns together, px.
  int columns_width() const;
  QTableWidget* table() const { return table_; }

 signals:
  void lap_chosen(const skyvane::LapId& id);
  void compare_requested(const skyvane::LapId& other);
  void reference_requested(const skyvane::LapId& reference);

 private:
  void show_menu(const QPoint& at);
  std::optional<LapId> lap_of_row(int row) const;
  void fit_columns();
  void fit_width();

  QTableWidget* table_ = nullptr;
  QLabel* summary_ = nullptr;
  QString summary_plain_;  // the summary with plain spaces
};

}  // namespace skyvane::review
