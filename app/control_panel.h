// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The left panel of the live window: network settings, the listener button, CSV
// logging settings and the credit line.

#include <QFrame>
#include <QString>

namespace skyvane {

class FlatButton;
class TextVar;

inline constexpr int LEFT_WIDTH = 380;

// Builds and owns the panel's widgets; a press or a pick goes out as a signal, and the
// window runs its handler. The entries edit ip_var and port_var, the path label shows
// log_path_var. Each widget a test or a screen reader looks for has its object name
// ("ip_entry", "hz_selector", ...). GUI thread only.
class ControlPanel : public QFrame {
  Q_OBJECT

 public:
  ControlPanel(TextVar& ip_var, TextVar& port_var, TextVar& log_path_var, const QString& rate_text,
               QWidget* parent = nullptr);

  // The two buttons whose caption and colours the window's handlers change.
  FlatButton* listen_button() const { return btn_listen_; }
  FlatButton* log_button() const { return btn_log_; }

 signals:
  void setup_pressed();
  void listen_pressed();
  void select_file_pressed();
  void log_pressed();
  void rate_chosen(const QString& rate_text);

 private:
  QWidget* create_network_box(TextVar& ip_var, TextVar& port_var);
  QWidget* create_logging_box(TextVar& log_path_var, const QString& rate_text);

  FlatButton* btn_listen_ = nullptr;
  FlatButton* btn_log_ = nullptr;
};

}  // namespace skyvane
