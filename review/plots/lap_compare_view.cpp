// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/lap_compare_view.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

#include "review/plots/channel_catalog.h"
#include "review/plots/plot_legend_text.h"
#include "review/plots/plot_style.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// These two colours mark the laps only in a box with a single line; a box with several keeps each
// line's own colour and tells the laps apart by the dash.
const QColor REFERENCE(COLOR_ACCENT);
const QColor OTHER(COLOR_AMBER);
constexpr int LEGEND_POINT_SIZE = 8;
constexpr int LEGEND_GAP_PX = 10;  // between one entry and the next
constexpr int DELTA_DECIMALS = 3;  // as lap times are said
const QString DELTA_TITLE = QStringLiteral("Delta s");
// The words, then the legend naming the laps, then the boxes.
constexpr int WORDS_ROW = 0;
constexpr int LEGEND_ROW = 1;
constexpr int FIRST_BOX_ROW = 2;

QVector<double> values(const std::vector<double>& v) { return QVector<double>(v.begin(), v.end()); }

// Where `x` falls in `along` (ascending, a value may repeat), as the same place in `to`;
// the ends hold outside.
double interpolate(const std::vector<double>& along, const std::vector<double>& to, double x) {
  // The first entry not below x is found, so along[i - 1] < x <= along[i]. With along 0, 10, 20,
  // to 0, 2, 5 and x = 15, i is 2, part is 0.5 and the result 3.5. At a value that repeats, its
  // first place is taken. Both vectors need the same length and at least one entry, as the ends
  // are read unchecked.
  const auto it = std::lower_bound(along.begin(), along.end(), x);
  if (it == along.begin()) return to.front();
  if (it == along.end()) return to.back();
  const std::size_t i = std::size_t(it - along.begin());
  const double span = along[i] - along[i - 1];
  const double part = span > 0 ? (x - along[i - 1]) / span : 1.0;
  return to[i - 1] + part * (to[i] - to[i - 1]);
}

// Lets fill() work out the laps' cell counts only when a chosen box has a line that needs them.
bool divides_cells(const PlotBox& plan) {
  return std::any_of(plan.lines.begin(), plan.lines.end(), [](const PlotLine& line) {
    return line.derived == DerivedChannel::CELL_VOLTAGE;
  });
}

}  // namespace

// The order matters: build() puts titles, legend entries and cursor lines on cursor_layer_ and
// reads choice_, so both are set before it runs. The hint is a plain child widget laid over the
// plot, not an element of its layout.
LapCompareView::LapCompareView(QWidget* parent) : QCustomPlot(parent) {
  setObjectName(QStringLiteral("lap_compare_view"));
  setAccessibleName(QStringLiteral("Lap comparison"));
  setAccessibleDescription(QStringLiteral(
      "The chosen channels and the time difference of two laps along the reference lap's "
      "distance, with both laps' values at the cursor; the reference lap in cyan or solid, "
      "the other in amber or dashed"));
  setFocusPolicy(Qt::StrongFocus);
  setBackground(QColor(COLOR_BG));
  // Only zooming is left to QCustomPlot. Dragging is done by on_press, on_move and on_release,
  // which give the left button to the cursor.
  setInteractions(QCP::iRangeZoom);
  // The legend names the two laps by the first box's lines alone.
  setAutoAddPlottableToLegend(false);

  addLayer(QStringLiteral("cursor"), layer(QStringLiteral("main")), limAbove);
  cursor_layer_ = layer(QStringLiteral("cursor"));
  // A buffered layer has a paint buffer of its own, which lets set_cursor redraw this layer
  // without drawing the graphs again.
  cursor_layer_->setMode(QCPLayer::lmBuffered);

  choice_ = default_compare_choice();
  build();

  hint_ = new QLabel(this);
  hint_->setObjectName(QStringLiteral("lap_compare_hint"));
  hint_->setWordWrap(true);
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setMargin(24);
  hint_->setFont(ui_font(10));
  hint_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  set_palette_colors(hint_, COLOR_TEXT_MUTED, COLOR_BG);
  // Without a filled background the empty boxes would show through behind the hint's words.
  hint_->setAutoFillBackground(true);
  hint_->hide();

  // The legends know their boxes' widths only once laid out.
  connect(this, &QCustomPlot::afterLayout, this, &LapCompareView::show_values);
  connect(this, &QCustomPlot::mousePress, this, &LapCompareView::on_press);
  connect(this, &QCustomPlot::mouseMove, this, &LapCompareView::on_move);
  connect(this, &QCustomPlot::mouseRelease, this, &LapCompareView::on_release);
  // As on the flight's plots and the map: a double-click shows the whole again.
  connect(this, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) zoom_to_fit();
  });
}

