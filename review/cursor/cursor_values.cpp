// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/cursor/cursor_values.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <array>

#include "recording/dashboard_texts.h"
#include "review/cursor/band_texts.h"
#include "review/plots/channel_catalog.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

constexpr int CAPTION = 0;
constexpr int VALUE = 1;

const QString BAND_HEADING = QStringLiteral("BETWEEN CURSORS");
const QString BAND_TIME = QStringLiteral("Time:");
const QString BAND_DISTANCE = QStringLiteral("Distance flown:");
const QString BAND_ORDER = QStringLiteral("Each line: min / max / mean");

// A value too wide to share a line with its caption (a vector, a pair of motors) goes
// on the line below.
bool goes_below(const DashboardLine& line) {
  return line.text == &DashboardTexts::start_pos || line.text == &DashboardTexts::quat ||
         line.text == &DashboardTexts::motor12 || line.text == &DashboardTexts::motor34;
}

QString latin1(const LiveText& text) {
  const auto view = text.view();
  return QString::fromLatin1(view.data(), qsizetype(view.size()));
}

// Every value text in lines() order.
std::vector<QString> value_texts(const DashboardTexts& texts) {
  std::vector<QString> out;
  for (const auto& section : DASHBOARD_SECTIONS) {
    for (const auto& line : section.lines) out.push_back(latin1(texts.*line.text));
  }
  for (const auto& stick : texts.stick_text) out.push_back(latin1(stick));
  return out;
}

}  // namespace

