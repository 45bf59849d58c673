// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/map/track_map.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "review/map/label_placer.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

constexpr double SEEK_TOLERANCE_PX = 3.0;  // rows this close count as one place
constexpr double ZOOM_PER_NOTCH = 1.25;    // a wheel's notch is 120 eighths of a degree
constexpr double MOST_ZOOM_OUT = 0.5;      // of the whole track's scale
constexpr double MOST_ZOOM_IN = 2000.0;

// The metrics of text as drawn on `device`: in a report, the page's, not the screen's.
QFontMetricsF metrics_on(const QFont& font, const QPaintDevice* device) {
  return QFontMetricsF(font, const_cast<QPaintDevice*>(device));
}

}  // namespace

TrackMap::TrackMap(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("track_map"));
  setAccessibleName(QStringLiteral("Track map"));
  setAccessibleDescription(QStringLiteral(
      "The flight from above, PosX to the right and PosZ up, coloured as its scale along the "
      "bottom says; the ring is the start, the dot the cursor. Click to move the cursor, wheel "
      "to zoom, drag with the right button to pan, double-click or F to see it all"));
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(160, 160);
}

void TrackMap::show_flight(const SkyvaneCsv& csv, const FlightRows& rows) {
  auto slice = [&](std::size_t column) {
    return std::span(csv.columns[column]).subspan(rows.first, rows.size());
  };
  csv_ = &csv;
  rows_ = rows;
  xs_ = slice(csv_column::POS_X);
  zs_ = slice(csv_column::POS_Z);
  index_ = PointIndex(xs_, zs_);
  any_position_ = false;
  start_.reset();
  for (std::size_t k = 0; k < xs_.size(); ++k) {
    const double x = xs_[k];
    const double z = zs_[k];
    if (!std::isfinite(x) || !std::isfinite(z)) continue;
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
  }
  cursor_ = 0;
  view_.reset();
  recolour();
}

void TrackMap::set_cursor(std::size_t offset) {
  if (offset == cursor_) return;
  cursor_ = offset;
  update();
}

void TrackMap::set_paper(bool paper) {
  paper_ = paper;
  redraw();
}

void TrackMap::add_overlay(Overlay overlay) {
  overlays_.push_back(std::move(overlay));
  update();
}

void TrackMap::add_labels(LabelSource source) {
  label_sources_.push_back(std::move(source));
  update();
}

void TrackMap::set_view(const std::optional<QRectF>& ground) {
  view_ = ground;
  redraw();
}

void TrackMap::set_also_fit(const std::optional<QRectF>& ground) {
  if (ground == also_fit_) return;
  also_fit_ = ground;
  redraw();
}

void TrackMap::redraw() {
  track_pixmap_ = QPixmap();
  update();
}

bool TrackMap::set_colour_by(const MapColour& colour) {
  wanted_colour_ = colour;
  recolour();
  return shown_colour_ == colour;
}

void TrackMap::set_gain_laps(std::optional<GainLaps> laps) {
  gain_laps_ = std::move(laps);
  recolour();
}

void TrackMap::recolour() {
  MapColour shown = wanted_colour_;
  if (shown.kind == MapColour::Kind::TimeGain && !gain_laps_) shown = MapColour{};
  if (csv_ == nullptr) {
    colouring_ = MapColouring{};
  } else if (shown.kind == MapColour::Kind::TimeGain) {
    colouring_ = time_gain_colouring(*csv_, rows_, *gain_laps_);
  } else if (shown.kind == MapColour::Kind::Channel && shown.column < csv_->columns.size()) {
    const auto values = std::span(csv_->columns[shown.column]).subspan(rows_.first, rows_.size());
    colouring_ = channel_colouring(values, channel_name(shown.column));
  } else {
    shown = MapColour{};
    const auto& speeds = csv_->columns[csv_column::SPEED_MPS];
    colouring_ = speed_colouring(std::span(speeds).subspan(rows_.first, rows_.size()));
  }
  shown_colour_ = shown;
  place_corner();  // the scale's texts may now need the whole width
  redraw();
  // Also when the colour stays: what can be chosen may have changed (a comparison).
  emit colour_changed(shown);
}

void TrackMap::set_corner_widget(QWidget* widget) {
  corner_ = widget;
  resizeEvent(nullptr);
  redraw();
}

void TrackMap::resizeEvent(QResizeEvent*) { place_corner(); }

void TrackMap::corner_resized() {
  place_corner();
  redraw();
}