// Tears down everything plotted and sets up the rows and boxes for choice_. The new graphs hold no
// data and the value axes are not fitted, so a caller with a comparison must follow with fill()
// and fit_values(). Pointers to boxes, graphs or items taken before the call are dead after it.
void LapCompareView::build() {
  // Items and graphs refer to the boxes' axes, so they go before the layout that owns the boxes.
  // The lists are emptied with them: mark_splits() would otherwise remove items that are already
  // deleted.
  clearItems();
  clearGraphs();
  split_items_.clear();
  shown_.clear();
  // A legend in its row goes with the layout, and QCustomPlot forgets it; one taken out
  // of its row is the view's own.
  if (legend_row_ != nullptr && !legend_row_->hasElement(0, 0)) delete legend;
  plotLayout()->clear();
  plotLayout()->setRowSpacing(0);

  // The comparison in words, in a row of its own at the top.
  words_ = new QCPTextElement(this, QString(), ui_font(9, true));
  words_->setTextColor(QColor(COLOR_TEXT_PRIMARY));
  words_->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
  words_->setMargins(QMargins(8, 4, 8, 2));
  words_->setObjectName(QStringLiteral("lap_compare_words"));
  plotLayout()->addElement(WORDS_ROW, 0, words_);
  build_legend_rows();

  // The boxes of the choice before went with the layout; their margins' group goes too.
  delete margins_;
  // One group for all boxes gives them the same left and right margins, however wide their value
  // labels are. The data areas then line up, and one pixel column is the same distance in every
  // box.
  margins_ = new QCPMarginGroup(this);
  for (const QString& id : choice_.boxes) {
    if (const PlotBox* plan = find_plot_box(id)) add_box(plan, margins_);
  }
  // The box without a plan is the time difference. It is added whatever the choice holds, so
  // shown_ has at least one box and front() and back() need no check.
  add_box(nullptr, margins_);
  for (int row = 0; row < FIRST_BOX_ROW; ++row) plotLayout()->setRowStretchFactor(row, 0.001);
  // Only the bottom box tells the distance; the others share it.
  for (std::size_t i = 0; i + 1 < shown_.size(); ++i) {
    shown_[i].box->axis(QCPAxis::atBottom)->setTickLabels(false);
  }
  // The distance label goes to the box added last, which is the time difference.
  shown_.back()
      .box->axis(QCPAxis::atBottom)
      ->setLabel(QStringLiteral("Distance along the reference lap m"));
  fit_words();
}

// Sets QCustomPlot's own legend pointer to a new legend, so build() must have disposed of the one
// before. The entries are added later by fill(), once the laps have names.
void LapCompareView::build_legend_rows() {
  // Which colour is which lap: a legend naming the two laps' lines, in a row above the
  // boxes at the left, as narrow as its entries; inside a box it hid the lines where
  // they mattered.
  legend = new QCPLegend;
  legend_row_ = new QCPLayoutGrid;
  plotLayout()->addElement(LEGEND_ROW, 0, legend_row_);
  legend_row_->setMargins(QMargins(0, 0, 0, 0));
  legend_row_->addElement(0, 0, legend);
  // The empty element takes up the rest of the row's width: the legend's column has almost no
  // stretch, so the legend stays as narrow as its entries.
  legend_row_->addElement(0, 1, new QCPLayoutElement(this));
  legend_row_->setColumnStretchFactor(0, 0.001);
  // Columns first sets the entries side by side in one row instead of one below the other.
  legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
  legend->setLayer(QStringLiteral("legend"));
  legend->setBrush(QColor(COLOR_CARD));
  legend->setBorderPen(QPen(QColor(COLOR_BORDER)));
  legend->setTextColor(QColor(COLOR_TEXT_PRIMARY));
  legend->setFont(ui_font(LEGEND_POINT_SIZE));
  // The legend was just put into its row; when it is meant to be hidden this takes it out again,
  // so a rebuild keeps the state it had.
  show_legend(legend_shown_);
}

