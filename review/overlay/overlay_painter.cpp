// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/overlay/overlay_painter.h"

#include <QFont>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace skyvane {
namespace {

// Paints one overlay state in layers, back to front: panels, throttle bar, gimbals, text rows,
// then the lap list. The layout says which boxes exist and where, the look table gives colours and
// unscaled sizes, and the small helpers turn both into Qt's types. The image's size and the
// drawing come from the same layout call, so they match only when both get the same choices and
// the same answer on whether there are laps.
QColor colour(const OverlayRgba& c) {
  // Alpha is a fraction, Qt's is 0 to 255: 0.5 gives 127.5, rounded to 128.
  return QColor(c.r, c.g, c.b, int(std::lround(c.alpha * 255)));
}

QColor ink(OverlayInk i, const OverlayLook& look) {
  switch (i) {
    case OverlayInk::label:
      return colour(look.label);
    case OverlayInk::good:
      return colour(look.good);
    case OverlayInk::bad:
      return colour(look.bad);
    case OverlayInk::text:
      break;
  }
  return colour(look.text);
}

// The families of a CSS font list, in order, without the generic name at its end.
QStringList families(std::string_view css) {
  QStringList out;
  for (const QString& part : QString::fromUtf8(css.data(), qsizetype(css.size())).split(',')) {
    QString name = part.trimmed();
    // Only quoted entries count as families, which is how the bare generic name drops out; an
    // unquoted family would be dropped too.
    if (name.startsWith('"')) out << name.mid(1, name.size() - 2);
  }
  return out;
}

QFont font(std::string_view css, double pixels) {
  QFont f;
  f.setFamilies(families(css));
  // Qt takes only whole pixel sizes above zero, so a tiny scale still gives 1.
  f.setPixelSize(std::max(1, int(std::lround(pixels))));
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

QRectF rect(const OverlayBox& b) { return QRectF(b.x, b.y, b.w, b.h); }

// A gimbal as the page's canvas draws it, in a square of `b`.
void paint_gimbal(QPainter& p, const OverlayBox& b, std::span<const OverlaySticks> trail,
                  const OverlaySticks& now, std::size_t index, const OverlayLook& look) {
  const double size = b.w;
  const double pad = size * 0.08, span = size - 2 * pad;
  // Maps a stick's -1..1 onto the padded square, with y turned over because the painter's y grows
  // downwards. For a size of 100, pad is 8 and span 84: x = 0 lands at 50, y = 1 at 8 and y = -1
  // at 92.
  const auto at = [&](double x, double y) {
    return QPointF(b.x + pad + (x + 1) / 2 * span, b.y + pad + (1 - (y + 1) / 2) * span);
  };
  p.setBrush(Qt::NoBrush);
  const double line = std::max(1.0, size / 100);
  p.setPen(QPen(colour(look.gimbal_box), line));
  p.drawRect(QRectF(b.x + pad, b.y + pad, span, span));
  p.setPen(QPen(colour(look.gimbal_cross), line));
  p.drawLine(QPointF(b.x + size / 2, b.y + pad), QPointF(b.x + size / 2, b.y + size - pad));
  p.drawLine(QPointF(b.x + pad, b.y + size / 2), QPointF(b.x + size - pad, b.y + size / 2));
  if (!trail.empty()) {
    // `index` picks the gimbal's pair of values: 0 reads elements 0 and 1, 1 reads 2 and 3.
    QPainterPath path(at(trail[0][2 * index], trail[0][2 * index + 1]));
    for (std::size_t k = 1; k < trail.size(); ++k) {
      path.lineTo(at(trail[k][2 * index], trail[k][2 * index + 1]));
    }
    // Joins the trail to the dot; where the trail already ends with this frame, this adds only a
    // zero-length line.
    path.lineTo(at(now[2 * index], now[2 * index + 1]));
    QColor c = colour(look.trail);
    c.setAlphaF(c.alphaF() * 0.6f);
    QPen pen(c, std::max(1.0, size / 60));
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    // Stroked as one path, so the translucent line does not darken where it crosses itself.
    p.drawPath(path);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(colour(look.stick));
  // The radius is just under the pad, so at full deflection the dot still stays inside `b`: for a
  // size of 100 it reaches 92 + 7 = 99.
  p.drawEllipse(at(now[2 * index], now[2 * index + 1]), size * 0.07, size * 0.07);
}

void paint_rows(QPainter& p, const std::vector<OverlayRow>& rows, const OverlayState& state,
                const OverlayChoices& choices, const OverlayLook& look) {
  const QFont label = font(look.font, look.label_size * choices.scale);
  const QFont value = font(look.mono, look.value_size * choices.scale);
  for (const OverlayRow& row : rows) {
    p.setFont(label);
    p.setPen(colour(look.label));
    p.drawText(rect(row.label_box), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(row.label));
    const OverlayText t = overlay_value_text(row.key, state, choices);
    p.setFont(value);
    p.setPen(ink(t.ink, look));
    p.drawText(rect(row.value_box), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromStdString(t.text));
  }
}

}  // namespace

QSize overlay_image_size(const OverlayChoices& choices, bool with_laps) {
  const OverlayLayout l = overlay_layout(choices, with_laps);
  // The small subtraction keeps floating-point noise from adding a pixel: 200.0000000001 stays
  // 200, while 200.2 becomes 201.
  return QSize(int(std::ceil(l.width - 1e-9)), int(std::ceil(l.height - 1e-9)));
}

void paint_overlay(QPainter& p, const OverlayState& state, const OverlayChoices& choices,
                   std::span<const OverlaySticks> trail) {
  const OverlayLook& look = OVERLAY_LOOK;
  const OverlayLayout l = overlay_layout(choices, state.laps.has_value());
  const double s = choices.scale;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QColor panel = colour(choices.panel == OverlayPanel::solid ? look.solid : look.glass);
  for (const auto* box : {&l.sticks_panel, &l.flight_panel, &l.laps_panel}) {
    if (!*box) continue;
    p.setPen(Qt::NoPen);
    p.setBrush(panel);
    p.drawRoundedRect(rect(**box), look.radius * s, look.radius * s);
  }
  if (l.throttle_bar) {
    const QRectF bar = rect(*l.throttle_bar);
    QPainterPath clip;
    clip.addRoundedRect(bar, look.bar_radius * s, look.bar_radius * s);
    p.setPen(Qt::NoPen);
    p.setBrush(colour(look.bar_back));
    p.drawPath(clip);
    // Tested before the clamp, since std::clamp would pass a NaN through to the rectangle.
    const double t =
        std::isfinite(state.throttle) ? std::clamp(double(state.throttle), 0.0, 1.0) : 0;
    // This inner save confines the clip to the bar; without its restore, everything drawn later
    // would be cut to the bar too.
    p.save();
    p.setClipPath(clip);
    // Fills from the bottom up: a bar 80 high at 0.25 gets a strip 20 high, starting 60 below its
    // top.
    p.fillRect(QRectF(bar.x(), bar.bottom() - bar.height() * t, bar.width(), bar.height() * t),
               colour(look.throttle));
    p.restore();
  }
  if (l.gimbal_left && l.gimbal_right) {
    const OverlaySticks now = overlay_sticks(state, choices.mode);
    paint_gimbal(p, *l.gimbal_left, trail, now, 0, look);
    paint_gimbal(p, *l.gimbal_right, trail, now, 1, look);
  }
  paint_rows(p, l.flight_rows, state, choices, look);
  paint_rows(p, l.lap_rows, state, choices, look);
  if (l.lap_list) {
    p.setFont(font(look.mono, look.list_size * s));
    double y = l.lap_list->y;
    for (const OverlayText& line : overlay_lap_lines(state)) {
      p.setPen(ink(line.ink, look));
      p.drawText(QRectF(l.lap_list->x, y, l.lap_list->w, look.list_line * s),
                 Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(line.text));
      y += look.list_line * s;
    }
  }
  p.restore();
}

QImage overlay_image(const OverlayState& state, const OverlayChoices& choices,
                     std::span<const OverlaySticks> trail) {
  QImage image(overlay_image_size(choices, state.laps.has_value()),
               QImage::Format_ARGB32_Premultiplied);
  // A new QImage's pixels are uninitialised, so they must be cleared before anything is blended
  // onto them.
  image.fill(Qt::transparent);
  QPainter p(&image);
  paint_overlay(p, state, choices, trail);
  return image;
}

}  // namespace skyvane