void TrackMap::place_corner() {
  if (corner_ == nullptr) return;
  const QSize want = corner_->sizeHint();
  // Its own row under the scale on a narrow map, else the right end of the scale's line.
  const bool below = corner_below_scale();
  const double row = below ? want.height() + 4 : scale_line_height(this);
  const double top = below ? height() - row : height() - band_height(width(), this);
  const int h = std::min(want.height(), int(row) - 2);
  corner_->setGeometry(width() - want.width() - 3, int(top) + (int(row) - h) / 2, want.width(), h);
}

double TrackMap::scale_row_height(const QPaintDevice* device) const {
  return std::ceil(metrics_on(ui_font(8), device).height() * 1.8);
}

double TrackMap::scale_least_width(const QPaintDevice* device) const {
  const QFontMetricsF metrics = metrics_on(ui_font(8), device);
  return metrics.horizontalAdvance(colouring_.low_text) +
         metrics.horizontalAdvance(colouring_.high_text) + metrics.height() * 1.5 +
         metrics.averageCharWidth() * 4;
}

bool TrackMap::corner_below_scale() const {
  return corner_ != nullptr && !paper_ &&
         scale_least_width(this) + corner_->sizeHint().width() + 6 > width();
}

double TrackMap::scale_line_height(const QPaintDevice* device) const {
  const double row = scale_row_height(device);
  if (corner_ == nullptr || paper_ || corner_below_scale()) return row;
  return std::max(row, double(corner_->sizeHint().height() + 4));
}

double TrackMap::caption_height(double width, const QPaintDevice* device) const {
  if (colouring_.caption.isEmpty() || colouring_.low_text.isEmpty()) return 0.0;
  const QFontMetricsF metrics = metrics_on(ui_font(8), device);
  const double pad = metrics.averageCharWidth();
  double beside = width - scale_least_width(device) - 2 * pad;
  if (corner_ != nullptr && !paper_ && !corner_below_scale()) {
    beside -= corner_->sizeHint().width() + 3;
  }
  if (metrics.horizontalAdvance(colouring_.caption) <= beside) return 0.0;
  // Too long to share the scale's line, the caption has rows of its own: a cut caption
  // hid which laps the colours compare, or where to find them.
  const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, std::max(1.0, width - 2 * pad), 1e6),
                                              Qt::TextWordWrap, colouring_.caption);
  return std::ceil(wrapped.height() + pad);
}

double TrackMap::band_height(double width, const QPaintDevice* device) const {
  double band = scale_line_height(device) + caption_height(width, device);
  if (corner_below_scale()) band += corner_->sizeHint().height() + 4;
  return band;
}

QRectF TrackMap::inner_of(const QRectF& area, const QPaintDevice* device) const {
  const double band = band_height(area.width(), device);
  const double margin = std::max(12.0, band * 0.5);
  return area.adjusted(margin, margin, -margin, -margin - band);
}

std::optional<MapFrame> TrackMap::frame_on(const QRectF& area, const QPaintDevice* device,
                                           const std::optional<QRectF>& view) const {
  if (!any_position_) return std::nullopt;
  double x0 = x0_, x1 = x1_, z0 = z0_, z1 = z1_;
  if (also_fit_ && !view) {
    x0 = std::min(x0, also_fit_->left());
    x1 = std::max(x1, also_fit_->right());
    z0 = std::min(z0, also_fit_->top());
    z1 = std::max(z1, also_fit_->bottom());
  }
  if (view) {
    x0 = view->left();
    x1 = view->right();
    z0 = view->top();
    z1 = view->bottom();
  }
  // One scale for both axes: the larger extent fills the smaller side of the track's
  // part of the area.
  const QRectF inner = inner_of(area, device);
  const double extent = std::max({x1 - x0, z1 - z0, 1e-9});
  return MapFrame{QPointF((x0 + x1) / 2, (z0 + z1) / 2), inner.center(),
                  std::max(std::min(inner.width(), inner.height()), 1.0) / extent};
}

std::optional<MapFrame> TrackMap::frame(const QRectF& area) const {
  return frame_on(area, this, view_);
}

void TrackMap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const qreal ratio = devicePixelRatioF();
  if (track_pixmap_.isNull() || track_pixmap_.size() != size() * ratio) {
    track_pixmap_ = QPixmap(size() * ratio);
    track_pixmap_.setDevicePixelRatio(ratio);
    QPainter track(&track_pixmap_);
    // The widget's own metrics, so the band is where frame() and the mouse expect it.
    paint_track(track, rect(), this);
  }
  painter.drawPixmap(0, 0, track_pixmap_);
  paint_layers(painter, rect(), this);
  paint_cursor(painter, rect(), this);
}

