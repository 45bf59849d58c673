// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/flight_plots.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "review/plots/channel_catalog.h"
#include "review/plots/fitting_ticker.h"
#include "review/plots/plot_legend_text.h"
#include "review/plots/plot_style.h"
#include "review/recording.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

constexpr int LEGEND_POINT_SIZE = 8;
constexpr int LEGEND_GAP_PX = 10;  // between one line's entry and the next

}  // namespace

FlightPlots::FlightPlots(QWidget* parent) : QCustomPlot(parent) {
  setObjectName(QStringLiteral("flight_plots"));
  setAccessibleName(QStringLiteral("Flight plots"));
  setAccessibleDescription(QStringLiteral(
      "The chosen channels over simulation time, each box with its legend and the values at "
      "the cursor. Click to place the cursor, shift-click the second cursor, wheel to zoom, "
      "right button to pan, double-click or F to show the whole flight, arrow keys to step a "
      "row"));
  setFocusPolicy(Qt::StrongFocus);
  setBackground(QColor(COLOR_BG));
  setInteractions(QCP::iRangeZoom);
  setNoAntialiasingOnDrag(true);

  addLayer(QStringLiteral("cursor"), layer(QStringLiteral("main")), limAbove);
  cursor_layer_ = layer(QStringLiteral("cursor"));
  cursor_layer_->setMode(QCPLayer::lmBuffered);

  legend_font_ = ui_font(LEGEND_POINT_SIZE);
  title_font_ = ui_font(LEGEND_POINT_SIZE, true);
  choice_ = default_channel_choice();
  build_boxes();
  // The legends know their boxes' widths only once laid out.
  connect(this, &QCustomPlot::afterLayout, this, &FlightPlots::show_values);

  connect(this, &QCustomPlot::mousePress, this, &FlightPlots::on_press);
  connect(this, &QCustomPlot::mouseMove, this, &FlightPlots::on_move);
  connect(this, &QCustomPlot::mouseRelease, this, &FlightPlots::on_release);
  // As on the map: a double-click shows the whole again.
  connect(this, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) zoom_to_fit();
  });
}

QList<QCPAxisRect*> FlightPlots::boxes() const {
  QList<QCPAxisRect*> out;
  for (const ShownBox& s : shown_) out.append(s.box);
  return out;
}

QString FlightPlots::title(int box) const {
  if (box < 0 || box >= int(shown_.size())) return {};
  const ShownBox& s = shown_[std::size_t(box)];
  return s.plan->title;
}

QList<QCPItemText*> FlightPlots::legend(int box) const {
  return box >= 0 && box < int(shown_.size()) ? shown_[std::size_t(box)].legend
                                              : QList<QCPItemText*>();
}

