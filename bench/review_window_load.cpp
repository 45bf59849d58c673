// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-reviewload FILE.csv [RUNS]: how long skyvane-review's window takes from
// opening a recording to showing its first flight's plots, against a plain Qt window of
// the same size taking its first frame. Both in one process, alternately, RUNS times
// each (default 5), with the file read alone (no window) as a second reference; the
// medians and their ratios are printed. The QApplication is made
// once, so neither figure holds the toolkit's own start.
//
// Then, with the first flight shown, the redraws a user waits for: a zoom step (the
// wheel), a pan step (the right button dragged) and a cursor move (a click), each timed
// from the event to the plots painted, against the same zoom step on empty plots of the
// same size (the boxes, axes and grid alone). And the peak resident memory of the read
// alone and of the window with the file open, each from a reset of the peak.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "cli/command_line.h"
#include "cli/number.h"
#include "cli/run_main.h"
#include "review/map/track_map.h"
#include "review/plots/flight_plots.h"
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

// Starts the kernel's count of this process's peak resident memory again.
void reset_peak_memory() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// The peak resident memory since the last reset, in MB.
double peak_memory_mb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0.0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  }
  return 0.0;
}

// How long `act` takes until every widget of `painted` has painted since.
double redraw_ms(const std::function<void()>& act, const QList<QWidget*>& painted) {
  std::vector<std::unique_ptr<PaintSeen>> seen;
  for (QWidget* widget : painted) seen.push_back(std::make_unique<PaintSeen>(widget));
  QElapsedTimer clock;
  clock.start();
  act();
  wait_for(
      [&] { return std::all_of(seen.begin(), seen.end(), [](const auto& s) { return s->seen; }); });
  return double(clock.nsecsElapsed()) / 1e6;
}

void wheel(QWidget* widget, QPointF at, int steps) {
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &event);
}

// The window's panels by name, as a pilot's tools would find them.
skyvane::review::FlightPlots* plots_of(const skyvane::review::ReviewWindow& window) {
  return window.findChild<skyvane::review::FlightPlots*>(QStringLiteral("flight_plots"));
}

void mouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
           Qt::MouseButtons held) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

struct Steps {
  std::vector<double> zoom, pan, cursor;
};

constexpr int STEPS = 6;  // of each kind per run

// Zooms in and out by turns at the middle of the top box, so the range stays near the
// whole flight, where the most rows are on screen.
void time_zoom(QWidget* plots, QPointF at, std::vector<double>& out) {
  for (int i = 0; i < STEPS; ++i) {
    out.push_back(redraw_ms([&] { wheel(plots, at, i % 2 == 0 ? 1 : -1); }, {plots}));
  }
}

