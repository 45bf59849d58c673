// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/laps/lap_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "analysis/lap_output.h"
#include "review/tables/figure_header.h"
#include "review/tables/figure_item.h"
#include "review/tables/table_style.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

constexpr int FLIGHT_ROLE = Qt::UserRole;  // the lap's id, on every item
constexpr int LAP_ROLE = Qt::UserRole + 1;
constexpr int BEST_ROLE = Qt::UserRole + 2;  // true on a best time's cell

// The columns of lap_list_titles before the sectors.
constexpr int LAP_COLUMN = 0;
constexpr int TIME_COLUMN = 1;
constexpr int GAP_COLUMN = 2;
constexpr int FIRST_SECTOR_COLUMN = 3;

// Laps sort by flight, then lap ("1.10" after "1.9"); the best lap's gap before all.
double sort_value(int column, const Lap& lap, const std::string& text) {
  if (column == LAP_COLUMN) return double(lap.id.flight) * 1e6 + double(lap.id.lap);
  if (column == GAP_COLUMN && lap.best) return 0.0;
  return FigureItem::number_of(text);
}

// Whether the cell holds the best of its column: the lap time of the best lap, or the
// best time of a sector.
bool is_best(const LapTable& laps, const Lap& lap, int column) {
  if (column == TIME_COLUMN) return lap.best;
  const int sector = column - FIRST_SECTOR_COLUMN;
  if (sector < 0 || sector >= int(lap.sectors_s.size()) ||
      sector >= int(laps.best_sectors.size())) {
    return false;
  }
  const auto& mine = lap.sectors_s[std::size_t(sector)];
  return mine && mine == laps.best_sectors[std::size_t(sector)];
}

}  // namespace

LapPanel::LapPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("lap_panel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("lap_table"));
  table_->setHorizontalHeader(new FigureHeader(table_));
  table_->setAccessibleName(QStringLiteral("Laps"));
  table_->setAccessibleDescription(
      QStringLiteral("One row per lap with its time, sector times and top speed; the context "
                     "menu compares a lap with the reference"));
  table_->verticalHeader()->hide();
  // Each column as wide as its widest text, header included: no figure is ever cut.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setTabKeyNavigation(false);  // Tab leaves the table, arrows move in it
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  table_->setFont(mono_font(9));
  table_->horizontalHeader()->setFont(ui_font(9, true));
  dark_table(table_);
  column->addWidget(table_, 1);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("lap_summary"));
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  summary_->setFont(mono_font(9));
  set_palette_colors(summary_, COLOR_TEXT_PRIMARY, COLOR_BG);
  column->addWidget(summary_);
  show_laps(LapTable{}, false);

  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    if (row < 0 || row == previous) return;
    if (auto id = lap_of_row(row)) emit lap_chosen(*id);
  });
  // A click on the chosen row changes no cell, yet the pilot asks for the lap: its
  // flight may no longer be the one shown, or the view moved away from it. A click on
  // another row asks twice (the change above, then the click): the second time the lap
  // is shown already and nothing changes.
  connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) {
    if (auto id = lap_of_row(row)) emit lap_chosen(*id);
  });
  connect(table_, &QWidget::customContextMenuRequested, this, &LapPanel::show_menu);
  connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, &LapPanel::fit_width);
}