void TrackMap::paint_map(QPainter& painter, const QRectF& area) const {
  paint_track(painter, area, painter.device());
  paint_layers(painter, area, painter.device());
  paint_cursor(painter, area, painter.device());
}

void TrackMap::paint_track(QPainter& painter, const QRectF& area,
                           const QPaintDevice* device) const {
  painter.save();
  const double band = band_height(area.width(), device);
  const QRectF track = area.adjusted(0, 0, 0, -band);
  painter.fillRect(area, paper_ ? QColor(Qt::white) : QColor(COLOR_CARD));
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor muted(paper_ ? QStringLiteral("#555555") : COLOR_TEXT_MUTED);
  if (!any_position_) {
    painter.setPen(muted);
    painter.setFont(ui_font(9));
    painter.drawText(track, Qt::AlignCenter, QStringLiteral("No position to show"));
    painter.restore();
    paint_scale(painter, QRectF(area.left(), track.bottom(), area.width(), band), device);
    return;
  }
  painter.setClipRect(track);  // a view zoomed to a lap leaves the rest of the track outside
  const MapFrame f = *frame_on(area, device, view_);
  // The pixels per unit of the device drawn on, so a report page keeps its detail.
  const double device_scale = std::max(1.0, std::sqrt(std::abs(painter.transform().determinant())));
  const double least_step = 1.0 / device_scale;  // a device pixel, in the area's units
  // One list of lines per colour, and one for rows without a value, drawn first and thin.
  std::array<QList<QLineF>, COLOUR_STEPS + 1> steps;
  const auto& values = colouring_.values;
  const QRectF seen = track.adjusted(-4, -4, 4, 4);  // a pen's width beyond the edge
  std::optional<QPointF> from;
  for (std::size_t k = 0; k < xs_.size(); ++k) {
    if (!std::isfinite(xs_[k]) || !std::isfinite(zs_[k])) continue;
    const QPointF to = f.to_screen(xs_[k], zs_[k]);
    if (!from) {
      from = to;
      continue;
    }
    // A step within a pixel draws nothing new; the next one starts where this began.
    const bool last = k + 1 == xs_.size();
    if (!last && std::abs(to.x() - from->x()) < least_step &&
        std::abs(to.y() - from->y()) < least_step) {
      continue;
    }
    // Zoomed in, most of the track lies outside: a step wholly to one side of the map
    // is not handed to the painter at all.
    const bool outside = (to.x() < seen.left() && from->x() < seen.left()) ||
                         (to.x() > seen.right() && from->x() > seen.right()) ||
                         (to.y() < seen.top() && from->y() < seen.top()) ||
                         (to.y() > seen.bottom() && from->y() > seen.bottom());
    if (!outside) {
      const int step = colour_step(colouring_, k < values.size() ? values[k] : NAN);
      // Slot 0 holds the steps without a value (colour step -1).
      steps[step < 0 ? 0 : std::size_t(step) + 1].append(QLineF(*from, to));
    }
    from = to;
  }
  painter.setPen(
      QPen(paper_ ? QColor(QStringLiteral("#bbbbbb")) : QColor(COLOR_BORDER).lighter(150), 1.5,
           Qt::SolidLine, Qt::RoundCap));
  painter.drawLines(steps[0]);
  for (int step = 0; step < COLOUR_STEPS; ++step) {
    const auto& lines = steps[std::size_t(step) + 1];
    if (lines.isEmpty()) continue;
    painter.setPen(QPen(step_colour(colouring_.gain_loss, step), colouring_.gain_loss ? 3.0 : 2.0,
                        Qt::SolidLine, Qt::RoundCap));
    painter.drawLines(lines);
  }
  if (start_) {
    painter.setPen(
        QPen(paper_ ? QColor(QStringLiteral("#222222")) : QColor(COLOR_TEXT_PRIMARY), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(f.to_screen(start_->x(), start_->y()), 7, 7);
  }
  painter.restore();
  paint_scale(painter, QRectF(area.left(), track.bottom(), area.width(), band), device);
}

void TrackMap::paint_scale(QPainter& painter, const QRectF& band,
                           const QPaintDevice* device) const {
  scale_band_ = band;
  scale_ends_ = QRectF();
  painter.save();
  // Its own opaque band: the track ends above it, so nothing runs through its text.
  painter.fillRect(band, paper_ ? QColor(Qt::white) : QColor(COLOR_CARD));
  painter.setPen(QPen(paper_ ? QColor(QStringLiteral("#bbbbbb")) : QColor(COLOR_BORDER), 1.0));
  painter.drawLine(band.topLeft(), band.topRight());
  if (colouring_.low_text.isEmpty()) {
    painter.restore();
    return;
  }
  const QFont font = ui_font(8);
  const QFontMetricsF metrics = metrics_on(font, device);
  painter.setFont(font);
  const double pad = metrics.averageCharWidth();
  double right = band.right() - pad;
  QRectF line = band;
  line.setHeight(scale_line_height(device));
  if (corner_ != nullptr && !paper_ && !corner_below_scale()) {
    right -= corner_->sizeHint().width() + 3;
  }
  const double caption_rows = caption_height(band.width(), device);
  const double caption_w =
      caption_rows > 0 ? 0.0 : metrics.horizontalAdvance(colouring_.caption) + pad;
  const double low_w = metrics.horizontalAdvance(colouring_.low_text);
  const double high_w = metrics.horizontalAdvance(colouring_.high_text);
  double x = band.left() + pad;
  const double room = right - x;
  // The ends' texts are what a reader needs; the bar shrinks, then the caption is cut
  // short, and on the narrowest map nothing reaches under the drop-down.
  const double spare = std::max(0.0, room - low_w - high_w - 3 * pad);
  const double bar_w = std::clamp(room - low_w - high_w - 4 * pad - caption_w,
                                  std::min(metrics.height() * 1.5, spare), metrics.height() * 6);
  painter.setClipRect(QRectF(band.left(), band.top(), right - band.left(), band.height()));
  const QColor text(paper_ ? QStringLiteral("#333333") : COLOR_TEXT_MUTED);
  painter.setPen(text);
  painter.drawText(QRectF(x, line.top(), low_w + 1, line.height()), Qt::AlignVCenter,
                   colouring_.low_text);
  x += low_w + pad;
  const double bar_h = metrics.height() * 0.6;
  const double bar_y = line.center().y() - bar_h / 2;
  for (int step = 0; step < COLOUR_STEPS; ++step) {
    const double w = bar_w / COLOUR_STEPS;
    painter.fillRect(QRectF(x + step * w, bar_y, w + 0.5, bar_h),
                     step_colour(colouring_.gain_loss, step));
  }
  x += bar_w + pad;
  painter.drawText(QRectF(x, line.top(), high_w + 1, line.height()), Qt::AlignVCenter,
                   colouring_.high_text);
  scale_ends_ =
      QRectF(band.left() + pad, line.top(), x + high_w - band.left() - pad, line.height());
  x += high_w + 2 * pad;
  painted_caption_ = {};
  if (caption_rows > 0) {
    painter.setClipRect(band);
    painted_caption_ = {
        colouring_.caption,
        QRectF(band.left() + pad, line.bottom(), band.width() - 2 * pad, caption_rows),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap};
  } else {
    const QString caption =
        metrics.elidedText(colouring_.caption, Qt::ElideRight, std::max(0.0, right - x));
    if (caption.size() > 1) {
      painted_caption_ = {caption, QRectF(x, line.top(), right - x, line.height()),
                          Qt::AlignVCenter};
    }
  }
  if (!painted_caption_.text.isEmpty()) {
    painter.drawText(painted_caption_.rect, painted_caption_.flags, painted_caption_.text);
  }
  painter.restore();
}

void TrackMap::paint_layers(QPainter& painter, const QRectF& area,
                            const QPaintDevice* device) const {
  placed_labels_.clear();
  const auto f = frame_on(area, device, view_);
  if (!f) return;
  const QRectF track = area.adjusted(0, 0, 0, -band_height(area.width(), device));
  painter.save();
  painter.setClipRect(track);
  for (const Overlay& overlay : overlays_) overlay(painter, *f);
  std::vector<MapLabel> labels;
  for (const LabelSource& source : label_sources_) source(labels, *f);
  if (!labels.empty()) {
    const QFont font = ui_font(8, true);
    const QFontMetricsF metrics = metrics_on(font, device);
    const double pad = 2.0;
    std::vector<LabelRequest> requests;
    requests.reserve(labels.size());
    for (const MapLabel& label : labels) {
      requests.push_back({label.anchor, QSizeF(metrics.horizontalAdvance(label.text) + 2 * pad,
                                               metrics.height())});
    }
    const auto placed = place_labels(requests, track.adjusted(2, 2, -2, -2));
    painter.setFont(font);
    QColor backing(paper_ ? QColor(Qt::white) : QColor(COLOR_CARD));
    backing.setAlphaF(0.75F);
    for (std::size_t k = 0; k < labels.size(); ++k) {
      if (!placed[k]) continue;
      const QColor ink = paper_ ? labels[k].colour.darker(160) : labels[k].colour;  // on white
      // A name pushed away from its point by others keeps a thin line to it, so it is
      // not read as the name of whatever it landed beside.
      const QRectF& box = *placed[k];
      const QPointF& anchor = labels[k].anchor;
      const QPointF near(std::clamp(anchor.x(), box.left(), box.right()),
                         std::clamp(anchor.y(), box.top(), box.bottom()));
      if (QLineF(anchor, near).length() > metrics.height()) {
        painter.setPen(QPen(ink, 1.0));
        painter.drawLine(anchor, near);
      }
      painter.fillRect(box, backing);
      painter.setPen(ink);
      painter.drawText(box, Qt::AlignCenter, labels[k].text);
      placed_labels_.push_back(*placed[k]);
    }
  }
  painter.restore();
}

void TrackMap::paint_cursor(QPainter& painter, const QRectF& area,
                            const QPaintDevice* device) const {
  if (paper_ || cursor_ >= xs_.size() || !std::isfinite(xs_[cursor_]) ||
      !std::isfinite(zs_[cursor_])) {
    return;
  }
  painter.save();
  painter.setClipRect(area.adjusted(0, 0, 0, -band_height(area.width(), device)));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(COLOR_BG), 1.5));
  painter.setBrush(QColor(COLOR_TEXT_PRIMARY));
  painter.drawEllipse(frame_on(area, device, view_)->to_screen(xs_[cursor_], zs_[cursor_]), 5, 5);
  painter.restore();
}

