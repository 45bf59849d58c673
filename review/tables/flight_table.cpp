// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/tables/flight_table.h"

#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <algorithm>
#include <string>

#include "analysis/lap_output.h"
#include "analysis/summary_output.h"
#include "review/tables/figure_header.h"
#include "review/tables/figure_item.h"
#include "review/tables/table_style.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

constexpr int FLIGHT_ROLE = Qt::UserRole;  // 0-based flight, on every item

// After the summary's columns: the laps round the course.
const std::vector<std::string> LAP_TITLES = {"laps", "best lap s"};

// What a pilot compares flights by; the summary's other figures wait in the header's menu.
const std::vector<std::string> SHOWN_AT_FIRST = {"flight",  "duration s", "flown m",
                                                 "top m/s", "laps",       "best lap s"};

// Holds the header's widths while the table fills: in ResizeToContents mode every new
// cell makes the header measure its column's rows again, which makes a long session's
// table quadratic in its flights. The widths are measured once afterwards.
class WidthsAfterFill {
 public:
  explicit WidthsAfterFill(QTableWidget* table) : table_(table) {
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  }
  ~WidthsAfterFill() {
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->resizeColumnsToContents();
  }
  WidthsAfterFill(const WidthsAfterFill&) = delete;
  WidthsAfterFill& operator=(const WidthsAfterFill&) = delete;

 private:
  QTableWidget* table_;
};

std::vector<std::string> all_titles() {
  auto titles = summary_titles();
  titles.insert(titles.end(), LAP_TITLES.begin(), LAP_TITLES.end());
  return titles;
}

}  // namespace

FlightTable::FlightTable(QWidget* parent) : QTableWidget(parent) {
  setObjectName(QStringLiteral("flight_table"));
  setHorizontalHeader(new FigureHeader(this));
  setAccessibleName(QStringLiteral("Flights"));
  setAccessibleDescription(
      QStringLiteral("One row per flight with its figures; the header's context menu shows "
                     "more figures"));
  const auto titles = all_titles();
  setColumnCount(int(titles.size()));
  QStringList labels;
  for (const auto& t : titles) labels << QString::fromStdString(t);
  setHorizontalHeaderLabels(labels);
  for (int c = 0; c < int(titles.size()); ++c) {
    const bool shown = std::find(SHOWN_AT_FIRST.begin(), SHOWN_AT_FIRST.end(),
                                 titles[std::size_t(c)]) != SHOWN_AT_FIRST.end();
    setColumnHidden(c, !shown);
  }
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
          &FlightTable::show_column_menu);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, &FlightTable::fit_width);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setTabKeyNavigation(false);  // Tab leaves the table, arrows move in it
  setSortingEnabled(true);
  setFont(mono_font(9));
  horizontalHeader()->setFont(ui_font(9, true));
  dark_table(this);
  connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    if (row >= 0 && row != previous) emit flight_chosen(chosen_flight());
  });
}

void FlightTable::show_flights(const std::vector<FlightSummary>& summaries, bool keep_order) {
  const QSignalBlocker quiet(this);
  {
    const WidthsAfterFill widths(this);
    fill_flights(summaries, keep_order);
  }
  fit_width();
}

void FlightTable::fill_flights(const std::vector<FlightSummary>& summaries, bool keep_order) {
  const int sorted_by = keep_order ? horizontalHeader()->sortIndicatorSection() : 0;
  const Qt::SortOrder order =
      keep_order ? horizontalHeader()->sortIndicatorOrder() : Qt::AscendingOrder;
  setSortingEnabled(false);  // rows filled while sorting would move under the loop
  clearContents();
  setRowCount(int(summaries.size()));
  const auto titles = all_titles();
  for (int r = 0; r < int(summaries.size()); ++r) {
    auto cells = summary_cells(summaries[std::size_t(r)]);
    cells.resize(titles.size(), "-");  // the laps: none until a course is known
    for (int c = 0; c < int(cells.size()); ++c) {
      auto* item = new FigureItem(cells[std::size_t(c)]);
      item->setData(FLIGHT_ROLE, r);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // A screen reader says the column with the figure, as the header does on screen.
      item->setData(Qt::AccessibleDescriptionRole, QString::fromStdString(titles[std::size_t(c)]));
      setItem(r, c, item);
    }
  }
  setSortingEnabled(true);
  sortByColumn(sorted_by, order);
}

