// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_timeline.h"

#include <cmath>

#include "analysis/row_update.h"

namespace skyvane {

OverlayTimeline::OverlayTimeline(const SkyvaneCsv& csv, const std::vector<FlightRows>& flights,
                                 std::size_t flight, const std::optional<GateSet>& gates)
    : csv_(csv), flight_(flights.at(flight - 1)), feed_(gates) {
  while (next_ <= flight_.first) feed(next_);
}

void OverlayTimeline::feed(std::size_t row) {
  feed_.add(row_update(csv_, row));
  moment_.row = row;
  next_ = row + 1;
  fresh_ = false;
}

const OverlayMoment& OverlayTimeline::at(double sim_time) {
  while (next_ < flight_.end) {
    const double t = csv_.cell(next_, csv_column::SIM_TIME);
    // A row without a SimTime shows with the row before it.
    if (std::isfinite(t) && t > sim_time) break;
    feed(next_);
  }
  // The state (with its lap list) is made once per row shown, not per row fed.
  if (!fresh_) {
    moment_.state = feed_.state();
    fresh_ = true;
  }
  return moment_;
}

}  // namespace skyvane