std::optional<std::size_t> TrackMap::row_at(const QPointF& at) const {
  const auto f = frame(rect());
  if (!f || index_.empty()) return std::nullopt;
  const QPointF ground = f->to_ground(at);
  // Where the track crosses itself or a lap is flown again, the row nearest in time to
  // the cursor's: a drag along the track stays on its lap.
  return index_.nearest(ground.x(), ground.y(), SEEK_TOLERANCE_PX / f->scale, cursor_);
}

void TrackMap::seek(const QPointF& at) {
  if (at.y() >= height() - band_height(width(), this)) return;  // the scale's band
  if (const auto row = row_at(at)) emit cursor_requested(*row);
}

void TrackMap::view_around(const QPointF& centre, double scale) {
  // The frame fits the larger side of the view to the smaller side of the inner area:
  // a square view of that side over the scale gives the scale asked for.
  const QRectF inner = inner_of(rect(), this);
  const double extent = std::max(std::min(inner.width(), inner.height()), 1.0) / scale;
  set_view(QRectF(centre.x() - extent / 2, centre.y() - extent / 2, extent, extent));
}

void TrackMap::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    seeking_ = true;
    seek(event->position());
  } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
    if (const auto f = frame(rect())) {
      pan_from_ = event->position();
      pan_centre_ = f->centre;
    }
  }
  event->accept();
}