void FlightPlots::build_boxes() {
  clearItems();
  video_box_ = nullptr;
  video_bars_.clear();
  clearGraphs();
  plotLayout()->clear();
  delete margins_;
  shown_.clear();
  plotLayout()->setRowSpacing(0);
  margins_ = new QCPMarginGroup(this);

  // The legend's row above the box's data, so it never covers a line.
  const int legend_height = QFontMetrics(legend_font_).height() + 2;
  int row = 0;
  for (const QString& id : choice_.boxes) {
    const PlotBox* plan = find_plot_box(id);
    if (plan == nullptr) continue;
    ShownBox shown;
    shown.plan = plan;
    auto* box = new QCPAxisRect(this);
    shown.box = box;
    box->setRangeZoom(Qt::Horizontal);
    box->setRangeDrag(Qt::Orientations());
    box->setMarginGroup(QCP::msLeft | QCP::msRight, margins_);
    box->setMinimumMargins(QMargins(0, legend_height, 0, 0));
    const bool on_page = medium_ == Medium::PAGE;
    if (!on_page) box->setMinimumSize(0, MIN_BOX_HEIGHT);
    box->setBackground(QColor(COLOR_CARD));
    auto* time = box->axis(QCPAxis::atBottom);
    auto* value = box->axis(QCPAxis::atLeft);
    dark_axis(time);
    dark_axis(value);
    if (on_page) {
      value->setLabel(plan->title);
    } else {
      time->setTicker(QSharedPointer<FittingTicker>::create(Qt::Horizontal, time->tickLabelFont()));
      value->setTicker(QSharedPointer<FittingTicker>::create(Qt::Vertical, value->tickLabelFont()));
    }
    if (plan->fixed_range) value->setRange(plan->fixed_range->low, plan->fixed_range->high);
    plotLayout()->addElement(row++, 0, box);
    // The title leads the legend row in the axes' colour; the lines' names follow it.
    auto* title = new QCPItemText(this);
    title->setLayer(cursor_layer_);
    title->setClipToAxisRect(false);
    title->setFont(title_font_);
    title->setColor(QColor(COLOR_TEXT_MUTED));
    title->setPadding(QMargins(0, 0, 0, 1));
    title->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    title->position->setType(QCPItemPosition::ptAxisRectRatio);
    title->position->setAxisRect(box);
    title->position->setCoords(0, 0);
    title->setText(on_page ? QString() : plan->title);
    title->setVisible(!on_page);
    shown.title = title;
    QCPItemText* previous = title;
    for (const PlotLine& line : plan->lines) {
      auto* graph = new EnvelopeGraph(time, value);
      graph->setName(line.name);
      // A pen of one pixel at most takes Qt's fast line drawing; a wider one is stroked
      // as a polygon, which for an envelope zigzagging up and down every pixel column
      // cost over a second a replot.
      graph->setPen(QPen(QColor(line.color), 1.0));
      shown.graphs.append(graph);

      auto* entry = new QCPItemText(this);
      entry->setLayer(cursor_layer_);
      entry->setClipToAxisRect(false);
      entry->setFont(legend_font_);
      entry->setColor(QColor(line.color));
      entry->setPadding(QMargins(0, 0, 0, 1));
      entry->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
      entry->position->setParentAnchor(previous->bottomRight);
      entry->position->setCoords(previous == title && on_page ? 0 : LEGEND_GAP_PX, 0);
      entry->setText(line.name);
      shown.legend.append(entry);
      shown.names.append(line.name);
      shown.short_names.append(short_line_name(line.name));
      previous = entry;
    }
    connect(time, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &FlightPlots::follow_time_range);

    auto* cursor = new QCPItemStraightLine(this);
    cursor->setLayer(cursor_layer_);
    cursor->setClipAxisRect(box);
    cursor->point1->setAxes(time, value);
    cursor->point2->setAxes(time, value);
    cursor->setPen(QPen(QColor(COLOR_TEXT_PRIMARY), 1, Qt::DashLine));
    cursor->setVisible(false);
    shown.cursor = cursor;
    // The second cursor in another colour, so the pilot tells which one the arrows and
    // the playback move; the band between them a light wash over the lines.
    auto* second = new QCPItemStraightLine(this);
    second->setLayer(cursor_layer_);
    second->setClipAxisRect(box);
    second->point1->setAxes(time, value);
    second->point2->setAxes(time, value);
    second->setPen(QPen(QColor(COLOR_AMBER), 1, Qt::DashLine));
    second->setVisible(false);
    shown.second = second;
    auto* band = new QCPItemRect(this);
    band->setLayer(cursor_layer_);
    band->setClipAxisRect(box);
    for (QCPItemPosition* corner : {band->topLeft, band->bottomRight}) {
      corner->setAxes(time, value);
      corner->setAxisRect(box);
      corner->setTypeX(QCPItemPosition::ptPlotCoords);
      corner->setTypeY(QCPItemPosition::ptAxisRectRatio);
    }
    QColor wash(COLOR_AMBER);
    wash.setAlpha(40);
    band->setPen(Qt::NoPen);
    band->setBrush(wash);
    band->setVisible(false);
    shown.band = band;
    if (shown_.empty()) video_box_ = box;
    shown_.push_back(std::move(shown));
  }
  place_video_bars();
  // Only the bottom box tells the time; the others share it.
  for (std::size_t i = 0; i + 1 < shown_.size(); ++i) {
    shown_[i].box->axis(QCPAxis::atBottom)->setTickLabels(false);
  }
  if (!shown_.empty()) {
    shown_.back().box->axis(QCPAxis::atBottom)->setLabel(QStringLiteral("SimTime s"));
  }
}