void FlightTable::show_laps(const LapTable& laps, bool gates_set) {
  const QSignalBlocker quiet(this);
  {
    const WidthsAfterFill widths(this);
    fill_laps(laps, gates_set);
  }
  fit_width();
}

void FlightTable::fill_laps(const LapTable& laps, bool gates_set) {
  // Each flight's share of the laps in one pass, not one pass over the laps per row.
  const std::vector<FlightLaps> of_flight = laps_by_flight(laps, std::size_t(rowCount()));
  const int count_column = columnCount() - int(LAP_TITLES.size());
  // Sorting stays on: the rows may move as their cells change, so each is found by
  // its flight first.
  const int sorted_by = horizontalHeader()->sortIndicatorSection();
  const Qt::SortOrder order = horizontalHeader()->sortIndicatorOrder();
  setSortingEnabled(false);
  for (int r = 0; r < rowCount(); ++r) {
    const auto flight = std::size_t(item(r, 0)->data(FLIGHT_ROLE).toInt()) + 1;
    const FlightLaps mine = flight <= of_flight.size() ? of_flight[flight - 1] : FlightLaps{};
    const std::string cells[] = {gates_set ? std::to_string(mine.count) : "-",
                                 time_text(mine.best_s)};
    for (int k = 0; k < 2; ++k) {
      auto* cell = new FigureItem(cells[k]);
      cell->setData(FLIGHT_ROLE, int(flight) - 1);
      cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      cell->setData(Qt::AccessibleDescriptionRole, QString::fromStdString(LAP_TITLES[k]));
      setItem(r, count_column + k, cell);
    }
  }
  setSortingEnabled(true);
  sortByColumn(sorted_by, order);
}

void FlightTable::choose_flight(int index) {
  for (int r = 0; r < rowCount(); ++r) {
    if (item(r, 0)->data(FLIGHT_ROLE).toInt() == index) {
      setCurrentCell(r, currentColumn() < 0 ? 0 : currentColumn());
      return;
    }
  }
}

int FlightTable::chosen_flight() const {
  const auto* current = item(currentRow(), 0);
  return current == nullptr ? -1 : current->data(FLIGHT_ROLE).toInt();
}

QStringList FlightTable::shown_titles() const {
  QStringList titles;
  const QHeaderView* header = horizontalHeader();
  for (int v = 0; v < header->count(); ++v) {
    const int c = header->logicalIndex(v);
    if (!isColumnHidden(c)) titles << horizontalHeaderItem(c)->text();
  }
  return titles;
}

void FlightTable::fit_width() {
  // Every figure shown in view: the table asks for its columns' width, a vertical
  // scroll bar's room and its frame, so the splitter never gives it less.
  int sum = 0;
  for (int c = 0; c < columnCount(); ++c) {
    if (!isColumnHidden(c)) sum += columnWidth(c);
  }
  const int scroll_bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  setMinimumWidth(sum + scroll_bar + 2 * frameWidth());
}

void FlightTable::show_column_menu(const QPoint& at) {
  QMenu menu(this);
  menu.setAttribute(Qt::WA_WindowPropagation);  // a window of its own, in the window's colours
  // The flight's number names the row: it always shows.
  for (int c = 1; c < columnCount(); ++c) {
    QAction* action = menu.addAction(horizontalHeaderItem(c)->text());
    action->setCheckable(true);
    action->setChecked(!isColumnHidden(c));
    connect(action, &QAction::toggled, this, [this, c](bool on) {
      setColumnHidden(c, !on);
      fit_width();
    });
  }
  menu.exec(horizontalHeader()->viewport()->mapToGlobal(at));
}

}  // namespace skyvane::review
