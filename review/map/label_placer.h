// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Places text labels beside the points they name so that no two overlap, none covers
// a box kept clear (a colour scale), and none is cut at the edge of the area.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace skyvane::review {

struct LabelRequest {
  QPointF anchor;  // the point the label names
  QSizeF size;     // of its text's box
};

// Labels are placed in the order given, so the first ones get the spots nearest their
// points. Each tries spots around its anchor (at its corners, above, below, beside it,
// a few steps farther out each time) and takes, of those wholly inside `area` and clear
// of `blocked` and of the labels already placed, the one nearest its anchor. A label with no such
// spot is left out (none) rather than drawn over another: the anchor is still drawn by its layer.
std::vector<std::optional<QRectF>> place_labels(const std::vector<LabelRequest>& labels,
                                                const QRectF& area,
                                                const std::vector<QRectF>& blocked = {});

}  // namespace skyvane::review
