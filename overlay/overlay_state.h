// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one overlay frame shows: the values of the page's message and the laps of the
// lap panel, whether the page in a browser or the painter of an overlay video draws it.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/lap_timer.h"
#include "telemetry/flight_tracker.h"
#include "telemetry/telemetry_json.h"

namespace skyvane {

// A timed lap of the session, as the lap panel lists it.
struct OverlayLap {
  std::size_t number = 0;  // within its flight, from 1
  double time_s = 0.0;

  friend bool operator==(const OverlayLap&, const OverlayLap&) = default;
};

// How many of the session's laps the server keeps and a page lists at most; the lap
// panel shows the newest OVERLAY_LAPS_SHOWN of them.
inline constexpr std::size_t OVERLAY_LAPS_KEPT = 50;
inline constexpr std::size_t OVERLAY_LAPS_SHOWN = 5;

// The figures of the flight so far that a single datagram does not carry.
struct OverlayFlightFigures {
  std::optional<int> battery_cells;  // guessed from the flight's highest voltage
  double flight_time_s = 0.0;        // SimTime since the flight's first datagram
  double top_speed_mps = 0.0;
};

// The values of one frame, as one message carries them to a page. The float fields are
// the datagram's float32 values, so a page and a painter fed the same row show the same
// digits. Copies without allocating, so the receive thread can hand it on.
struct OverlayValues : TelemetryJsonValues {
  OverlayFlightFigures flight;
  // With gates known: the lap timer.
  std::optional<LiveLaps> laps;
};

// One frame's state: its values and the session's timed laps so far, oldest first (the
// lap panel lists the newest OVERLAY_LAPS_SHOWN).
struct OverlayState : OverlayValues {
  std::vector<OverlayLap> lap_list;
};

// A fixed list of the session's laps, for the hand-off to the server's thread.
struct OverlayLapList {
  std::array<OverlayLap, OVERLAY_LAPS_KEPT> laps{};
  std::size_t count = 0;
  std::size_t laps_done = 0;  // the lap timer's count as of the list
};

// The values of an update, without laps.
OverlayValues overlay_values(const TelemetryUpdate& update, const OverlayFlightFigures& flight);

// The volts per cell of the guessed pack, none without a cell count.
std::optional<double> volts_per_cell(const OverlayValues& values);

// Follows one session's updates for the figures of the flight in progress. A new
// flight (SimTime going back, as the flight tracking splits them) starts them afresh.
// Threading: none of its own; one thread feeds it.
class OverlayFlightWatch {
 public:
  const OverlayFlightFigures& add(const TelemetryUpdate& update) noexcept;
  const OverlayFlightFigures& figures() const noexcept { return figures_; }

 private:
  OverlayFlightFigures figures_;
  std::optional<double> prev_time_;
  std::optional<double> first_time_;
  double highest_v_ = 0.0;
};

// The cell count of a LiPo pack whose highest voltage so far is `volts`: each cell
// holds at most 4.35 V (high-voltage cells), so the count is the smallest that keeps
// under it. None for no voltage at all.
std::optional<int> battery_cells(double volts) noexcept;

}  // namespace skyvane