CursorValues::CursorValues(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("cursor_values"));
  setAccessibleName(QStringLiteral("Telemetry at cursor"));
  setAccessibleDescription(QStringLiteral("The values of the row under the cursor"));
  setColumnCount(2);
  header()->hide();
  setIndentation(10);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);  // the arrows belong to the plots' cursor
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The band's lines make the list taller than its pane: it scrolls with the wheel, and
  // its sections fold, but a scroll bar coming would take its width from the values.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  QPalette colors = palette();
  colors.setColor(QPalette::Base, QColor(COLOR_CARD));
  colors.setColor(QPalette::Window, QColor(COLOR_CARD));
  colors.setColor(QPalette::Text, QColor(COLOR_GREEN));
  setPalette(colors);

  // A size smaller than the live dashboard's: a glance beside the plots, not a display.
  heading_font_ = ui_font(8, true);
  const QFont& heading_font = heading_font_;
  caption_font_ = ui_font(8);
  value_font_ = mono_font(8, true);
  const QFont& caption_font = caption_font_;
  const QFont& value_font = value_font_;
  auto add_heading = [&](const char* text) {
    auto* item = new QTreeWidgetItem(this, {QString::fromUtf8(text)});
    item->setFirstColumnSpanned(true);
    item->setFont(CAPTION, heading_font);
    item->setForeground(CAPTION, QColor(COLOR_ACCENT));
    item->setExpanded(true);
    return item;
  };
  auto add_line = [&](QTreeWidgetItem* section, const char* caption, const char* idle, bool wide) {
    auto* item = new QTreeWidgetItem(section, {QString::fromUtf8(caption)});
    item->setFont(CAPTION, caption_font);
    item->setForeground(CAPTION, QColor(COLOR_TEXT_MUTED));
    auto* value = item;
    if (wide) {
      value = new QTreeWidgetItem(section);
      value->setFirstColumnSpanned(true);
    }
    const int column = wide ? CAPTION : VALUE;
    value->setText(column, QString::fromUtf8(idle));
    value->setFont(column, value_font);
    value->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    value->setData(column, Qt::AccessibleDescriptionRole, QString::fromUtf8(caption));
    values_.push_back(value);
  };
  // The live dashboard's captions and idle texts, in its order.
  for (const auto& section : DASHBOARD_SECTIONS) {
    auto* heading = add_heading(section.heading);
    for (const auto& line : section.lines) {
      add_line(heading, line.caption, line.idle_text, goes_below(line));
    }
  }
  auto* sticks = add_heading(DASHBOARD_STICK_HEADING);
  for (const char* stick : DASHBOARD_STICKS) {
    add_line(sticks, stick, DASHBOARD_STICK_IDLE_TEXT, false);
  }
  expandAll();

  // As narrow as the texts allow: the widest caption beside the widest short value, or
  // a vector alone, each as wide as a row far from the start makes it.
  TelemetryUpdate wide;
  wide.telemetry.time = 9999.999;
  wide.telemetry.attitude = {-0.707, -0.707, -0.707, -0.707};
  wide.telemetry.motor_rpm = {30000, 30000, 30000, 30000};
  wide.telemetry.position = {-1000, -1000, -1000};
  wide.telemetry.gyro = {-1000, -1000, -1000};
  wide.start_pos = {-1000, -1000, -1000};
  wide.speed_kmh = 999.99;
  DashboardTexts texts;
  make_dashboard_texts(wide, texts);
  const auto widest_values = value_texts(texts);
  const QFontMetrics caption_metrics(caption_font);
  const QFontMetrics value_metrics(value_font);
  // The style's margin on either side of a cell's text, and two pixels to spare.
  const int padding =
      2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
  int captions = 0, values = 0, vectors = 0;
  std::size_t k = 0;
  auto measure = [&](const char* caption, bool is_wide) {
    const QString& value = widest_values[k++];
    captions = std::max(captions, caption_metrics.horizontalAdvance(QString::fromUtf8(caption)));
    int& column = is_wide ? vectors : values;
    column = std::max(column, value_metrics.horizontalAdvance(value));
  };
  for (const auto& section : DASHBOARD_SECTIONS) {
    for (const auto& line : section.lines) measure(line.caption, goes_below(line));
  }
  for (const char* stick : DASHBOARD_STICKS) measure(stick, false);
  // The band's lines: its time and distance beside their captions, far from the start,
  // and below, every line the plots can show at its widest figures: a thousand below
  // zero, a quaternion's part at most one.
  captions = std::max({captions, caption_metrics.horizontalAdvance(BAND_TIME),
                       caption_metrics.horizontalAdvance(BAND_DISTANCE)});
  values = std::max({values, value_metrics.horizontalAdvance(band_seconds_text(-9999.999)),
                     value_metrics.horizontalAdvance(band_distance_text(99999.99))});
  vectors = std::max(vectors, caption_metrics.horizontalAdvance(BAND_ORDER));
  for (const PlotBox& box : plot_box_catalog()) {
    for (const PlotLine& line : box.lines) {
      const double far = line.decimals > 2 ? -1.0 : -1000.0;
      vectors = std::max({vectors, caption_metrics.horizontalAdvance(band_caption(box, line)),
                          value_metrics.horizontalAdvance(
                              band_figures_text(ValueFigures{far, far, far}, line.decimals))});
    }
  }
  // A line sits two steps in: the sections' fold arrows take the first.
  const int indent = 2 * indentation();
  const int caption_column = indent + captions + padding;
  const int value_column = values + padding;
  const int width = std::max(caption_column + value_column, indent + vectors + padding);
  // The values' column takes what the captions leave.
  header()->setStretchLastSection(false);
  header()->setMinimumSectionSize(1);
  header()->setSectionResizeMode(CAPTION, QHeaderView::Fixed);
  header()->setSectionResizeMode(VALUE, QHeaderView::Stretch);
  setColumnWidth(CAPTION, width - value_column);
  // The band's lines can make the list taller than its pane: room for the scroll bar is
  // kept, so the values' column never narrows when it comes.
  setMinimumWidth(width + 2 * frameWidth());
}

CursorValues::Shown CursorValues::add_band_line(const QString& caption, bool wide) {
  Shown shown;
  shown.caption = new QTreeWidgetItem(band_, {caption});
  shown.caption->setFont(CAPTION, caption_font_);
  shown.caption->setForeground(CAPTION, QColor(COLOR_TEXT_MUTED));
  if (wide) {
    // A line's name alone: its figures go on the line below, as a vector's do.
    shown.caption->setFirstColumnSpanned(true);
    shown.value = shown.caption;
    return shown;
  }
  shown.value = shown.caption;
  shown.value->setFont(VALUE, value_font_);
  shown.value->setTextAlignment(VALUE, Qt::AlignRight | Qt::AlignVCenter);
  shown.value->setData(VALUE, Qt::AccessibleDescriptionRole, caption);
  return shown;
}