// Adds one box below those already in shown_; a null plan makes the time difference box, with one
// graph and one entry. For a plan, each line gets two graphs, the reference lap's and then the
// other's, and one legend entry for both. fill() and show_values() rely on that order.
void LapCompareView::add_box(const PlotBox* plan, QCPMarginGroup* margins) {
  const QFont legend_font = ui_font(LEGEND_POINT_SIZE);
  ShownBox shown;
  shown.plan = plan;
  auto* box = new QCPAxisRect(this);
  shown.box = box;
  box->setRangeZoom(Qt::Horizontal);
  // The left button moves the cursor; panning is the right or middle button's.
  box->setRangeDrag(Qt::Orientations());
  box->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
  // The legend's row above the box's data, so it never covers a line.
  box->setMinimumMargins(QMargins(0, QFontMetrics(legend_font).height() + 2, 0, 0));
  box->setBackground(QColor(COLOR_CARD));
  auto* distance = box->axis(QCPAxis::atBottom);
  auto* value = box->axis(QCPAxis::atLeft);
  dark_axis(distance, QColor(COLOR_TEXT_MUTED));
  dark_axis(value, QColor(COLOR_TEXT_MUTED));
  // The box is appended to shown_ only at the end, so the size is still its own index: the third
  // box, with two in shown_, goes to row 4.
  plotLayout()->addElement(FIRST_BOX_ROW + int(shown_.size()), 0, box);

  // The title leads the legend row in the axes' colour; the lines' entries follow it.
  auto* title = new QCPItemText(this);
  title->setLayer(cursor_layer_);
  title->setClipToAxisRect(false);
  title->setFont(ui_font(LEGEND_POINT_SIZE, true));
  title->setColor(QColor(COLOR_TEXT_MUTED));
  title->setPadding(QMargins(0, 0, 0, 1));
  title->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
  title->position->setType(QCPItemPosition::ptAxisRectRatio);
  title->position->setAxisRect(box);
  // (0, 0) is the top left corner of the data area. Aligned by its bottom left, the title stands
  // above that corner in the margin kept free for it, which is why clipping to the box is off.
  title->position->setCoords(0, 0);
  title->setText(plan != nullptr ? plan->title : DELTA_TITLE);
  shown.title = title;

  auto add_entry = [&](const QColor& colour, QCPItemText* after) {
    auto* entry = new QCPItemText(this);
    entry->setLayer(cursor_layer_);
    entry->setClipToAxisRect(false);
    entry->setFont(legend_font);
    entry->setColor(colour);
    entry->setPadding(QMargins(0, 0, 0, 1));
    entry->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // Each entry hangs on the right edge of the text before it, with its coordinates as pixels
    // from there. When a value grows or the title shrinks, the entries after it move along without
    // being placed again.
    entry->position->setParentAnchor(after->bottomRight);
    entry->position->setCoords(LEGEND_GAP_PX, 0);
    shown.legend.append(entry);
    return entry;
  };
  if (plan == nullptr) {
    auto* graph = addGraph(distance, value);
    graph->setPen(QPen(QColor(COLOR_TEXT_PRIMARY), 1.4));
    shown.graphs.append(graph);
    add_entry(QColor(COLOR_TEXT_PRIMARY), title);
  } else {
    const bool alone = plan->lines.size() == 1;
    QCPItemText* previous = title;
    for (const PlotLine& line : plan->lines) {
      // One line: the laps in their own colours. Several: each line in its colour, the
      // other lap dashed, so the lines stay told apart.
      QPen reference(alone ? REFERENCE : QColor(line.color), 1.4);
      QPen other(alone ? OTHER : QColor(line.color), 1.4);
      if (!alone) other.setStyle(Qt::DashLine);
      for (const QPen& pen : {reference, other}) {
        auto* graph = addGraph(distance, value);
        graph->setPen(pen);
        graph->setAdaptiveSampling(true);
        shown.graphs.append(graph);
      }
      previous = add_entry(alone ? QColor(COLOR_TEXT_PRIMARY) : QColor(line.color), previous);
    }
    // Set here too, so that the box shows its fixed range even before a comparison has been filled
    // in.
    if (plan->fixed_range) value->setRange(plan->fixed_range->low, plan->fixed_range->high);
  }
  // Wheel zoom, panning and zoom_to_fit() all change a distance axis, and through this signal the
  // change of one box reaches the rest.
  connect(distance, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          &LapCompareView::follow_range);

  auto* line = new QCPItemStraightLine(this);
  line->setLayer(cursor_layer_);
  line->setClipAxisRect(box);
  line->point1->setAxes(distance, value);
  line->point2->setAxes(distance, value);
  line->setPen(QPen(QColor(COLOR_TEXT_PRIMARY), 1, Qt::DashLine));
  line->setVisible(false);
  shown.cursor = line;
  shown_.push_back(std::move(shown));
}

