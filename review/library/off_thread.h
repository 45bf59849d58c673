// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs one piece of work (reading the library, as a rule) on a thread of its own and hands
// its answer to the GUI thread, so a window keeps answering while the work takes long.
// Threading: run(), busy() and the answer's handler belong to the GUI thread; the work runs
// on the worker and must touch no widget. The answer is made on the worker, then belongs
// to a posted event that the GUI thread reads and deletes: nothing of it is freed on the
// worker. The destructor waits for a running work; its answer is then dropped.

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace skyvane::review {

class OffThread : public QObject {
 public:
  explicit OffThread(QObject* parent = nullptr);
  ~OffThread() override;
  OffThread(const OffThread&) = delete;
  OffThread& operator=(const OffThread&) = delete;

  // Starts `work` (a callable returning the answer) and, once it is done, calls `then`
  // with the answer on the GUI thread. False, and nothing started, while one runs.
  template <typename Work, typename Then>
  bool run(Work work, Then then) {
    using Answer = decltype(work());
    // Shared only to fit std::function, which copies: the work may own what it moves on.
    auto owned = std::make_shared<Work>(std::move(work));
    return start(
        [owned]() -> std::shared_ptr<void> { return std::make_shared<Answer>((*owned)()); },
        [then = std::move(then)](void* answer) mutable { then(*static_cast<Answer*>(answer)); });
  }
  bool busy() const { return busy_; }

 protected:
  bool event(QEvent* event) override;

 private:
  bool start(std::function<std::shared_ptr<void>()> work, std::function<void(void*)> then);

  bool busy_ = false;
  std::function<void(void*)> then_;  // set before the worker starts, called on the GUI thread
  // Released by the worker once its event is made, acquired before the GUI thread reads
  // it: Qt's own event queue orders the two too, but in code the sanitizers cannot see.
  std::atomic<unsigned> answers_{0};
  std::jthread worker_;
};

}  // namespace skyvane::review
