// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells the process that started a window when that window's first frame was shown,
// the same way for every window skyvane-windowload measures.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace skyvane::windowload {

// CLOCK_MONOTONIC is one clock for every process on the machine: the starter compares
// this reading with its own taken just before the start.
inline long long monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Writes one line to stdout and flushes it: the starter reads it through a pipe.
inline void report_line(const char* key, long long value) {
  std::printf("%s %lld\n", key, value);
  std::fflush(stdout);
}

// Whether the window is only to be started: the process ends at its first frame, for
// profiling the start (callgrind writes its counts at any exit).
inline bool exit_at_first_frame() {
  return qEnvironmentVariableIsSet("SKYVANE_EXIT_AT_FIRST_FRAME");
}

// Watches the window's first expose. Qt paints and flushes an exposed window inside
// the handling of that event, so an event posted from it runs once the first frame is
// on the display; that moment goes out as "first-frame <ns>". It is posted at high
// priority, ahead of what the window itself queues from that expose for after its
// first frame (such work is not part of the start).
class FirstFrameProbe : public QObject {
 public:
  explicit FirstFrameProbe(QWidget* window) : QObject(window) {
    window->winId();  // makes the native window now, so it can be watched before show()
    window->windowHandle()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Expose) {
      const auto* window = static_cast<QWindow*>(watched);
      if (window->isExposed()) {
        seen_ = true;
        QCoreApplication::postEvent(this, new QEvent(FRAME_SHOWN), Qt::HighEventPriority);
      }
    }
    return QObject::eventFilter(watched, event);
  }

  bool event(QEvent* event) override {
    if (event->type() != FRAME_SHOWN) {
      return QObject::event(event);
    }
    report_line("first-frame", monotonic_ns());
    if (exit_at_first_frame()) {
      std::_Exit(0);
    }
    return true;
  }

 private:
  static constexpr auto FRAME_SHOWN = QEvent::Type(QEvent::User + 1);
  bool seen_ = false;
};

}  // namespace skyvane::windowload
