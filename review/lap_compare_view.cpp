// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/lap_compare_view.h"

#include <algorithm>

#include "review/plot_style.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

const QColor REFERENCE(COLOR_ACCENT);
const QColor OTHER(COLOR_AMBER);

// Copies into the container QCustomPlot takes, multiplying on the way: with a scale of 100 a
// throttle of 0.42 becomes 42 percent.
QVector<double> values(const std::vector<double>& v, double scale = 1.0) {
  QVector<double> out(qsizetype(v.size()));
  std::transform(v.begin(), v.end(), out.begin(), [scale](double x) { return x * scale; });
  return out;
}

}  // namespace

LapCompareView::LapCompareView(QWidget* parent) : QCustomPlot(parent) {
  setObjectName(QStringLiteral("lap_compare_view"));
  setAccessibleName(QStringLiteral("Lap comparison"));
  setAccessibleDescription(QStringLiteral(
      "Speed, throttle and the time difference of two laps along the reference lap's "
      "distance; the reference lap in cyan, the other in amber"));
  setFocusPolicy(Qt::StrongFocus);
  setBackground(QColor(COLOR_BG));
  setInteractions(QCP::iRangeZoom | QCP::iRangeDrag);
  // The plot's default axis box goes, and with it the default legend and axes; from here on the
  // axes are reached through boxes_ and a new legend is made below.
  plotLayout()->clear();
  auto* margins = new QCPMarginGroup(this);
  const char* titles[] = {"Speed m/s", "Throttle %", "Delta s"};
  for (int row = 0; row < 3; ++row) {
    auto* box = new QCPAxisRect(this);
    box->setRangeZoom(Qt::Horizontal);
    box->setRangeDrag(Qt::Horizontal);
    // One margin group keeps the left and right edges of the three boxes in line however wide
    // their value labels are, so a distance lies at the same x in each.
    box->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    box->setBackground(QColor(COLOR_CARD));
    auto* distance = box->axis(QCPAxis::atBottom);
    auto* value = box->axis(QCPAxis::atLeft);
    dark_axis(distance, QColor(COLOR_TEXT_MUTED));
    dark_axis(value, QColor(COLOR_TEXT_MUTED));
    value->setLabel(QString::fromUtf8(titles[row]));
    if (row == 2) distance->setLabel(QStringLiteral("Distance along the reference lap m"));
    plotLayout()->addElement(row, 0, box);
    // The order of creation fixes the graph numbers show_comparison relies on: 0 and 1 speed, 2
    // and 3 throttle, reference first in each pair, and 4 the delta.
    const int lines = row == 2 ? 1 : 2;
    for (int k = 0; k < lines; ++k) {
      auto* graph = addGraph(distance, value);
      graph->setPen(QPen(row == 2 ? QColor(COLOR_TEXT_PRIMARY) : k == 0 ? REFERENCE : OTHER, 1.4));
      graph->setAdaptiveSampling(true);
    }
    connect(distance, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &LapCompareView::follow_range);
    boxes_.append(box);
  }
  // Which colour is which lap: a legend in the speed box, naming only its two lines.
  legend = new QCPLegend;
  // The legend must join the layout before setLayer: only then does it belong to a plot in which
  // the layer's name can be looked up.
  boxes_.front()->insetLayout()->addElement(legend, Qt::AlignTop | Qt::AlignRight);
  legend->setLayer(QStringLiteral("legend"));
  legend->setBrush(QColor(COLOR_CARD));
  legend->setBorderPen(QPen(QColor(COLOR_BORDER)));
  legend->setTextColor(QColor(COLOR_TEXT_PRIMARY));
  legend->setFont(ui_font(8));
  legend->setVisible(false);
  connect(this, &QCustomPlot::mousePress, this, [this](QMouseEvent* event) {
    // Without a comparison there is nothing to ask for, and size() - 1 below would wrap around on
    // an empty vector.
    if (event->button() != Qt::LeftButton || distance_.empty()) return;
    // The top box's axis serves a click in any box, since the boxes share range and margins.
    const double d = boxes_.front()->axis(QCPAxis::atBottom)->pixelToCoord(event->position().x());
    // Takes the first point at or past the click, which needs ascending distances. With points at
    // 0, 10 and 20, a click at 12 gives index 2; one at 25 finds none and is held to the last,
    // also 2.
    const auto it = std::lower_bound(distance_.begin(), distance_.end(), d);
    const std::size_t i = std::min<std::size_t>(it - distance_.begin(), distance_.size() - 1);
    emit cursor_requested(reference_time_[i], other_time_[i]);
  });
}

void LapCompareView::follow_range(const QCPRange& range) {
  // Setting the other axes' ranges signals back into this method; the flag ends those nested calls
  // at once.
  if (following_) return;
  following_ = true;
  for (auto* box : boxes_) box->axis(QCPAxis::atBottom)->setRange(range);
  following_ = false;
  // Queued, so several range changes in a row can share one redraw.
  replot(rpQueuedReplot);
}

void LapCompareView::show_comparison(const LapComparison& c, const QString& other_file) {
  // Kept for the click handler, which uses one index for all three, so they must be of equal
  // length.
  distance_ = c.distance_m;
  reference_time_ = c.reference_time_s;
  other_time_ = c.other_time_s;
  const QVector<double> d = values(c.distance_m);
  // The true says the distances are already in ascending order, so the graph does not sort them.
  graph(0)->setData(d, values(c.reference_speed_mps), true);
  graph(1)->setData(d, values(c.other_speed_mps), true);
  graph(2)->setData(d, values(c.reference_throttle, 100.0), true);
  graph(3)->setData(d, values(c.other_throttle, 100.0), true);
  graph(4)->setData(d, values(c.delta_s), true);
  const QString ref = QString::fromStdString(lap_id_text(c.reference));
  QString other = QString::fromStdString(lap_id_text(c.other));
  if (!other_file.isEmpty()) other += QStringLiteral(" of ") + other_file;
  graph(1)->setName(QStringLiteral("Lap %1").arg(other));
  graph(0)->setName(QStringLiteral("Lap %1 (reference)").arg(ref));
  title_ = QStringLiteral("Lap %1 (reference) against lap %2").arg(ref, other);
  // Emptied first, so the legend holds just the two speed lines however many comparisons were
  // shown before.
  legend->clearItems();
  graph(0)->addToLegend(legend);
  graph(1)->addToLegend(legend);
  legend->setVisible(true);
  setAccessibleDescription(title_);
  for (auto* box : boxes_) {
    // At least 1 m wide: an empty comparison, or one of 0.4 m, still gets the range 0 to 1.
    box->axis(QCPAxis::atBottom)->setRange(0, d.isEmpty() ? 1.0 : std::max(1.0, d.back()));
  }
  // An axis rescales to all graphs on it, so a box with two laps fits both.
  for (int k = 0; k < graphCount(); ++k) graph(k)->valueAxis()->rescale();
  for (auto* box : boxes_) {
    auto* value = box->axis(QCPAxis::atLeft);
    // A tenth more range about the middle keeps the curves off the edges: 0 to 100 becomes -5 to
    // 105.
    value->scaleRange(1.1, value->range().center());
  }
  replot();
}

void LapCompareView::clear_comparison() {
  distance_.clear();
  reference_time_.clear();
  other_time_.clear();
  // Only the data goes; the graphs stay, as show_comparison finds them by number.
  for (int k = 0; k < graphCount(); ++k) graph(k)->data()->clear();
  title_.clear();
  legend->setVisible(false);
  replot();
}

}  // namespace skyvane::review
