// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review window's panels, found by their object names as a test sees the window from
// outside; each is a test failure when the window has no such panel.

#include <QSplitter>
#include <QTabWidget>

#include "review/cursor/attitude_label.h"
#include "review/cursor/cursor_values.h"
#include "review/cursor/playback.h"
#include "review/laps/findings_list.h"
#include "review/laps/lap_panel.h"
#include "review/map/gate_layer.h"
#include "review/map/track_map.h"
#include "review/plots/flight_plots.h"
#include "review/plots/lap_compare_view.h"
#include "review/plots/plot_stack.h"
#include "review/tables/flight_table.h"
#include "tests/support/named_widget.h"

namespace skyvane::test {

struct ReviewPanels {
  explicit ReviewPanels(const QWidget& window)
      : cursor_values(named<review::CursorValues>(window, "cursor_values")),
        attitude(named<review::AttitudeLabel>(window, "attitude_label")),
        table(named<review::FlightTable>(window, "flight_table")),
        plots(named<review::FlightPlots>(window, "flight_plots")),
        plot_stack(named<review::PlotStack>(window, "plot_stack")),
        map(named<review::TrackMap>(window, "track_map")),
        playback(named<review::Playback>(window, "playback")),
        lap_panel(named<review::LapPanel>(window, "lap_panel")),
        gate_layer(named<review::GateLayer>(window, "gate_layer")),
        compare_view(named<review::LapCompareView>(window, "lap_compare_view")),
        compare_tab(named<QSplitter>(window, "compare_tab")),
        findings(named<review::FindingsList>(window, "findings_list")),
        views(named<QTabWidget>(window, "review_views")) {}

  review::CursorValues* cursor_values;
  review::AttitudeLabel* attitude;
  review::FlightTable* table;
  review::FlightPlots* plots;
  review::PlotStack* plot_stack;  // the Flight tab: the plots in their scrolling pane
  review::TrackMap* map;
  review::Playback* playback;
  review::LapPanel* lap_panel;
  review::GateLayer* gate_layer;
  review::LapCompareView* compare_view;
  QSplitter* compare_tab;  // the Compare tab: the compared plots with the findings beside
  review::FindingsList* findings;
  QTabWidget* views;
};

inline ReviewPanels panels(const QWidget& window) { return ReviewPanels(window); }

}  // namespace skyvane::test
