// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/lap_compare_view.h"

#include <QLabel>
#include <algorithm>

#include "review/plots/plot_style.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

const QColor REFERENCE(COLOR_ACCENT);
const QColor OTHER(COLOR_AMBER);
constexpr int FIRST_BOX_ROW = 1;  // the legend's row is above

QVector<double> values(const std::vector<double>& v, double scale = 1.0) {
  QVector<double> out(qsizetype(v.size()));
  std::transform(v.begin(), v.end(), out.begin(), [scale](double x) { return x * scale; });
  return out;
}

// Where `x` falls in `along` (ascending, a value may repeat), as the same place in `to`;
// the ends hold outside.
double interpolate(const std::vector<double>& along, const std::vector<double>& to, double x) {
  const auto it = std::lower_bound(along.begin(), along.end(), x);
  if (it == along.begin()) return to.front();
  if (it == along.end()) return to.back();
  const std::size_t i = std::size_t(it - along.begin());
  const double span = along[i] - along[i - 1];
  const double part = span > 0 ? (x - along[i - 1]) / span : 1.0;
  return to[i - 1] + part * (to[i] - to[i - 1]);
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
  setInteractions(QCP::iRangeZoom);
  plotLayout()->clear();

  addLayer(QStringLiteral("cursor"), layer(QStringLiteral("main")), limAbove);
  QCPLayer* cursor_layer = layer(QStringLiteral("cursor"));
  cursor_layer->setMode(QCPLayer::lmBuffered);

  auto* margins = new QCPMarginGroup(this);
  const char* titles[] = {"Speed m/s", "Throttle %", "Delta s"};
  for (int row = 0; row < 3; ++row) {
    auto* box = new QCPAxisRect(this);
    box->setRangeZoom(Qt::Horizontal);
    // The left button moves the cursor; panning is the right or middle button's.
    box->setRangeDrag(Qt::Orientations());
    box->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    box->setBackground(QColor(COLOR_CARD));
    auto* distance = box->axis(QCPAxis::atBottom);
    auto* value = box->axis(QCPAxis::atLeft);
    dark_axis(distance, QColor(COLOR_TEXT_MUTED));
    dark_axis(value, QColor(COLOR_TEXT_MUTED));
    value->setLabel(QString::fromUtf8(titles[row]));
    if (row == 2) distance->setLabel(QStringLiteral("Distance along the reference lap m"));
    plotLayout()->addElement(FIRST_BOX_ROW + row, 0, box);
    const int lines = row == 2 ? 1 : 2;
    for (int k = 0; k < lines; ++k) {
      auto* graph = addGraph(distance, value);
      graph->setPen(QPen(row == 2 ? QColor(COLOR_TEXT_PRIMARY) : k == 0 ? REFERENCE : OTHER, 1.4));
      graph->setAdaptiveSampling(true);
    }
    connect(distance, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &LapCompareView::follow_range);

    auto* line = new QCPItemStraightLine(this);
    line->setLayer(cursor_layer);
    line->setClipAxisRect(box);
    line->point1->setAxes(distance, value);
    line->point2->setAxes(distance, value);
    line->setPen(QPen(QColor(COLOR_TEXT_PRIMARY), 1, Qt::DashLine));
    line->setVisible(false);
    cursor_lines_.append(line);
    boxes_.append(box);
  }
  // Which colour is which lap: a legend naming the two laps' lines, in a row above the
  // boxes at the left, as narrow as its entries; inside a box it hid the lines where
  // they mattered.
  legend = new QCPLegend;
  legend_row_ = new QCPLayoutGrid;
  plotLayout()->addElement(0, 0, legend_row_);
  plotLayout()->setRowStretchFactor(0, 0.001);
  legend_row_->setMargins(QMargins(0, 0, 0, 0));
  legend_row_->addElement(0, 0, legend);
  legend_row_->addElement(0, 1, new QCPLayoutElement(this));
  legend_row_->setColumnStretchFactor(0, 0.001);
  legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
  legend->setLayer(QStringLiteral("legend"));
  legend->setBrush(QColor(COLOR_CARD));
  legend->setBorderPen(QPen(QColor(COLOR_BORDER)));
  legend->setTextColor(QColor(COLOR_TEXT_PRIMARY));
  legend->setFont(ui_font(8));
  show_legend(false);
  // The comparison in words, in a row of its own above the legend.
  plotLayout()->insertRow(0);
  words_ = new QCPTextElement(this, QString(), ui_font(9, true));
  words_->setTextColor(QColor(COLOR_TEXT_PRIMARY));
  words_->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
  words_->setMargins(QMargins(8, 4, 8, 2));
  words_->setObjectName(QStringLiteral("lap_compare_words"));
  plotLayout()->addElement(0, 0, words_);
  plotLayout()->setRowStretchFactor(0, 0.001);

  hint_ = new QLabel(this);
  hint_->setObjectName(QStringLiteral("lap_compare_hint"));
  hint_->setWordWrap(true);
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setMargin(24);
  hint_->setFont(ui_font(10));
  hint_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  set_palette_colors(hint_, COLOR_TEXT_MUTED, COLOR_BG);
  hint_->setAutoFillBackground(true);
  hint_->hide();

  connect(this, &QCustomPlot::mousePress, this, &LapCompareView::on_press);
  connect(this, &QCustomPlot::mouseMove, this, &LapCompareView::on_move);
  connect(this, &QCustomPlot::mouseRelease, this, &LapCompareView::on_release);
  // As on the flight's plots and the map: a double-click shows the whole again.
  connect(this, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) zoom_to_fit();
  });
}

