// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The header of the review's figure tables: room for the sort arrow only where it shows.

#include <QHeaderView>

namespace skyvane::review {

// QHeaderView makes every section of a sortable table wider by the sort arrow's room,
// though only the sorted one draws it: in a table of short figures that is a third of
// its width. Here the sorted section alone has it (the columns follow a new sort).
// GUI thread only.
class FigureHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit FigureHeader(QWidget* parent = nullptr);

 protected:
  QSize sectionSizeFromContents(int logical_index) const override;
};

}  // namespace skyvane::review
