// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ticks spaced so that no two of their labels meet, however short the axis.

#include <qcustomplot.h>

#include <QFont>

namespace skyvane::review {

// An axis's ticker that knows the axis's length in pixels and the labels' font: it asks
// for no more ticks than the length holds and widens QCustomPlot's readable step (1, 2,
// 2.5, 5 times a power of ten) until neighbouring labels keep a gap, so a box 25 px tall
// shows one or two values instead of a pile. A longer axis gets QCustomPlot's own ticks,
// so a tall plot, the report's too, looks as it always did. GUI thread only.
class FittingTicker : public QCPAxisTicker {
 public:
  FittingTicker(Qt::Orientation along, const QFont& label_font);

  // The axis's length in pixels, known once the plot is laid out; until then (0) the
  // ticks are QCustomPlot's own. Says whether it changed.
  bool set_length(int pixels);
  int length() const { return length_; }

  // The space a label takes along the axis, as QCPAxis measures it when drawing.
  static QRect label_bounds(const QFont& font, const QString& text);

  void generate(const QCPRange& range, const QLocale& locale, QChar format_char, int precision,
                QVector<double>& ticks, QVector<double>* sub_ticks,
                QVector<QString>* tick_labels) override;

 protected:
  double getTickStep(const QCPRange& range) override;

 private:
  // The pixels two neighbouring ticks `step` apart need between them.
  int spacing_needed(double step, const QCPRange& range);

  Qt::Orientation along_;
  QFont font_;
  int length_ = 0;
  QLocale locale_;
  QChar format_char_ = QLatin1Char('g');
  int precision_ = 6;
};

}  // namespace skyvane::review
