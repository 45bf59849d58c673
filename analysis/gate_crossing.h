// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the drone flew through a gate.
//
// The track between two rows is taken as the straight step from one to the other in
// the X/Z plane, flown at an even pace: a crossing's time is interpolated along its
// step, never rounded to a row. Whether a step crosses is decided by the side of the
// gate's line each row lies on (the sign of the cross product of the gate vector,
// end 1 to end 2, with the row's position less end 1), each row's side computed once,
// so the step into a row and the step out of it never disagree about where it is:
//
// - A step from one side to the other crosses where it meets the line, if that point
//   lies on the segment, its end points included (a step through an end point counts,
//   once).
// - A row exactly on the line is where the drone reached it: when the track next
//   leaves the line to the other side, that is one crossing at the row's time; when it
//   goes back to the side it came from, the drone touched the gate and did not pass
//   it. Steps lying along the line therefore cross nothing on their own.
// - A row without finite PosX, PosZ or SimTime (or so far out that its side is not
//   finite) breaks the track: no step into or out of it crosses, and a row on the
//   line before it is forgotten. So is the side of a flight's first row: whatever
//   came before it belongs to another flight.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/gate.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

struct Crossing {
  // The step from row - 1 to row; `fraction` of the way along it, in (0, 1] (1: at
  // the row itself; 0 only where a side too small for a double rounds to nothing).
  // Crossings order by (row, fraction).
  std::size_t row = 0;
  double fraction = 0.0;
  double sim_time = 0.0;  // interpolated, s
  // The way through: +1 when the cross product of the gate vector (end 1 to end 2)
  // and the step is positive, else -1.
  int direction = 0;

  friend bool operator==(const Crossing&, const Crossing&) = default;
};

bool before(const Crossing& a, const Crossing& b) noexcept;

// One gate's side of the walk: the side of the row before and a row on the line that
// waits for the track to leave it. A straight step meets a line once, so one step
// brings at most one crossing.
class CrossingFinder {
 public:
  explicit CrossingFinder(const Gate& gate);

  // The first row after a break: nothing before it to step from.
  void first(double x, double z) noexcept;
  // The step from (x0, z0, t0), the row before, to row r at (x1, z1, t1).
  std::optional<Crossing> step(std::size_t r, double x0, double z0, double t0, double x1, double z1,
                               double t1) noexcept;

 private:
  double side(double x, double z) const noexcept { return dx_ * (z - az_) - dz_ * (x - ax_); }

  struct Touch {
    std::size_t row;
    double sim_time;
    int from;     // the side the drone came from
    bool inside;  // the point lies on the segment
  };

  double ax_, az_, dx_, dz_, dd_;
  double ps_ = 0.0;
  std::optional<Touch> touch_;
};

// The walk over rows one at a time for several gates at once, as the batch readers
// below and the live lap timer both take it: a row without finite SimTime, PosX or
// PosZ breaks the track, restart() starts a new flight. Allocates only when built.
class CrossingWalk {
 public:
  explicit CrossingWalk(std::span<const Gate> gates);

  void add(std::size_t row, double sim_time, double x, double z) noexcept;
  void restart() noexcept;
  // The crossing of gate `gate` (in the order given) that the last row brought.
  const std::optional<Crossing>& found(std::size_t gate) const noexcept { return found_[gate]; }

 private:
  std::vector<CrossingFinder> finders_;
  std::vector<std::optional<Crossing>> found_;
  bool have_prev_ = false;
  double pt_ = 0.0, px_ = 0.0, pz_ = 0.0;
};

// Which crossings of one gate count: those the same way as its first crossing (a
// course is flown one way round; see counted_crossings). Feed every crossing in order.
class CountedWay {
 public:
  bool counts(const Crossing& c) noexcept;

 private:
  int way_ = 0;
};

// Every crossing of `gate` within the rows of one flight, both ways, in order.
std::vector<Crossing> gate_crossings(const SkyvaneCsv& csv, const FlightRows& rows,
                                     const Gate& gate);
// The same for each of `gates`, in one walk over the rows.
std::vector<std::vector<Crossing>> gate_crossings(const SkyvaneCsv& csv, const FlightRows& rows,
                                                  std::span<const Gate> gates);

// The crossings of `gate` that count, one list per flight of `flights`: those the
// same way as the file's first crossing of that gate. A course is flown one way round,
// and flying back through a gate (turning around, a crash) must not start a lap.
std::vector<std::vector<Crossing>> counted_crossings(const SkyvaneCsv& csv,
                                                     const std::vector<FlightRows>& flights,
                                                     const Gate& gate);

// The same for several gates in one walk over the rows: [gate][flight].
std::vector<std::vector<std::vector<Crossing>>> counted_crossings(
    const SkyvaneCsv& csv, const std::vector<FlightRows>& flights, std::span<const Gate> gates);

}  // namespace skyvane