void LapPanel::show_laps(const LapTable& laps, bool gates_set) {
  const auto before = chosen_lap();
  const QSignalBlocker quiet(table_);
  table_->setSortingEnabled(false);  // rows filled while sorting would move under the loop
  table_->clear();
  const std::size_t sectors = sector_count(laps);
  const auto titles = lap_list_titles(sectors);
  table_->setColumnCount(int(titles.size()));
  QStringList labels;
  for (const auto& t : titles) labels << QString::fromStdString(t);
  table_->setHorizontalHeaderLabels(labels);
  table_->horizontalHeaderItem(GAP_COLUMN)->setToolTip(QStringLiteral("Behind the best lap"));
  table_->setRowCount(int(laps.laps.size()));
  QFont best_font = table_->font();
  best_font.setBold(true);
  for (int r = 0; r < int(laps.laps.size()); ++r) {
    const Lap& lap = laps.laps[std::size_t(r)];
    const auto cells = lap_list_cells(laps, lap);
    for (int c = 0; c < int(cells.size()) && c < int(titles.size()); ++c) {
      const std::string& text = cells[std::size_t(c)];
      auto* item = new FigureItem(text, sort_value(c, lap, text));
      item->setData(FLIGHT_ROLE, qulonglong(lap.id.flight));
      item->setData(LAP_ROLE, qulonglong(lap.id.lap));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // A screen reader says the column with the figure, as the header does on screen.
      item->setData(Qt::AccessibleDescriptionRole, QString::fromStdString(titles[std::size_t(c)]));
      if (is_best(laps, lap, c)) {
        item->setFont(best_font);
        item->setForeground(QColor(COLOR_ACCENT));
        item->setData(BEST_ROLE, true);
      }
      table_->setItem(r, c, item);
    }
  }
  table_->setSortingEnabled(true);
  table_->sortByColumn(0, Qt::AscendingOrder);
  // A course without splits is one sector, the lap itself: its column would only repeat
  // the lap time.
  for (int c = 0; c < table_->columnCount(); ++c) {
    const bool sector = c >= FIRST_SECTOR_COLUMN && c < FIRST_SECTOR_COLUMN + int(sectors);
    table_->setColumnHidden(c, sector && sectors < 2);
  }
  fit_columns();

  QStringList pieces;  // each kept on one line: a line breaks only between them
  if (!gates_set) {
    pieces << QStringLiteral("No course: place the start/finish gate on the track map");
  } else if (laps.laps.empty()) {
    pieces << QStringLiteral("No lap completed: no two crossings of the start/finish gate");
  } else {
    pieces << QStringLiteral("Best sectors:");
    for (const auto& sector : laps.best_sectors)
      pieces << QString::fromStdString(time_text(sector));
    pieces << QStringLiteral("  Theoretical best: %1 s")
                  .arg(QString::fromStdString(time_text(laps.theoretical_best_s)));
  }
  const QString plain = pieces.join(QLatin1Char(' '));
  QString shown;
  int widest = 0;
  const QFontMetrics metrics(summary_->font());
  for (const QString& piece : pieces) {
    // A number never breaks, nor a caption from its figure: the label may wrap only at
    // the spaces between pieces, and is never narrower than the widest piece.
    const bool whole = !gates_set || laps.laps.empty();
    const QString kept = whole ? piece : QString(piece).replace(QLatin1Char(' '), QChar(0xA0));
    if (!shown.isEmpty()) shown += QLatin1Char(' ');
    shown += kept;
    if (!whole) widest = std::max(widest, metrics.horizontalAdvance(kept));
  }
  summary_->setText(shown);
  summary_->setMinimumWidth(widest + 2 * summary_->margin());
  summary_->setAccessibleName(plain);
  summary_plain_ = plain;
  if (before) choose_lap(*before);
}

int LapPanel::columns_width() const {
  int sum = 0;
  for (int c = 0; c < table_->columnCount(); ++c) sum += table_->columnWidth(c);
  return sum;
}

void LapPanel::fit_columns() {
  table_->resizeColumnsToContents();
  fit_width();
}

void LapPanel::fit_width() {
  // Every column of a lap in view: the table asks for their width, a vertical scroll
  // bar's room and its frame, so the splitter never gives it less.
  const int scroll_bar = table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_);
  table_->setMinimumWidth(columns_width() + scroll_bar + 2 * table_->frameWidth());
  // And at least two laps under the header, to compare.
  table_->setMinimumHeight(table_->horizontalHeader()->sizeHint().height() +
                           2 * table_->verticalHeader()->defaultSectionSize() +
                           2 * table_->frameWidth());
}

std::optional<LapId> LapPanel::lap_of_row(int row) const {
  const auto* item = table_->item(row, 0);
  if (item == nullptr) return std::nullopt;
  return LapId{std::size_t(item->data(FLIGHT_ROLE).toULongLong()),
               std::size_t(item->data(LAP_ROLE).toULongLong())};
}

std::optional<LapId> LapPanel::chosen_lap() const { return lap_of_row(table_->currentRow()); }

void LapPanel::choose_lap(const LapId& id) {
  for (int r = 0; r < table_->rowCount(); ++r) {
    if (lap_of_row(r) == id) {
      table_->setCurrentCell(r, table_->currentColumn() < 0 ? 0 : table_->currentColumn());
      return;
    }
  }
}

bool LapPanel::choose_beside(int step) {
  const int rows = table_->rowCount();
  if (rows == 0) return false;
  const int current = table_->currentRow();
  const int row = current < 0 ? (step > 0 ? 0 : rows - 1) : current + step;
  if (row < 0 || row >= rows) return false;
  // Through the table's own signal, as a click on the row: the lap is shown.
  table_->setCurrentCell(row, std::max(table_->currentColumn(), 0));
  return true;
}

void LapPanel::follow_lap(const LapId& id) {
  const QSignalBlocker quiet(table_);
  choose_lap(id);
}

QString LapPanel::summary_text() const { return summary_plain_; }

void LapPanel::show_menu(const QPoint& at) {
  // The menu key asks with no row under the pointer: the current row is meant.
  const int row = table_->rowAt(at.y());
  const auto id = lap_of_row(row >= 0 ? row : table_->currentRow());
  if (!id) return;
  QMenu menu(this);
  menu.setAttribute(Qt::WA_WindowPropagation);  // a window of its own, in the window's colours
  const QString name = QString::fromStdString(lap_id_text(*id));
  menu.addAction(QStringLiteral("Compare lap %1 with the reference").arg(name), this,
                 [this, id] { emit compare_requested(*id); });
  menu.addAction(QStringLiteral("Make lap %1 the reference").arg(name), this,
                 [this, id] { emit reference_requested(*id); });
  menu.exec(table_->viewport()->mapToGlobal(at));
}

}  // namespace skyvane::review