void FlightPlots::fill_graphs() {
  derived_.clear();
  if (csv_ == nullptr) return;
  cells_ = choice_.cells != 0 ? choice_.cells : estimate_cell_count(highest_voltage(*csv_, rows_));
  for (ShownBox& shown : shown_) {
    for (qsizetype i = 0; i < shown.graphs.size(); ++i) {
      const PlotLine& line = shown.plan->lines[std::size_t(i)];
      std::span<const double> values;
      if (line.derived) {
        auto found = derived_.find(*line.derived);
        if (found == derived_.end()) {
          found =
              derived_.emplace(*line.derived, derive_channel(*csv_, rows_, *line.derived, cells_))
                  .first;
        }
        values = found->second;
      } else {
        values = std::span(csv_->columns[line.column]).subspan(rows_.first, rows_.size());
      }
      shown.graphs[i]->show(times_, values, line.scale);
      if (line.derived == DerivedChannel::CELL_VOLTAGE) {
        shown.names[i] = QStringLiteral("%1 (%2S)").arg(line.name).arg(cells_);
      }
    }
  }
}

void FlightPlots::show_flight(const SkyvaneCsv& csv, const FlightRows& rows,
                              std::vector<double> times) {
  csv_ = &csv;
  rows_ = rows;
  times_ = std::move(times);
  fill_graphs();
  const double first = times_.empty() ? 0.0 : times_.front();
  const double last = times_.empty() ? 1.0 : times_.back();
  // Every box at once and one replot below: through follow_time_range the new range
  // would queue a second full replot, which for a million rows costs as much again.
  following_ = true;
  for (const ShownBox& s : shown_) {
    s.box->axis(QCPAxis::atBottom)->setRange(first, last > first ? last : first + 1.0);
  }
  following_ = false;
  fit_values();
  emit time_range_changed(time_range());
  cursor_time_ = first;
  // The names alone until a cursor is placed: a report shows no cursor.
  cursor_placed_ = false;
  second_time_.reset();
  place_second();
  for (const ShownBox& s : shown_) {
    s.cursor->setVisible(true);
    s.cursor->point1->setCoords(first, 0);
    s.cursor->point2->setCoords(first, 1);
  }
  show_values();
  replot();
}

void FlightPlots::set_channels(const ChannelChoice& choice) {
  const ChannelChoice checked = checked_channel_choice(choice);
  if (checked == choice_) return;
  choice_ = checked;
  rebuild();
}

void FlightPlots::set_medium(Medium medium) {
  if (medium == medium_) return;
  medium_ = medium;
  rebuild();
}

void FlightPlots::rebuild() {
  const QCPRange range = time_range();
  build_boxes();
  fill_graphs();
  following_ = true;
  for (const ShownBox& s : shown_) s.box->axis(QCPAxis::atBottom)->setRange(range);
  following_ = false;
  fit_values();
  for (const ShownBox& s : shown_) {
    s.cursor->setVisible(csv_ != nullptr);
    s.cursor->point1->setCoords(cursor_time_, 0);
    s.cursor->point2->setCoords(cursor_time_, 1);
  }
  place_second();
  show_values();
  replot();
  emit channels_changed();
}

void FlightPlots::fit_values() {
  if (shown_.empty()) return;
  const QCPRange time = time_range();
  for (const ShownBox& s : shown_) {
    auto* axis = s.box->axis(QCPAxis::atLeft);
    if (s.plan->fixed_range) {
      axis->setRange(s.plan->fixed_range->low, s.plan->fixed_range->high);
      continue;
    }
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const EnvelopeGraph* graph : s.graphs) {
      double line_low = 0.0, line_high = 0.0;
      if (graph->value_extent(time.lower, time.upper, line_low, line_high)) {
        low = std::min(low, line_low);
        high = std::max(high, line_high);
      }
    }
    // Nothing shown keeps the range it had, as does a value too large to draw.
    if (!(low <= high) || !std::isfinite(high - low)) continue;
    // A little room above and below, so the highest and lowest points do not lie on
    // the box's edges; a flat line sits in the middle of a small range around it.
    const double pad = high > low ? (high - low) * 0.05 : std::max(std::abs(low) * 0.05, 0.5);
    axis->setRange(low - pad, high + pad);
  }
}

