// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/library/library_progression.h"

#include <QDateTime>
#include <algorithm>

#include "library/local_date.h"
#include "review/plots/fitting_date_ticker.h"
#include "review/plots/fitting_ticker.h"
#include "review/plots/plot_style.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// Noon of the local day, in seconds since the epoch as the date axis counts: a point in
// the middle of its day, whatever the day's length.
double day_key(const std::string& date) {
  const QDate day = QDate::fromString(QString::fromStdString(date), Qt::ISODate);
  return double(QDateTime(day, QTime(12, 0)).toSecsSinceEpoch());
}

}  // namespace

LibraryProgression::LibraryProgression(QWidget* parent) : QCustomPlot(parent) {
  setObjectName(QStringLiteral("library_progression"));
  setAccessibleName(QStringLiteral("Progression"));
  setAccessibleDescription(
      QStringLiteral("The best lap of each day on the chosen course; the personal best in green"));
  setBackground(QColor(COLOR_BG));
  axisRect()->setBackground(QColor(COLOR_CARD));
  dark_axis(xAxis);
  dark_axis(yAxis);
  xAxis->setTicker(QSharedPointer<FittingDateTicker>::create(xAxis->tickLabelFont()));
  yAxis->setTicker(QSharedPointer<FittingTicker>::create(Qt::Vertical, yAxis->tickLabelFont()));
  setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
  yAxis->setLabel(QStringLiteral("Best lap of the day s"));
  days_ = addGraph();
  days_->setPen(QPen(QColor(COLOR_ACCENT), 1.6));
  days_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(COLOR_ACCENT), 6));
  best_ = addGraph();
  best_->setLineStyle(QCPGraph::lsNone);
  best_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssStar, QColor(COLOR_GREEN), 14));
  setInteractions(QCP::iRangeZoom | QCP::iRangeDrag);
  empty_ = new QCPItemText(this);
  empty_->position->setType(QCPItemPosition::ptAxisRectRatio);
  empty_->position->setCoords(0.5, 0.5);
  empty_->setColor(QColor(COLOR_TEXT_MUTED));
  empty_->setFont(ui_font(10));
  show_nothing(QStringLiteral("No course chosen"));
}

QString LibraryProgression::empty_text() const {
  return empty_->visible() ? empty_->text() : QString();
}

bool LibraryProgression::measure_axes() {
  bool changed = false;
  if (auto ticker = xAxis->ticker().dynamicCast<FittingDateTicker>()) {
    changed |= ticker->set_length(axisRect()->width());
  }
  if (auto ticker = yAxis->ticker().dynamicCast<FittingTicker>()) {
    changed |= ticker->set_length(axisRect()->height());
  }
  return changed;
}

void LibraryProgression::updateLayout() {
  // The ticks are chosen before the axes are laid out: when the box's size changed, lay
  // it out again with ticks for the new size; a second pass covers a width moved by
  // wider value labels.
  QCustomPlot::updateLayout();
  for (int pass = 0; pass < 2 && measure_axes(); ++pass) QCustomPlot::updateLayout();
}

void LibraryProgression::show_axes(bool shown) {
  // Without days the axes' own ranges would read as a chart of 0-5 s in 1970.
  for (QCPAxis* axis : {xAxis, yAxis}) {
    axis->setTickLabels(shown);
    axis->setTicks(shown);
    axis->grid()->setVisible(shown);
  }
  yAxis->setLabel(shown ? QStringLiteral("Best lap of the day s") : QString());
}

void LibraryProgression::show_nothing(const QString& why) {
  days_->data()->clear();
  best_->data()->clear();
  show_axes(false);
  empty_->setText(why);
  empty_->setVisible(true);
  replot();
}

void LibraryProgression::show_progression(const std::vector<DayBest>& days,
                                          const std::optional<TimedPlace>& best) {
  if (days.empty()) {
    show_nothing(QStringLiteral("No valid lap of this course yet"));
    return;
  }
  show_axes(true);
  empty_->setVisible(false);
  QVector<double> x;
  QVector<double> y;
  for (const DayBest& d : days) {
    x << day_key(d.date);
    y << d.best_s;
  }
  days_->setData(x, y, true);
  best_->data()->clear();
  if (best && best->start_ms) best_->addData(day_key(local_date(*best->start_ms)), best->time_s);
  const auto [low, high] = std::minmax_element(y.begin(), y.end());
  const double margin = std::max(0.5, (*high - *low) * 0.1);
  yAxis->setRange(*low - margin, *high + margin);
  // A day's width either side, so a single day still shows as a point with its date.
  xAxis->setRange(x.front() - 86400.0, x.back() + 86400.0);
  replot();
}

}  // namespace skyvane::review
