// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/cursor/cursor_values.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <array>

#include "recording/dashboard_texts.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

constexpr int CAPTION = 0;
constexpr int VALUE = 1;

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
  setFrameShape(QFrame::NoFrame);
  QPalette colors = palette();
  colors.setColor(QPalette::Base, QColor(COLOR_CARD));
  colors.setColor(QPalette::Window, QColor(COLOR_CARD));
  colors.setColor(QPalette::Text, QColor(COLOR_GREEN));
  setPalette(colors);

  // A size smaller than the live dashboard's: a glance beside the plots, not a display.
  const QFont heading_font = ui_font(8, true);
  const QFont caption_font = ui_font(8);
  const QFont value_font = mono_font(8, true);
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
    const QString value = widest_values[k++];
    captions = std::max(captions, caption_metrics.horizontalAdvance(QString::fromUtf8(caption)));
    int& column = is_wide ? vectors : values;
    column = std::max(column, value_metrics.horizontalAdvance(value));
  };
  for (const auto& section : DASHBOARD_SECTIONS) {
    for (const auto& line : section.lines) measure(line.caption, goes_below(line));
  }
  for (const char* stick : DASHBOARD_STICKS) measure(stick, false);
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
  setMinimumWidth(width + 2 * frameWidth());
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

void CursorValues::reset() {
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
