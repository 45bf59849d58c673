// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV logging controls: choosing the file and the rate, starting and stopping.

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/telemetry_app.h"
#include "ui/core_path.h"
#include "ui/palette.h"

namespace skyvane {

bool TelemetryApp::is_logging() const { return recorder.is_logging.load(); }

void TelemetryApp::on_receive_thread(const TelemetryUpdate& update) {
  if (receive_tap) {
    receive_tap(update);
  }
  // The recorder tests under its own lock whether a file is open.
  if (recorder.is_logging.load()) {
    recorder.log_to_csv_handler(update);
  }
}

void TelemetryApp::close_recording() { recorder.close(); }

void TelemetryApp::choose_rate(const QString& rate_text) {
  log_hz_var.set(rate_text);
  recorder.set_rate(rate_text.toStdString());
}

void TelemetryApp::action_select_csv() {
  QFileDialog dialog(this, QStringLiteral("Choose CSV Log File"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.setNameFilters({QStringLiteral("CSV Files (*.csv)"), QStringLiteral("All Files (*.*)")});
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.constFirst().isEmpty()) {
    return;
  }
  // The file is not touched here: the path counts from the next start. Shown as the
  // system writes paths (Qt's dialog gives forward slashes on Windows too).
  log_path_var.set(QDir::toNativeSeparators(chosen.constFirst()));
  btn_log->setEnabled(true);
  set_log_button(btn_log->text(), COLOR_ACCENT);
}

void TelemetryApp::toggle_logging() {
  if (!is_logging()) {
    start_logging();
  } else {
    stop_logging();
  }
}

void TelemetryApp::start_logging() {
  // The recorder has released csv_lock when it returns: the box below may wait for
  // the user as long as it likes while the receive thread goes on.
  // The recorder takes the path as UTF-8 (on Windows too) and says what failed in UTF-8.
  const auto error = recorder.start_logging(core_path_text(log_path_var.get()));
  if (error) {
    QMessageBox::critical(this, QStringLiteral("File Error"),
                          QString::fromStdString(error->message));
    return;
  }
  log_status_var.set(QStringLiteral("Recording..."));
  set_log_button(QStringLiteral("Stop CSV Logging"), COLOR_RED);
}

void TelemetryApp::stop_logging() {
  recorder.stop_logging();
  log_status_var.set(QStringLiteral("Not Logging"));
  set_log_button(QStringLiteral("Start CSV Logging"), COLOR_ACCENT);
}

void TelemetryApp::take_recording_failure() {
  auto failure = recorder.take_write_failure();
  if (!failure) {
    return;
  }
  // The receive thread closed the file on its last whole row; the window leaves
  // recording as the button would.
  stop_logging();
  // Shown after this tick, which arms the next one first: the dashboard goes on
  // while the box waits for the user.
  QTimer::singleShot(0, this, [this, text = QString::fromStdString(failure->message)] {
    if (!closed_) {
      QMessageBox::critical(this, QStringLiteral("File Error"), text);
    }
  });
}

void TelemetryApp::refresh_log_button() {
  if (is_logging()) {
    set_log_button(QStringLiteral("Stop CSV Logging (") + log_status_var.get() + QLatin1Char(')'),
                   COLOR_RED);
  } else {
    set_log_button(QStringLiteral("Start CSV Logging"),
                   log_path_var.get().isEmpty() ? COLOR_TEXT_MUTED : COLOR_TEXT_PRIMARY);
  }
}

}  // namespace skyvane