void LapCompareView::zoom_to_fit() {
  if (distance_.empty()) return;
  boxes_.front()->axis(QCPAxis::atBottom)->setRange(0, std::max(1.0, distance_.back()));
}

void LapCompareView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F && event->modifiers() == Qt::NoModifier) {
    zoom_to_fit();
    event->accept();
    return;
  }
  QCustomPlot::keyPressEvent(event);
}

void LapCompareView::resizeEvent(QResizeEvent* event) {
  QCustomPlot::resizeEvent(event);
  hint_->setGeometry(rect());
  fit_words();
}

void LapCompareView::set_words(const QString& words) {
  words_text_ = words;
  fit_words();
  replot(rpQueuedReplot);
}

void LapCompareView::fit_words() {
  // Too long for one line, the sentence goes on at its clause.
  const QFontMetrics metrics(words_->font());
  const bool fits = metrics.horizontalAdvance(words_text_) + 16 <= width();
  QString shown = words_text_;
  if (!fits) shown.replace(QStringLiteral("; "), QStringLiteral(";\n"));
  if (shown != words_->text()) words_->setText(shown);
}

void LapCompareView::request_cursor_at(double x) {
  if (distance_.empty()) return;
  const double d = boxes_.front()->axis(QCPAxis::atBottom)->pixelToCoord(x);
  emit cursor_requested(interpolate(distance_, reference_time_, d),
                        interpolate(distance_, other_time_, d));
}

void LapCompareView::on_press(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_cursor_ = true;
    request_cursor_at(event->position().x());
  } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
    panning_ = true;
    pan_from_x_ = event->position().x();
    pan_from_range_ = boxes_.front()->axis(QCPAxis::atBottom)->range();
  }
}

void LapCompareView::on_move(QMouseEvent* event) {
  if (dragging_cursor_) {
    request_cursor_at(event->position().x());
  } else if (panning_) {
    auto* distance = boxes_.front()->axis(QCPAxis::atBottom);
    const double per_pixel = pan_from_range_.size() / std::max(1, distance->axisRect()->width());
    const double shift = (event->position().x() - pan_from_x_) * per_pixel;
    distance->setRange(pan_from_range_.lower - shift, pan_from_range_.upper - shift);
  }
}

void LapCompareView::on_release(QMouseEvent*) {
  dragging_cursor_ = false;
  panning_ = false;
}

