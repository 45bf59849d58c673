// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two laps overlaid along the reference lap's distance (analysis/lap_compare.h lays the
// other lap on it sector by sector): the chosen channels of both laps, and the time the
// other lap is behind the reference.

#include <qcustomplot.h>

#include <optional>
#include <vector>

#include "analysis/lap_compare.h"
#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"
#include "review/plots/channel_choice.h"
#include "review/plots/lap_line.h"

class QLabel;

namespace skyvane::review {

struct PlotBox;

// A lap and the rows it is read from.
struct LapRows {
  const SkyvaneCsv* csv = nullptr;
  Lap lap;
};

// A box for each chosen channel (at first speed and throttle) and the delta's below them,
// sharing the distance axis. In a box of one line the reference is in the accent colour and
// the other lap in amber; in a box of several each line keeps its colour, the reference's
// solid and the other lap's dashed. The delta is above 0 where the other lap is behind.
// Each box's title leads a legend row above its data, which gives both laps' values at the
// cursor ("Speed m/s  12.3 / 11.8", the reference first). The legend naming the laps sits
// in a row of its own above the boxes, so it never hides a line. The split gates stand as
// dotted lines where the reference lap crossed them, named S1, S2, ... as on the map.
// Wheel zooms the distance, the right or middle button pans it, a double-click or F
// shows the whole lap again; a click or drag with the left button asks for the cursor at
// that distance. The window's cursor, when it is in one of the two laps, is a line at its
// place along the reference lap. Without a comparison a hint says how to get one instead
// of empty boxes. GUI thread only.
class LapCompareView : public QCustomPlot {
  Q_OBJECT

 public:
  enum class Side { Reference, Other };

  // A split gate's mark: its name and its distance along the reference lap.
  struct SplitMark {
    QString name;
    double distance_m = 0.0;
  };

  explicit LapCompareView(QWidget* parent = nullptr);

  // The laps' rows must outlive the comparison shown (until the next show_comparison or
  // clear_comparison): the chosen channels are read from them. `elsewhere_file` names the
  // recording of the lap that is not of the one shown: the reference's when
  // `reference_elsewhere`, else the other lap's.
  void show_comparison(const LapComparison& comparison, const LapRows& reference,
                       const LapRows& other, const QString& elsewhere_file = {},
                       bool reference_elsewhere = false);
  // Shows the chosen boxes (checked against default_compare_choice()), the comparison,
  // its distance range and the cursor kept.
  void set_channels(const ChannelChoice& choice);
  const ChannelChoice& channels() const { return choice_; }
  // The line of words above the plots, which wraps at its "; " rather than be cut.
  void set_words(const QString& words);
  QString words() const { return words_text_; }
  // No comparison: the boxes give way to `hint`.
  void clear_comparison(const QString& hint = {});
  bool has_comparison() const { return !comparison_.distance_m.empty(); }
  // The boxes from top to bottom, the delta's last.
  QList<QCPAxisRect*> boxes() const;
  // The title of box `box` with its unit ("Speed m/s"); what of it leads its legend row
  // (only the unit in a narrow box); and its legend: one text per line, with both laps'
  // values once a cursor is shown, the lines named by their first letters in a narrow box.
  QString box_title(int box) const;
  QString legend_title(int box) const;
  QStringList legend_texts(int box) const;
  // The graphs of box `box`: the reference's and the other lap's of each line in turn
  // (the delta's box has one).
  QList<QCPGraph*> graphs(int box) const;
  // The split gates marked, in gate order; a gate the reference lap missed has none.
  std::vector<SplitMark> split_marks() const;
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
  struct ShownBox {
    const PlotBox* plan = nullptr;  // none: the delta
    QCPAxisRect* box = nullptr;
    QCPItemText* title = nullptr;
    QList<QCPGraph*> graphs;
    QList<QCPItemText*> legend;
    std::vector<LapLine> reference_lines;
    std::vector<LapLine> other_lines;
    QCPItemStraightLine* cursor = nullptr;
  };

  void build();
  void add_box(const PlotBox* plan, QCPMarginGroup* margins);
  void build_legend_rows();
  void fill();
  void mark_splits();
  void fit_values();
  void show_values();
  void follow_range(const QCPRange& range);
  void on_press(QMouseEvent* event);
  void on_move(QMouseEvent* event);
  void on_release(QMouseEvent* event);
  void request_cursor_at(double x);
  void place_cursor_lines();
  void fit_words();
  // Each lap's time since its start at the cursor; false while it is hidden.
  bool cursor_times(double& reference_s, double& other_s) const;

  ChannelChoice choice_;
  std::vector<ShownBox> shown_;
  QCPLayer* cursor_layer_ = nullptr;
  QCPMarginGroup* margins_ = nullptr;
  QCPLayoutGrid* legend_row_ = nullptr;
  bool legend_shown_ = false;
  QLabel* hint_ = nullptr;
  QCPTextElement* words_ = nullptr;
  QString words_text_;
  LapComparison comparison_;
  LapRows reference_;
  LapRows other_;
  std::optional<std::pair<Side, double>> cursor_at_;
  std::optional<double> cursor_distance_;
  std::vector<SplitMark> split_marks_;
  QList<QCPAbstractItem*> split_items_;
  QString title_;
  QString reference_name_;
  QString other_name_;
  bool following_ = false;
  bool dragging_cursor_ = false;
  bool panning_ = false;
  double pan_from_x_ = 0.0;
  QCPRange pan_from_range_;
};

}  // namespace skyvane::review
