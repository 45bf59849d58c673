// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/map/gate_tools.h"

#include <QAction>

#include "review/map/gate_layer.h"
#include "review/map/track_map.h"
#include "ui/palette.h"

namespace skyvane::review {

// Builds the tool bar and ties its two checkable buttons to the layer's tool in both directions. A
// click sets the tool; tool_changed then sets both checks, so they also follow changes made
// elsewhere, such as the return to Choose once a gate is placed or Escape is pressed.
GateTools::GateTools(GateLayer* gates, TrackMap* map, QWidget* parent)
    : QToolBar(QStringLiteral("Gates"), parent) {
  setObjectName(QStringLiteral("gate_tools"));
  setMovable(false);
  set_palette_colors(this, COLOR_TEXT_PRIMARY, COLOR_CARD);
  auto* start = place_start_ = addAction(QStringLiteral("Place start/finish"));
  auto* split = add_split_ = addAction(QStringLiteral("Add split"));
  auto* remove = addAction(QStringLiteral("Delete gate"));
  start->setCheckable(true);
  split->setCheckable(true);
  start->setToolTip(QStringLiteral("Drag across the track on the map to place the start/finish"));
  split->setToolTip(QStringLiteral("Drag across the track on the map to add a split gate"));
  remove->setToolTip(QStringLiteral("Remove the gate chosen on the map (Delete)"));
  // `triggered` and not `toggled`: setChecked below does not emit it, so following the layer never
  // sets the tool again.
  connect(start, &QAction::triggered, this, [gates, map](bool on) {
    gates->set_tool(on ? GateLayer::Tool::StartFinish : GateLayer::Tool::Choose);
    // Escape and Delete are caught from the map's key events, so the map needs the focus after a
    // click here.
    map->setFocus();
  });
  connect(split, &QAction::triggered, this, [gates, map](bool on) {
    gates->set_tool(on ? GateLayer::Tool::Split : GateLayer::Tool::Choose);
    map->setFocus();
  });
  connect(remove, &QAction::triggered, gates, &GateLayer::remove_chosen);
  connect(gates, &GateLayer::tool_changed, this, [start, split](GateLayer::Tool tool) {
    start->setChecked(tool == GateLayer::Tool::StartFinish);
    split->setChecked(tool == GateLayer::Tool::Split);
  });
}

}  // namespace skyvane::review
