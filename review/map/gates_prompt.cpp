// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/map/gates_prompt.h"

#include <QFileDialog>
#include <QMessageBox>

namespace skyvane::review {

// Asks the pilot two things in modal dialogs and gives back the answer without saving anything
// itself. Whatever is neither Save nor Discard counts as Cancel, so an unexpected result does not
// lose the gates.
UnsavedGates ask_unsaved_gates(QWidget* parent, const QString& title, const QString& name) {
  QMessageBox box(QMessageBox::Question, title, QStringLiteral("Save the gates of %1?").arg(name),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return UnsavedGates::Save;
    case QMessageBox::Discard:
      return UnsavedGates::Discard;
    default:
      return UnsavedGates::Cancel;
  }
}

QString ask_gates_path(QWidget* parent, const QString& suggested) {
  QFileDialog dialog(parent, QStringLiteral("Save gates"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(
      {QStringLiteral("Gates files (*.gates.json)"), QStringLiteral("All files (*)")});
  // Added only to a name typed without a suffix: "course" becomes "course.json", while
  // "course.gates.json" stays as it is.
  dialog.setDefaultSuffix(QStringLiteral("json"));
  dialog.selectFile(suggested);
  // The caller has to test for the empty string before writing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace skyvane::review
