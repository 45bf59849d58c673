// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The live dashboard: five sections of values and stick bars, showing one update.

#include <QString>
#include <utility>

#include "telemetry/flight_tracker.h"
#include "ui/card_box.h"

class QLabel;
class QWidget;

namespace skyvane {

class StickBar;

// The live window shows the newest update in it; the review window shows the row under
// its cursor in another one, so both say a value in exactly the same text. It reads
// nothing by itself: it shows what it is handed. GUI thread only.
class DashboardPanel : public CardBox {
  Q_OBJECT

 public:
  explicit DashboardPanel(QWidget* parent = nullptr);

  QLabel* create_db_row(QWidget* parent, const QString& label_text, const QString& default_val);
  std::pair<StickBar*, QLabel*> create_input_bar(QWidget* parent, int col, int row,
                                                 const QString& stick_name);
  void update_dashboard_values(const TelemetryUpdate& update);
  void reset_dashboard_values();

  // The value labels, stick bars and percent labels.
  QLabel* lbl_time = nullptr;
  QLabel* lbl_speed_mps = nullptr;
  QLabel* lbl_speed_kmh = nullptr;
  QLabel* lbl_distance = nullptr;
  QLabel* lbl_pos_x = nullptr;
  QLabel* lbl_pos_y = nullptr;
  QLabel* lbl_pos_z = nullptr;
  QLabel* lbl_start_pos = nullptr;
  QLabel* lbl_quat = nullptr;
  QLabel* lbl_gyro_roll = nullptr;
  QLabel* lbl_gyro_pitch = nullptr;
  QLabel* lbl_gyro_yaw = nullptr;
  QLabel* lbl_voltage = nullptr;
  QLabel* lbl_charge = nullptr;
  QLabel* lbl_motor12 = nullptr;
  QLabel* lbl_motor34 = nullptr;
  StickBar* prog_throttle = nullptr;
  StickBar* prog_yaw = nullptr;
  StickBar* prog_pitch = nullptr;
  StickBar* prog_roll = nullptr;
  QLabel* lbl_val_throttle = nullptr;
  QLabel* lbl_val_yaw = nullptr;
  QLabel* lbl_val_pitch = nullptr;
  QLabel* lbl_val_roll = nullptr;
};

}  // namespace skyvane
