// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cursor's attitude as a pilot reads it: roll, pitch and yaw in degrees, beside the
// dashboard's quaternion (the live window's panel, which stays as it is).

#include <QLabel>

#include "telemetry/packet.h"

namespace skyvane::review {

class AttitudeLabel : public QLabel {
  Q_OBJECT

 public:
  explicit AttitudeLabel(QWidget* parent = nullptr);

  // The angles of a quaternion X, Y, Z, W as the recording holds it.
  void show_attitude(const Vec4& quaternion);
  // No row under the cursor.
  void clear_attitude();

  // As tall as the widest angles would wrap to at `width`, so the lines above it keep
  // their place whatever it says.
  int heightForWidth(int width) const override;
};

}  // namespace skyvane::review
