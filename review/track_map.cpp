#include "review/track_map.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "app/palette.h"

namespace skyvane::review {
namespace {

constexpr int BANDS = 32;  // speed colours; each band is drawn with one pen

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
  const auto& xs = csv.columns[csv_column::POS_X];
  const auto& zs = csv.columns[csv_column::POS_Z];
  const auto& speeds = csv.columns[csv_column::SPEED_MPS];
  const double nan = std::numeric_limits<double>::quiet_NaN();
  track_.clear();
  all_.assign(rows.size(), QPointF(nan, nan));
  start_.reset();
  top_speed_ = 0.0;
  low_speed_ = std::numeric_limits<double>::infinity();
  const std::size_t stride = std::max<std::size_t>(1, rows.size() / MAX_SEGMENTS);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::size_t r = rows.first + k;
    if (!std::isfinite(xs[r]) || !std::isfinite(zs[r])) continue;
    all_[k] = QPointF(xs[r], zs[r]);
    if (!start_) start_ = all_[k];
    const double speed = std::isfinite(speeds[r]) ? speeds[r] : 0.0;
    top_speed_ = std::max(top_speed_, speed);
    low_speed_ = std::min(low_speed_, speed);
    if (k % stride == 0 || k + 1 == rows.size()) track_.push_back({xs[r], zs[r], speed});
  }
  cursor_ = 0;
  view_.reset();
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
  update();
}

std::optional<MapFrame> TrackMap::frame(const QRectF& area) const {
  if (track_.empty()) return std::nullopt;
  double x0 = track_.front().x, x1 = x0, z0 = track_.front().z, z1 = z0;
  if (view_) {
    x0 = view_->left();
    x1 = view_->right();
    z0 = view_->top();
    z1 = view_->bottom();
  } else {
    for (const Point& p : track_) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      z0 = std::min(z0, p.z);
      z1 = std::max(z1, p.z);
    }
  }
  // One scale for both axes: the larger extent fills its side of the area.
  const QRectF inner = area.adjusted(12, 12, -12, -12);
  const double extent = std::max({x1 - x0, z1 - z0, 1e-9});
  return MapFrame{QPointF((x0 + x1) / 2, (z0 + z1) / 2), inner.center(),
                  std::min(inner.width(), inner.height()) / extent};
}

void TrackMap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint_map(painter, rect());
}

void TrackMap::paint_map(QPainter& painter, const QRectF& area) const {
  painter.save();
  painter.setClipRect(area);  // a view zoomed to a lap leaves the rest of the track outside
  painter.fillRect(area, QColor(COLOR_CARD));
  painter.setRenderHint(QPainter::Antialiasing);
  if (track_.empty()) {
    painter.setPen(QColor(COLOR_TEXT_MUTED));
    painter.setFont(ui_font(9));
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("No position to show"));
    painter.restore();
    return;
  }
  const MapFrame f = *frame(area);
  auto at = [&f](double x, double z) { return f.to_screen(x, z); };

  std::array<QList<QLineF>, BANDS> bands;
  for (std::size_t i = 1; i < track_.size(); ++i) {
    const Point& a = track_[i - 1];
    const Point& b = track_[i];
    // The flight's own slowest to fastest, so a fast flight still shows where it slowed.
    const double span = top_speed_ - low_speed_;
    const double f = span > 0 ? std::clamp((b.speed - low_speed_) / span, 0.0, 1.0) : 0.0;
    bands[std::size_t(f * (BANDS - 1) + 0.5)].append(QLineF(at(a.x, a.z), at(b.x, b.z)));
  }
  for (int band = 0; band < BANDS; ++band) {
    if (bands[std::size_t(band)].isEmpty()) continue;
    painter.setPen(QPen(band_color(band), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLines(bands[std::size_t(band)]);
  }
  if (start_) {
    painter.setPen(QPen(QColor(COLOR_TEXT_PRIMARY), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(at(start_->x(), start_->y()), 7, 7);
  }
  for (const Overlay& overlay : overlays_) overlay(painter, f);
  if (cursor_ < all_.size() && std::isfinite(all_[cursor_].x())) {
    painter.setPen(QPen(QColor(COLOR_BG), 1.5));
    painter.setBrush(QColor(COLOR_TEXT_PRIMARY));
    painter.drawEllipse(at(all_[cursor_].x(), all_[cursor_].y()), 5, 5);
  }
  painter.setPen(QColor(COLOR_TEXT_MUTED));
  painter.setFont(ui_font(8));
  painter.drawText(area.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignBottom,
                   QStringLiteral("X \u2192  Z \u2191   blue %1 m/s to red %2 m/s")
                       .arg(low_speed_, 0, 'f', 1)
                       .arg(top_speed_, 0, 'f', 1));
  painter.restore();
}

}  // namespace skyvane::review
