// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text value owned by the GUI thread, shown or edited by the widgets bound to it.

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;

namespace skyvane {

class TextVar : public QObject {
  Q_OBJECT

 public:
  explicit TextVar(QString initial, QObject* parent = nullptr)
      : QObject(parent), value_(std::move(initial)) {}

  const QString& get() const { return value_; }
  void set(const QString& value);

  // The label shows the value from now on.
  void bind(QLabel* label);
  // The entry shows the value, and typing in it changes the value.
  void bind(QLineEdit* entry);

 signals:
  void changed(const QString& value);

 private:
  QString value_;
};

}  // namespace skyvane
