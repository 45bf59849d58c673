// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/label_placer.h"

#include <algorithm>
#include <array>

namespace skyvane::review {
namespace {

constexpr double GAP = 4.0;  // between the anchor and its label
constexpr std::array<double, 4> REACH = {1.0, 3.0, 6.0, 10.0};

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
    std::optional<QRectF> found;
    for (const double reach : REACH) {
      for (const auto& side : SIDES) {
        const QRectF box = spot(label, side[0], side[1], reach);
        if (clear(box, area, taken)) {
          found = box;
          break;
        }
      }
      if (found) break;
    }
    if (found) taken.push_back(*found);
    placed.push_back(found);
  }
  return placed;
}

}  // namespace skyvane::review
