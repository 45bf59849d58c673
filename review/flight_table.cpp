// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/flight_table.h"

#include <QHeaderView>
#include <cmath>
#include <limits>

#include "analysis/summary_output.h"
#include "review/figure_item.h"
#include "review/table_style.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// Fills a sortable table with a row per flight and translates between rows and flights. Sorting
// moves the rows, so a row number does not tell the flight; choose_flight() and chosen_flight() go
// by the index stored in the item of column 0. A change of the current row emits flight_chosen,
// whether it comes from the user or from choose_flight(), while show_flights() refills without
// emitting.
constexpr int FLIGHT_ROLE = Qt::UserRole;  // 0-based flight, on every item

}  // namespace

FlightTable::FlightTable(QWidget* parent) : QTableWidget(parent) {
  setObjectName(QStringLiteral("flight_table"));
  setAccessibleName(QStringLiteral("Flights"));
  setAccessibleDescription(QStringLiteral("One row per flight with its figures"));
  const auto titles = summary_titles();
  setColumnCount(int(titles.size()));
  QStringList labels;
  for (const auto& t : titles) labels << QString::fromStdString(t);
  setHorizontalHeaderLabels(labels);
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setTabKeyNavigation(false);  // Tab leaves the table, arrows move in it
  setSortingEnabled(true);
  setFont(mono_font(9));
  horizontalHeader()->setFont(ui_font(9, true));
  dark_table(this);
  connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    // A move along the same row keeps the flight, and row is -1 when no cell is current.
    if (row >= 0 && row != previous) emit flight_chosen(chosen_flight());
  });
}

void FlightTable::show_flights(const std::vector<FlightSummary>& summaries) {
  // Holds to the end of the function, the sort included, so no flight_chosen goes out for rows
  // half filled or on the move.
  const QSignalBlocker quiet(this);
  setSortingEnabled(false);  // rows filled while sorting would move under the loop
  clearContents();
  setRowCount(int(summaries.size()));
  const auto titles = summary_titles();
  for (int r = 0; r < int(summaries.size()); ++r) {
    const auto cells = summary_cells(summaries[std::size_t(r)]);
    for (int c = 0; c < int(cells.size()); ++c) {
      auto* item = new FigureItem(cells[std::size_t(c)]);
      // Row and flight agree only until the sort below; from then on this value alone tells the
      // flight.
      item->setData(FLIGHT_ROLE, r);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // A screen reader says the column with the figure, as the header does on screen.
      item->setData(Qt::AccessibleDescriptionRole, QString::fromStdString(titles[std::size_t(c)]));
      setItem(r, c, item);
    }
  }
  setSortingEnabled(true);
  sortByColumn(0, Qt::AscendingOrder);
}

void FlightTable::choose_flight(int index) {
  for (int r = 0; r < rowCount(); ++r) {
    if (item(r, 0)->data(FLIGHT_ROLE).toInt() == index) {
      // Stays in the current column, or takes the first if there is none. An index found in no row
      // leaves the choice as it was.
      setCurrentCell(r, currentColumn() < 0 ? 0 : currentColumn());
      return;
    }
  }
}

int FlightTable::chosen_flight() const {
  // Without a current cell the row is -1, for which item() gives null, so the answer is -1.
  const auto* current = item(currentRow(), 0);
  return current == nullptr ? -1 : current->data(FLIGHT_ROLE).toInt();
}

}  // namespace skyvane::review
