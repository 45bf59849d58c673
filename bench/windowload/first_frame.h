#pragma once
// Tells the process that started a window when that window's first frame was shown,
// the same way for every window skyvane-windowload measures.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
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

// Watches the window's first expose. Qt paints and flushes an exposed window inside
// the handling of that event, so a zero timer posted from it runs once the first frame
// is on the display; that moment goes out as "first-frame <ns>".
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
        QTimer::singleShot(0, this, [] {
          report_line("first-frame", monotonic_ns());
          // For profiling the start alone (callgrind writes its counts at a normal exit).
          if (qEnvironmentVariableIsSet("SKYVANE_EXIT_AT_FIRST_FRAME")) {
            QCoreApplication::exit(0);
          }
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

}  // namespace skyvane::windowload
