// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// skyvane-review's window: the flights of a recording, their plots, track and values.

#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/gate.h"
#include "analysis/lap_compare.h"
#include "analysis/laps.h"
#include "review/cursor/flight_cursor.h"
#include "review/laps/lap_comparer.h"
#include "review/recording.h"

class QAction;
class QMenu;
class QSplitter;
class QTabWidget;

namespace skyvane::review {

class BandLayer;
class CompareLayer;
class CursorPanel;
class FileFollower;
class FlightPlots;
class FlightTable;
class GateLayer;
class GateTools;
class CompareTab;
class FindingsList;
class LapCompareView;
class LapPanel;
class LibraryView;
class RecentMenu;
class TrackMap;
class RecordingVideo;
class VideoOffer;
class VideoPane;
struct LapToOpen;
struct OverlayExportSource;

inline const QString REVIEW_TITLE = QStringLiteral("skyvane-review");

// Where the window opens the first time: maximised on a screen of 1366x768 or smaller,
// else centred in the room the screen has, at most 1500x900.
struct FirstPlacement {
  bool maximised = false;
  QRect geometry;
};
FirstPlacement first_placement(const QRect& available, const QSize& screen);

// The flight table and the track map on the left, the plots in the middle over the lap
// table, the values at the cursor with the playback controls in a narrow column on the
// right. One cursor, a row of the chosen flight, is shared by all of them. The panes'
// widths are remembered with the window's geometry. The window composes its panels and
// wires their signals; each panel keeps its own widgets. GUI thread only.
class ReviewWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int MIN_PLOTS_WIDTH = 320;
  static constexpr int MIN_PLOTS_HEIGHT = 240;
  // The findings beside the compared laps' plots, at first.
  static constexpr int FINDINGS_WIDTH = 240;

  ReviewWindow();
  ~ReviewWindow() override;

  // Shows the file's first flight. A file that cannot be read, or is not a recording,
  // is said in a message box and the window keeps what it showed; so does a course with
  // unsaved changes the pilot chose to keep (asked once the file is read).
  bool open_file(const QString& path);
  // Flights are counted from 0 in file order.
  void choose_flight(int index);
  int chosen_flight() const { return flight_; }
  // The cursor as an offset into the chosen flight, and as the file's row. A cursor set
  // outside the plots' time range brings the range to it, at the same zoom.
  void set_cursor(std::size_t offset);
  // The cursor at the row of flight `index` (from 0) nearest SimTime `time`; false when
  // the recording has no such flight.
  bool set_cursor_at_time(int index, double time);
  std::size_t cursor_offset() const { return cursor_.offset(); }
  std::size_t cursor_row() const;
  // The second cursor, as an offset into the chosen flight: none until set, and none
  // again on another flight.
  std::optional<std::size_t> second_cursor_offset() const { return cursor_.second(); }
  // Writes the report to `path` (.pdf: every flight, and the laps compared while the
  // Compare tab is shown; .png: the chosen flight); a failure is said in a message box.
  bool export_report(const QString& path);
  // Writes lap `id` as a recording of its own to `path`, with the course it was timed on
  // beside it; a failure is said in a message box.
  bool export_lap(const LapId& id, const QString& path);
  // Writes the window's panes as shown to `path`, a PNG; a failure is said in a message box.
  bool export_view(const QString& path);
  const Recording* recording() const { return recording_.get(); }

  // The course, as if drawn on the map: the laps follow at once.
  void set_gates(const std::optional<GateSet>& gates);
  // Writes the map's gates to the gates file they came from or were last saved to; a
  // course with none is asked where, FILE.gates.json beside the recording offered. False
  // when the pilot cancelled or writing failed (said in a message box).
  bool save_gates();
  const LapTable& laps() const;
  // Shows the lap's flight with the plots and the map zoomed to the lap.
  void choose_lap(const LapId& id);
  // Sets the two laps side by side (plots by distance, paths on the map); false when
  // either is not a lap of the recording.
  bool compare(const LapId& reference, const LapId& other);
  // Sets the chosen lap (else the reference, else the best) against lap `other` of the
  // recording at `path`, whose laps are found with the gates beside it, or this window's
  // when it has none. Refused in a message box: a file that is not a recording, a
  // course other than this window's (the gates differ), a lap it does not have.
  bool compare_with_file(const QString& path, const LapId& other);
  // The laps compared, the reference first; the second is of compared_file() when that
  // is not empty.
  std::optional<std::pair<LapId, LapId>> compared() const { return comparer_->compared(); }
  QString compared_file() const { return comparer_->compared_file(); }
  const CompareLayer* compare_layer() const { return compare_layer_; }
  const FindingsList* findings() const { return findings_; }
  // Sets the chosen lap (as compare_with_file) against the personal best of this
  // recording's course in the library opened last, found on a thread of its own; the
  // next best when the personal best is that very lap. What stops it is said in a message
  // box. best_compare_done() tells when it compared or said why not.
  void compare_with_personal_best();
  // Shows the library in `folder` in a view of its own beside this window, which opens
  // its laps here, and remembers the folder.
  LibraryView* show_library(const QString& folder);
  // The tool bar's menu, in the window's colours.
  QMenu* createPopupMenu() override;

