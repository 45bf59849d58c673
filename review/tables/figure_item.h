// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table cell of the review's figure tables (flights, laps) that sorts by the number
// behind its text: "10.0" goes after "9.5", and "-" (no figure) before all.

#include <QTableWidgetItem>
#include <limits>
#include <string>

namespace skyvane::review {

class FigureItem : public QTableWidgetItem {
 public:
  // Where the number to sort by is kept; the tables keep their own data below it.
  static constexpr int SORT_ROLE = Qt::UserRole + 16;

  FigureItem(const std::string& text, double sort_value)
      : QTableWidgetItem(QString::fromStdString(text)) {
    setData(SORT_ROLE, sort_value);
  }
  explicit FigureItem(const std::string& text) : FigureItem(text, number_of(text)) {}

  bool operator<(const QTableWidgetItem& other) const override {
    return data(SORT_ROLE).toDouble() < other.data(SORT_ROLE).toDouble();
  }

  // The text's number, or below every number when it has none.
  static double number_of(const std::string& text) {
    bool ok = false;
    const double v = QString::fromStdString(text).toDouble(&ok);
    return ok ? v : -std::numeric_limits<double>::infinity();
  }
};

}  // namespace skyvane::review
