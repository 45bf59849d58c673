// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/window_load.h"

#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "app/telemetry_app.h"
#include "bench/loadtest/flight_datagrams.h"
#include "bench/loadtest/paced_sender.h"
#include "bench/loadtest/proc_stats.h"
#include "bench/loadtest/report.h"
#include "bench/loadtest/row_check.h"

namespace skyvane::loadtest {

namespace {

using Clock = std::chrono::steady_clock;

// Runs the window's event loop for `seconds`, as the program's main loop would.
void run_events(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

// CPU clocks of the process, the GUI thread (this one) and the receive thread.
struct CpuReading {
  Clock::time_point when;
  std::int64_t process = 0;
  std::int64_t gui = 0;
  std::int64_t receive = 0;

  static CpuReading now(pid_t receive_tid) {
    return {Clock::now(), process_cpu_ns(), this_thread_cpu_ns(), thread_cpu_ns(receive_tid)};
  }
};

struct Phase {
  const char* name;
  double seconds = 0;
  double process = 0;  // shares of one core
  double gui = 0;
  double receive = 0;
  std::uint64_t sent = 0;
  std::uint64_t rows = 0;
  const char* rows_ok = "-";
};

// The shares of one core between two readings; `other_ns` is CPU time of the load
// tool's own (the sender thread), taken off the process.
Phase shares(const char* name, const CpuReading& a, const CpuReading& b, std::int64_t other_ns) {
  Phase p{name};
  p.seconds = std::chrono::duration<double>(b.when - a.when).count();
  const double ns = p.seconds * 1e9;
  p.process = static_cast<double>(b.process - a.process - other_ns) / ns;
  p.gui = static_cast<double>(b.gui - a.gui) / ns;
  p.receive =
      a.receive >= 0 && b.receive >= 0 ? static_cast<double>(b.receive - a.receive) / ns : -1.0;
  return p;
}

// The floor under the window's idle figure: an event loop woken every tick by a
// single-shot timer that does nothing else, armed anew each time as the window's is.
Phase timer_floor(double seconds) {
  QObject context;
  std::function<void()> arm = [&] { QTimer::singleShot(TICK_MS, &context, arm); };
  arm();
  const auto before = CpuReading::now(-1);
  run_events(seconds);
  return shares("floor: bare Qt loop, 50 ms timer", before, CpuReading::now(-1), 0);
}

// Lets the event loop run for `seconds` with nothing arriving.
Phase measure_idle(const char* name, pid_t receive_tid, double seconds) {
  const auto before = CpuReading::now(receive_tid);
  run_events(seconds);
  return shares(name, before, CpuReading::now(receive_tid), 0);
}

pid_t wait_for_thread(const char* name) {
  for (int i = 0; i < 1000; ++i) {
    if (const pid_t tid = find_thread(name); tid > 0) {
      return tid;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

void print_phases(const std::vector<Phase>& phases, double rate) {
  std::printf(
      "| phase | s | whole process, %% of one core | GUI thread | receive thread | "
      "datagrams sent | rows | rows ok |\n|---|---:|---:|---:|---:|---:|---:|---|\n");
  for (const auto& p : phases) {
    char receive[32] = "-";
    if (p.receive >= 0) {
      std::snprintf(receive, sizeof receive, "%.3f%%", 100 * p.receive);
    }
    std::printf("| %s | %.1f | %.3f%% | %.3f%% | %s | %llu | %llu | %s |\n", p.name, p.seconds,
                100 * p.process, 100 * p.gui, receive, static_cast<unsigned long long>(p.sent),
                static_cast<unsigned long long>(p.rows), p.rows_ok);
  }
  std::printf(
      "\n(receiving: %s datagrams/s, recording at \"Max (Unlimited)\"; the sender "
      "thread's CPU is not counted)\n",
      rate_text(rate).c_str());
}

}  // namespace

int run_window_load(const LoadOptions& options, const std::string& dir, int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication qt(argc, argv);
  const double seconds = options.window_seconds;
  std::printf("\n## The window, %.0f s per phase\n\n", seconds);
  std::vector<Phase> phases;
  phases.push_back(timer_floor(seconds));

  TelemetryApp window;
  window.show();
  run_events(0.5);  // the first layout and paint are not what is measured
  // The window opens with the caret blinking in an entry, which repaints it twice a
  // second while the window is active.
  phases.push_back(measure_idle("window open, caret blinking in an entry", -1, seconds));

  // Pressing "Start UDP Listener" moves the focus to the button: no caret blinks then.
  window.btn_listen->setFocus(Qt::MouseFocusReason);
  window.port_var.set(QStringLiteral("0"));
  window.start_listening();
  const pid_t receive_tid = wait_for_thread(UdpListener::RECEIVE_THREAD_NAME);
  if (!window.listener.is_listening.load() || receive_tid < 0) {
    std::fputs("skyvane-loadtest: the window does not listen\n", stderr);
    return 2;
  }
  const std::uint16_t port = window.listener.bound_port();
  run_events(0.5);
  phases.push_back(measure_idle("listening, no datagrams", receive_tid, seconds));

  const std::string path = dir + "/window.csv";
  window.log_path_var.set(QString::fromStdString(path));
  auto* hz_selector = window.findChild<QComboBox*>(QStringLiteral("hz_selector"));
  hz_selector->setCurrentText(QString::fromUtf8(RATE_UNLIMITED.data()));
  window.choose_rate(hz_selector->currentText());
  const WallTime earliest = system_wall_clock();
  window.start_logging();
  if (!window.is_logging()) {
    std::fputs("skyvane-loadtest: the window does not record\n", stderr);
    return 2;
  }
  const FlightDatagrams flight;
  send_one(flight, port, 0);
  run_events(0.5);

  const auto before = CpuReading::now(receive_tid);
  auto sending = std::async(std::launch::async, [&] {
    return send_paced(flight, port, 1, options.window_rate, seconds);
  });
  run_events(seconds);
  const SendResult sent = sending.get();
  run_events(0.1);  // what is still queued is taken
  Phase recording =
      shares("receiving and recording", before, CpuReading::now(receive_tid), sent.cpu_ns);
  window.stop_listening();
  const RowCheck check = check_rows(path, flight, earliest, system_wall_clock());
  recording.sent = 1 + sent.sent;
  recording.rows = check.rows;
  recording.rows_ok = check.ok() ? "yes" : "NO";
  phases.push_back(recording);

  print_phases(phases, options.window_rate);
  if (!check.ok()) {
    std::printf("ROWS WRONG: %s\n", check.first_problem.c_str());
  }
  return check.ok() ? 0 : 1;
}

}  // namespace skyvane::loadtest
