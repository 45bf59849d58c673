// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 32-bit floats that a recorded cell stands for.
//
// A cell holds a float32 printed with 4 (or 1) decimals: many floats print the same.
// Replaying a cell may send any of them and the recording of the replay still shows
// the same cell; the choice matters only for values the listener computes from
// several cells (speed, distance), which is what the replay uses it for.

#include <cstdint>
#include <string>

namespace skyvane::sim {

struct FloatBox {
  float lo = 0.0F;   // the smallest float that prints as `mid` does
  float mid = 0.0F;  // the value itself
  float hi = 0.0F;   // the largest float that prints as `mid` does
};

// The box of every float that prints with `decimals` like `value`. NaN and the
// infinities stand alone.
FloatBox float_box(float value, int decimals);

// Floats in order as unsigned keys: -max < ... < -0 < +0 < ... < +max, so that
// neighbouring floats have neighbouring keys.
std::uint32_t float_key(float f);
float float_from_key(std::uint32_t key);

// The cell text of a value, as the recorder writes it.
std::string cell_text(double value, int decimals);

}  // namespace skyvane::sim
