// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/library/off_thread.h"

#include <QCoreApplication>
#include <QEvent>

namespace skyvane::review {
namespace {

class AnswerEvent : public QEvent {
 public:
  static QEvent::Type type_id() {
    static const auto id = static_cast<QEvent::Type>(QEvent::registerEventType());
    return id;
  }
  explicit AnswerEvent(std::shared_ptr<void> a) : QEvent(type_id()), answer(std::move(a)) {}
  std::shared_ptr<void> answer;
};

}  // namespace

OffThread::OffThread(QObject* parent) : QObject(parent) {
  (void)AnswerEvent::type_id();  // registered here, before any worker asks for it
}

OffThread::~OffThread() {
  if (worker_.joinable()) worker_.join();
}

bool OffThread::start(std::function<std::shared_ptr<void>()> work,
                      std::function<void(void*)> then) {
  if (busy_) return false;
  busy_ = true;
  if (worker_.joinable()) worker_.join();
  then_ = std::move(then);
  worker_ = std::jthread([this, work = std::move(work)]() mutable {
    std::shared_ptr<void> answer = work();
    work = nullptr;  // the work's own captures go here, on the worker, before the answer leaves
    // Posted, not a queued call: the event and its answer are deleted on the GUI thread,
    // so this thread lets go of the answer as it posts it.
    auto* event = new AnswerEvent(std::move(answer));
    answers_.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(this, event);
  });
  return true;
}

bool OffThread::event(QEvent* event) {
  (void)answers_.load(std::memory_order_acquire);
  if (event->type() != AnswerEvent::type_id()) return QObject::event(event);
  busy_ = false;
  // A copy: the handler may start the next work, which replaces then_.
  auto then = then_;
  if (then) then(static_cast<AnswerEvent*>(event)->answer.get());
  return true;
}

}  // namespace skyvane::review
