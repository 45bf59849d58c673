// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/map/compare_layer.h"

#include <QPainter>
#include <cmath>

#include "analysis/lap_compare.h"
#include "review/map/map_frame.h"
#include "review/map/track_map.h"
#include "ui/palette.h"

namespace skyvane::review {

// Turns two laps into ground paths, and paints them with the numbered places and the ghost in an
// overlay on the map. show_laps sets up the state the overlay reads and drops the places, the
// choice and the ghost of the laps before, so set_places, set_chosen_place and set_ghost_time come
// after it. The setters ask the map to repaint, and the overlay converts ground points to screen
// ones at each painting, so nothing stored depends on the view.
QPolygonF lap_ground_path(const SkyvaneCsv& csv, const Lap& lap) {
  const auto& xs = csv.columns[csv_column::POS_X];
  const auto& zs = csv.columns[csv_column::POS_Z];
  QPolygonF path;
  // The crossing lies between two rows, so the path takes in the one before it. Row 0 has none
  // before, and the unsigned subtraction would wrap round.
  const std::size_t first = lap.start.row == 0 ? 0 : lap.start.row - 1;
  for (std::size_t r = first; r <= lap.end.row && r < xs.size(); ++r) {
    if (std::isfinite(xs[r]) && std::isfinite(zs[r])) path << QPointF(xs[r], zs[r]);
  }
  return path;
}

CompareLayer::CompareLayer(TrackMap* map) : QObject(map), map_(map) {
  map_->add_overlay([this](QPainter& painter, const MapFrame& frame) {
    // `reference_` stands for "there are laps to show": clear() resets it and leaves both paths
    // filled, so this test is what keeps old paths off the map.
    if (!reference_ || !drawn_) return;
    painter.save();
    // Coloured by the time gained or lost, the track is the laps' paths already: a line
    // over it would only hide the colours.
    const bool gain = map_->colour_by().kind == MapColour::Kind::TimeGain;
    auto draw = [&](const QPolygonF& ground, QColor colour) {
      QPolygonF screen;
      for (const QPointF& p : ground) screen << frame.to_screen(p.x(), p.y());
      painter.setPen(QPen(colour, 2.0, Qt::DashLine));
      painter.drawPolyline(screen);
    };
    if (!gain) {
      draw(other_path_, QColor(COLOR_AMBER));
      draw(reference_path_, QColor(COLOR_ACCENT));
    }
    // The places where the time went, numbered as the list beside the plots has them.
    painter.setFont(ui_font(8, true));
    for (int k = 0; k < places_.size(); ++k) {
      const bool chosen = chosen_ == k;
      const double r = chosen ? 10.0 : 7.0;
      const QPointF at = frame.to_screen(places_[k].x(), places_[k].y());
      painter.setPen(QPen(QColor(COLOR_TEXT_PRIMARY), chosen ? 2.5 : 1.0));
      painter.setBrush(QColor(COLOR_RED));
      painter.drawEllipse(at, r, r);
      painter.drawText(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), Qt::AlignCenter,
                       QString::number(k + 1));
    }
    if (ghost_) {
      painter.setPen(QPen(QColor(COLOR_TEXT_PRIMARY), 1.5));
      painter.setBrush(QColor(COLOR_ACCENT));
      painter.drawEllipse(frame.to_screen(ghost_->x(), ghost_->y()), 6, 6);
    }
    painter.restore();
  });
}

void CompareLayer::show_laps(const SkyvaneCsv& reference_csv, const Lap& reference,
                             const SkyvaneCsv& other_csv, const Lap& other, Shown shown) {
  csv_ = &reference_csv;
  reference_ = reference;
  reference_path_ = lap_ground_path(reference_csv, reference);
  other_path_ = lap_ground_path(other_csv, other);
  ghost_.reset();
  places_.clear();
  chosen_.reset();
  // The map can colour its laps by where the other gained or lost time.
  GainLaps gain{std::nullopt, std::nullopt,
                compare_laps(reference_csv, reference, other_csv, other)};
  // A lap of another recording stays unset here, but the comparison itself is made from both laps
  // whatever `shown` is.
  if (shown != Shown::Other) gain.reference = reference;
  if (shown != Shown::Reference) gain.other = other;
  map_->set_gain_laps(std::move(gain));
  map_->update();
}

void CompareLayer::set_places(QList<QPointF> places) {
  places_ = std::move(places);
  chosen_.reset();
  map_->update();
}

void CompareLayer::set_chosen_place(std::optional<int> index) {
  // An index outside the list counts as none chosen: with three places, 0 to 2 are kept and 3 or
  // -1 is not. chosen_place() indexes the list without a check and relies on this, and on the
  // choice being reset whenever the list changes.
  if (index && (*index < 0 || *index >= places_.size())) index.reset();
  if (index == chosen_) return;
  chosen_ = index;
  map_->update();
}

std::optional<QPointF> CompareLayer::chosen_place() const {
  if (!chosen_) return std::nullopt;
  return places_[*chosen_];
}

void CompareLayer::set_drawn(bool drawn) {
  if (drawn == drawn_) return;
  drawn_ = drawn;
  map_->update();
}

void CompareLayer::clear() {
  reference_.reset();
  places_.clear();
  chosen_.reset();
  csv_ = nullptr;
  ghost_.reset();
  map_->set_gain_laps(std::nullopt);
  map_->update();
}

void CompareLayer::set_ghost_time(std::optional<double> seconds) {
  std::optional<QPointF> ghost;
  // Past the reference lap's own time there is no ghost, so it vanishes when the cursor's lap is
  // the slower one and runs on.
  if (reference_ && csv_ != nullptr && seconds && *seconds >= 0 && *seconds <= reference_->time_s) {
    // The rows of a lap go forward in time: the last row at or before the moment, and
    // the step to the next one, interpolated.
    const auto& ts = csv_->columns[csv_column::SIM_TIME];
    const auto& xs = csv_->columns[csv_column::POS_X];
    const auto& zs = csv_->columns[csv_column::POS_Z];
    const double t = reference_->start_sim_time + *seconds;
    std::size_t r = reference_->start.row == 0 ? 0 : reference_->start.row - 1;
    while (r + 1 <= reference_->end.row && r + 1 < ts.size() && ts[r + 1] <= t) ++r;
    // On the recording's last row there is no next one: `n` equals `r`, the span is 0 and the
    // ghost stands on that row.
    const std::size_t n = std::min(r + 1, ts.size() - 1);
    const double span = ts[n] - ts[r];
    // With rows at 10.0 s and 10.5 s and `t` at 10.2 s, f is 0.4: the ghost is two fifths of the
    // way to the next row.
    const double f = span > 0 ? std::clamp((t - ts[r]) / span, 0.0, 1.0) : 0.0;
    const QPointF p(xs[r] + f * (xs[n] - xs[r]), zs[r] + f * (zs[n] - zs[r]));
    if (std::isfinite(p.x()) && std::isfinite(p.y())) ghost = p;
  }
  if (ghost == ghost_) return;
  ghost_ = ghost;
  map_->update();
}

}  // namespace skyvane::review
