// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/gate_crossing.h"

#include <cmath>
#include <utility>

namespace skyvane {
namespace {

int sign(double v) noexcept { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

}  // namespace

CrossingFinder::CrossingFinder(const Gate& g)
    : ax_(g.x1), az_(g.z1), dx_(g.x2 - g.x1), dz_(g.z2 - g.z1), dd_(dx_ * dx_ + dz_ * dz_) {}

void CrossingFinder::first(double x, double z) noexcept {
  ps_ = side(x, z);
  touch_.reset();
}

std::optional<Crossing> CrossingFinder::step(std::size_t r, double x0, double z0, double t0,
                                             double x1, double z1, double t1) noexcept {
  const double s0 = ps_;
  const double s1 = side(x1, z1);
  ps_ = s1;
  // Nearly every step stays on one side. (A product that underflows to 0 takes the
  // long way below, which decides by the signs themselves.)
  if (s0 * s1 > 0.0) return std::nullopt;
  if (!std::isfinite(s0) || !std::isfinite(s1)) {
    // Positions so far out that the side overflowed: as broken as a NaN row.
    touch_.reset();
    return std::nullopt;
  }
  const int from = sign(s0);
  const int to = sign(s1);
  if (from == to && from != 0) return std::nullopt;
  if (from != 0 && to != 0) {
    // Where the step meets the line: along the step from the sides, along the gate
    // from the cross products (exact for a step through an end point on a grid).
    const double f = s0 / (s0 - s1);
    const double sx = x1 - x0, sz = z1 - z0;
    const double u = ((x0 - ax_) * sz - (z0 - az_) * sx) / (dx_ * sz - dz_ * sx);
    if (u >= 0.0 && u <= 1.0) return Crossing{r, f, t0 + f * (t1 - t0), to};
  } else if (from != 0) {
    const double u = ((x1 - ax_) * dx_ + (z1 - az_) * dz_) / dd_;
    touch_ = Touch{r, t1, from, u >= 0.0 && u <= 1.0};
  } else if (to != 0) {
    std::optional<Crossing> out;
    if (touch_ && touch_->from != to && touch_->inside) {
      out = Crossing{touch_->row, 1.0, touch_->sim_time, to};
    }
    touch_.reset();
    return out;
  }
  return std::nullopt;
}

CrossingWalk::CrossingWalk(std::span<const Gate> gates)
    : finders_(gates.begin(), gates.end()), found_(gates.size()) {}

void CrossingWalk::add(std::size_t row, double t, double x, double z) noexcept {
  for (auto& f : found_) f.reset();
  if (!std::isfinite(x) || !std::isfinite(z) || !std::isfinite(t)) {
    have_prev_ = false;
    return;
  }
  if (have_prev_) {
    // Copied only when there is a crossing: copying the whole empty optional at every
    // row read back a part of it just stored, which stalled the walk.
    for (std::size_t g = 0; g < finders_.size(); ++g) {
      if (auto c = finders_[g].step(row, px_, pz_, pt_, x, z, t)) found_[g] = *c;
    }
  } else {
    for (CrossingFinder& f : finders_) f.first(x, z);
  }
  have_prev_ = true;
  pt_ = t;
  px_ = x;
  pz_ = z;
}

void CrossingWalk::restart() noexcept {
  have_prev_ = false;
  for (auto& f : found_) f.reset();
}

bool CountedWay::counts(const Crossing& c) noexcept {
  if (way_ == 0) way_ = c.direction;
  return c.direction == way_;
}

namespace {

// All gates in one walk over the rows: the columns are read once, however many gates.
void find_crossings(const SkyvaneCsv& csv, const FlightRows& rows, std::span<const Gate> gates,
                    std::span<std::vector<Crossing>* const> out) {
  const double* t = csv.columns[csv_column::SIM_TIME].data();
  const double* x = csv.columns[csv_column::POS_X].data();
  const double* z = csv.columns[csv_column::POS_Z].data();
  CrossingWalk walk(gates);
  for (std::size_t r = rows.first; r < rows.end; ++r) {
    walk.add(r, t[r], x[r], z[r]);
    for (std::size_t g = 0; g < gates.size(); ++g) {
      if (const auto& c = walk.found(g)) out[g]->push_back(*c);
    }
  }
}

}  // namespace

bool before(const Crossing& a, const Crossing& b) noexcept {
  return a.row < b.row || (a.row == b.row && a.fraction < b.fraction);
}

std::vector<Crossing> gate_crossings(const SkyvaneCsv& csv, const FlightRows& rows,
                                     const Gate& gate) {
  std::vector<Crossing> out;
  std::vector<Crossing>* const into[] = {&out};
  find_crossings(csv, rows, std::span<const Gate>(&gate, 1), into);
  return out;
}

std::vector<std::vector<Crossing>> gate_crossings(const SkyvaneCsv& csv, const FlightRows& rows,
                                                  std::span<const Gate> gates) {
  std::vector<std::vector<Crossing>> out(gates.size());
  std::vector<std::vector<Crossing>*> into;
  into.reserve(out.size());
  for (auto& list : out) into.push_back(&list);
  find_crossings(csv, rows, gates, into);
  return out;
}

std::vector<std::vector<std::vector<Crossing>>> counted_crossings(
    const SkyvaneCsv& csv, const std::vector<FlightRows>& flights, std::span<const Gate> gates) {
  std::vector<std::vector<std::vector<Crossing>>> out(
      gates.size(), std::vector<std::vector<Crossing>>(flights.size()));
  for (std::size_t f = 0; f < flights.size(); ++f) {
    std::vector<std::vector<Crossing>*> into;
    for (std::size_t g = 0; g < gates.size(); ++g) into.push_back(&out[g][f]);
    find_crossings(csv, flights[f], gates, into);
  }
  for (auto& gate : out) {
    CountedWay way;
    for (auto& flight : gate) {
      std::erase_if(flight, [&way](const Crossing& c) { return !way.counts(c); });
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