void CursorValues::show_band(const BandFigures& band, const std::vector<BandLine>& lines) {
  if (band_ == nullptr) {
    // Atop the others, where it shows without scrolling. Made while shown only: a hidden
    // section would still be rows of the list.
    band_ = new QTreeWidgetItem(QStringList{BAND_HEADING});
    insertTopLevelItem(0, band_);
    band_->setFirstColumnSpanned(true);
    band_->setFont(CAPTION, heading_font_);
    band_->setForeground(CAPTION, QColor(COLOR_ACCENT));
    band_time_ = add_band_line(BAND_TIME, false);
    band_distance_ = add_band_line(BAND_DISTANCE, false);
    add_band_line(BAND_ORDER, true);
    band_->setExpanded(true);
    scrollToTop();
  }
  band_time_.value->setText(VALUE, band_seconds_text(band.seconds));
  band_distance_.value->setText(VALUE, band_distance_text(band.distance_m));
  // The lines' names change only with the channels chosen: the items stay otherwise.
  bool same = band_figures_.size() == lines.size();
  for (std::size_t k = 0; same && k < lines.size(); ++k) {
    same = band_figures_[k].caption->text(CAPTION) == lines[k].caption;
  }
  if (!same) {
    for (const Shown& shown : band_figures_) {
      delete shown.value;
      delete shown.caption;
    }
    band_figures_.clear();
    for (const BandLine& line : lines) {
      Shown shown = add_band_line(line.caption, true);
      shown.value = new QTreeWidgetItem(band_);
      shown.value->setFirstColumnSpanned(true);
      shown.value->setFont(CAPTION, value_font_);
      shown.value->setTextAlignment(CAPTION, Qt::AlignRight | Qt::AlignVCenter);
      shown.value->setData(CAPTION, Qt::AccessibleDescriptionRole, line.caption);
      band_figures_.push_back(shown);
    }
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const QString text = band_figures_text(lines[k].figures, lines[k].decimals);
    if (band_figures_[k].value->text(CAPTION) != text)
      band_figures_[k].value->setText(CAPTION, text);
  }
}

void CursorValues::clear_band() {
  delete band_;  // with its lines
  band_ = nullptr;
  band_figures_.clear();
}

std::vector<std::pair<QString, QString>> CursorValues::band_lines() const {
  std::vector<std::pair<QString, QString>> out;
  if (band_ == nullptr) return out;
  for (const Shown& shown : {band_time_, band_distance_}) {
    out.emplace_back(shown.caption->text(CAPTION), shown.value->text(VALUE));
  }
  for (const Shown& shown : band_figures_) {
    out.emplace_back(shown.caption->text(CAPTION), shown.value->text(CAPTION));
  }
  return out;
}

void CursorValues::show_update(const TelemetryUpdate& update) {
  DashboardTexts texts;
  make_dashboard_texts(update, texts);
  const auto shown = value_texts(texts);
  for (std::size_t k = 0; k < values_.size(); ++k) {
    QTreeWidgetItem* item = values_[k];
    const int column = item->isFirstColumnSpanned() ? CAPTION : VALUE;
    if (item->text(column) != shown[k]) item->setText(column, shown[k]);
  }
}

void CursorValues::show_no_row() {
  std::size_t k = 0;
  auto set = [&](const char* idle) {
    QTreeWidgetItem* item = values_[k++];
    item->setText(item->isFirstColumnSpanned() ? CAPTION : VALUE, QString::fromUtf8(idle));
  };
  for (const auto& section : DASHBOARD_SECTIONS) {
    for (const auto& line : section.lines) set(line.idle_text);
  }
  for (std::size_t s = 0; s < DASHBOARD_STICKS.size(); ++s) set(DASHBOARD_STICK_IDLE_TEXT);
}

std::vector<std::pair<QString, QString>> CursorValues::lines() const {
  std::vector<std::pair<QString, QString>> out;
  for (QTreeWidgetItem* item : values_) {
    const bool wide = item->isFirstColumnSpanned();
    out.emplace_back(item->data(wide ? CAPTION : VALUE, Qt::AccessibleDescriptionRole).toString(),
                     item->text(wide ? CAPTION : VALUE));
  }
  return out;
}

QString CursorValues::value_of(const QString& caption) const {
  for (const auto& [c, v] : lines()) {
    if (c == caption) return v;
  }
  return {};
}

}  // namespace skyvane::review
