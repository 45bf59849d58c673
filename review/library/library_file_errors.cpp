// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/library/library_file_errors.h"

#include <QDir>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/count_text.h"
#include "review/tables/table_style.h"

namespace skyvane::review {

// Starts hidden and folded shut; the children belong to this widget through their parent, and
// show_errors() decides whether it is seen.
LibraryFileErrors::LibraryFileErrors(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("library_file_errors"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  fold_ = new QToolButton(this);
  fold_->setObjectName(QStringLiteral("library_file_errors_fold"));
  fold_->setCheckable(true);
  fold_->setAutoRaise(true);
  fold_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  fold_->setArrowType(Qt::RightArrow);
  column->addWidget(fold_);
  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("Unreadable files"));
  table_->setAccessibleName(QStringLiteral("Unreadable files"));
  table_->setColumnCount(2);
  table_->setHorizontalHeaderLabels({QStringLiteral("file"), QStringLiteral("why")});
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One line per file, so a long reason can be cut at the table's edge; its tooltip holds the
  // whole text.
  table_->setWordWrap(false);
  // A few rows high: the courses and laps stay the window's main matter.
  table_->setMaximumHeight(table_->fontMetrics().height() * 8);
  dark_table(table_);
  // Matches the unchecked button and its right arrow by hand, since toggled() fires only on a
  // change.
  table_->hide();
  column->addWidget(table_);
  connect(fold_, &QToolButton::toggled, this, &LibraryFileErrors::set_open);
  hide();
}

void LibraryFileErrors::set_open(bool open) {
  // From shut, set_open(true) checks the button, whose toggled() calls this again with true. The
  // button now agrees, so the inner call stops there, and the outer one merely sets the same arrow
  // and visibility again.
  if (fold_->isChecked() != open) fold_->setChecked(open);  // comes back here once
  fold_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
  table_->setVisible(open);
}

void LibraryFileErrors::show_errors(const std::vector<LibraryFileError>& errors) {
  fold_->setText(QString::fromStdString(
      count_text(errors.size(), "file could not be read", "files could not be read")));
  // Going from five errors to two drops the last three rows with their items; setItem() below
  // replaces what the remaining rows held, and the table deletes the old items.
  table_->setRowCount(int(errors.size()));
  for (int r = 0; r < int(errors.size()); ++r) {
    const LibraryFileError& e = errors[std::size_t(r)];
    auto* file = new QTableWidgetItem(QDir::toNativeSeparators(QString::fromStdString(e.file)));
    auto* why = new QTableWidgetItem(QString::fromStdString(e.message));
    why->setToolTip(why->text());
    table_->setItem(r, 0, file);
    table_->setItem(r, 1, why);
  }
  // Only the whole widget is shown or hidden. The fold is left as it was, so a list the pilot
  // opened is still open when errors return.
  setVisible(!errors.empty());
}

}  // namespace skyvane::review