QList<QCPAxisRect*> LapCompareView::boxes() const {
  QList<QCPAxisRect*> out;
  for (const ShownBox& s : shown_) out.append(s.box);
  return out;
}

QString LapCompareView::box_title(int box) const {
  if (box < 0 || box >= int(shown_.size())) return {};
  const PlotBox* plan = shown_[std::size_t(box)].plan;
  return plan != nullptr ? plan->title : DELTA_TITLE;
}

// The title as the legend row shows it now, which show_values() may have cut to the unit;
// box_title() gives the full one.
QString LapCompareView::legend_title(int box) const {
  return box >= 0 && box < int(shown_.size()) ? shown_[std::size_t(box)].title->text() : QString();
}

QStringList LapCompareView::legend_texts(int box) const {
  QStringList texts;
  if (box < 0 || box >= int(shown_.size())) return texts;
  for (const QCPItemText* entry : shown_[std::size_t(box)].legend) texts.append(entry->text());
  return texts;
}

// For a plan's box the graphs come in pairs, line by line: the reference lap at even places, the
// other lap at odd ones.
QList<QCPGraph*> LapCompareView::graphs(int box) const {
  return box >= 0 && box < int(shown_.size()) ? shown_[std::size_t(box)].graphs
                                              : QList<QCPGraph*>();
}

std::vector<LapCompareView::SplitMark> LapCompareView::split_marks() const { return split_marks_; }

// The choice is checked before it is compared, so one that comes down to the boxes already shown
// changes nothing. Otherwise the boxes are built anew and the zoom and the cursor are put back on
// them.
void LapCompareView::set_channels(const ChannelChoice& choice) {
  const ChannelChoice checked = checked_channel_choice(choice, default_compare_choice());
  if (checked == choice_) return;
  choice_ = checked;
  // Read before build(), which deletes the axis it comes from.
  const QCPRange range = shown_.front().box->axis(QCPAxis::atBottom)->range();
  build();
  if (!has_comparison()) {
    replot();
    return;
  }
  fill();
  // While this is set, follow_range() ignores the signals these setRange calls send, so the boxes
  // do not hand the range round again.
  following_ = true;
  for (const ShownBox& s : shown_) s.box->axis(QCPAxis::atBottom)->setRange(range);
  following_ = false;
  fit_values();
  place_cursor_lines();
  show_values();
  replot();
}

void LapCompareView::zoom_to_fit() {
  if (!has_comparison()) return;
  // Only the first box is set; follow_range() passes the range on. The least length of 1 keeps the
  // axis from collapsing when the last distance is near zero.
  shown_.front()
      .box->axis(QCPAxis::atBottom)
      ->setRange(0, std::max(1.0, comparison_.distance_m.back()));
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
  // The hint is in no layout, so it has to be sized by hand to keep covering the view.
  hint_->setGeometry(rect());
  fit_words();
}

void LapCompareView::set_words(const QString& words) {
  // The unbroken sentence is kept apart from what words_ shows, so that each resize can decide
  // afresh whether it needs breaking.
  words_text_ = words;
  fit_words();
  replot(rpQueuedReplot);
}

