// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/thread_mailbox.h"

#include <utility>

namespace skyvane {

ThreadMailbox::ThreadMailbox(QObject* parent) : QObject(parent) {}

void ThreadMailbox::post(std::function<void()> call) {
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    first = calls_.size() == 1;
  }
  // One wake-up for a batch: deliver() takes every call waiting by then. By name, so
  // that Qt makes the queued event inside its own code.
  if (first) QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
}

void ThreadMailbox::deliver() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard lock(mutex_);
    calls.swap(calls_);
  }
  for (auto& call : calls) call();
}

}  // namespace skyvane
