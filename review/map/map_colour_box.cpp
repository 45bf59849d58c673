// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/map/map_colour_box.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

#include "recording/csv_format.h"
#include "review/map/track_map.h"
#include "review/review_settings.h"
#include "ui/palette.h"

namespace skyvane::review {
MapColourBox::MapColourBox(TrackMap* map) : QComboBox(map), map_(map) {
  setObjectName(QStringLiteral("map_colour"));
  setAccessibleName(QStringLiteral("Map colours"));
  setToolTip(QStringLiteral("What the track's colours show"));
  setFont(ui_font(8));
  // Narrow in the scale's band, as wide as the name shown; its open list is as wide as
  // the longest name.
  setMaxVisibleItems(16);
  // Its list is a window of its own, which would take a menu's colours outside the map.
  share_palette_with_windows(this);
  addItem(QStringLiteral("Speed"), map_colour_key(MapColour{}));
  addItem(QStringLiteral("Time gained/lost"), map_colour_key({MapColour::Kind::TimeGain}));
  insertSeparator(count());
  // Every column but the wall clock, which only counts up.
  for (std::size_t c = csv_column::SIM_TIME; c < LOG_COLUMN_COUNT; ++c) {
    const MapColour channel{MapColour::Kind::Channel, c};
    addItem(channel_name(c), map_colour_key(channel));
  }
  view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * fontMetrics().averageCharWidth());
  connect(this, &QComboBox::activated, this, &MapColourBox::choose);
  connect(map_, &TrackMap::colour_changed, this, &MapColourBox::show_colour);
  if (const auto saved = map_colour_from_key(read_setting(setting::MAP_COLOUR))) {
    map_->set_colour_by(*saved);
  }
  show_colour(map_->colour_by());
  map_->set_corner_widget(this);
}

QSize MapColourBox::sizeHint() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QSize text(fontMetrics().horizontalAdvance(currentText()) + 4,
                   QComboBox::sizeHint().height());
  const QSize box = style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
  return {box.width(), QComboBox::sizeHint().height()};
}

QSize MapColourBox::minimumSizeHint() const { return sizeHint(); }

int MapColourBox::item_of(const MapColour& colour) const {
  return findData(map_colour_key(colour));
}

bool MapColourBox::time_gain_offered() const {
  const auto* model = qobject_cast<const QStandardItemModel*>(this->model());
  return model != nullptr && model->item(TIME_GAIN_ITEM)->isEnabled();
}

void MapColourBox::wheelEvent(QWheelEvent* event) {
  const QPointF at = mapTo(map_, event->position().toPoint());
  QWheelEvent on_map(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                     event->buttons(), event->modifiers(), event->phase(), event->inverted());
  QCoreApplication::sendEvent(map_, &on_map);
  event->accept();
}

void MapColourBox::choose(int item) {
  const auto colour = map_colour_from_key(itemData(item).toString());
  if (!colour) return;
  write_setting(setting::MAP_COLOUR, map_colour_key(*colour));
  map_->set_colour_by(*colour);
}

void MapColourBox::show_colour(const MapColour&) {
  // Time gained or lost needs two laps compared: greyed out until then.
  if (auto* model = qobject_cast<QStandardItemModel*>(this->model())) {
    model->item(TIME_GAIN_ITEM)->setEnabled(map_->has_gain_laps());
  }
  setCurrentIndex(item_of(map_->colour_by()));
  updateGeometry();
  map_->corner_resized();
}

}  // namespace skyvane::review