void LapCompareView::fit_words() {
  // Too long for one line, the sentence goes on at its clause.
  const QFontMetrics metrics(words_->font());
  // The 16 is the element's left and right margin of 8 each: a sentence 400 pixels wide fits a
  // view of 416 but not one of 415.
  const bool fits = metrics.horizontalAdvance(words_text_) + 16 <= width();
  QString shown = words_text_;
  if (!fits) shown.replace(QStringLiteral("; "), QStringLiteral(";\n"));
  if (shown != words_->text()) words_->setText(shown);
}

// Turns a pixel into a distance and asks for the cursor at both laps' times there. The first box's
// axis serves for all, as they share margins and range. A point left or right of the data gives
// the lap's first or last time. Nothing moves here: the lines follow when set_cursor() is called.
void LapCompareView::request_cursor_at(double x) {
  if (!has_comparison()) return;
  const double d = shown_.front().box->axis(QCPAxis::atBottom)->pixelToCoord(x);
  emit cursor_requested(interpolate(comparison_.distance_m, comparison_.reference_time_s, d),
                        interpolate(comparison_.distance_m, comparison_.other_time_s, d));
}

void LapCompareView::on_press(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_cursor_ = true;
    request_cursor_at(event->position().x());
  } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
    panning_ = true;
    pan_from_x_ = event->position().x();
    // The range at the press is kept because on_move works out each step from it, not from the
    // step before, so rounding does not add up during a drag.
    pan_from_range_ = shown_.front().box->axis(QCPAxis::atBottom)->range();
  }
}

void LapCompareView::on_move(QMouseEvent* event) {
  if (dragging_cursor_) {
    request_cursor_at(event->position().x());
  } else if (panning_) {
    auto* distance = shown_.front().box->axis(QCPAxis::atBottom);
    // A range of 1000 m over 500 pixels gives 2 m a pixel; dragging 50 pixels to the right shifts
    // by 100 m, so 0 to 1000 becomes -100 to 900. The width is taken as at least 1 to avoid
    // dividing by zero.
    const double per_pixel = pan_from_range_.size() / std::max(1, distance->axisRect()->width());
    const double shift = (event->position().x() - pan_from_x_) * per_pixel;
    distance->setRange(pan_from_range_.lower - shift, pan_from_range_.upper - shift);
  }
}

void LapCompareView::on_release(QMouseEvent*) {
  dragging_cursor_ = false;
  panning_ = false;
}

// Hands one box's new range to the rest. Each setRange can signal back into this method, and
// following_ makes those inner calls return at once. One queued replot then serves the whole
// round.
void LapCompareView::follow_range(const QCPRange& range) {
  if (following_) return;
  following_ = true;
  for (const ShownBox& s : shown_) s.box->axis(QCPAxis::atBottom)->setRange(range);
  following_ = false;
  replot(rpQueuedReplot);
}

// The way back from request_cursor_at: a time of the given lap becomes a distance. Times before or
// after the lap give its first or last distance.
std::optional<double> LapCompareView::distance_at(Side side, double time_s) const {
  if (!has_comparison()) return std::nullopt;
  const auto& times =
      side == Side::Reference ? comparison_.reference_time_s : comparison_.other_time_s;
  return interpolate(times, comparison_.distance_m, time_s);
}

// Gives the time to read each lap at for the cursor's place. On false the two outputs are left as
// they were, so a caller must look at the result first.
bool LapCompareView::cursor_times(double& reference_s, double& other_s) const {
  if (!has_comparison() || !cursor_at_ || !cursor_distance_) return false;
  // The lap the cursor is in at its own time, so its values are its rows'; the other
  // where it was at the same place.
  const double d = *cursor_distance_;
  // The cursor's own lap keeps the exact time it was given; going by distance and back could land
  // on another row where the distance repeats.
  const bool in_reference = cursor_at_->first == Side::Reference;
  reference_s = in_reference ? cursor_at_->second
                             : interpolate(comparison_.distance_m, comparison_.reference_time_s, d);
  other_s = in_reference ? interpolate(comparison_.distance_m, comparison_.other_time_s, d)
                         : cursor_at_->second;
  return true;
}

