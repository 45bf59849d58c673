#include "analysis/gate_crossing.h"

#include <cmath>
#include <optional>

namespace skyvane {
namespace {

int sign(double v) noexcept { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

// Walks the rows of one flight in order and reports each crossing once.
class CrossingFinder {
 public:
  explicit CrossingFinder(const Gate& g)
      : ax_(g.x1), az_(g.z1), dx_(g.x2 - g.x1), dz_(g.z2 - g.z1), dd_(dx_ * dx_ + dz_ * dz_) {}

  void run(const SkyvaneCsv& csv, const FlightRows& rows, std::vector<Crossing>& out) {
    const double* t = csv.columns[csv_column::SIM_TIME].data();
    const double* x = csv.columns[csv_column::POS_X].data();
    const double* z = csv.columns[csv_column::POS_Z].data();
    bool have_prev = false;
    double px = 0.0, pz = 0.0, pt = 0.0, ps = 0.0;
    for (std::size_t r = rows.first; r < rows.end; ++r) {
      if (!std::isfinite(x[r]) || !std::isfinite(z[r]) || !std::isfinite(t[r])) {
        have_prev = false;
        touch_.reset();
        continue;
      }
      const double s = dx_ * (z[r] - az_) - dz_ * (x[r] - ax_);
      if (have_prev) step(r, px, pz, pt, ps, x[r], z[r], t[r], s, out);
      have_prev = true;
      px = x[r];
      pz = z[r];
      pt = t[r];
      ps = s;
    }
  }

 private:
  struct Touch {
    std::size_t row;
    double sim_time;
    int from;     // the side the drone came from
    bool inside;  // the point lies on the segment
  };

  void step(std::size_t r, double x0, double z0, double t0, double s0, double x1, double z1,
            double t1, double s1, std::vector<Crossing>& out) {
    const int from = sign(s0);
    const int to = sign(s1);
    if (from != 0 && to != 0) {
      if (from == to) return;
      // Where the step meets the line: along the step from the sides, along the gate
      // from the cross products (exact for a step through an end point on a grid).
      const double f = s0 / (s0 - s1);
      const double sx = x1 - x0, sz = z1 - z0;
      const double u = ((x0 - ax_) * sz - (z0 - az_) * sx) / (dx_ * sz - dz_ * sx);
      if (u >= 0.0 && u <= 1.0) out.push_back({r, f, t0 + f * (t1 - t0), to});
    } else if (from != 0) {
      const double u = ((x1 - ax_) * dx_ + (z1 - az_) * dz_) / dd_;
      touch_ = Touch{r, t1, from, u >= 0.0 && u <= 1.0};
    } else if (to != 0) {
      if (touch_ && touch_->from != to && touch_->inside) {
        out.push_back({touch_->row, 1.0, touch_->sim_time, to});
      }
      touch_.reset();
    }
  }

  double ax_, az_, dx_, dz_, dd_;
  std::optional<Touch> touch_;
};

}  // namespace

bool before(const Crossing& a, const Crossing& b) noexcept {
  return a.row < b.row || (a.row == b.row && a.fraction < b.fraction);
}

std::vector<Crossing> gate_crossings(const SkyvaneCsv& csv, const FlightRows& rows,
                                     const Gate& gate) {
  std::vector<Crossing> out;
  CrossingFinder(gate).run(csv, rows, out);
  return out;
}

std::vector<std::vector<Crossing>> counted_crossings(const SkyvaneCsv& csv,
                                                     const std::vector<FlightRows>& flights,
                                                     const Gate& gate) {
  std::vector<std::vector<Crossing>> out;
  out.reserve(flights.size());
  int way = 0;
  for (const FlightRows& rows : flights) {
    std::vector<Crossing> all = gate_crossings(csv, rows, gate);
    if (way == 0 && !all.empty()) way = all.front().direction;
    std::erase_if(all, [way](const Crossing& c) { return c.direction != way; });
    out.push_back(std::move(all));
  }
  return out;
}

}  // namespace skyvane