Steps time_steps(skyvane::review::ReviewWindow& window) {
  Steps steps;
  auto* plots = plots_of(window);
  const QRect box = plots->boxes().front()->rect();
  const QPointF middle = box.center();
  time_zoom(plots, middle, steps.zoom);
  mouse(plots, QEvent::MouseButtonPress, middle, Qt::RightButton, Qt::RightButton);
  for (int i = 0; i < STEPS; ++i) {
    const QPointF to = middle + QPointF(i % 2 == 0 ? 40 : 0, 0);
    steps.pan.push_back(redraw_ms(
        [&] { mouse(plots, QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton); }, {plots}));
  }
  mouse(plots, QEvent::MouseButtonRelease, middle, Qt::RightButton, Qt::NoButton);
  for (int i = 0; i < STEPS; ++i) {
    const QPointF at(box.left() + box.width() * (0.2 + 0.1 * i), middle.y());
    steps.cursor.push_back(redraw_ms(
        [&] {
          mouse(plots, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
          mouse(plots, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        },
        {plots, window.findChild<skyvane::review::TrackMap*>(QStringLiteral("track_map"))}));
  }
  return steps;
}

// The reference: the same zoom step on plots of the same size with nothing shown.
std::vector<double> empty_zoom_ms(QSize size) {
  skyvane::review::FlightPlots plots;
  plots.resize(size);
  PaintSeen painted(&plots);
  plots.show();
  wait_for([&] { return painted.seen; });
  std::vector<double> out;
  time_zoom(&plots, plots.boxes().front()->rect().center(), out);
  return out;
}

struct ReviewTimes {
  double window_ms;  // the empty window shown
  double total_ms;   // the file opened and the first flight's plots painted
  double peak_mb;    // peak resident memory from the window's start to its plots shown
  Steps steps;
  std::vector<double> empty_zoom;
};

ReviewTimes review_window_ms(const QString& file) {
  reset_peak_memory();
  QElapsedTimer clock;
  clock.start();
  skyvane::review::ReviewWindow window;
  window.resize(1500, 900);
  window.show();
  wait_for([&] { return window.windowHandle()->isExposed(); });
  const double shown = double(clock.nsecsElapsed()) / 1e6;
  PaintSeen painted(plots_of(window));
  if (!window.open_file(file)) std::exit(3);
  wait_for([&] { return painted.seen; });
  const double total = double(clock.nsecsElapsed()) / 1e6;
  const double peak = peak_memory_mb();
  return {shown, total, peak, time_steps(window), empty_zoom_ms(plots_of(window)->size())};
}

constexpr const char* USAGE =
    "Usage: skyvane-reviewload FILE.csv [RUNS]   (RUNS: 5 unless given)\n";

struct Options {
  std::string file;
  int runs = 5;
  bool help = false;
  bool version = false;
};

std::variant<Options, skyvane::OptionsError> parse(std::span<const std::string_view> args) {
  using skyvane::OptionsError;
  auto no_options = [](Options&, const skyvane::GivenOption&) -> std::optional<OptionsError> {
    return std::nullopt;
  };
  auto fit = [](Options& o, const skyvane::CommandLine& line) -> std::optional<OptionsError> {
    if (line.positionals.empty()) return OptionsError{"no FILE.csv given (see --help)"};
    o.file = line.positionals[0];
    if (line.positionals.size() > 1) {
      const auto runs = skyvane::number<int>(line.positionals[1]);
      if (!runs || *runs < 1) {
        return OptionsError{skyvane::quoted(line.positionals[1]) +
                            " is not a number of runs (1 or more)"};
      }
      o.runs = *runs;
    }
    return std::nullopt;
  };
  return skyvane::read_options<Options>(args, {}, 2, no_options, fit);
}

int time_review(const Options& options, int argc, char** argv) {
  const QString file = QString::fromStdString(options.file);
  const int runs = options.runs;
  QApplication app(argc, argv);
  // The window's settings (recent files, geometry) go to a scratch place, not the user's.
  QStandardPaths::setTestModeEnabled(true);
  std::vector<double> plain, load, load_peak, shown, total, window_peak;
  Steps steps;
  std::vector<double> empty_zoom;
  auto append = [](std::vector<double>& to, const std::vector<double>& from) {
    to.insert(to.end(), from.begin(), from.end());
  };
  for (int i = 0; i < runs; ++i) {
    plain.push_back(plain_window_ms());
    reset_peak_memory();
    load.push_back(load_only_ms(file));
    load_peak.push_back(peak_memory_mb());
    const ReviewTimes review = review_window_ms(file);
    shown.push_back(review.window_ms);
    total.push_back(review.total_ms);
    window_peak.push_back(review.peak_mb);
    append(steps.zoom, review.steps.zoom);
    append(steps.pan, review.steps.pan);
    append(steps.cursor, review.steps.cursor);
    append(empty_zoom, review.empty_zoom);
    std::printf(
        "run %d: plain %.1f ms, file read %.1f ms, review window %.1f ms, with the plots %.1f "
        "ms; zoom %.1f, pan %.1f, cursor %.1f, empty plots' zoom %.1f ms (medians)\n",
        i + 1, plain.back(), load.back(), review.window_ms, review.total_ms,
        median(review.steps.zoom), median(review.steps.pan), median(review.steps.cursor),
        median(review.empty_zoom));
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
  const double e = median(empty_zoom);
  std::printf("redraws on the first flight, median of %zu steps each:\n", steps.zoom.size());
  std::printf("  zoom step on empty plots (reference) %6.1f ms  1.00x\n", e);
  std::printf("  zoom step                            %6.1f ms  %.2fx\n", median(steps.zoom),
              median(steps.zoom) / e);
  std::printf("  pan step                             %6.1f ms  %.2fx\n", median(steps.pan),
              median(steps.pan) / e);
  std::printf("  cursor move (plots and track map)    %6.1f ms  %.2fx\n", median(steps.cursor),
              median(steps.cursor) / e);
  std::printf("peak resident memory, median: the read alone %.0f MB, the window %.0f MB\n",
              median(load_peak), median(window_peak));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return skyvane::run_main(
      {"skyvane-reviewload", USAGE}, argc, argv, parse,
      [&](const Options& options) { return time_review(options, argc, argv); });
}
