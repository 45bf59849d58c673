// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one application window: control panel on the left, live dashboard on the right.

#include <QMainWindow>
#include <QString>

#include "app/control_panel.h"
#include "app/text_var.h"
#include "recording/csv_recorder.h"
#include "telemetry/udp_listener.h"
#include "ui/flat_button.h"

class QCloseEvent;
class QPaintEvent;
class QShowEvent;
class QLabel;
class QWidget;

namespace skyvane {

class DashboardPanel;

inline const QString APP_NAME = QStringLiteral("Skyvane");
inline const QString APP_ICON_NAME = QStringLiteral("skyvane.ico");
// The application id: the name of the desktop entry, the metainfo and the theme icon.
inline const QString APP_ID = QStringLiteral("io.github.skyvane.Skyvane");
inline const QString DEFAULT_IP = QStringLiteral("127.0.0.1");
inline constexpr int DEFAULT_PORT = 9001;
inline constexpr int TICK_MS = 50;
inline constexpr int ICON_FALLBACK_MS = 500;

// Threading: every member runs on the GUI thread. The receive thread lives inside
// `listener` and reaches the window only through listener.telemetry_queue, which the
// tick drains without waiting, and the recorder only through
// recorder.log_to_csv_handler() (see CsvRecorder for its lock).
class TelemetryApp : public QMainWindow {
  Q_OBJECT

 public:
  TelemetryApp();
  ~TelemetryApp() override;

  void set_ui_theme();
  void create_widgets();
  void action_setup_liftoff();
  void action_select_csv();
  void toggle_listening();
  void start_listening();
  void stop_listening();
  void toggle_logging();
  void start_logging();
  void stop_logging();
  void update_gui_loop();
  void refresh_log_button();
  // A rate picked in hz_selector: log_hz_var, and the recorder's copy of it.
  void choose_rate(const QString& rate_text);
  void on_close();
  // The sign that the stream overlay runs: the title names its address (never its LAN
  // token, since OBS may capture this window), and nothing else of the window changes.
  void show_overlay_address(const QString& url);
  // Whether a recording is on (the recorder's is_logging flag).
  bool is_logging() const;

  // The CSV recorder. Declared before the listener, whose receive thread writes into it,
  // so that the listener and its thread are gone before the recorder goes.
  CsvRecorder recorder;
  // The listening session: socket, receive thread, flight tracking, telemetry_queue.
  UdpListener listener;
  // Also handed every accepted update on the receive thread, before the recorder (the
  // stream overlay's hand-off). Set before the first listening session, never while
  // one runs; it must not wait.
  UdpListener::UpdateSink receive_tap;

  TextVar ip_var{DEFAULT_IP};
  TextVar port_var{QString::number(DEFAULT_PORT)};
  TextVar log_path_var{QString()};
  TextVar log_hz_var{QString::fromUtf8(DEFAULT_RATE.data(), qsizetype(DEFAULT_RATE.size()))};
  TextVar status_var{QStringLiteral("Disconnected")};
  TextVar log_status_var{QStringLiteral("Not Logging")};

  // Widgets the handlers change: the status in the header, and the control panel's
  // listener and logging buttons.
  QLabel* status_lbl = nullptr;
  FlatButton* btn_listen = nullptr;
  FlatButton* btn_log = nullptr;

  // The live dashboard on the right: the tick shows each update taken in it.
  DashboardPanel* dashboard = nullptr;

  // Text colours currently set, so a tick restyles a widget only when it changes.
  QString status_color;
  QString listen_color;
  QString log_color;

 protected:
  // Routes the window manager's close request to on_close().
  void closeEvent(QCloseEvent* event) override;
  // The first show arms the window icon (set_icon).
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void set_status(const QString& text, const QString& color);
  void set_listen_button(const QString& caption, const QString& color);
  void set_log_button(const QString& caption, const QString& color);
  QWidget* create_header();
  ControlPanel* create_control_panel(QWidget* parent);
  void arm_tick();
  // The listener's update sink, run on the receive thread: hands the update to the
  // recorder while recording. Touches no widget.
  void on_receive_thread(const TelemetryUpdate& update);
  // The recorder's share of on_close(): no more rows, the file closed.
  void close_recording();
  // The tick's look at the recorder: a recording that could no longer write is
  // stopped, and the File Error box says why once the tick is over.
  void take_recording_failure();

  // The window icon, once: after the first frame, or ICON_FALLBACK_MS after the first
  // show for a window that is not exposed by then.
  void set_icon();

  bool closed_ = false;
  bool icon_armed_ = false;
  bool icon_set_ = false;
};

}  // namespace skyvane
