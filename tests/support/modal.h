// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers the modal boxes and dialogs a window action shows, as a user would.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace skyvane::test {

struct BoxSeen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Runs `action`; the first modal message box it shows is read and dismissed.
// Returns what the box said, or nothing if the action showed no box.
inline std::optional<BoxSeen> answer_box(const std::function<void()>& action) {
  std::optional<BoxSeen> seen;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || seen) {
      return;
    }
    seen = BoxSeen{box->windowTitle(), box->text(), box->icon()};
    box->done(QMessageBox::Ok);
  });
  poll.start();
  action();
  poll.stop();
  return seen;
}

// Runs `action`; the first modal dialog of type D it shows is handed to `answer`,
// which must close it. Returns whether such a dialog appeared.
template <typename D>
bool answer_dialog(const std::function<void()>& action, const std::function<void(D*)>& answer) {
  bool seen = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    if (dialog == nullptr || seen) {
      return;
    }
    seen = true;
    answer(dialog);
  });
  poll.start();
  action();
  poll.stop();
  return seen;
}

}  // namespace skyvane::test
