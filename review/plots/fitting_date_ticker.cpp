// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/fitting_date_ticker.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "review/plots/fitting_ticker.h"

namespace skyvane::review {
namespace {

constexpr double DAY_S = 86400.0;
constexpr double MONTH_S = DAY_S * 30.4375;  // QCustomPlot's month: leap years included
constexpr double YEAR_S = MONTH_S * 12;
// A word's space between two dates, as the plots leave between times.
constexpr int GAP_PX = 12;

}  // namespace

FittingDateTicker::FittingDateTicker(const QFont& label_font) : font_(label_font) {
  setDateTimeFormat(QStringLiteral("yyyy-MM-dd"));
  setTickOrigin(double(QDateTime(QDate(2000, 1, 1), QTime(12, 0)).toSecsSinceEpoch()));
}

bool FittingDateTicker::set_length(int pixels) {
  if (pixels == length_) return false;
  length_ = pixels;
  return true;
}

double FittingDateTicker::getTickStep(const QCPRange& range) {
  const double size = range.size();
  double needed = DAY_S;
  if (length_ > 0 && size > 0.0 && std::isfinite(size)) {
    // Every label has the same width but for the digits' own: the widest of the ends
    // stands for all.
    int widest = 0;
    for (const double at : {range.lower, range.upper}) {
      const QString label = getTickLabel(at, QLocale::c(), QLatin1Char('g'), 0);
      widest = std::max(widest, FittingTicker::label_bounds(font_, label).width());
    }
    needed = std::max(needed, (widest + GAP_PX) * size / length_);
  }
  // The first of QCustomPlot's date steps that is wide enough, with its strategy: days
  // keep their time of day, months their day of the month.
  for (const double step : {DAY_S, 2 * DAY_S, 5 * DAY_S, 7 * DAY_S, 14 * DAY_S, MONTH_S,
                            2 * MONTH_S, 3 * MONTH_S, 6 * MONTH_S, YEAR_S}) {
    if (step >= needed) {
      mDateStrategy = step < MONTH_S - 1 ? dsUniformTimeInDay : dsUniformDayInMonth;
      return step;
    }
  }
  // Years: 1, 2, 5 times a power of ten of them.
  double years = 1.0;
  while (years * YEAR_S < needed && years < 1e9) {
    const double mantissa = years / std::pow(10.0, std::floor(std::log10(years)));
    years *= mantissa == 2.0 ? 2.5 : 2.0;
  }
  mDateStrategy = dsUniformDayInMonth;
  return years * YEAR_S;
}

}  // namespace skyvane::review