void FlightPlots::show_values() {
  const bool values = cursor_placed_ && !times_.empty();
  const std::size_t offset = values ? row_at(times_, cursor_time_) : 0;
  QStringList texts;
  for (const ShownBox& s : shown_) {
    QStringList shown_values;
    for (qsizetype i = 0; i < s.legend.size(); ++i) {
      const int decimals = s.plan->lines[std::size_t(i)].decimals;
      shown_values.append(values ? plot_value_text(s.graphs[i]->value_at(offset), decimals)
                                 : QString());
    }
    // A narrow box first keeps only its title's unit, the lines' names saying what they
    // are, then names its lines by their first letters, so that every value still
    // shows; the colours tell the lines apart.
    const bool titled = medium_ == Medium::SCREEN;
    QString title = titled ? s.plan->title : QString();
    auto with = [&](const QStringList& names) {
      texts.clear();
      int width = titled ? legend_text_width(title_font_, title) + LEGEND_GAP_PX : 0;
      for (qsizetype i = 0; i < names.size(); ++i) {
        texts.append(values ? names[i] + QLatin1Char(' ') + shown_values[i] : names[i]);
        width += legend_text_width(legend_font_, texts.back()) + (i > 0 ? LEGEND_GAP_PX : 0);
      }
      return width;
    };
    const int room = s.box->width();
    if (with(s.names) > room && room > 0) {
      title = titled ? title_unit(s.plan->title) : QString();
      if (with(s.names) > room) with(s.short_names);
    }
    s.title->setText(title);
    for (qsizetype i = 0; i < s.legend.size(); ++i) s.legend[i]->setText(texts[i]);
  }
}

void FlightPlots::set_cursor_time(double time) {
  cursor_time_ = time;
  cursor_placed_ = true;
  for (const ShownBox& s : shown_) {
    s.cursor->point1->setCoords(time, 0);
    s.cursor->point2->setCoords(time, 1);
  }
  place_second();  // the band runs to the cursor
  show_values();
  // Only the cursor's own layer is drawn again, legends included; the graphs keep
  // their buffer.
  cursor_layer_->replot();
}

void FlightPlots::set_second_cursor(std::optional<double> time) {
  // Asked on every move of the cursor: one that stays costs no drawing.
  if (time == second_time_) return;
  second_time_ = time;
  place_second();
  cursor_layer_->replot();
}

void FlightPlots::place_second() {
  const bool shown = second_time_.has_value() && csv_ != nullptr;
  const double second = second_time_.value_or(0.0);
  for (const ShownBox& s : shown_) {
    s.second->setVisible(shown);
    s.band->setVisible(shown);
    s.second->point1->setCoords(second, 0);
    s.second->point2->setCoords(second, 1);
    s.band->topLeft->setCoords(std::min(second, cursor_time_), 0);
    s.band->bottomRight->setCoords(std::max(second, cursor_time_), 1);
  }
}

void FlightPlots::set_video_spans(std::vector<QCPRange> spans) {
  const auto same = [](const QCPRange& a, const QCPRange& b) {
    return a.lower == b.lower && a.upper == b.upper;
  };
  if (std::equal(spans.begin(), spans.end(), video_spans_.begin(), video_spans_.end(), same)) {
    return;
  }
  video_spans_ = std::move(spans);
  place_video_bars();
  cursor_layer_->replot();
}

void FlightPlots::place_video_bars() {
  if (video_box_ == nullptr) return;
  // Along the foot of the top box, where they cover the fewest lines.
  while (video_bars_.size() < video_spans_.size()) {
    auto* bar = new QCPItemRect(this);
    bar->setLayer(cursor_layer_);
    bar->setClipAxisRect(video_box_);
    for (QCPItemPosition* corner : {bar->topLeft, bar->bottomRight}) {
      corner->setAxes(video_box_->axis(QCPAxis::atBottom), video_box_->axis(QCPAxis::atLeft));
      corner->setAxisRect(video_box_);
      corner->setTypeX(QCPItemPosition::ptPlotCoords);
      corner->setTypeY(QCPItemPosition::ptAxisRectRatio);
    }
    QColor video_wash(COLOR_BLUE);
    video_wash.setAlpha(140);
    bar->setPen(Qt::NoPen);
    bar->setBrush(video_wash);
    video_bars_.push_back(bar);
  }
  for (std::size_t i = 0; i < video_bars_.size(); ++i) {
    QCPItemRect* bar = video_bars_[i];
    bar->setVisible(i < video_spans_.size());
    const QCPRange span = i < video_spans_.size() ? video_spans_[i] : QCPRange();
    bar->topLeft->setCoords(span.lower, 0.96);
    bar->bottomRight->setCoords(span.upper, 1.0);
  }
}

const QCPItemRect* FlightPlots::band(int box) const {
  return box >= 0 && box < int(shown_.size()) ? shown_[std::size_t(box)].band : nullptr;
}

