// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/gate_crossing.h"

#include <cmath>
#include <optional>
#include <utility>

namespace skyvane {
namespace {

int sign(double v) noexcept { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

// One gate's side of the walk: the side of the row before and a row on the line that
// waits for the track to leave it.
class CrossingFinder {
 public:
  CrossingFinder(const Gate& g, std::vector<Crossing>& out)
      : ax_(g.x1),
        az_(g.z1),
        dx_(g.x2 - g.x1),
        dz_(g.z2 - g.z1),
        dd_(dx_ * dx_ + dz_ * dz_),
        out_(&out) {}

  double side(double x, double z) const noexcept { return dx_ * (z - az_) - dz_ * (x - ax_); }

  // The first row after a break: nothing before it to step from.
  void first(double x, double z) noexcept {
    ps_ = side(x, z);
    touch_.reset();
  }

  // The step from (x0, z0, t0), the row before, to row r at (x1, z1, t1).
  void step(std::size_t r, double x0, double z0, double t0, double x1, double z1, double t1) {
    const double s0 = ps_;
    const double s1 = side(x1, z1);
    ps_ = s1;
    // Nearly every step stays on one side. (A product that underflows to 0 takes the
    // long way below, which decides by the signs themselves.)
    if (s0 * s1 > 0.0) return;
    if (!std::isfinite(s0) || !std::isfinite(s1)) {
      // Positions so far out that the side overflowed: as broken as a NaN row.
      touch_.reset();
      return;
    }
    const int from = sign(s0);
    const int to = sign(s1);
    if (from == to && from != 0) return;
    if (from != 0 && to != 0) {
      // Where the step meets the line: along the step from the sides, along the gate
      // from the cross products (exact for a step through an end point on a grid).
      const double f = s0 / (s0 - s1);
      const double sx = x1 - x0, sz = z1 - z0;
      const double u = ((x0 - ax_) * sz - (z0 - az_) * sx) / (dx_ * sz - dz_ * sx);
      if (u >= 0.0 && u <= 1.0) out_->push_back({r, f, t0 + f * (t1 - t0), to});
    } else if (from != 0) {
      const double u = ((x1 - ax_) * dx_ + (z1 - az_) * dz_) / dd_;
      touch_ = Touch{r, t1, from, u >= 0.0 && u <= 1.0};
    } else if (to != 0) {
      if (touch_ && touch_->from != to && touch_->inside) {
        out_->push_back({touch_->row, 1.0, touch_->sim_time, to});
      }
      touch_.reset();
    }
  }

 private:
  struct Touch {
    std::size_t row;
    double sim_time;
    int from;     // the side the drone came from
    bool inside;  // the point lies on the segment
  };

  double ax_, az_, dx_, dz_, dd_;
  std::vector<Crossing>* out_;
  double ps_ = 0.0;
  std::optional<Touch> touch_;
};

// All gates in one walk over the rows: the columns are read once, however many gates.
void find_crossings(const SkyvaneCsv& csv, const FlightRows& rows,
                    std::vector<CrossingFinder>& finders) {
  const double* t = csv.columns[csv_column::SIM_TIME].data();
  const double* x = csv.columns[csv_column::POS_X].data();
  const double* z = csv.columns[csv_column::POS_Z].data();
  bool have_prev = false;
  for (std::size_t r = rows.first; r < rows.end; ++r) {
    if (!std::isfinite(x[r]) || !std::isfinite(z[r]) || !std::isfinite(t[r])) {
      have_prev = false;
      continue;
    }
    if (have_prev) {
      for (CrossingFinder& f : finders) f.step(r, x[r - 1], z[r - 1], t[r - 1], x[r], z[r], t[r]);
    } else {
      for (CrossingFinder& f : finders) f.first(x[r], z[r]);
    }
    have_prev = true;
  }
}

}  // namespace

bool before(const Crossing& a, const Crossing& b) noexcept {
  return a.row < b.row || (a.row == b.row && a.fraction < b.fraction);
}

std::vector<Crossing> gate_crossings(const SkyvaneCsv& csv, const FlightRows& rows,
                                     const Gate& gate) {
  std::vector<Crossing> out;
  std::vector<CrossingFinder> finders{CrossingFinder(gate, out)};
  find_crossings(csv, rows, finders);
  return out;
}

std::vector<std::vector<std::vector<Crossing>>> counted_crossings(
    const SkyvaneCsv& csv, const std::vector<FlightRows>& flights, std::span<const Gate> gates) {
  std::vector<std::vector<std::vector<Crossing>>> out(
      gates.size(), std::vector<std::vector<Crossing>>(flights.size()));
  for (std::size_t f = 0; f < flights.size(); ++f) {
    std::vector<CrossingFinder> finders;
    finders.reserve(gates.size());
    for (std::size_t g = 0; g < gates.size(); ++g) finders.emplace_back(gates[g], out[g][f]);
    find_crossings(csv, flights[f], finders);
  }
  for (auto& gate : out) {
    int way = 0;
    for (auto& flight : gate) {
      if (way == 0 && !flight.empty()) way = flight.front().direction;
      std::erase_if(flight, [way](const Crossing& c) { return c.direction != way; });
    }
  }
  return out;
}

std::vector<std::vector<Crossing>> counted_crossings(const SkyvaneCsv& csv,
                                                     const std::vector<FlightRows>& flights,
                                                     const Gate& gate) {
  return std::move(counted_crossings(csv, flights, std::span<const Gate>(&gate, 1)).front());
}

}  // namespace skyvane
