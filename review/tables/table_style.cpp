// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/tables/table_style.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QTableView>

#include "ui/palette.h"

namespace skyvane::review {
namespace {

// Cells drawn flat, as the rest of the window is: Fusion shades the chosen row from
// light to dark and draws the grid a shade darker than the window, where these are the
// highlight colour and the border colour.
class FlatCells : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (cell.state & QStyle::State_Selected) {
      painter->fillRect(cell.rect, cell.palette.brush(QPalette::Highlight));
      // The chosen row's text in the highlighted text colour, also where a cell has a
      // colour of its own (the best lap).
      cell.state &= ~QStyle::State_Selected;
      cell.palette.setBrush(QPalette::Text, cell.palette.brush(QPalette::HighlightedText));
    }
    const QWidget* view = cell.widget;
    QStyle* style = view != nullptr ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
    painter->save();
    painter->setPen(QColor(COLOR_BORDER));
    painter->drawLine(cell.rect.bottomLeft(), cell.rect.bottomRight());
    painter->drawLine(cell.rect.topRight(), cell.rect.bottomRight());
    painter->restore();
  }
};

}  // namespace

void dark_table(QTableView* table) {
  QPalette colors = table->palette();
  colors.setColor(QPalette::Base, QColor(COLOR_CARD));
  colors.setColor(QPalette::AlternateBase, QColor(COLOR_ENTRY));
  colors.setColor(QPalette::Text, QColor(COLOR_GREEN));
  colors.setColor(QPalette::Highlight, QColor(COLOR_ACCENT));
  colors.setColor(QPalette::HighlightedText, QColor(COLOR_BG));
  table->setPalette(colors);
  table->setShowGrid(false);  // the cells draw it
  table->setItemDelegate(new FlatCells(table));

  QHeaderView* header = table->horizontalHeader();
  QPalette captions = header->palette();
  captions.setColor(QPalette::Button, QColor(COLOR_ENTRY));
  captions.setColor(QPalette::Window, QColor(COLOR_ENTRY));  // the lines between sections
  captions.setColor(QPalette::ButtonText, QColor(COLOR_TEXT_MUTED));
  captions.setColor(QPalette::WindowText, QColor(COLOR_TEXT_MUTED));  // the sort arrow
  captions.setColor(QPalette::Text, QColor(COLOR_TEXT_MUTED));
  header->setPalette(captions);
}

}  // namespace skyvane::review
