// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/report/report_dialog.h"

#include <QFileDialog>

namespace skyvane::review {

// Asks where to save the report and returns the path, or an empty string on cancel. The filter
// picked only sets the suffix added to a name without one; a typed suffix stands.
QString ask_report_path(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Export report"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("PDF, every flight (*.pdf)"),
                         QStringLiteral("PNG image, this flight (*.png)")});
  // Goes with the first filter, for a pilot who leaves it as it is.
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  QObject::connect(
      &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains(QStringLiteral("png")) ? QStringLiteral("png")
                                                                       : QStringLiteral("pdf"));
      });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace skyvane::review