std::vector<BandLine> FlightPlots::band_lines(BandRows band) const {
  std::vector<BandLine> out;
  for (const ShownBox& s : shown_) {
    for (qsizetype i = 0; i < s.graphs.size(); ++i) {
      const PlotLine& line = s.plan->lines[std::size_t(i)];
      BandLine shown{band_caption(*s.plan, line), line.decimals, std::nullopt};
      if (auto figures = value_figures(s.graphs[i]->values(), band)) {
        // The scales are positive (fractions to percent), so the order holds.
        const double scale = s.graphs[i]->scale();
        shown.figures =
            ValueFigures{figures->low * scale, figures->high * scale, figures->mean * scale};
      }
      out.push_back(std::move(shown));
    }
  }
  return out;
}

QCPRange FlightPlots::time_range() const {
  return shown_.empty() ? QCPRange(0, 1) : shown_.front().box->axis(QCPAxis::atBottom)->range();
}

void FlightPlots::set_time_range(const QCPRange& range) {
  if (!shown_.empty()) shown_.front().box->axis(QCPAxis::atBottom)->setRange(range);
}

void FlightPlots::zoom_to_fit() {
  if (times_.empty()) return;
  const double first = times_.front();
  const double last = times_.back();
  set_time_range(QCPRange(first, last > first ? last : first + 1.0));
}

void FlightPlots::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F && event->modifiers() == Qt::NoModifier) {
    zoom_to_fit();
    event->accept();
    return;
  }
  QCustomPlot::keyPressEvent(event);
}

bool FlightPlots::measure_axes() {
  bool changed = false;
  for (const ShownBox& s : shown_) {
    for (QCPAxis* axis : {s.box->axis(QCPAxis::atBottom), s.box->axis(QCPAxis::atLeft)}) {
      if (auto ticker = axis->ticker().dynamicCast<FittingTicker>()) {
        changed |= ticker->set_length(axis->orientation() == Qt::Horizontal ? s.box->width()
                                                                            : s.box->height());
      }
    }
  }
  return changed;
}

void FlightPlots::updateLayout() {
  // The ticks are chosen before the boxes are laid out: when a box's size changed, lay
  // them out again with ticks for the new size. The heights do not depend on the ticks,
  // so the second pass settles them; a third covers a width moved by wider labels.
  QCustomPlot::updateLayout();
  for (int pass = 0; pass < 2 && measure_axes(); ++pass) QCustomPlot::updateLayout();
  // Every box's least height, with its legend row and the time axis's labels: more than
  // the pane has, and the pane scrolls.
  const int least = medium_ == Medium::SCREEN ? plotLayout()->minimumOuterSizeHint().height() : 0;
  if (least != minimumHeight()) setMinimumHeight(least);
}

void FlightPlots::follow_time_range(const QCPRange& range) {
  if (following_) return;
  following_ = true;
  for (const ShownBox& s : shown_) s.box->axis(QCPAxis::atBottom)->setRange(range);
  following_ = false;
  fit_values();
  emit time_range_changed(range);
  replot(rpQueuedReplot);
}

double FlightPlots::time_at(double x) const {
  return shown_.front().box->axis(QCPAxis::atBottom)->pixelToCoord(x);
}

void FlightPlots::on_press(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier)) {
    dragging_second_ = true;
    emit second_cursor_requested(time_at(event->position().x()));
  } else if (event->button() == Qt::LeftButton) {
    dragging_cursor_ = true;
    emit cursor_requested(time_at(event->position().x()));
  } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
    panning_ = true;
    pan_from_x_ = event->position().x();
    pan_from_range_ = time_range();
  }
}

void FlightPlots::on_move(QMouseEvent* event) {
  if (dragging_second_) {
    emit second_cursor_requested(time_at(event->position().x()));
  } else if (dragging_cursor_) {
    emit cursor_requested(time_at(event->position().x()));
  } else if (panning_) {
    auto* time = shown_.front().box->axis(QCPAxis::atBottom);
    const double per_pixel = pan_from_range_.size() / std::max(1, time->axisRect()->width());
    const double shift = (event->position().x() - pan_from_x_) * per_pixel;
    set_time_range(QCPRange(pan_from_range_.lower - shift, pan_from_range_.upper - shift));
  }
}

void FlightPlots::on_release(QMouseEvent*) {
  dragging_cursor_ = false;
  dragging_second_ = false;
  panning_ = false;
}

}  // namespace skyvane::review