  // Shows the video at `path` beside the plots, lined up by its clocks and kept beside
  // the recording; a file that is no video is said in a message box and nothing changes.
  bool add_video(const QString& path);
  VideoPane* video_pane() const { return video_pane_; }
  // The bar offering a video found for the recording opened without one.
  VideoOffer* video_offer() const { return video_offer_; }

  // Whether the window reads the rows a recording gains while it is written (View > Follow).
  bool following() const;

  QSplitter* columns() const { return columns_; }       // the tables, the views, the values
  QSplitter* left_column() const { return left_; }      // the flights, the map
  QSplitter* middle_column() const { return middle_; }  // the views, the laps
  QSplitter* plots_row() const { return plots_row_; }   // the views, the video

 signals:
  void best_compare_done();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Before the course shown is dropped: true to go on (nothing unsaved, saved or
  // discarded), false when the pilot cancelled or the save did not happen.
  bool gates_settled();
  void create_panels();
  void create_menus();
  void connect_panels();
  void restore_placement();
  void fit_columns(QSize window);
  void action_open();
  void action_add_video();
  void action_export();
  void action_export_lap();
  void action_export_view();
  void action_export_overlay_video();
  void action_export_subtitles();
  // The recording shown with its course, laps and video, for the overlay's exports.
  OverlayExportSource overlay_source() const;
  void action_compare_with_file();
  void action_open_library();
  // A lap the library asked for: its recording opened, on the library's course.
  bool open_library_lap(const LapToOpen& lap);
  void show_best_answer(const BestAnswer& answer);
  // Laps shown in the compare tab and on the map (false for none), or a refusal in its
  // box; the tab itself is brought forward only where the pilot asked to compare.
  bool show_comparison(const std::optional<ComparedLaps>& laps);
  // Where the time went, beside the plots and on the map.
  void show_findings(const LapComparison& comparison, const ComparedLaps& laps);
  bool show_comparison(const Comparison& comparison);
  void show_compare_tab();
  void clear_comparison();
  void say_refusal(const Refusal& refusal);
  void place_cursor(std::size_t offset, Follow follow);
  void place_cursor_at_time(double time, Follow follow);
  void show_cursor(const CursorMove& move);
  void move_cursor_to_time(double time);  // by hand
  // The second cursor and the figures of the band between the cursors, or neither.
  void show_band();
  // The video's time on the plots' time axis, if the flight has rows in it.
  void show_video_span();
  // A recording opened with no video kept for it: looks, off the GUI thread, for one
  // beside it or in the videos folder whose clocks put it over a flight.
  void create_video_offer();
  void offer_video_at_opening(const QString& path);
  QMenu* create_settings_menu();
  void action_videos_folder();
  void advance(double sim_seconds);
  void update_laps();
  // The ghost on the map and the line on the compared laps' plots.
  void update_lap_cursors();
  void move_cursor_to_compared(double reference_time, double other_time);
  // What the compare tab says while it has no two laps to compare.
  QString compare_hint() const;
  // The recording shown with the rows its file gained, or read again whole: the flight,
  // the cursor and the zoom stay where the pilot left them (a cursor on the last row
  // goes on to the new last row).
  void show_grown(std::shared_ptr<const Recording> grown);
  void reload_whole();
  void create_keys(QMenu* view, QMenu* help);

  std::shared_ptr<const Recording> recording_;
  int flight_ = -1;
  FlightCursor cursor_;  // on the chosen flight

  QSplitter* columns_ = nullptr;
  QSplitter* left_ = nullptr;
  QSplitter* middle_ = nullptr;
  QSplitter* plots_row_ = nullptr;
  FlightTable* table_ = nullptr;
  TrackMap* map_ = nullptr;
  GateLayer* gate_layer_ = nullptr;
  CompareLayer* compare_layer_ = nullptr;
  BandLayer* band_layer_ = nullptr;  // the part of the track between the cursors
  QTabWidget* views_ = nullptr;      // the flight's plots, the lap comparison
  FlightPlots* plots_ = nullptr;
  CompareTab* compare_tab_ = nullptr;  // the compared laps' plots and the findings beside
  LapCompareView* compare_view_ = nullptr;
  FindingsList* findings_ = nullptr;
  LapPanel* lap_panel_ = nullptr;
  CursorPanel* cursor_panel_ = nullptr;
  GateTools* gate_tools_ = nullptr;
  LapComparer* comparer_ = nullptr;
  FileFollower* follower_ = nullptr;
  VideoPane* video_pane_ = nullptr;  // hidden while the recording has no video
  RecordingVideo* video_ = nullptr;
  VideoOffer* video_offer_ = nullptr;
  QAction* follow_action_ = nullptr;

  RecentMenu* recent_menu_ = nullptr;
  // Named in the compare tab's hint, as the pilot finds them.
  QAction* open_action_ = nullptr;
  QAction* compare_file_action_ = nullptr;
  QAction* compare_best_action_ = nullptr;
};

}  // namespace skyvane::review