void LapCompareView::set_cursor(std::optional<std::pair<Side, double>> at) {
  const auto d = at ? distance_at(at->first, at->second) : std::nullopt;
  // Without a comparison there is no distance, and the time is dropped too, so the two members are
  // set or empty together.
  if (!d) at.reset();
  // The distance alone would not do: different times can share one, as do all those past the lap's
  // end, yet the values shown may differ.
  if (d == cursor_distance_ && at == cursor_at_) return;
  cursor_at_ = at;
  cursor_distance_ = d;
  place_cursor_lines();
  show_values();
  // Only the cursor's own layer is drawn again, legends included; the graphs keep their
  // buffer.
  cursor_layer_->replot();
}

void LapCompareView::place_cursor_lines() {
  for (const ShownBox& s : shown_) {
    s.cursor->setVisible(cursor_distance_.has_value());
    if (!cursor_distance_) continue;
    // A straight item runs on beyond its two points, so the values 0 and 1 only make it upright;
    // it crosses the whole box whatever the value axis shows.
    s.cursor->point1->setCoords(*cursor_distance_, 0);
    s.cursor->point2->setCoords(*cursor_distance_, 1);
  }
}

// Writes the texts of every legend row, with values if the cursor is set and names alone if not.
// It runs after each layout as well, since a new width can change which form fits, and it only
// sets texts, leaving the drawing to its caller.
void LapCompareView::show_values() {
  double reference_s = 0.0;
  double other_s = 0.0;
  const bool at = cursor_times(reference_s, other_s);
  const QFont title_font = ui_font(LEGEND_POINT_SIZE, true);
  const QFont entry_font = ui_font(LEGEND_POINT_SIZE);
  for (const ShownBox& s : shown_) {
    if (s.plan == nullptr) {
      s.legend.front()->setText(at ? plot_value_text(other_s - reference_s, DELTA_DECIMALS)
                                   : QString());
      continue;
    }
    const bool alone = s.plan->lines.size() == 1;
    QStringList values;
    for (std::size_t i = 0; i < s.plan->lines.size(); ++i) {
      const int decimals = s.plan->lines[i].decimals;
      // After build() and until fill() a box has no line readers. Both laps' lists grow in step,
      // so checking one covers the other.
      values.append(at && i < s.reference_lines.size()
                        ? plot_value_text(s.reference_lines[i].value_at(reference_s), decimals) +
                              QStringLiteral(" / ") +
                              plot_value_text(s.other_lines[i].value_at(other_s), decimals)
                        : QString());
    }
    // As on the Flight tab, a narrow box first keeps only its title's unit, then names
    // its lines by their first letters, so that every value still shows.
    QString title = s.plan->title;
    QStringList texts;
    // Composes the entries with full or short names and returns the row's width. It reads title as
    // it stands at the call, so shortening the title first makes the next try narrower.
    auto with = [&](bool short_names) {
      texts.clear();
      int width = legend_text_width(title_font, title);
      for (std::size_t i = 0; i < s.plan->lines.size(); ++i) {
        const QString& name = s.plan->lines[i].name;
        const QString shown = alone ? QString() : short_names ? short_line_name(name) : name;
        // The space goes in only between a name and a value: a lone line shows its bare value, and
        // without a cursor a name stands by itself.
        texts.append(shown.isEmpty() || values[qsizetype(i)].isEmpty()
                         ? shown + values[qsizetype(i)]
                         : shown + QLatin1Char(' ') + values[qsizetype(i)]);
        width += LEGEND_GAP_PX + legend_text_width(entry_font, texts.back());
      }
      return width;
    };
    const int room = s.box->width();
    // With 150 pixels of room and a full row of 210, the title is cut to its unit; if that still
    // takes 170, the short names follow. The last form is used even if it is too wide. A width of
    // zero, before any layout, keeps the full texts.
    if (with(false) > room && room > 0) {
      title = title_unit(s.plan->title);
      if (with(false) > room) with(true);
    }
    s.title->setText(title);
    for (qsizetype i = 0; i < s.legend.size(); ++i) s.legend[i]->setText(texts[i]);
  }
}

