// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/tables/figure_header.h"

#include <QStyle>
#include <QStyleOptionHeader>

namespace skyvane::review {

FigureHeader::FigureHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(true);
  setSectionResizeMode(QHeaderView::ResizeToContents);
  setStretchLastSection(false);
  // The arrow's room moves with the sort.
  connect(this, &QHeaderView::sortIndicatorChanged, this, [this] { resizeSections(); });
}

QSize FigureHeader::sectionSizeFromContents(int logical_index) const {
  QSize size = QHeaderView::sectionSizeFromContents(logical_index);
  if (isSortIndicatorShown() && logical_index != sortIndicatorSection()) {
    // What QHeaderView added for the arrow: the section's height and a margin.
    QStyleOptionHeader option;
    initStyleOption(&option);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
    size.rwidth() -= size.height() + margin;
  }
  return size;
}

}  // namespace skyvane::review
