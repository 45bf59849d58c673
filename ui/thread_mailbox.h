// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Calls handed from a worker thread to the thread a window object lives on.

#include <QObject>
#include <functional>
#include <mutex>
#include <vector>

namespace skyvane {

// Threading: post() from any thread; the calls then run on the thread the mailbox lives
// on (its parent's), in the order posted. The calls wait under a std::mutex that both
// sides take, so the sanitizers see the hand-off too: a queued lambda alone is ordered
// only inside Qt's event queue, which they cannot see. A call still waiting when the
// mailbox goes is dropped with it; whoever posts must not outlive it.
class ThreadMailbox : public QObject {
  Q_OBJECT

 public:
  explicit ThreadMailbox(QObject* parent);

  void post(std::function<void()> call);

 private:
  Q_INVOKABLE void deliver();

  std::mutex mutex_;
  std::vector<std::function<void()>> calls_;  // under mutex_
};

}  // namespace skyvane