// Puts both laps' values on the reference lap's distance. For each distance k, either lap is read
// at its own time there, so points above each other belong to the same place on the course. The
// distance and the two time columns must be equally long.
void LapCompareView::fill() {
  const QVector<double> d = values(comparison_.distance_m);
  std::optional<int> reference_cells, other_cells;
  for (ShownBox& s : shown_) {
    if (s.plan == nullptr) {
      // The true tells QCustomPlot that the keys are already in ascending order, which spares it a
      // sort; the distances have to keep to that.
      s.graphs.front()->setData(d, values(comparison_.delta_s), true);
      continue;
    }
    if (divides_cells(*s.plan) && !reference_cells) {
      // Worked out at the first box that needs it; a count once found is kept for the boxes below.
      reference_cells = lap_cells(*reference_.csv, reference_.lap, choice_.cells);
      other_cells = lap_cells(*other_.csv, other_.lap, choice_.cells);
    }
    // The boxes may still hold the readers of an earlier comparison, as show_comparison() fills
    // without building.
    s.reference_lines.clear();
    s.other_lines.clear();
    for (std::size_t i = 0; i < s.plan->lines.size(); ++i) {
      const PlotLine& line = s.plan->lines[i];
      s.reference_lines.emplace_back(*reference_.csv, reference_.lap, line,
                                     reference_cells.value_or(MIN_CELLS));
      s.other_lines.emplace_back(*other_.csv, other_.lap, line, other_cells.value_or(MIN_CELLS));
      QVector<double> reference(d.size());
      QVector<double> other(d.size());
      for (qsizetype k = 0; k < d.size(); ++k) {
        reference[k] = s.reference_lines.back().value_at(comparison_.reference_time_s[k]);
        other[k] = s.other_lines.back().value_at(comparison_.other_time_s[k]);
      }
      // The pairs laid out by add_box: the second line, i = 1, fills graphs 2 and 3.
      s.graphs[2 * qsizetype(i)]->setData(d, reference, true);
      s.graphs[2 * qsizetype(i) + 1]->setData(d, other, true);
    }
  }
  // The laps by name above the boxes, by the first box's lines.
  QCPGraph* first_reference = shown_.front().graphs.front();
  legend->clearItems();
  // If no channel box is shown, the first box is the time difference, with a single graph that
  // belongs to neither lap, and the legend stays empty.
  if (shown_.front().plan != nullptr) {
    first_reference->setName(reference_name_);
    shown_.front().graphs[1]->setName(other_name_);
    first_reference->addToLegend(legend);
    shown_.front().graphs[1]->addToLegend(legend);
  }
  mark_splits();
}

// Replaces the split lines and names with those of comparison_. With an empty comparison it only
// removes them, which is how clear_comparison() uses it.
void LapCompareView::mark_splits() {
  for (QCPAbstractItem* item : split_items_) removeItem(item);
  split_items_.clear();
  split_marks_.clear();
  for (std::size_t k = 0; k < comparison_.reference_split_m.size(); ++k) {
    const auto at = comparison_.reference_split_m[k];
    if (!at) continue;
    // Named as the map names the gate.
    split_marks_.push_back({QStringLiteral("S%1").arg(k + 1), *at});
    for (const ShownBox& s : shown_) {
      auto* distance = s.box->axis(QCPAxis::atBottom);
      auto* value = s.box->axis(QCPAxis::atLeft);
      auto* line = new QCPItemLine(this);
      line->setClipAxisRect(s.box);
      line->setPen(QPen(QColor(COLOR_TEXT_MUTED), 1, Qt::DotLine));
      for (QCPItemPosition* end : {line->start, line->end}) {
        end->setAxes(distance, value);
        end->setAxisRect(s.box);
        // Across, the ends are tied to the distance and move with zoom and pan; up and down, they
        // are a share of the box, 0 its top and 1 its bottom, so the line fills the height
        // whatever the values are.
        end->setTypeX(QCPItemPosition::ptPlotCoords);
        end->setTypeY(QCPItemPosition::ptAxisRectRatio);
      }
      line->start->setCoords(*at, 0);
      line->end->setCoords(*at, 1);
      split_items_.append(line);
    }
    // The name once, at the top of the first box, beside its line.
    const ShownBox& top = shown_.front();
    auto* name = new QCPItemText(this);
    name->setClipAxisRect(top.box);
    name->position->setAxes(top.box->axis(QCPAxis::atBottom), top.box->axis(QCPAxis::atLeft));
    name->position->setAxisRect(top.box);
    name->position->setTypeX(QCPItemPosition::ptPlotCoords);
    name->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    name->position->setCoords(*at, 0);
    name->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    name->setPadding(QMargins(3, 1, 0, 0));
    name->setFont(ui_font(LEGEND_POINT_SIZE));
    name->setColor(QColor(COLOR_TEXT_MUTED));
    name->setText(split_marks_.back().name);
    split_items_.append(name);
  }
}

