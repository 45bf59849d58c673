// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text_var.h"

#include <QLabel>
#include <QLineEdit>

namespace skyvane {

void TextVar::set(const QString& value) {
  // Ends the echo from a bound entry: set() changes its text, textChanged calls set() again, and
  // the equal value stops here.
  if (value == value_) {
    return;
  }
  value_ = value;
  emit changed(value_);
}

void TextVar::bind(QLabel* label) {
  label->setText(value_);
  connect(this, &TextVar::changed, label, &QLabel::setText);
}

void TextVar::bind(QLineEdit* entry) {
  entry->setText(value_);
  connect(entry, &QLineEdit::textChanged, this, &TextVar::set);
  connect(this, &TextVar::changed, entry, [entry](const QString& v) {
    // While the user types, the texts already match; setText would move the cursor to the end.
    if (entry->text() != v) {
      entry->setText(v);
    }
  });
}

}  // namespace skyvane
