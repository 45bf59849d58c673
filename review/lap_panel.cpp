// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/lap_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

#include "analysis/lap_output.h"
#include "review/figure_item.h"
#include "review/table_style.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// Sorting moves the rows, so a row number says nothing about which lap it holds; these two roles
// carry the id along with the items.
constexpr int FLIGHT_ROLE = Qt::UserRole;  // the lap's id, on every item
constexpr int LAP_ROLE = Qt::UserRole + 1;

// The best lap's mark sorts above the other laps' empty cell.
double sort_value(const std::string& text) {
  return text == "best" ? 1.0 : FigureItem::number_of(text);
}

}  // namespace

LapPanel::LapPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("lap_panel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("lap_table"));
  table_->setAccessibleName(QStringLiteral("Laps"));
  table_->setAccessibleDescription(
      QStringLiteral("One row per lap with its time, sector times and top speed; the context "
                     "menu compares a lap with the reference"));
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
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
  // Fills in the headers and the message for no course. It needs both table_ and summary_, so it
  // comes after they are made.
  show_laps(LapTable{}, false);

  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    // Moving sideways within a row is no new choice, and a row of -1 means that no cell is
    // current.
    if (row < 0 || row == previous) return;
    if (auto id = lap_of_row(row)) emit lap_chosen(*id);
  });
  connect(table_, &QWidget::customContextMenuRequested, this, &LapPanel::show_menu);
}

void LapPanel::show_laps(const LapTable& laps, bool gates_set) {
  // Read before the table is cleared, as the choice is gone with the items.
  const auto before = chosen_lap();
  // Holds until the method returns, so neither the refill nor choosing the earlier lap again at
  // the end emits lap_chosen.
  const QSignalBlocker quiet(table_);
  table_->setSortingEnabled(false);  // rows filled while sorting would move under the loop
  // Removes items and headers but leaves the row and column counts, which are set anew below; the
  // columns vary with the number of sectors.
  table_->clear();
  const auto titles = lap_titles(sector_count(laps));
  table_->setColumnCount(int(titles.size()));
  QStringList labels;
  for (const auto& t : titles) labels << QString::fromStdString(t);
  table_->setHorizontalHeaderLabels(labels);
  table_->setRowCount(int(laps.laps.size()));
  for (int r = 0; r < int(laps.laps.size()); ++r) {
    const Lap& lap = laps.laps[std::size_t(r)];
    const auto cells = lap_cells(lap);
    for (int c = 0; c < int(cells.size()) && c < int(titles.size()); ++c) {
      const std::string& text = cells[std::size_t(c)];
      // The number goes in beside the text for the sake of sorting: compared as text, "10.2" would
      // come before "9.8".
      auto* item = new FigureItem(text, sort_value(text));
      // Stored as qulonglong, a type QVariant holds on every platform; lap_of_row reads it back
      // with toULongLong.
      item->setData(FLIGHT_ROLE, qulonglong(lap.id.flight));
      item->setData(LAP_ROLE, qulonglong(lap.id.lap));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // A screen reader says the column with the figure, as the header does on screen.
      item->setData(Qt::AccessibleDescriptionRole, QString::fromStdString(titles[std::size_t(c)]));
      if (lap.best) item->setForeground(QColor(COLOR_ACCENT));
      table_->setItem(r, c, item);
    }
  }
  table_->setSortingEnabled(true);
  // Every refill goes back to the first column, ascending, whatever column was sorted on before.
  table_->sortByColumn(0, Qt::AscendingOrder);

  QString text;
  // Asked before the empty table, because without gates there can be no laps either and the pilot
  // needs the first step named.
  if (!gates_set) {
    text = QStringLiteral("No course: place the start/finish gate on the track map");
  } else if (laps.laps.empty()) {
    text = QStringLiteral("No lap completed: no two crossings of the start/finish gate");
  } else {
    text = QStringLiteral("Best sectors:");
    for (const auto& sector : laps.best_sectors) {
      text += QStringLiteral(" ") + QString::fromStdString(time_text(sector));
    }
    text += QStringLiteral("   Theoretical best: %1 s")
                .arg(QString::fromStdString(time_text(laps.theoretical_best_s)));
  }
  summary_->setText(text);
  summary_->setAccessibleName(text);
  // Comes after the sort, when the rows have their final places. A lap that is no longer in the
  // table leaves none chosen.
  if (before) choose_lap(*before);
}

// A row of -1 or one past the end has no item and gives none, so callers may pass currentRow() or
// rowAt() unchecked.
std::optional<LapId> LapPanel::lap_of_row(int row) const {
  const auto* item = table_->item(row, 0);
  if (item == nullptr) return std::nullopt;
  return LapId{std::size_t(item->data(FLIGHT_ROLE).toULongLong()),
               std::size_t(item->data(LAP_ROLE).toULongLong())};
}

std::optional<LapId> LapPanel::chosen_lap() const { return lap_of_row(table_->currentRow()); }

// Searches row by row, since the sort order can put a lap anywhere. An unknown id changes nothing.
// Called with the table's signals on, a move to another row emits lap_chosen as a click would.
void LapPanel::choose_lap(const LapId& id) {
  for (int r = 0; r < table_->rowCount(); ++r) {
    if (lap_of_row(r) == id) {
      // Keeps the current column, so someone moving by keyboard stays in place; column 0 serves
      // when there is none.
      table_->setCurrentCell(r, table_->currentColumn() < 0 ? 0 : table_->currentColumn());
      return;
    }
  }
}

QString LapPanel::summary_text() const { return summary_->text(); }

void LapPanel::show_menu(const QPoint& at) {
  // The menu key asks with no row under the pointer: the current row is meant.
  const int row = table_->rowAt(at.y());
  // The id is taken once, before the menu opens, and copied into both actions: they still mean
  // this lap if the rows are refilled or sorted meanwhile.
  const auto id = lap_of_row(row >= 0 ? row : table_->currentRow());
  if (!id) return;
  QMenu menu(this);
  menu.setAttribute(Qt::WA_WindowPropagation);  // a window of its own, in the window's colours
  const QString name = QString::fromStdString(lap_id_text(*id));
  menu.addAction(QStringLiteral("Compare lap %1 with the reference").arg(name), this,
                 [this, id] { emit compare_requested(*id); });
  menu.addAction(QStringLiteral("Make lap %1 the reference").arg(name), this,
                 [this, id] { emit reference_requested(*id); });
  // The position counts from the viewport, below the header, so the viewport has to map it; the
  // table itself would put the menu too high. exec waits for the choice, which keeps the menu on
  // the stack alive until then.
  menu.exec(table_->viewport()->mapToGlobal(at));
}

}  // namespace skyvane::review
