// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/track_map.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "ui/palette.h"

namespace skyvane::review {
namespace {

// Draws a flight's ground track in a widget or on any painter. show_flight takes spans over the
// csv's columns and finds the extent and speed range in one pass. Painting then goes track,
// overlays, cursor, each placed through the MapFrame that frame() derives from that extent, or
// from the view when one is set, so the three line up. On screen the track comes from a pixmap
// that a new flight or view clears and paintEvent rebuilds, while paint_map draws straight to its
// painter.
constexpr int BANDS = 32;  // speed colours; each band is drawn with one pen

// The hue falls from 0.66 to 0 as the band rises: band 0 is blue, band 16 about 0.32 (green), band
// 31 red.
QColor band_color(int band) {
  // Blue (slow) through green to red (fast), at full saturation to stand out on dark.
  const double f = double(band) / (BANDS - 1);
  return QColor::fromHsvF(float((1.0 - f) * 0.66), 0.9F, 1.0F);
}

}  // namespace

TrackMap::TrackMap(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("track_map"));
  setAccessibleName(QStringLiteral("Track map"));
  setAccessibleDescription(QStringLiteral(
      "The flight from above, PosX to the right and PosZ up, coloured by speed; the ring is "
      "the start, the dot the cursor"));
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(160, 160);
}

void TrackMap::show_flight(const SkyvaneCsv& csv, const FlightRows& rows) {
  // The spans point into the csv's own storage, so `rows` must lie within its columns.
  auto slice = [&](std::size_t column) {
    return std::span(csv.columns[column]).subspan(rows.first, rows.size());
  };
  xs_ = slice(csv_column::POS_X);
  zs_ = slice(csv_column::POS_Z);
  speeds_ = slice(csv_column::SPEED_MPS);
  any_position_ = false;
  start_.reset();
  top_speed_ = 0.0;
  // Infinity lets the first row with a position set the minimum. Without such a row it stays
  // infinite, but paint_track then returns before using it.
  low_speed_ = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < xs_.size(); ++k) {
    const double x = xs_[k];
    const double z = zs_[k];
    if (!std::isfinite(x) || !std::isfinite(z)) continue;
    // The first finite position seeds the extent and becomes the start, which need not be the
    // flight's first row.
    if (!any_position_) {
      any_position_ = true;
      start_ = QPointF(x, z);
      x0_ = x1_ = x;
      z0_ = z1_ = z;
    }
    x0_ = std::min(x0_, x);
    x1_ = std::max(x1_, x);
    z0_ = std::min(z0_, z);
    z1_ = std::max(z1_, z);
    // A speed that is not finite counts as 0 and so can lower the slow end. paint_track makes the
    // same substitution, so both agree on the range.
    const double speed = std::isfinite(speeds_[k]) ? speeds_[k] : 0.0;
    top_speed_ = std::max(top_speed_, speed);
    low_speed_ = std::min(low_speed_, speed);
  }
  // The cursor is an offset into the flight, so the old one means nothing here. The old view
  // belongs to other ground and goes too.
  cursor_ = 0;
  view_.reset();
  track_pixmap_ = QPixmap();
  update();
}

void TrackMap::set_cursor(std::size_t offset) {
  if (offset == cursor_) return;
  cursor_ = offset;
  update();
}

void TrackMap::add_overlay(Overlay overlay) {
  overlays_.push_back(std::move(overlay));
  update();
}

void TrackMap::set_view(const std::optional<QRectF>& ground) {
  view_ = ground;
  track_pixmap_ = QPixmap();
  update();
}

void TrackMap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const qreal ratio = devicePixelRatioF();
  // The pixmap is held in device pixels: a 320 by 320 widget at ratio 1.5 needs 480 by 480. A
  // resize or a screen with another ratio therefore rebuilds it, while paint_track goes on working
  // in widget units.
  if (track_pixmap_.isNull() || track_pixmap_.size() != size() * ratio) {
    track_pixmap_ = QPixmap(size() * ratio);
    track_pixmap_.setDevicePixelRatio(ratio);
    QPainter track(&track_pixmap_);
    paint_track(track, rect());
  }
  painter.drawPixmap(0, 0, track_pixmap_);
  paint_layers(painter, rect());
  paint_cursor(painter, rect());
}

void TrackMap::paint_map(QPainter& painter, const QRectF& area) const {
  paint_track(painter, area);
  paint_layers(painter, area);
  paint_cursor(painter, area);
}

std::optional<MapFrame> TrackMap::frame(const QRectF& area) const {
  if (!any_position_) return std::nullopt;
  double x0 = x0_, x1 = x1_, z0 = z0_, z1 = z1_;
  if (view_) {
    x0 = view_->left();
    x1 = view_->right();
    z0 = view_->top();
    z1 = view_->bottom();
  }
  // One scale for both axes: the larger extent fills its side of the area.
  const QRectF inner = area.adjusted(12, 12, -12, -12);
  // The tiny floor keeps the division finite when the flight stayed on one spot. Ground of 100 by
  // 50 in a 320 by 320 area leaves 296 inside the margins, so the scale is 2.96 and the shorter
  // side takes 148.
  const double extent = std::max({x1 - x0, z1 - z0, 1e-9});
  return MapFrame{QPointF((x0 + x1) / 2, (z0 + z1) / 2), inner.center(),
                  std::min(inner.width(), inner.height()) / extent};
}

