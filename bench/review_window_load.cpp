// skyvane-reviewload FILE.csv [RUNS]: how long skyvane-review's window takes from
// opening a recording to showing its first flight's plots, against a plain Qt window of
// the same size taking its first frame. Both in one process, alternately, RUNS times
// each (default 5), with the file read alone (no window) as a second reference; the
// medians and their ratios are printed. The QApplication is made
// once, so neither figure holds the toolkit's own start.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "review/flight_plots.h"
#include "review/review_window.h"

namespace {

// Runs the event loop until `done`, or 60 s.
void wait_for(const std::function<bool()>& done) {
  QElapsedTimer limit;
  limit.start();
  while (!done() && limit.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

// Sees the first paint of a widget after it is armed.
class PaintSeen : public QObject {
 public:
  explicit PaintSeen(QWidget* widget) { widget->installEventFilter(this); }
  bool seen = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) seen = true;
    return QObject::eventFilter(watched, event);
  }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A plain window of the review's size with one label: shown until its first paint.
double plain_window_ms() {
  QElapsedTimer clock;
  clock.start();
  QWidget window;
  window.resize(1500, 900);
  auto* column = new QVBoxLayout(&window);
  column->addWidget(new QLabel(QStringLiteral("Plain window"), &window));
  PaintSeen painted(&window);
  window.show();
  wait_for([&] { return painted.seen && window.windowHandle()->isExposed(); });
  return double(clock.nsecsElapsed()) / 1e6;
}

// The file read, split and summed up, with no window: what any review of it costs.
double load_only_ms(const QString& file) {
  QElapsedTimer clock;
  clock.start();
  const auto loaded = skyvane::review::load_recording(file);
  if (loaded.index() != 0) std::exit(3);
  return double(clock.nsecsElapsed()) / 1e6;
}

struct ReviewTimes {
  double window_ms;  // the empty window shown
  double total_ms;   // the file opened and the first flight's plots painted
};

ReviewTimes review_window_ms(const QString& file) {
  QElapsedTimer clock;
  clock.start();
  skyvane::review::ReviewWindow window;
  window.resize(1500, 900);
  window.show();
  wait_for([&] { return window.windowHandle()->isExposed(); });
  const double shown = double(clock.nsecsElapsed()) / 1e6;
  PaintSeen painted(window.plots);
  if (!window.open_file(file)) std::exit(3);
  wait_for([&] { return painted.seen; });
  return {shown, double(clock.nsecsElapsed()) / 1e6};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: skyvane-reviewload FILE.csv [RUNS]\n", stderr);
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  QApplication app(argc, argv);
  // The window's settings (recent files, geometry) go to a scratch place, not the user's.
  QStandardPaths::setTestModeEnabled(true);
  std::vector<double> plain, load, shown, total;
  for (int i = 0; i < runs; ++i) {
    plain.push_back(plain_window_ms());
    load.push_back(load_only_ms(file));
    const ReviewTimes review = review_window_ms(file);
    shown.push_back(review.window_ms);
    total.push_back(review.total_ms);
    std::printf(
        "run %d: plain %.1f ms, file read %.1f ms, review window %.1f ms, with the plots %.1f "
        "ms\n",
        i + 1, plain.back(), load.back(), review.window_ms, review.total_ms);
  }
  const double p = median(plain);
  const double t = median(total);
  std::printf("median of %d (%s platform):\n", runs, qPrintable(QGuiApplication::platformName()));
  std::printf("  plain window to first frame        %8.1f ms  1.00x\n", p);
  std::printf("  the file read, split, summed up     %8.1f ms  %.2fx\n", median(load),
              median(load) / p);
  std::printf("  review window, empty               %8.1f ms  %.2fx\n", median(shown),
              median(shown) / p);
  std::printf("  review window to first plots shown %8.1f ms  %.2fx (%.2fx the read alone)\n", t,
              t / p, t / median(load));
  return 0;
}
