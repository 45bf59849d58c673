// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two laps overlaid along the reference lap's distance (analysis/lap_compare.h lays the
// other lap on it sector by sector): speed, throttle and the time the other lap is
// behind the reference.

#include <qcustomplot.h>

#include <optional>
#include <vector>

#include "analysis/lap_compare.h"

class QLabel;

namespace skyvane::review {

// Three boxes sharing the distance axis; the reference in the accent colour, the other
// lap in amber; the delta above 0 where the other lap is behind. The legend sits in a
// row of its own above the boxes, so it never hides a line. Wheel zooms the distance,
// the right or middle button pans it, a double-click or F shows the whole lap again; a
// click or drag with the left button asks for the cursor at that distance. The window's cursor,
// when it is in one of the two laps, is a line at its place along the reference lap. Without a
// comparison a hint says how to get one instead of empty boxes. GUI thread only.
class LapCompareView : public QCustomPlot {
  Q_OBJECT

 public:
  enum class Side { Reference, Other };

  explicit LapCompareView(QWidget* parent = nullptr);

  // `elsewhere_file` names the recording of the lap that is not of the one shown: the
  // reference's when `reference_elsewhere`, else the other lap's.
  void show_comparison(const LapComparison& comparison, const QString& elsewhere_file = {},
                       bool reference_elsewhere = false);
  // The line of words above the plots, which wraps at its "; " rather than be cut.
  void set_words(const QString& words);
  QString words() const { return words_text_; }
  // No comparison: the boxes give way to `hint`.
  void clear_comparison(const QString& hint = {});
  bool has_comparison() const { return !distance_.empty(); }
  QList<QCPAxisRect*> boxes() const { return boxes_; }
  // "Lap 1.2 (reference) against lap 1.1" (with " of other.csv" for a lap of another
  // recording), empty without a comparison.
  QString title() const { return title_; }
  // The text shown instead of the boxes, empty while a comparison is shown.
  QString hint() const;
  // The legend in its row above the boxes, or neither: a page that names the laps
  // itself gives the boxes that row.
  void show_legend(bool shown);

  // The cursor line where the `side` lap was `time_s` after its start; none hides it.
  void set_cursor(std::optional<std::pair<Side, double>> at);
  // The cursor line's distance along the reference lap, none while it is hidden.
  std::optional<double> cursor_distance() const { return cursor_distance_; }
  // The distance along the reference lap where the `side` lap was `time_s` after its
  // start; none without a comparison.
  std::optional<double> distance_at(Side side, double time_s) const;
  // The whole reference lap's distance in every box.
  void zoom_to_fit();

 signals:
  // Each lap's time since its start at the distance clicked.
  void cursor_requested(double reference_time_s, double other_time_s);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void follow_range(const QCPRange& range);
  void on_press(QMouseEvent* event);
  void on_move(QMouseEvent* event);
  void on_release(QMouseEvent* event);
  void request_cursor_at(double x);
  void place_cursor_lines();
  void fit_words();

  QList<QCPAxisRect*> boxes_;
  QList<QCPItemStraightLine*> cursor_lines_;
  QCPLayoutGrid* legend_row_ = nullptr;
  QLabel* hint_ = nullptr;
  QCPTextElement* words_ = nullptr;
  QString words_text_;
  std::vector<double> distance_;
  std::vector<double> reference_time_;
  std::vector<double> other_time_;
  std::optional<double> cursor_distance_;
  QString title_;
  bool following_ = false;
  bool dragging_cursor_ = false;
  bool panning_ = false;
  double pan_from_x_ = 0.0;
  QCPRange pan_from_range_;
};

}  // namespace skyvane::review