void TrackMap::paint_layers(QPainter& painter, const QRectF& area) const {
  const auto f = frame(area);
  if (!f || overlays_.empty()) return;
  painter.save();
  painter.setClipRect(area);
  // The painter's state is saved around the whole set, so a pen or brush one overlay sets is still
  // there for the next.
  for (const Overlay& overlay : overlays_) overlay(painter, *f);
  painter.restore();
}

void TrackMap::paint_track(QPainter& painter, const QRectF& area) const {
  painter.save();
  painter.setClipRect(area);  // a view zoomed to a lap leaves the rest of the track outside
  const QColor ink(paper_ ? QStringLiteral("#222222") : COLOR_TEXT_PRIMARY);
  const QColor muted(paper_ ? QStringLiteral("#555555") : COLOR_TEXT_MUTED);
  painter.fillRect(area, paper_ ? QColor(Qt::white) : QColor(COLOR_CARD));
  painter.setRenderHint(QPainter::Antialiasing);
  if (!any_position_) {
    painter.setPen(muted);
    painter.setFont(ui_font(9));
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("No position to show"));
    painter.restore();
    return;
  }
  // frame() is empty only while any_position_ is false, and that case has returned above.
  const MapFrame f = *frame(area);
  // The pixels per unit of the device drawn on, so a report page keeps its detail.
  const double device_scale = std::max(1.0, std::sqrt(std::abs(painter.transform().determinant())));
  // With a painter scaled by 4 the determinant is 16, its root 4 and the least step 0.25.
  const double least_step = 1.0 / device_scale;  // a device pixel, in the area's units
  const double span = top_speed_ - low_speed_;
  std::array<QList<QLineF>, BANDS> bands;
  std::optional<QPointF> from;
  for (std::size_t k = 0; k < xs_.size(); ++k) {
    // `from` is kept over a row without a position, so a gap is bridged by a straight line.
    if (!std::isfinite(xs_[k]) || !std::isfinite(zs_[k])) continue;
    const QPointF to = f.to_screen(xs_[k], zs_[k]);
    if (!from) {
      from = to;
      continue;
    }
    // A step within a pixel draws nothing new; the next one starts where this began.
    const bool last = k + 1 == xs_.size();
    // Because `from` stays put, slow drift adds up: with steps of 0.4 along one axis and a least
    // step of 1, the third is drawn, at 1.2. The last row is exempt so the line reaches it.
    if (!last && std::abs(to.x() - from->x()) < least_step &&
        std::abs(to.y() - from->y()) < least_step) {
      continue;
    }
    // The flight's own slowest to fastest, so a fast flight still shows where it slowed.
    const double speed = std::isfinite(speeds_[k]) ? speeds_[k] : 0.0;
    // A flight at one constant speed has no span and is drawn wholly in the slowest colour.
    const double share = span > 0 ? std::clamp((speed - low_speed_) / span, 0.0, 1.0) : 0.0;
    // Adding 0.5 rounds to the nearest band. From 10 to 30 m/s, a speed of 20 gives share 0.5 and
    // band 16; share 1 gives 31.5, cut to 31, the last index. The speed is that of the step's end.
    bands[std::size_t(share * (BANDS - 1) + 0.5)].append(QLineF(*from, to));
    from = to;
  }
  // Slow bands go down first, so where the track crosses itself the faster stretch lies on top.
  for (int band = 0; band < BANDS; ++band) {
    if (bands[std::size_t(band)].isEmpty()) continue;
    painter.setPen(QPen(band_color(band), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLines(bands[std::size_t(band)]);
  }
  if (start_) {
    painter.setPen(QPen(ink, 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(f.to_screen(start_->x(), start_->y()), 7, 7);
  }
  painter.setPen(muted);
  painter.setFont(ui_font(8));
  painter.drawText(area.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignBottom,
                   QStringLiteral("X \u2192  Z \u2191   blue %1 m/s to red %2 m/s")
                       .arg(low_speed_, 0, 'f', 1)
                       .arg(top_speed_, 0, 'f', 1));
  painter.restore();
}

void TrackMap::paint_cursor(QPainter& painter, const QRectF& area) const {
  if (paper_ || cursor_ >= xs_.size() || !std::isfinite(xs_[cursor_]) ||
      !std::isfinite(zs_[cursor_])) {
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(COLOR_BG), 1.5));
  painter.setBrush(QColor(COLOR_TEXT_PRIMARY));
  // A finite cursor row means the flight has a position, so frame() has a value here.
  painter.drawEllipse(frame(area)->to_screen(xs_[cursor_], zs_[cursor_]), 5, 5);
  painter.restore();
}

}  // namespace skyvane::review
