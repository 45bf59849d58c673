// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlay's state at the moments of a recording, as the live overlay would have
// shown it then: the newest row at or before each moment, fed with every row before it
// to the same feed the live server uses, so lap numbers, the lap list and the best lap
// are the session's.
//
// Threading: none of its own; one thread uses a timeline, and the recording must not
// change meanwhile.

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/gate.h"
#include "analysis/skyvane_csv.h"
#include "overlay/overlay_feed.h"
#include "overlay/overlay_state.h"

namespace skyvane {

struct OverlayMoment {
  std::size_t row = 0;  // the recording's row shown
  OverlayState state;
};

class OverlayTimeline {
 public:
  // Flight `flight` (from 1) of the recording; its rows are fed from the recording's first.
  OverlayTimeline(const SkyvaneCsv& csv, const std::vector<FlightRows>& flights, std::size_t flight,
                  const std::optional<GateSet>& gates);

  // The moment at SimTime `sim_time` of the flight; times come in growing order. Before
  // the flight's first row, that row.
  const OverlayMoment& at(double sim_time);

 private:
  void feed(std::size_t row);

  const SkyvaneCsv& csv_;
  FlightRows flight_;
  OverlayFeed feed_;
  std::size_t next_ = 0;  // the next row to feed
  bool fresh_ = false;    // moment_.state is of the last row fed
  OverlayMoment moment_;
};

}  // namespace skyvane
