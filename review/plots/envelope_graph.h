// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A QCustomPlot graph of one long column that is handed only the rows its pixels show.

#include <qcustomplot.h>

#include <span>
#include <vector>

#include "analysis/line_envelope.h"

namespace skyvane::review {

// Walking a million points on every replot costs QCustomPlot about a second even with
// its adaptive sampling, so the graph's data holds only what LineEnvelope picks for the
// time range and the pixel width it is drawn at: a few thousand points. It refills
// them while it draws, since only then is the layout (the box's width in pixels, on a
// screen or a report page) known. Non-finite values are NaN points, which QCustomPlot
// draws as gaps. The spans must outlive the graph or the next show(). GUI thread only.
class EnvelopeGraph : public QCPGraph {
 public:
  EnvelopeGraph(QCPAxis* time_axis, QCPAxis* value_axis);

  // Values are drawn multiplied by `scale`.
  void show(std::span<const double> times, std::span<const double> values, double scale);
  // The lowest and highest finite value drawn for times [from, to], the row just
  // outside each end included (the line runs on to the box's edges), if any. A few
  // lookups in the envelope whatever the number of rows.
  bool value_extent(double from, double to, double& low, double& high) const;
  // The value drawn for row `offset` of the spans; NaN past their end.
  double value_at(std::size_t offset) const;
  // The rows shown, before the scale.
  std::span<const double> values() const { return values_; }
  double scale() const { return scale_; }

 protected:
  void draw(QCPPainter* painter) override;

 private:
  void refill(const QCPRange& range, int columns);

  std::span<const double> times_;
  std::span<const double> values_;
  double scale_ = 1.0;
  LineEnvelope envelope_;
  QCPRange filled_range_;
  int filled_columns_ = -1;
  std::vector<std::size_t> rows_;  // kept between refills to spare the allocation
};

}  // namespace skyvane::review