void TrackMap::mouseMoveEvent(QMouseEvent* event) {
  if (pan_from_) {
    const auto f = frame(rect());
    if (!f) return;
    const QPointF moved = event->position() - *pan_from_;
    // The ground follows the pointer: right moves it right, down moves it down (z up).
    view_around(pan_centre_ + QPointF(-moved.x() / f->scale, moved.y() / f->scale), f->scale);
  } else if (seeking_) {
    seek(event->position());
  }
}

void TrackMap::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) seeking_ = false;
  if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
    pan_from_.reset();
  }
}

void TrackMap::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) set_view(std::nullopt);
}

void TrackMap::wheelEvent(QWheelEvent* event) {
  const auto f = frame(rect());
  const double notches = event->angleDelta().y() / 120.0;
  if (!f || notches == 0) return;
  // The whole track's scale bounds the zoom: out to a half of it, in to a few cm a pixel.
  const double whole = frame_on(rect(), this, std::nullopt)->scale;
  const double scale = std::clamp(f->scale * std::pow(ZOOM_PER_NOTCH, notches),
                                  whole * MOST_ZOOM_OUT, whole * MOST_ZOOM_IN);
  // The ground under the pointer stays under it.
  const QPointF at = event->position();
  const QPointF ground = f->to_ground(at);
  const QPointF centre(ground.x() - (at.x() - f->area_centre.x()) / scale,
                       ground.y() + (at.y() - f->area_centre.y()) / scale);
  view_around(centre, scale);
  event->accept();
}

void TrackMap::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F) {
    set_view(std::nullopt);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace skyvane::review
