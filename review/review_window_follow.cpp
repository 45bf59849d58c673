// SPDX-License-Identifier: GPL-3.0-or-later
// The review window taking the rows of a recording that is still being written.

#include <QAction>
#include <QStatusBar>
#include <algorithm>

#include "analysis/row_update.h"
#include "review/cursor/cursor_panel.h"
#include "review/follow/file_follower.h"
#include "review/map/compare_layer.h"
#include "review/map/track_map.h"
#include "review/plots/flight_plots.h"
#include "review/review_window.h"
#include "review/tables/flight_table.h"
#include "review/video/recording_video.h"

namespace skyvane::review {

bool ReviewWindow::following() const { return follow_action_->isChecked(); }

void ReviewWindow::show_grown(std::shared_ptr<const Recording> grown) {
  if (!recording_ || !grown || grown->path != recording_->path) return;
  const bool at_end = !cursor_.empty() && cursor_.offset() + 1 == cursor_.rows();
  const std::size_t offset = cursor_.offset();
  // A view of the whole flight grows with it; one the pilot zoomed or panned stays.
  const QCPRange range = plots_->time_range();
  const bool whole = cursor_.empty() || (range.lower <= cursor_.times().front() &&
                                         range.upper >= cursor_.times().back());
  const auto map_view = map_->view();
  // The views read the rows where they lie: the recording before stays until each view
  // has the new one.
  const std::shared_ptr<const Recording> previous = std::move(recording_);
  recording_ = std::move(grown);
  table_->show_flights(recording_->summaries, true);
  comparer_->grow_recording(recording_);
  video_->grow_recording(&recording_->csv);
  const int flight = std::min(flight_, int(recording_->flights.size()) - 1);
  flight_ = -1;
  if (recording_->flights.empty()) {
    cursor_.set_flight({});
    cursor_panel_->clear();
    map_->show_flight(recording_->csv, FlightRows{});
    plots_->show_flight(recording_->csv, FlightRows{}, {});
  } else if (flight < 0) {
    choose_flight(0);
  } else {
    flight_ = flight;
    table_->choose_flight(flight);
    const FlightRows& rows = recording_->flights[std::size_t(flight)];
    cursor_.set_flight(flight_times(recording_->csv, rows));
    plots_->show_flight(recording_->csv, rows, cursor_.times());
    map_->show_flight(recording_->csv, rows);
    show_video_span();
    if (!whole) plots_->set_time_range(range);
    if (map_view) map_->set_view(map_view);
    // A cursor on the end rides it, turning a zoomed view's page as playback does.
    if (at_end) {
      place_cursor(cursor_.rows() - 1, Follow::Page);
    } else {
      place_cursor(std::min(offset, cursor_.rows() - 1), Follow::None);
    }
  }
  update_laps();
  statusBar()->showMessage(QStringLiteral("%1 rows, %2 flights, following the file")
                               .arg(recording_->csv.rows())
                               .arg(recording_->flights.size()));
}

void ReviewWindow::reload_whole() {
  if (!recording_) return;
  auto loaded = load_recording(recording_->path);
  if (const auto* error = std::get_if<CsvError>(&loaded)) {
    statusBar()->showMessage(QString::fromStdString(error->message));
    return;
  }
  show_grown(std::get<std::shared_ptr<const Recording>>(std::move(loaded)));
  follower_->follow(recording_);
}

}  // namespace skyvane::review
