// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Laps as the rows come, one row at a time: the one place where gate crossings become
// laps, for the review's lap table (find_laps feeds it a recording's rows) and for the
// live overlay (fed as the datagrams arrive).
//
// The rules are those laps.h describes: crossings count the way the first crossing of
// their gate went; a lap runs from one counted start/finish crossing to the next within
// one flight; a new flight drops the lap in progress and numbers laps from 1 again; a
// lap in which SimTime steps back is not timed and its number stays unused.
//
// Threading: none of its own; one thread feeds a timer and reads it.

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/gate.h"
#include "analysis/gate_crossing.h"
#include "telemetry/flight_tracker.h"

namespace skyvane {

// A lap the last row completed.
struct TimedLap {
  std::size_t flight = 0;  // 1-based, counting the flights started on this timer
  std::size_t number = 0;  // 1-based, within its flight
  Crossing start;
  Crossing end;
};

class LapTimer {
 public:
  explicit LapTimer(const GateSet& gates);

  // The first row of a flight: nothing before it belongs to this flight.
  void start_flight() noexcept;
  // The next row; `row` grows from call to call.
  void add(std::size_t row, double sim_time, double x, double z) noexcept;

  // What the last row brought: the counted crossing of gate `gate` (0 the start/finish,
  // then the splits in order) and the lap it completed.
  const std::optional<Crossing>& counted(std::size_t gate) const noexcept { return counted_[gate]; }
  const std::optional<TimedLap>& finished() const noexcept { return finished_; }

  std::size_t flight() const noexcept { return flight_; }
  // The number of the lap in progress, none before the flight's first start crossing.
  std::optional<std::size_t> lap() const noexcept;
  // Where the lap in progress started.
  const std::optional<Crossing>& lap_start() const noexcept { return start_; }

 private:
  std::size_t gate_count_;
  CrossingWalk walk_;
  std::vector<CountedWay> ways_;
  std::vector<std::optional<Crossing>> counted_;
  std::optional<TimedLap> finished_;
  std::size_t flight_ = 0;
  std::size_t starts_ = 0;  // counted start/finish crossings in this flight
  std::optional<Crossing> start_;
  // SimTime within the lap in progress: the latest finite value since the row before
  // its start, and the first row where it stepped back below it.
  double latest_time_ = 0.0;
  std::optional<std::size_t> stepped_back_at_;
  // The last row with a finite SimTime where it fell below the row before's (both
  // finite): a lap that starts at or before that row already holds a step back.
  std::optional<std::size_t> drop_row_;
  std::optional<double> prev_time_;
};

// The overlay's view of the laps, as of the newest row. Times in s.
struct LiveLaps {
  std::optional<std::size_t> lap;  // in progress, within its flight
  std::optional<double> lap_time;  // running: the newest SimTime less the lap's start
  std::optional<double> last_lap;  // the last timed lap, of any flight
  std::optional<double> best_lap;  // the fastest timed lap
  std::optional<double> delta_to_best;
  // The last split gate (1 the first after the start) the lap in progress passed, and
  // the lap's time there.
  std::optional<std::size_t> split;
  std::optional<double> split_time;
  std::size_t laps_done = 0;                   // timed laps so far
  std::optional<std::size_t> last_lap_number;  // within its flight

  friend bool operator==(const LiveLaps&, const LiveLaps&) = default;
};

// The live timer of one listening session. It sees every update handed to it, each
// with SimTime, PosX and PosZ as a recording writes them (rounded to their decimals
// and read back), and splits flights by the recording's rule; so when it is handed
// exactly the updates a recording writes (the rate without a limit), its laps are the
// laps the review later finds in that recording.
//
// delta_to_best is by gate: at each split gate the lap in progress passes (in order;
// one missed is skipped) it is the lap's time there less the best lap's time at that
// gate, and at the finish the lap's time less the best lap's before it; none until a
// lap is timed, and none at a gate the best lap has no time for. A new flight drops the
// lap in progress with its delta and split.
class LiveLapTimer {
 public:
  explicit LiveLapTimer(const GateSet& gates);

  const LiveLaps& add(const TelemetryUpdate& update) noexcept;
  const LiveLaps& laps() const noexcept { return laps_; }

 private:
  void on_split(std::size_t split, double sim_time) noexcept;
  void on_lap(double time_s) noexcept;

  LapTimer timer_;
  std::size_t row_ = 0;
  std::optional<double> prev_time_;
  LiveLaps laps_;
  // Time from the lap's start at each split gate: of the lap in progress, of the best.
  std::vector<std::optional<double>> splits_;
  std::vector<std::optional<double>> best_splits_;
  std::size_t next_split_ = 0;
};

}  // namespace skyvane
