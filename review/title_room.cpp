// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/title_room.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace skyvane::review {

int title_room(const QWidget& dialog, const QString& title) {
  // Title bars draw in the system's title font, which is often bold: measured bold.
  QFont font = dialog.font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + TITLE_BAR_EXTRA;
}

void fit_title(QWidget& dialog) {
  const int room = title_room(dialog, dialog.windowTitle());
  // A dialog whose layout fixes its least size (QInputDialog's does, once it is shown)
  // keeps none set on it: its label, as wide as the dialog's contents, carries the width.
  auto* label = dialog.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  if (label != nullptr) {
    const int margins = dialog.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &dialog) +
                        dialog.style()->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, &dialog);
    label->setMinimumWidth(std::max(label->minimumWidth(), room - margins));
  } else {
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), room));
  }
}

}  // namespace skyvane::review
