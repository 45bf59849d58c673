// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The library's files that could not be read, under the view's status: a line that says
// how many ("4 files could not be read") and folds open to each file (with the system's
// separators) and why, so the pilot can mend or move it. Hidden while every file reads.
// GUI thread only.

#include <QWidget>
#include <vector>

#include "library/library_index.h"

class QTableWidget;
class QToolButton;

namespace skyvane::review {

class LibraryFileErrors : public QWidget {
  Q_OBJECT

 public:
  explicit LibraryFileErrors(QWidget* parent = nullptr);

  void show_errors(const std::vector<LibraryFileError>& errors);
  // Folds the list open or shut, as a click on the line does.
  void set_open(bool open);

  QToolButton* fold() const { return fold_; }
  QTableWidget* table() const { return table_; }

 private:
  QToolButton* fold_ = nullptr;
  QTableWidget* table_ = nullptr;
};

}  // namespace skyvane::review