void LapCompareView::follow_range(const QCPRange& range) {
  if (following_) return;
  following_ = true;
  for (auto* box : boxes_) box->axis(QCPAxis::atBottom)->setRange(range);
  following_ = false;
  replot(rpQueuedReplot);
}

std::optional<double> LapCompareView::distance_at(Side side, double time_s) const {
  if (distance_.empty()) return std::nullopt;
  return interpolate(side == Side::Reference ? reference_time_ : other_time_, distance_, time_s);
}

void LapCompareView::set_cursor(std::optional<std::pair<Side, double>> at) {
  const auto d = at ? distance_at(at->first, at->second) : std::nullopt;
  if (d == cursor_distance_) return;
  cursor_distance_ = d;
  place_cursor_lines();
  // Only the cursor's own layer is drawn again; the graphs keep their buffer.
  layer(QStringLiteral("cursor"))->replot();
}

void LapCompareView::place_cursor_lines() {
  for (auto* line : cursor_lines_) {
    line->setVisible(cursor_distance_.has_value());
    if (!cursor_distance_) continue;
    line->point1->setCoords(*cursor_distance_, 0);
    line->point2->setCoords(*cursor_distance_, 1);
  }
}

void LapCompareView::show_comparison(const LapComparison& c, const QString& elsewhere_file,
                                     bool reference_elsewhere) {
  distance_ = c.distance_m;
  reference_time_ = c.reference_time_s;
  other_time_ = c.other_time_s;
  cursor_distance_.reset();
  place_cursor_lines();
  hint_->hide();
  const QVector<double> d = values(c.distance_m);
  graph(0)->setData(d, values(c.reference_speed_mps), true);
  graph(1)->setData(d, values(c.other_speed_mps), true);
  graph(2)->setData(d, values(c.reference_throttle, 100.0), true);
  graph(3)->setData(d, values(c.other_throttle, 100.0), true);
  graph(4)->setData(d, values(c.delta_s), true);
  QString ref = QString::fromStdString(lap_id_text(c.reference));
  QString other = QString::fromStdString(lap_id_text(c.other));
  if (!elsewhere_file.isEmpty()) (reference_elsewhere ? ref : other) += " of " + elsewhere_file;
  graph(1)->setName(QStringLiteral("Lap %1").arg(other));
  graph(0)->setName(QStringLiteral("Lap %1 (reference)").arg(ref));
  title_ = QStringLiteral("Lap %1 (reference) against lap %2").arg(ref, other);
  legend->clearItems();
  graph(0)->addToLegend(legend);
  graph(1)->addToLegend(legend);
  show_legend(true);
  setAccessibleDescription(title_);
  for (auto* box : boxes_) {
    box->axis(QCPAxis::atBottom)->setRange(0, d.isEmpty() ? 1.0 : std::max(1.0, d.back()));
  }
  for (int k = 0; k < graphCount(); ++k) graph(k)->valueAxis()->rescale();
  for (auto* box : boxes_) {
    auto* value = box->axis(QCPAxis::atLeft);
    value->scaleRange(1.1, value->range().center());
  }
  replot();
}

void LapCompareView::clear_comparison(const QString& hint) {
  distance_.clear();
  reference_time_.clear();
  other_time_.clear();
  cursor_distance_.reset();
  place_cursor_lines();
  for (int k = 0; k < graphCount(); ++k) graph(k)->data()->clear();
  title_.clear();
  set_words({});
  show_legend(false);
  hint_->setText(hint);
  hint_->setAccessibleName(hint);
  hint_->setVisible(!hint.isEmpty());
  hint_->setGeometry(rect());
  if (!hint.isEmpty()) setAccessibleDescription(hint);
  replot();
}

void LapCompareView::show_legend(bool shown) {
  legend->setVisible(shown);
  // A hidden legend would still hold its row's height: out of the row, the row has none.
  const bool in_row = legend_row_->hasElement(0, 0);
  if (shown && !in_row) legend_row_->addElement(0, 0, legend);
  if (!shown && in_row) legend_row_->take(legend);
}

QString LapCompareView::hint() const { return hint_->isHidden() ? QString() : hint_->text(); }

}  // namespace skyvane::review
