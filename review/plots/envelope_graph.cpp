// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/envelope_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace skyvane::review {

EnvelopeGraph::EnvelopeGraph(QCPAxis* time_axis, QCPAxis* value_axis)
    : QCPGraph(time_axis, value_axis) {
  // The points are already at most a few per pixel column; sampling them again could
  // only drop a spike.
  setAdaptiveSampling(false);
}

void EnvelopeGraph::show(std::span<const double> times, std::span<const double> values,
                         double scale) {
  times_ = times;
  values_ = values;
  scale_ = scale;
  envelope_ = LineEnvelope(times, values);
  filled_columns_ = -1;
  data()->clear();
}

bool EnvelopeGraph::value_extent(double from, double to, double& low, double& high) const {
  std::size_t first =
      std::size_t(std::lower_bound(times_.begin(), times_.end(), from) - times_.begin());
  std::size_t end =
      std::size_t(std::upper_bound(times_.begin(), times_.end(), to) - times_.begin());
  if (first > 0) --first;
  if (end < times_.size()) ++end;
  const auto e = envelope_.extremes(first, end);
  if (e.min_row == LineEnvelope::NONE) return false;
  low = std::min(values_[e.min_row] * scale_, values_[e.max_row] * scale_);
  high = std::max(values_[e.min_row] * scale_, values_[e.max_row] * scale_);
  return true;
}

double EnvelopeGraph::value_at(std::size_t offset) const {
  return offset < values_.size() ? values_[offset] * scale_
                                 : std::numeric_limits<double>::quiet_NaN();
}

void EnvelopeGraph::draw(QCPPainter* painter) {
  if (keyAxis() != nullptr) {
    const QCPRange range = keyAxis()->range();
    // Device pixels, so that a high-density screen gets its own detail.
    const int columns = int(std::lround(keyAxis()->axisRect()->width() *
                                        std::max(1.0, parentPlot()->bufferDevicePixelRatio())));
    if (columns != filled_columns_ || range != filled_range_) refill(range, columns);
  }
  QCPGraph::draw(painter);
}

void EnvelopeGraph::refill(const QCPRange& range, int columns) {
  filled_range_ = range;
  filled_columns_ = columns;
  envelope_.rows_to_draw(range.lower, range.upper, columns, rows_);
  QVector<QCPGraphData> points(qsizetype(rows_.size()));
  for (qsizetype i = 0; i < points.size(); ++i) {
    const std::size_t r = rows_[std::size_t(i)];
    const double v = values_[r] * scale_;
    // An infinite value would stretch the axis to nothing; a gap shows it is missing.
    points[i] = {times_[r], std::isfinite(v) ? v : std::numeric_limits<double>::quiet_NaN()};
  }
  data()->set(points, true);
}

}  // namespace skyvane::review
