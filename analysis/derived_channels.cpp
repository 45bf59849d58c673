// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/derived_channels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/attitude.h"

namespace skyvane {
namespace {

// Turns recorded columns into one value per row of a flight, with NaN where a row has no answer.
// derive_channel hands the vertical speed to a helper that looks at neighbouring samples, and
// works out the cell voltage and the angles from each row alone. The figure from highest_voltage
// suits estimate_cell_count, whose result suits the cells argument.
constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
constexpr double FULL_CELL_VOLTS = 4.35;

// Rows that share one time are one sample: each gets the slope between the sample
// before and the sample after, taken at their first rows.
std::vector<double> vertical_speed(const SkyvaneCsv& csv, const FlightRows& rows) {
  const auto& t = csv.columns[csv_column::SIM_TIME];
  const auto& y = csv.columns[csv_column::POS_Y];
  std::vector<double> out(rows.size(), NAN_VALUE);
  // The runs of equal time, as [first, end) rows.
  std::vector<std::size_t> starts;
  for (std::size_t r = rows.first; r < rows.end; ++r) {
    // Written as a negated equality so that a NaN time, which equals nothing, opens a run of its
    // own.
    if (r == rows.first || !(t[r] == t[r - 1])) starts.push_back(r);
  }
  // This closing entry ends the last run and is not a row to read: times 1, 1, 2 from row 0 give
  // 0, 2, 3, which is two runs.
  starts.push_back(rows.end);
  const std::size_t runs = starts.size() - 1;
  if (runs < 2) return out;
  for (std::size_t k = 0; k < runs; ++k) {
    const std::size_t before = starts[k == 0 ? 0 : k - 1];
    const std::size_t after = starts[k + 1 == runs ? k : k + 1];
    const double dt = t[after] - t[before];
    const double v = (y[after] - y[before]) / dt;
    // Times such as 1, 2, 1 put a dt of zero around the middle run, and a clock that steps back
    // makes it negative; both give NaN.
    const double value = std::isfinite(v) && dt > 0.0 ? v : NAN_VALUE;
    std::fill(out.begin() + std::ptrdiff_t(starts[k] - rows.first),
              out.begin() + std::ptrdiff_t(starts[k + 1] - rows.first), value);
  }
  return out;
}

}  // namespace

int estimate_cell_count(double full_voltage) {
  if (!(full_voltage > 0.0) || !std::isfinite(full_voltage)) return MIN_CELLS;
  // The small allowance keeps rounding from lifting an exact multiple to one cell more; 16.8 V
  // gives about 3.86, so 4 cells.
  const double cells = std::ceil(full_voltage / FULL_CELL_VOLTS - 1e-9);
  return int(std::clamp(cells, double(MIN_CELLS), double(MAX_CELLS)));
}

double highest_voltage(const SkyvaneCsv& csv, const FlightRows& rows) {
  const auto& v = csv.columns[csv_column::BATTERY_VOLTAGE];
  double high = NAN_VALUE;
  for (std::size_t r = rows.first; r < rows.end; ++r) {
    // The negated comparison is true while high is still NaN, so the first finite cell is taken.
    if (std::isfinite(v[r]) && !(v[r] <= high)) high = v[r];
  }
  return high;
}

std::vector<double> derive_channel(const SkyvaneCsv& csv, const FlightRows& rows,
                                   DerivedChannel channel, int cells) {
  if (channel == DerivedChannel::VERTICAL_SPEED) return vertical_speed(csv, rows);
  std::vector<double> out;
  out.reserve(rows.size());
  if (channel == DerivedChannel::CELL_VOLTAGE) {
    const double count = std::clamp(cells, MIN_CELLS, MAX_CELLS);
    const auto& v = csv.columns[csv_column::BATTERY_VOLTAGE];
    for (std::size_t r = rows.first; r < rows.end; ++r) out.push_back(v[r] / count);
    return out;
  }
  const auto& c = csv.columns;
  const std::size_t q = csv_column::QUAT_X;
  for (std::size_t r = rows.first; r < rows.end; ++r) {
    const Euler e = euler_from_quaternion(c[q][r], c[q + 1][r], c[q + 2][r], c[q + 3][r]);
    out.push_back(channel == DerivedChannel::ROLL_DEG    ? e.roll_deg
                  : channel == DerivedChannel::PITCH_DEG ? e.pitch_deg
                                                         : e.yaw_deg);
  }
  return out;
}

}  // namespace skyvane
