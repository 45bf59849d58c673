// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/fitting_ticker.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace skyvane::review {
namespace {

// QCustomPlot's own count, which a plot tall enough keeps.
constexpr int USUAL_TICK_COUNT = 5;
// Between two labels: a line's leading on a value axis, a word's space on a time axis.
constexpr int GAP_ACROSS_PX = 2;
constexpr int GAP_ALONG_PX = 12;

// The next step a pilot reads easily: 1, 2, 2.5 and 5 times a power of ten.
double wider_step(double step) {
  const double magnitude = std::pow(10.0, std::floor(std::log10(step)));
  const double mantissa = step / magnitude;
  for (const double m : {2.0, 2.5, 5.0, 10.0}) {
    if (m > mantissa * (1.0 + 1e-9)) return m * magnitude;
  }
  return 20.0 * magnitude;
}

}  // namespace

FittingTicker::FittingTicker(Qt::Orientation along, const QFont& label_font)
    : along_(along), font_(label_font) {}

bool FittingTicker::set_length(int pixels) {
  if (pixels == length_) return false;
  length_ = pixels;
  return true;
}

QRect FittingTicker::label_bounds(const QFont& font, const QString& text) {
  return QFontMetrics(font).boundingRect(0, 0, 0, 0, Qt::TextDontClip, text);
}

void FittingTicker::generate(const QCPRange& range, const QLocale& locale, QChar format_char,
                             int precision, QVector<double>& ticks, QVector<double>* sub_ticks,
                             QVector<QString>* tick_labels) {
  // The step's search measures labels as they will be written.
  locale_ = locale;
  format_char_ = format_char;
  precision_ = precision;
  QCPAxisTicker::generate(range, locale, format_char, precision, ticks, sub_ticks, tick_labels);
}

int FittingTicker::spacing_needed(double step, const QCPRange& range) {
  if (along_ == Qt::Vertical)
    return label_bounds(font_, QStringLiteral("0")).height() + GAP_ACROSS_PX;
  // Two neighbours' halves: the widest label stands for both.
  int widest = 0;
  for (const double tick : createTickVector(step, range)) {
    widest = std::max(
        widest, label_bounds(font_, getTickLabel(tick, locale_, format_char_, precision_)).width());
  }
  return widest + GAP_ALONG_PX;
}

double FittingTicker::getTickStep(const QCPRange& range) {
  const double size = range.size();
  if (length_ <= 0 || !(size > 0.0) || !std::isfinite(size)) {
    mTickCount = USUAL_TICK_COUNT;
    return QCPAxisTicker::getTickStep(range);
  }
  mTickCount = USUAL_TICK_COUNT;
  const int first_guess = spacing_needed(QCPAxisTicker::getTickStep(range), range);
  mTickCount = std::clamp(length_ / std::max(1, first_guess), 1, USUAL_TICK_COUNT);
  double step = QCPAxisTicker::getTickStep(range);
  // A few dozen widenings cover any range a double holds; the bound only guards a NaN.
  for (int i = 0; i < 64 && step * length_ / size < spacing_needed(step, range); ++i) {
    step = wider_step(step);
  }
  return step;
}

}  // namespace skyvane::review
