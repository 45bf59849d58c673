// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/map/label_placer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skyvane::review {
namespace {

constexpr double GAP = 4.0;  // between the anchor and its label
constexpr std::array<double, 6> REACH = {1.0, 3.0, 6.0, 10.0, 16.0, 24.0};

// The label's box at one spot around the anchor: `dx`, `dy` in {-1, 0, 1} say on which
// side, `reach` how many gaps away.
QRectF spot(const LabelRequest& label, int dx, int dy, double reach) {
  const double w = label.size.width(), h = label.size.height();
  const double off = GAP * reach;
  const double x = dx > 0   ? label.anchor.x() + off
                   : dx < 0 ? label.anchor.x() - off - w
                            : label.anchor.x() - w / 2;
  const double y = dy > 0   ? label.anchor.y() + off
                   : dy < 0 ? label.anchor.y() - off - h
                            : label.anchor.y() - h / 2;
  return {x, y, w, h};
}

bool clear(const QRectF& box, const QRectF& area, const std::vector<QRectF>& taken) {
  if (!area.contains(box)) return false;
  return std::none_of(taken.begin(), taken.end(),
                      [&](const QRectF& other) { return other.intersects(box); });
}

// How far the box's nearest point is from the anchor.
double gap_to(const QPointF& anchor, const QRectF& box) {
  const double dx = std::max({box.left() - anchor.x(), 0.0, anchor.x() - box.right()});
  const double dy = std::max({box.top() - anchor.y(), 0.0, anchor.y() - box.bottom()});
  return std::hypot(dx, dy);
}

}  // namespace

std::vector<std::optional<QRectF>> place_labels(const std::vector<LabelRequest>& labels,
                                                const QRectF& area,
                                                const std::vector<QRectF>& blocked) {
  // Up-right first, as a map's names are usually read; then the other corners and sides.
  static constexpr std::array<std::array<int, 2>, 8> SIDES = {
      {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {-1, 0}}};
  std::vector<QRectF> taken = blocked;
  std::vector<std::optional<QRectF>> placed;
  placed.reserve(labels.size());
  for (const LabelRequest& label : labels) {
    // Of the clear spots, the one nearest its point; on a tie, the earlier side.
    std::optional<QRectF> found;
    double found_gap = 0.0;
    for (const double reach : REACH) {
      for (const auto& side : SIDES) {
        const QRectF box = spot(label, side[0], side[1], reach);
        const double gap = gap_to(label.anchor, box);
        if ((!found || gap < found_gap) && clear(box, area, taken)) {
          found = box;
          found_gap = gap;
        }
      }
    }
    if (found) taken.push_back(*found);
    placed.push_back(found);
  }
  return placed;
}

}  // namespace skyvane::review