// Fits each value axis to both laps over their whole length, not to the part zoomed into, so it is
// needed after new data but not after a zoom.
void LapCompareView::fit_values() {
  for (const ShownBox& s : shown_) {
    auto* value = s.box->axis(QCPAxis::atLeft);
    if (s.plan != nullptr && s.plan->fixed_range) {
      value->setRange(s.plan->fixed_range->low, s.plan->fixed_range->high);
      continue;
    }
    value->rescale();
    // Widens the range by a tenth about its middle: 0 to 100 becomes -5 to 105, so the lines keep
    // off the box's edges.
    value->scaleRange(1.1, value->range().center());
  }
}

void LapCompareView::show_comparison(const LapComparison& c, const LapRows& reference,
                                     const LapRows& other, const QString& elsewhere_file,
                                     bool reference_elsewhere) {
  // The laps are kept, not just drawn, because set_channels() fills the new boxes from them later.
  comparison_ = c;
  reference_ = reference;
  other_ = other;
  // The old cursor was a time in laps no longer shown, so it goes before show_values() could read
  // the new ones with it.
  cursor_at_.reset();
  cursor_distance_.reset();
  place_cursor_lines();
  hint_->hide();
  QString ref = QString::fromStdString(lap_id_text(c.reference));
  QString oth = QString::fromStdString(lap_id_text(c.other));
  // The file's name is added to the one lap that comes from it, so the legend and the title both
  // say where that lap was flown.
  if (!elsewhere_file.isEmpty()) (reference_elsewhere ? ref : oth) += " of " + elsewhere_file;
  reference_name_ = QStringLiteral("Lap %1 (reference)").arg(ref);
  other_name_ = QStringLiteral("Lap %1").arg(oth);
  title_ = QStringLiteral("Lap %1 (reference) against lap %2").arg(ref, oth);
  fill();
  show_values();
  show_legend(true);
  setAccessibleDescription(title_);
  following_ = true;
  const double length = c.distance_m.empty() ? 1.0 : std::max(1.0, c.distance_m.back());
  // A new comparison starts with the whole lap in view, whatever zoom the one before had.
  for (const ShownBox& s : shown_) s.box->axis(QCPAxis::atBottom)->setRange(0, length);
  following_ = false;
  fit_values();
  replot();
}

// Empties the graphs but keeps the boxes, so a later comparison can be filled straight in. An
// empty hint leaves the bare boxes in view instead of covering them.
void LapCompareView::clear_comparison(const QString& hint) {
  comparison_ = {};
  reference_ = {};
  other_ = {};
  cursor_at_.reset();
  cursor_distance_.reset();
  place_cursor_lines();
  for (ShownBox& s : shown_) {
    for (QCPGraph* graph : s.graphs) graph->data()->clear();
    s.reference_lines.clear();
    s.other_lines.clear();
  }
  // Runs after comparison_ was emptied, so it takes the old split marks away and adds none.
  mark_splits();
  show_values();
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
  legend_shown_ = shown;
  legend->setVisible(shown);
  // A hidden legend would still hold its row's height: out of the row, the row has none.
  const bool in_row = legend_row_->hasElement(0, 0);
  if (shown && !in_row) legend_row_->addElement(0, 0, legend);
  // take() releases the legend without deleting it, so the pointer can go back into the row at the
  // next show.
  if (!shown && in_row) legend_row_->take(legend);
}

// isHidden() tells whether the label itself was hidden, so the hint is reported even while the
// whole view is off screen.
QString LapCompareView::hint() const { return hint_->isHidden() ? QString() : hint_->text(); }

}  // namespace skyvane::review
