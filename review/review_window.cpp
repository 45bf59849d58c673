// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/review_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QUndoStack>
#include <algorithm>

#include "analysis/band_figures.h"
#include "analysis/coached_laps.h"
#include "analysis/findings_output.h"
#include "analysis/gates_file.h"
#include "analysis/lap_compare.h"
#include "analysis/lap_findings.h"
#include "analysis/row_update.h"
#include "analysis/session_consistency.h"
#include "library/count_text.h"
#include "library/lap_figures.h"
#include "review/cursor/band_actions.h"
#include "review/cursor/cursor_panel.h"
#include "review/follow/file_follower.h"
#include "review/laps/compare_hint.h"
#include "review/laps/compare_tab.h"
#include "review/laps/compare_words.h"
#include "review/laps/findings_list.h"
#include "review/laps/lap_choice.h"
#include "review/laps/lap_export.h"
#include "review/laps/lap_panel.h"
#include "review/library/library_course.h"
#include "review/library/library_view.h"
#include "review/map/band_layer.h"
#include "review/map/compare_layer.h"
#include "review/map/gate_layer.h"
#include "review/map/gate_tools.h"
#include "review/map/gates_prompt.h"
#include "review/map/map_colour_box.h"
#include "review/map/track_map.h"
#include "review/overlay_video/overlay_video_actions.h"
#include "review/plots/channel_choice.h"
#include "review/plots/channel_dialog.h"
#include "review/plots/flight_plots.h"
#include "review/plots/lap_compare_view.h"
#include "review/plots/plot_stack.h"
#include "review/recent_menu.h"
#include "review/report/report_dialog.h"
#include "review/report/report_writer.h"
#include "review/review_settings.h"
#include "review/tables/flight_table.h"
#include "review/video/recording_video.h"
#include "review/video/video_actions.h"
#include "review/video/video_offer.h"
#include "review/video/video_pane.h"
#include "review/video/video_span.h"
#include "review/view_export.h"
#include "ui/core_path.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// The part of the ground a lap covers, with a margin so its gates are not on the edge.
std::optional<QRectF> lap_bounds(const SkyvaneCsv& csv, const Lap& lap) {
  const QPolygonF path = lap_ground_path(csv, lap);
  // No path means no bounds, which choose_lap hands on to the map as an empty view.
  if (path.isEmpty()) return std::nullopt;
  const QRectF box = path.boundingRect();
  // A twentieth of the longer side: a lap 200 by 80 gets 10 on each edge. The floor of 1.0 keeps a
  // margin of 0.05 around a lap whose path is a single point, which would otherwise give a box
  // without area.
  const double margin = std::max({box.width(), box.height(), 1.0}) * 0.05;
  return box.adjusted(-margin, -margin, margin, margin);
}

}  // namespace

// The order of the steps matters. The menus and the gate tools need the panels, the compare hint
// needs the comparer and the actions of both the menus and the tools, and connect_panels needs the
// recent menu. The placement comes last, when the panes can tell the sizes they want.
ReviewWindow::ReviewWindow() {
  setWindowTitle(REVIEW_TITLE);
  setAcceptDrops(true);
  // The style applies to the whole application, which takes ownership of it. Where Fusion cannot
  // be made, the style in use stays.
  if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(fusion);
  }
  // Every part of this window is dark: the palette passes down to all its widgets,
  // and Fusion draws them from it.
  setPalette(dark_palette());
  // Its message boxes and dialogs as well: windows of their own.
  share_palette_with_windows(this);
  create_panels();
  // The comparer asks for the chosen lap through this callback, so it gets the panel's choice at
  // the moment of asking and needs no copy kept up to date.
  comparer_ = new LapComparer([this] { return lap_panel_->chosen_lap(); }, this);
  follower_ = new FileFollower(this);
  create_menus();
  create_video_offer();
  gate_tools_ = new GateTools(gate_layer_, map_, this);
  addToolBar(gate_tools_);
  // No laps exist yet, so the compare tab starts with the hint on what to do first.
  compare_view_->clear_comparison(compare_hint());
  // The bars along the edges on the card colour, as the panels are.
  for (QWidget* bar : std::initializer_list<QWidget*>{menuBar(), statusBar()}) {
    set_palette_colors(bar, COLOR_TEXT_PRIMARY, COLOR_CARD);
    bar->setAutoFillBackground(true);
  }
  statusBar()->showMessage(
      QStringLiteral("Open a recording: File > Open, or drop a CSV file here"));
  connect_panels();
  restore_placement();
}

ReviewWindow::~ReviewWindow() = default;

// Builds three columns: the flight table over the map, the plots and video over the laps, and the
// values at the cursor. A splitter numbers its panes in the order they are made, and the stretch
// factors, fit_columns and the saved states all go by those numbers, so a pane made in another
// place changes what they mean.
void ReviewWindow::create_panels() {
  columns_ = new QSplitter(Qt::Horizontal, this);
  columns_->setObjectName(QStringLiteral("review_columns"));
  left_ = new QSplitter(Qt::Vertical, columns_);
  left_->setObjectName(QStringLiteral("review_left"));
  table_ = new FlightTable(left_);
  map_ = new TrackMap(left_);
  gate_layer_ = new GateLayer(map_);
  gate_layer_->setObjectName(QStringLiteral("gate_layer"));
  compare_layer_ = new CompareLayer(map_);
  band_layer_ = new BandLayer(map_);
  new MapColourBox(map_);  // the map owns it
  // Extra height goes to the map; the table above it keeps its own.
  left_->setStretchFactor(0, 0);
  left_->setStretchFactor(1, 1);
  // The laps under the plots, as wide as they are: a course of many sectors still
  // shows every column of a lap.
  middle_ = new QSplitter(Qt::Vertical, columns_);
  middle_->setObjectName(QStringLiteral("review_middle"));
  // The pilot's screen recording beside the plots, taking room from them only while
  // there is one.
  plots_row_ = new QSplitter(Qt::Horizontal, middle_);
  plots_row_->setObjectName(QStringLiteral("review_plots_row"));
  views_ = new QTabWidget(plots_row_);
  views_->setObjectName(QStringLiteral("review_views"));
  // Enough for a plot to be read; the splitter never squeezes them below it.
  views_->setMinimumSize(MIN_PLOTS_WIDTH, MIN_PLOTS_HEIGHT);
  auto* plot_stack = new PlotStack(views_);
  // The stack makes the plots; the window keeps a pointer to them and talks to them directly.
  plots_ = plot_stack->plots();
  plots_->set_channels(load_channel_choice());
  // The findings beside the compared plots, where a click on one leads the eye across.
  compare_tab_ = new CompareTab(MIN_PLOTS_WIDTH, FINDINGS_WIDTH, views_);
  compare_view_ = new LapCompareView(compare_tab_);
  compare_view_->set_channels(load_compare_choice());
  findings_ = new FindingsList(compare_tab_);
  compare_tab_->set_panes(compare_view_, findings_);
  views_->addTab(plot_stack, QStringLiteral("&Flight"));
  views_->addTab(compare_tab_, QStringLiteral("&Compare laps"));
  video_pane_ = new VideoPane(plots_row_);
  // Hidden until video_changed reports a video, which connect_panels ties to the pane's
  // visibility.
  video_pane_->hide();
  video_ = new RecordingVideo(video_pane_, this);
  // Extra width in this row goes to the plots, not to the video.
  plots_row_->setStretchFactor(0, 1);
  plots_row_->setStretchFactor(1, 0);
  lap_panel_ = new LapPanel(middle_);
  // Likewise extra height goes to the plots and not to the laps below.
  middle_->setStretchFactor(0, 1);
  middle_->setStretchFactor(1, 0);
  cursor_panel_ = new CursorPanel(columns_);
  // A splitter would hide a pane dragged to its edge: the plots, the map or the tables
  // would be gone with no sign of where. Each keeps at least its least size.
  for (QSplitter* splitter : {columns_, left_, middle_, plots_row_}) {
    splitter->setChildrenCollapsible(false);
  }
  // A wider window widens the plots; the tables and the values keep their width.
  columns_->setStretchFactor(0, 0);
  columns_->setStretchFactor(1, 1);
  columns_->setStretchFactor(2, 0);
  setCentralWidget(columns_);
}

// The views ask and the window decides. A click on the plots, the map or a finding arrives as a
// request, the window moves cursor_, and show_cursor hands the new place back to the views. Run
// after create_menus, which makes the recent menu connected here.
void ReviewWindow::connect_panels() {
  connect(table_, &FlightTable::flight_chosen, this, &ReviewWindow::choose_flight);
  connect(plots_, &FlightPlots::cursor_requested, this, &ReviewWindow::move_cursor_to_time);
  // The second cursor moves without the first, so just the band between them is drawn again.
  connect(plots_, &FlightPlots::second_cursor_requested, this, [this](double time) {
    cursor_.set_second_at_time(time);
    show_band();
  });
  // The band's lines in the cursor panel come from the plots' channels, so another choice of
  // channels makes them out of date.
  connect(plots_, &FlightPlots::channels_changed, this, &ReviewWindow::show_band);
  connect(cursor_panel_, &CursorPanel::advance, this, &ReviewWindow::advance);
  connect(map_, &TrackMap::cursor_requested, this, &ReviewWindow::set_cursor);
  // The laps hang on this signal: whatever makes the layer report changed gates leads to
  // update_laps, which finds the laps anew.
  connect(gate_layer_, &GateLayer::gates_changed, this, &ReviewWindow::update_laps);
  connect(lap_panel_, &LapPanel::lap_chosen, this, &ReviewWindow::choose_lap);
  // The tab comes forward when there is a comparison to see; after a refusal the pilot stays where
  // they were.
  connect(lap_panel_, &LapPanel::compare_requested, this, [this](const LapId& other) {
    if (show_comparison(comparer_->with_other(other))) show_compare_tab();
  });
  connect(lap_panel_, &LapPanel::reference_requested, this, [this](const LapId& reference) {
    if (show_comparison(comparer_->with_reference(reference))) show_compare_tab();
  });
  connect(comparer_, &LapComparer::personal_best_answered, this, &ReviewWindow::show_best_answer);
  connect(compare_view_, &LapCompareView::cursor_requested, this,
          &ReviewWindow::move_cursor_to_compared);
  connect(findings_, &FindingsList::cursor_requested, this, &ReviewWindow::move_cursor_to_compared);
  // A negative index stands for no place chosen and takes the mark off the map.
  connect(findings_, &FindingsList::place_chosen, this, [this](int index) {
    compare_layer_->set_chosen_place(index < 0 ? std::nullopt : std::optional(index));
  });
  connect(recent_menu_, &RecentMenu::chosen, this, &ReviewWindow::open_file);
  // The compared laps' lines belong with their plots; on the flight's they would cover
  // the map's colours.
  connect(views_, &QTabWidget::currentChanged, this,
          [this] { compare_layer_->set_drawn(views_->currentWidget() == compare_tab_); });
  // Keys pressed in the plots or on the map pass through eventFilter first, which turns them into
  // steps of the cursor or into play and pause.
  plots_->installEventFilter(this);
  map_->installEventFilter(this);
  // The signal carries whether there is a video, so it can show or hide the pane directly.
  connect(video_pane_, &VideoPane::video_changed, video_pane_, &QWidget::setVisible);
  // A new video, or a new start for it, changes which part of the flight it covers.
  connect(video_pane_, &VideoPane::video_changed, this, &ReviewWindow::show_video_span);
  connect(video_pane_, &VideoPane::start_changed, this, &ReviewWindow::show_video_span);
  connect(video_, &RecordingVideo::said, this,
          [this](const QString& text) { statusBar()->showMessage(text); });
  connect(follower_, &FileFollower::grown, this, &ReviewWindow::show_grown);
  connect(follower_, &FileFollower::shrunk, this, &ReviewWindow::reload_whole);
  connect(follower_, &FileFollower::failed, this,
          [this](const QString& message) { statusBar()->showMessage(message); });
}

// Three layers, each over the one before: the window's geometry, the default sizes of the panes
// worked out from it, then the sizes stored at the last close. A state that was never stored is
// empty, restoreState refuses it, and the default sizes remain.
void ReviewWindow::restore_placement() {
  // Also fails on an empty value, which is what read_setting gives before anything was stored.
  if (!restoreGeometry(read_setting(setting::GEOMETRY))) {
    // The first start: a window that fits the screen it opens on.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen to measure, a plain 1500 x 900 window is used.
    const auto place = screen == nullptr
                           ? FirstPlacement{false, QRect(0, 0, 1500, 900)}
                           : first_placement(screen->availableGeometry(), screen->size());
    // Set for a maximised window too, so that it has a geometry to return to.
    setGeometry(place.geometry);
    if (place.maximised) setWindowState(windowState() | Qt::WindowMaximized);
  }
  // Worked out from the size just restored or set, so it must follow the geometry.
  fit_columns(size());
  // The panes as the pilot left them, where the window remembers them.
  columns_->restoreState(read_setting(setting::COLUMNS));
  left_->restoreState(read_setting(setting::LEFT_COLUMN));
  middle_->restoreState(read_setting(setting::MIDDLE_COLUMN));
  plots_row_->restoreState(read_setting(setting::PLOTS_ROW));
}

// Tells where a first window goes: `screen` is the full size and decides whether to maximise,
// `available` is what panels and task bars leave and decides the place.
FirstPlacement first_placement(const QRect& available, const QSize& screen) {
  // A laptop's screen: every pixel for the plots.
  if (screen.width() <= 1366 || screen.height() <= 768) return {true, available};
  // Width and height are limited separately. With 1920 x 1040 available the limit is 1824 x 988
  // and the window stays 1500 x 900; with 1440 x 860 it becomes 1368 x 817.
  const QSize size = QSize(1500, 900).boundedTo(available.size() * 0.95);
  QRect geometry(QPoint(0, 0), size);
  geometry.moveCenter(available.center());
  return {false, geometry};
}

void ReviewWindow::fit_columns(QSize window) {
  // The flights and the map as wide as the table's columns ask, at least a quarter of
  // the window, and the values as narrow as their texts: the plots get the rest, over
  // the laps at the height of a few rows.
  const int left = std::max(left_->minimumSizeHint().width(), window.width() / 4);
  // Pane 2 is the cursor panel, the third child made for columns_ in create_panels.
  const int values = columns_->widget(2)->minimumSizeHint().width();
  // In a window 1500 wide, with a left column content with 375 and values of 220, the plots get
  // 905. In a narrow window they still ask for their minimum; the splitter then fits the three
  // sizes into the room it has.
  columns_->setSizes({left, std::max(MIN_PLOTS_WIDTH, window.width() - left - values), values});
  // A splitter takes sizes as weights when they do not add up to its height: one part for the
  // table to four for the map.
  left_->setSizes({window.height() / 4, window.height()});
  const int laps = lap_panel_->sizeHint().height();
  // The laps get the height they ask for and the plots the rest, but no less than their minimum is
  // asked for.
  middle_->setSizes({std::max(MIN_PLOTS_HEIGHT, window.height() - laps), laps});
}

// Besides filling the menus this makes members used elsewhere: open_action_ and
// compare_file_action_ for the compare hint, recent_menu_ for connect_panels and open_file, and
// compare_best_action_ for update_laps. The panels must exist already, since the gates' undo
// stack, the plots and the video pane are wired in here.
void ReviewWindow::create_menus() {
  auto* file = menuBar()->addMenu(QStringLiteral("&File"));
  open_action_ = file->addAction(QStringLiteral("&Open..."), this, &ReviewWindow::action_open);
  open_action_->setShortcut(QKeySequence::Open);
  recent_menu_ = new RecentMenu(file);
  file->addMenu(recent_menu_);
  file->addAction(QStringLiteral("Add &video..."), this, &ReviewWindow::action_add_video)
      ->setObjectName(QStringLiteral("add_video_action"));
  file->addAction(QStringLiteral("Open &Library..."), this, &ReviewWindow::action_open_library);
  auto* report =
      file->addAction(QStringLiteral("&Export report..."), this, &ReviewWindow::action_export);
  report->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
  file->addAction(QStringLiteral("E&xport lap..."), this, &ReviewWindow::action_export_lap);
  file->addAction(QStringLiteral("Export &view..."), this, &ReviewWindow::action_export_view);
  auto* export_menu = file->addMenu(QStringLiteral("Expor&t"));
  export_menu
      ->addAction(QStringLiteral("&Overlay video..."), this,
                  &ReviewWindow::action_export_overlay_video)
      ->setObjectName(QStringLiteral("export_overlay_video_action"));
  export_menu
      ->addAction(QStringLiteral("&Subtitles..."), this, &ReviewWindow::action_export_subtitles)
      ->setObjectName(QStringLiteral("export_subtitles_action"));
  auto* save_gates_action =
      file->addAction(QStringLiteral("Save &gates"), this, &ReviewWindow::save_gates);
  save_gates_action->setShortcut(QKeySequence::Save);
  file->addSeparator();
  compare_file_action_ =
      file->addAction(QStringLiteral("Compare with a &lap of another recording..."), this,
                      &ReviewWindow::action_compare_with_file);
  compare_best_action_ =
      file->addAction(QStringLiteral("Compare with this course's &personal best"), this,
                      &ReviewWindow::compare_with_personal_best);
  // There is no lap to compare at the start; update_laps enables it once laps are found.
  compare_best_action_->setEnabled(false);
  file->addSeparator();
  auto* quit = file->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
  quit->setShortcut(QKeySequence::Quit);
  auto* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  // The gates' steps: each action is enabled while its stack has a step to take, and says
  // which ("Undo add split").
  QAction* undo = gate_layer_->undo_stack()->createUndoAction(this, QStringLiteral("&Undo"));
  undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
  QAction* redo = gate_layer_->undo_stack()->createRedoAction(this, QStringLiteral("&Redo"));
  // Windows' own Ctrl+Y as well, where the system has it.
  QList<QKeySequence> redo_keys{QKeySequence(QStringLiteral("Ctrl+Shift+Z"))};
  // Skips a key that is in the list already, so where the system's own redo is Ctrl+Shift+Z it is
  // not entered twice. Ctrl+Shift+Z stays first, the one a menu shows.
  for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo)) {
    if (!redo_keys.contains(key)) redo_keys << key;
  }
  redo->setShortcuts(redo_keys);
  edit->addAction(undo);
  edit->addAction(redo);
  auto* view = menuBar()->addMenu(QStringLiteral("&View"));
  // The channels of the tab shown: the flight's over time, or the compared laps'.
  view->addAction(QStringLiteral("&Channels..."), this, [this] {
    // Asked when the action is triggered, so one menu entry serves both tabs.
    if (views_->currentWidget() == compare_tab_) {
      ask_channels(*compare_view_, this);
    } else {
      ask_channels(*plots_, this);
    }
  });
  view->addSeparator();
  // The plots receive the band's actions as well as the menu; what the actions do to the cursors
  // is connected here.
  const BandActions band = add_band_actions(view, plots_);
  connect(band.set_second, &QAction::triggered, this, [this] {
    // Without rows there is no offset to put a second cursor on.
    if (cursor_.empty()) return;
    // Both cursors start on the same row; moving the first one away then opens the band between
    // them.
    cursor_.set_second(cursor_.offset());
    show_band();
  });
  connect(band.clear_second, &QAction::triggered, this, [this] {
    cursor_.clear_second();
    show_band();
  });
  auto* video = menuBar()->addMenu(QStringLiteral("V&ideo"));
  // The actions made for the menu are handed to the pane as its buttons, so both share one state
  // and one effect.
  video_pane_->add_buttons(add_video_actions(video, video_pane_));
  video->addSeparator();
  auto* remove = video->addAction(QStringLiteral("&Remove this video"), video_,
                                  &RecordingVideo::remove_current);
  remove->setObjectName(QStringLiteral("video_remove"));
  // Enabled and disabled by video_changed from here on, so it starts as it should be without a
  // video.
  remove->setEnabled(false);
  connect(video_pane_, &VideoPane::video_changed, remove, &QAction::setEnabled);
  QMenu* settings = create_settings_menu();
  auto* help = menuBar()->addMenu(QStringLiteral("&Help"));
  create_keys(view, help);
  // A menu is a window of its own, which takes the colours of the one it belongs to
  // only when asked.
  for (QMenu* menu : {file, static_cast<QMenu*>(recent_menu_), edit, view, video, settings, help}) {
    menu->setAttribute(Qt::WA_WindowPropagation);
  }
}

// Qt calls this for the menu on a right click over the bars and may get none back when there is
// nothing to list. The menu is made anew each time, so its colours have to be asked for here and
// not in create_menus.
QMenu* ReviewWindow::createPopupMenu() {
  QMenu* menu = QMainWindow::createPopupMenu();
  if (menu != nullptr) menu->setAttribute(Qt::WA_WindowPropagation);
  return menu;
}

// The laps are not touched here: they follow through the layer's gates_changed signal and
// update_laps.
void ReviewWindow::set_gates(const std::optional<GateSet>& gates) { gate_layer_->set_gates(gates); }

// Asks about unsaved gates before open_file or closeEvent would lose them. True means the caller
// may go on, false that it must leave everything as it is.
bool ReviewWindow::gates_settled() {
  if (!recording_ || !gate_layer_->unsaved()) return true;
  switch (ask_unsaved_gates(this, REVIEW_TITLE, QFileInfo(recording_->path).fileName())) {
    case UnsavedGates::Save:
      // A save that fails, or a file dialog that is cancelled, counts as not settled, so the gates
      // stay on the map and nothing is lost.
      return save_gates();
    case UnsavedGates::Discard:
      // The gates themselves are left alone; the caller replaces them or closes the window.
      return true;
    case UnsavedGates::Cancel:
      break;
  }
  return false;
}

// True once the gates are on disk. Each way out before that returns false, which gates_settled
// passes on to stop an opening or a closing.
bool ReviewWindow::save_gates() {
  if (!recording_) {
    QMessageBox::information(this, REVIEW_TITLE, QStringLiteral("Open a recording first."));
    return false;
  }
  // Empty while the course has no start/finish gate, which is what the message asks for.
  const auto gates = gate_layer_->gates();
  if (!gates) {
    QMessageBox::information(this, REVIEW_TITLE,
                             QStringLiteral("Place the start/finish gate on the map first."));
    return false;
  }
  // A course of its own file goes back there; any other is asked where, beside the
  // recording to begin with, where the next look at it finds it.
  QString file = gate_layer_->file();
  if (file.isEmpty()) {
    file = ask_gates_path(this, window_path(gates_file_path(core_path(recording_->path))));
    // The dialog was cancelled: nothing is written and the gates stay unsaved.
    if (file.isEmpty()) return false;
  }
  const auto path = core_path(file);
  // An error comes back when the write failed; nothing in the optional means success.
  if (const auto error = write_gates_file(path, *gates)) {
    QMessageBox::warning(this, REVIEW_TITLE, QString::fromStdString(error->message));
    return false;
  }
  // Marked after the write has succeeded, so a failed one leaves the gates unsaved and the pilot
  // is asked again. The layer is told the file along with it.
  gate_layer_->mark_saved(file);
  statusBar()->showMessage(QStringLiteral("Gates saved: %1").arg(window_path(path.filename())));
  return true;
}

// Finds the laps again for the present recording and gates. The comparer gets them first, because
// laps() reads its table and the panel, the flight table and the action below are all filled from
// there. Without a recording or gates the table is empty, which clears those views.
void ReviewWindow::update_laps() {
  const auto gates = gate_layer_->gates();
  const auto shown = comparer_->set_laps(
      recording_ && gates ? find_laps(recording_->csv, recording_->flights, *gates) : LapTable{},
      gates);
  lap_panel_->show_laps(laps(), gates.has_value());
  table_->show_laps(laps(), gates.has_value());
  compare_best_action_->setEnabled(!laps().laps.empty());
  // No comparison to show, so the old one is taken down rather than left with laps that are gone.
  if (!show_comparison(shown)) clear_comparison();
}

// The comparer holds the one table of laps; the window keeps no second copy that could differ from
// it.
const LapTable& ReviewWindow::laps() const { return comparer_->laps(); }

QString ReviewWindow::compare_hint() const {
  // Qualified because the member function of the same name hides the free one inside the class.
  return review::compare_hint(
      recording_ ? std::optional(recording_->path) : std::nullopt, gate_layer_->gates().has_value(),
      laps().laps.size(),
      {open_action_, gate_tools_->place_start(), gate_tools_->add_split(), compare_file_action_});
}

void ReviewWindow::choose_lap(const LapId& id) {
  // Without a recording, or with an id the present laps do not have, the call does nothing.
  const Lap* lap = recording_ ? find_lap(laps(), id) : nullptr;
  if (lap == nullptr) return;
  // Lap ids count flights from 1 and the window from 0: flight 2 is index 1. The flight comes
  // before the range, because choosing a new one puts its rows in the plots and its cursor on the
  // first row, which may move the range.
  choose_flight(int(id.flight) - 1);
  lap_panel_->choose_lap(id);
  // The plots zoom to the lap: one starting at 120.0 s and lasting 45.5 s is shown from 120.0 to
  // 165.5.
  plots_->set_time_range(QCPRange(lap->start_sim_time, lap->start_sim_time + lap->time_s));
  map_->set_view(lap_bounds(recording_->csv, *lap));
  // The row at the lap's start may lie just before it: the lap's range stays as chosen.
  place_cursor_at_time(lap->start_sim_time, Follow::None);
}

// Leaves the tab as it is, unlike compare_with_file, which brings the compare tab forward.
bool ReviewWindow::compare(const LapId& reference, const LapId& other) {
  return show_comparison(comparer_->compare(reference, other));
}

bool ReviewWindow::compare_with_file(const QString& path, const LapId& other) {
  // On a refusal the pilot has already been told by show_comparison, so the caller needs just the
  // false.
  if (!show_comparison(comparer_->compare_with_file(path, other))) return false;
  show_compare_tab();
  return true;
}

// The one place that fills the compare views. It works out the comparison once and gives the same
// result to the plots, the words and the findings, so they agree, then adds the laps to the map.
// False means there was nothing to show and no view was touched: update_laps then clears them, the
// other callers leave them.
bool ReviewWindow::show_comparison(const std::optional<ComparedLaps>& laps) {
  if (!laps) return false;
  const LapComparison comparison =
      compare_laps(*laps->reference_csv, laps->reference, *laps->other_csv, laps->other);
  compare_view_->show_comparison(comparison, {laps->reference_csv, laps->reference},
                                 {laps->other_csv, laps->other}, laps->elsewhere_file,
                                 laps->reference_elsewhere);
  compare_view_->set_words(compare_words(comparison, laps->reference_name));
  using Shown = CompareLayer::Shown;
  // With one lap from another file, the side named is the lap of the open recording: Other when
  // the reference is the one from elsewhere, Reference when it is not. With no other file both are
  // named.
  compare_layer_->show_laps(*laps->reference_csv, laps->reference, *laps->other_csv, laps->other,
                            laps->elsewhere_file.isEmpty() ? Shown::Both
                            : laps->reference_elsewhere    ? Shown::Other
                                                           : Shown::Reference);
  show_findings(comparison, *laps);
  // The cursor did not move, but its place within the laps did, so the ghost and the compared
  // plots need it again.
  update_lap_cursors();
  return true;
}

bool ReviewWindow::show_comparison(const Comparison& comparison) {
  // A Comparison holds either the laps or the reason there are none. The reason is said here, so
  // callers need not repeat it.
  if (const auto* refusal = std::get_if<Refusal>(&comparison)) {
    say_refusal(*refusal);
    return false;
  }
  // The optional picks the overload above; a bare ComparedLaps would convert to the parameter of
  // either one.
  return show_comparison(std::optional(std::get<ComparedLaps>(comparison)));
}

void ReviewWindow::show_compare_tab() { views_->setCurrentWidget(compare_tab_); }

void ReviewWindow::show_findings(const LapComparison& comparison, const ComparedLaps& laps) {
  // The pointers into `laps` lend the two laps and their rows for this call.
  const LapFindings findings = lap_findings(coached_laps(
      comparison, {laps.reference_csv, &laps.reference}, {laps.other_csv, &laps.other}));
  // Taken from the comparer since the parameter hides the window's laps(). The findings speak of
  // the two compared laps, the consistency sentence of the valid laps of the whole session.
  const LapTable& session = comparer_->laps();
  const std::string consistency =
      consistency_sentence(session_consistency(session, valid_session_laps(session)));
  findings_->show_findings(findings, comparison, laps.reference_name,
                           QString::fromStdString(consistency));
  // Kept in the order of findings.places, as the layer is later told the chosen place by its
  // index.
  QList<QPointF> places;
  for (const LossPlace& place : findings.places) places << QPointF(place.x_m, place.z_m);
  compare_layer_->set_places(std::move(places));
}

void ReviewWindow::clear_comparison() {
  findings_->clear();
  // The hint is worked out again each time, because what is still lacking depends on the
  // recording, the gates and the laps.
  compare_view_->clear_comparison(compare_hint());
  compare_layer_->clear();
}

void ReviewWindow::say_refusal(const Refusal& refusal) {
  // A refusal without a reason is a quiet one: nothing is shown and the caller still sees that
  // there is no comparison.
  if (refusal.reason.isEmpty()) return;
  if (refusal.box == Refusal::Box::Warning) {
    QMessageBox::warning(this, REVIEW_TITLE, refusal.reason);
  } else {
    QMessageBox::information(this, REVIEW_TITLE, refusal.reason);
  }
}

// Called when the cursor moves and when the compared laps change, since either one changes where
// the cursor lies in them.
void ReviewWindow::update_lap_cursors() {
  const auto in =
      cursor_.empty() ? CursorInLaps{} : comparer_->cursor_in_laps(flight_, cursor_.time());
  // The ghost runs the reference lap as far into it as the cursor is into its own lap.
  compare_layer_->set_ghost_time(in.into);
  // The compared plots show the cursor where it is in either lap of theirs, along the
  // reference lap.
  std::optional<std::pair<LapCompareView::Side, double>> at;
  // On either side `into` holds the time into that lap and may be read. With the cursor outside
  // both laps `at` stays empty, which takes the cursor off the compared plots.
  if (in.side == CursorInLaps::Side::Reference) {
    at = std::pair(LapCompareView::Side::Reference, *in.into);
  } else if (in.side == CursorInLaps::Side::Other) {
    at = std::pair(LapCompareView::Side::Other, *in.into);
  }
  compare_view_->set_cursor(at);
}

// One place along the compared laps has a time in each of them. The comparer picks which to go to,
// given the shown flight and the cursor's present time; without a target nothing moves.
void ReviewWindow::move_cursor_to_compared(double reference_time, double other_time) {
  const auto now = cursor_.empty() ? std::nullopt : std::optional(cursor_.time());
  const auto target = comparer_->cursor_target(flight_, now, reference_time, other_time);
  if (!target) return;
  // The flight must be chosen first: move_cursor_to_time looks the time up among the rows of the
  // flight that cursor_ holds.
  choose_flight(int(target->lap.id.flight) - 1);
  move_cursor_to_time(target->time);
  // The lap table shows the lap the cursor went to, without zooming to it.
  lap_panel_->follow_lap(target->lap.id);
}

// Opens in three steps: load and ask, while a false return still leaves the old recording in
// place; swap the recording; then hand the new one to each view. The first flight is chosen before
// the gates are set, so that the laps and their cursors are worked out on a flight that is already
// shown.
bool ReviewWindow::open_file(const QString& path) {
  // Loaded before anything is changed, so a file that cannot be read leaves the window as it was.
  auto loaded = load_recording(path);
  if (const auto* error = std::get_if<CsvError>(&loaded)) {
    QMessageBox::warning(this, REVIEW_TITLE, QString::fromStdString(error->message));
    return false;
  }
  // A file that cannot be shown costs the course nothing, so the pilot is asked only now.
  if (!gates_settled()) return false;
  // Playback stops before the rows it steps through are exchanged.
  cursor_panel_->pause();
  // The plots and the map read the shown flight's rows where they lie, and a replot
  // may repaint the map before it is given the new flight: the old recording stays
  // until this function has handed every view the new one.
  const std::shared_ptr<const Recording> previous = std::move(recording_);
  recording_ = std::get<std::shared_ptr<const Recording>>(std::move(loaded));
  recent_menu_->remember(path);
  setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - ") + REVIEW_TITLE);
  // What the loader noted about the file matters more than its size, so notes take the place of
  // the row and flight counts in the status bar.
  QStringList notes;
  for (const auto& note : recording_->csv.notes) notes << QString::fromStdString(note);
  statusBar()->showMessage(
      notes.isEmpty() ? QString::fromStdString(count_text(recording_->csv.rows(), "row") + ", " +
                                               count_text(recording_->flights.size(), "flight"))
                      : notes.join(QStringLiteral("; ")));
  // No flight is shown yet. Without this choose_flight(0) would take the new recording's first
  // flight for the one already shown and return at once.
  flight_ = -1;
  table_->show_flights(recording_->summaries);
  // A course saved beside the recording comes with it; a broken one is said, not used.
  std::optional<GateSet> course;
  QString course_file;
  auto beside = gates_beside(path);
  // The file beside the recording gives gates, no gates, or an error. No gates is normal and leads
  // on to the library.
  if (auto* gates = std::get_if<std::optional<GateSet>>(&beside)) {
    course = std::move(*gates);
    if (course) {
      // The course's own file, so that saving goes back there. A course of the library leaves this
      // empty, and save_gates then asks for a path.
      course_file = window_path(gates_file_path(core_path(path)));
    } else if (auto found = course_in_library(remembered_library_folder(), path)) {
      // A recording of the library with no gates of its own has the laps the library
      // found in it; its course's file is the library's, not this recording's.
      course = std::move(found->gates);
      statusBar()->showMessage(
          QStringLiteral("On the library's course %1, as the library matched it")
              .arg(QString::fromStdString(found->name)));
    }
  } else {
    // The recording still opens, without a course; this message replaces the one about its rows.
    statusBar()->showMessage(QString::fromStdString(std::get<GateError>(beside).message));
  }
  // The layer reads the rows of the recording it was given, which is gone now.
  comparer_->set_recording(recording_);
  compare_layer_->clear();
  video_->show_recording(path, &recording_->csv);
  offer_video_at_opening(path);
  if (recording_->flights.empty()) {
    // choose_flight refuses an index in a recording without flights, so the views are emptied by
    // hand and flight_ stays -1.
    cursor_.set_flight({});
    cursor_panel_->clear();
    map_->show_flight(recording_->csv, FlightRows{});
    plots_->show_flight(recording_->csv, FlightRows{}, {});
  } else {
    choose_flight(0);
  }
  // Comes after the flight, and is handed over even without a course, so the gates of the
  // recording before do not remain.
  gate_layer_->set_gates(course, course_file);
  // Started when the views hold the new recording, so news of a growing file finds them ready.
  follower_->follow(recording_);
  return true;
}

void ReviewWindow::choose_flight(int index) {
  // The flight already shown is skipped, so choosing it again, as choose_lap and the compared
  // plots often do, neither rewinds the cursor nor resets the plots. It also ends the round if the
  // table reports its new selection back.
  if (!recording_ || index < 0 || index >= int(recording_->flights.size()) || index == flight_) {
    return;
  }
  cursor_panel_->pause();
  flight_ = index;
  table_->choose_flight(index);
  const FlightRows& rows = recording_->flights[std::size_t(index)];
  // cursor_ keeps the times of the flight's rows and the plots are given that same list, so an
  // offset means the same row in both.
  cursor_.set_flight(flight_times(recording_->csv, rows));
  plots_->show_flight(recording_->csv, rows, cursor_.times());
  map_->show_flight(recording_->csv, rows);
  // Needs the new flight and its times, both set above.
  show_video_span();
  // Comes last, when the plots and the map hold the flight the cursor is to be drawn on.
  set_cursor(0);
}

// Marks on the plots the part of the flight each video span covers. A span that does not meet the
// flight gives no times and is left out; with no flight the list is empty, which takes old marks
// away.
void ReviewWindow::show_video_span() {
  std::vector<QCPRange> shown;
  if (recording_ && flight_ >= 0) {
    for (const auto& span : video_pane_->spans()) {
      if (const auto times = video_span_times(
              recording_->csv, recording_->flights[std::size_t(flight_)], cursor_.times(), span)) {
        shown.emplace_back(times->first, times->second);
      }
    }
  }
  plots_->set_video_spans(std::move(shown));
}

// Turns the offset within the flight into a row of the whole recording: offset 42 in a flight that
// begins at row 5000 is row 5042. Without a flight it is 0, so callers that read the row check the
// cursor first.
std::size_t ReviewWindow::cursor_row() const {
  return flight_ < 0 ? 0 : recording_->flights[std::size_t(flight_)].first + cursor_.offset();
}

// `offset` counts rows from the start of the shown flight, not of the file.
void ReviewWindow::set_cursor(std::size_t offset) { place_cursor(offset, Follow::Centre); }

// This and place_cursor_at_time work alike: cursor_ takes the new place and, from the range now
// shown and `follow`, works out whether the plots must move; show_cursor then carries it out.
void ReviewWindow::place_cursor(std::size_t offset, Follow follow) {
  show_cursor(cursor_.place(offset, follow, plots_->time_range()));
}

void ReviewWindow::place_cursor_at_time(double time, Follow follow) {
  show_cursor(cursor_.place_at_time(time, follow, plots_->time_range()));
}

bool ReviewWindow::set_cursor_at_time(int index, double time) {
  // Checked here because choose_flight ignores a bad index silently, and the cursor would then
  // move in the wrong flight.
  if (!recording_ || index < 0 || index >= int(recording_->flights.size())) return false;
  choose_flight(index);
  place_cursor_at_time(time, Follow::Centre);
  return true;
}

void ReviewWindow::move_cursor_to_time(double time) { place_cursor_at_time(time, Follow::Centre); }

// Driven by the cursor panel while it plays, with the simulated seconds to go forward. When
// cursor_ has no further move to give, playback is paused.
void ReviewWindow::advance(double sim_seconds) {
  if (const auto move = cursor_.advance(sim_seconds, plots_->time_range())) {
    show_cursor(*move);
  } else {
    cursor_panel_->pause();
  }
}

// Each move of the cursor ends here, and the views are told of it here. To let another view follow
// the cursor, add it to this list.
void ReviewWindow::show_cursor(const CursorMove& move) {
  // The range can change though the cursor stayed on its row, so it is set before the early
  // return.
  if (move.range) plots_->set_time_range(*move.range);
  if (!move.moved) return;
  plots_->set_cursor_time(cursor_.time());
  map_->set_cursor(cursor_.offset());
  update_lap_cursors();
  // The panel and the video are given the row of the whole recording, the map the offset within
  // the flight.
  cursor_panel_->show_row(row_update(recording_->csv, cursor_row()));
  video_->show_row(cursor_row());
  // One end of the band is the cursor, so its figures change with each move.
  show_band();
}

// Draws the stretch between the two cursors in the plots, the panel and the map, or clears all
// three when there is no second cursor or no flight. Reads cursor_ afresh, so it can be called
// after either cursor has changed.
void ReviewWindow::show_band() {
  const auto second = cursor_.second();
  if (!second || !recording_ || flight_ < 0) {
    plots_->set_second_cursor(std::nullopt);
    cursor_panel_->clear_band();
    band_layer_->clear();
    return;
  }
  // The second cursor is kept as an offset, so its time is looked up in the same list.
  plots_->set_second_cursor(cursor_.times()[*second]);
  const BandRows band = band_rows(cursor_.offset(), *second, cursor_.rows());
  const FlightRows& flight = recording_->flights[std::size_t(flight_)];
  cursor_panel_->show_band(band_figures(recording_->csv, flight, cursor_.times(), band),
                           plots_->band_lines(band));
  // From offsets to rows of the recording. band.last is still part of the band while FlightRows
  // ends one past its last row: offsets 10 to 20 in a flight beginning at row 5000 become 5010 to
  // 5021.
  band_layer_->show_band(recording_->csv,
                         FlightRows{flight.first + band.first, flight.first + band.last + 1});
}

bool ReviewWindow::eventFilter(QObject* watched, QEvent* event) {
  // Mouse, paint and other events go on untouched, and so do keys while there is no row to move
  // from. Past this line the cast to a key event is valid.
  if (event->type() != QEvent::KeyPress || cursor_.empty()) {
    return QMainWindow::eventFilter(watched, event);
  }
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Space) {
    cursor_panel_->toggle_playing();
    // True keeps the key from the plots or the map, which would otherwise handle it as well.
    return true;
  }
  // A key that does not move the cursor gives no offset and goes on to the default handling below.
  if (const auto offset = cursor_after_key(key, cursor_.offset(), cursor_.rows())) {
    set_cursor(*offset);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void ReviewWindow::action_open() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Open recording"), QString(),
                                   QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (!path.isEmpty()) open_file(path);
}

void ReviewWindow::action_add_video() {
  if (!recording_) {
    QMessageBox::information(this, REVIEW_TITLE, QStringLiteral("Open a recording first."));
    return;
  }
  const QString path = QFileDialog::getOpenFileName(
      this, QStringLiteral("Add video"), QFileInfo(recording_->path).absolutePath(),
      QStringLiteral("Videos (*.mkv *.mp4 *.mov);;All files (*)"));
  if (!path.isEmpty()) add_video(path);
}

bool ReviewWindow::add_video(const QString& path) {
  // The text is what went wrong, empty when the video was taken.
  if (const QString failure = video_->add(path); !failure.isEmpty()) {
    QMessageBox::warning(this, REVIEW_TITLE, failure);
    return false;
  }
  // With a video added the offer has served its purpose.
  video_offer_->withdraw();
  // Brings the new video to the cursor at once, without waiting for its next move.
  if (!cursor_.empty()) video_->show_row(cursor_row());
  statusBar()->showMessage(QStringLiteral("Video added: %1").arg(QFileInfo(path).fileName()));
  return true;
}

void ReviewWindow::action_compare_with_file() {
  // Asked before the file dialog, so the pilot does not pick a file in vain.
  const auto reference = comparer_->reference_lap();
  if (!reference) {
    say_refusal({Refusal::Box::Information, NO_LAP_YET});
    return;
  }
  // A lap to race against is most often one handed over or exported beside this recording.
  const QString path = QFileDialog::getOpenFileName(
      this, QStringLiteral("Compare with a recording"),
      recording_ ? QFileInfo(recording_->path).absolutePath() : QString(),
      QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (path.isEmpty()) return;
  // Either the laps found in the other recording or the reason it has none to offer.
  auto found = comparer_->laps_elsewhere(path);
  if (const auto* refusal = std::get_if<Refusal>(&found)) {
    say_refusal(*refusal);
    return;
  }
  // A reference into `found`: the chosen lap is filled in there and the whole is moved on to the
  // comparer below.
  auto& other = std::get<LapElsewhere>(found);
  const auto index = ask_lap_elsewhere(this, path, other.laps, *reference);
  if (!index) return;
  // The index belongs to the table of the other recording, not to laps().
  other.lap = other.laps.laps[*index];
  if (show_comparison(comparer_->compare_with(*reference, std::move(other)))) show_compare_tab();
}

// The search may take a while, so the answer comes later through personal_best_answered and
// show_best_answer. A refusal ends the request here, and best_compare_done is emitted in either
// case.
void ReviewWindow::compare_with_personal_best() {
  const QString folder = remembered_library_folder();
  const BestRequest request = comparer_->find_personal_best(folder);
  if (request.state == BestRequest::State::Refused) {
    say_refusal(request.refusal);
    emit best_compare_done();
  } else if (request.state == BestRequest::State::Looking) {
    statusBar()->showMessage(QStringLiteral("Looking for the personal best in %1 ...").arg(folder));
  }
}

void ReviewWindow::show_best_answer(const BestAnswer& answer) {
  // Takes away the "Looking for" message, also when the answer is a refusal.
  statusBar()->clearMessage();
  if (show_comparison(answer.comparison)) {
    show_compare_tab();
    statusBar()->showMessage(answer.status);
  }
  // Emitted whether or not a comparison came of it, so whoever waits for the end of the search is
  // told.
  emit best_compare_done();
}

void ReviewWindow::action_open_library() {
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Open Library"),
                                                           library_dialog_start());
  if (!folder.isEmpty()) show_library(folder);
}

// The returned view deletes itself when closed, so a caller must not count on the pointer after
// that.
LibraryView* ReviewWindow::show_library(const QString& folder) {
  // A window of its own, closed with the review window it opens laps in.
  auto* view = new LibraryView(this);
  // The view has a parent, and without this flag would be drawn inside the review window.
  view->setWindowFlag(Qt::Window);
  view->setAttribute(Qt::WA_DeleteOnClose);
  connect(view, &LibraryView::recording_chosen, this, &ReviewWindow::open_file);
  connect(view, &LibraryView::lap_chosen, this, &ReviewWindow::open_library_lap);
  connect(view, &LibraryView::best_compare_requested, this,
          [this](const LapToOpen& lap, const QString& best_path, const LapId& best) {
            // The comparison needs the lap's own recording open, so a failed or cancelled opening
            // ends here.
            if (open_library_lap(lap)) compare_with_file(best_path, best);
          });
  // Remembered so that open_file finds the library's course for a recording opened from this view.
  remember_library_folder(folder);
  view->open_folder(folder);
  view->show();
  return view;
}

bool ReviewWindow::open_library_lap(const LapToOpen& lap) {
  // False when the file could not be read or the pilot chose to keep working on unsaved gates.
  if (!open_file(lap.path)) return false;
  // A course of the library lives in a gates file of its own, not beside the recording:
  // the window takes its gates, so that it finds the same laps.
  if (lap.gates) set_gates(*lap.gates);
  // Comes after the gates, because the id is looked up among the laps found with them.
  choose_lap(lap.lap);
  // The library is a window of its own and may lie over this one.
  raise();
  activateWindow();
  return true;
}

void ReviewWindow::action_export() {
  if (!recording_) {
    QMessageBox::information(this, REVIEW_TITLE, QStringLiteral("Open a recording first."));
    return;
  }
  if (const QString path = ask_report_path(this); !path.isEmpty()) export_report(path);
}

bool ReviewWindow::export_report(const QString& path) {
  if (!recording_) return false;
  // The laps the pilot is looking at side by side get a page of their own, in the words
  // the tab says them.
  std::optional<ReportComparison> compared;
  // Added when the compare tab is the one in front; laps compared earlier but not on view stay out
  // of the report.
  if (auto laps = comparer_->compared_laps(); laps && views_->currentWidget() == compare_tab_) {
    compared = ReportComparison{std::move(*laps), compare_view_->words(), compare_view_->channels(),
                                findings_->texts()};
  }
  // flight_ is -1 in a recording without flights, which becomes 0 here; write_report then says
  // that there is no flight. The index matters for a PNG alone, as a PDF takes all the flights.
  const QString failure = write_report(*recording_, path, std::max(flight_, 0),
                                       gate_layer_->gates(), lap_panel_->chosen_lap(), compared);
  if (!failure.isEmpty()) {
    QMessageBox::warning(this, REVIEW_TITLE, failure);
    return false;
  }
  statusBar()->showMessage(QStringLiteral("Report written: %1").arg(path));
  return true;
}

void ReviewWindow::action_export_lap() {
  if (!recording_ || laps().laps.empty()) {
    QMessageBox::information(this, REVIEW_TITLE,
                             QStringLiteral("There is no lap to export yet: place the "
                                            "start/finish gate on the map first."));
    return;
  }
  const auto id = ask_lap_to_export(this, laps(), lap_panel_->chosen_lap());
  if (!id) return;
  if (const QString path = ask_lap_file_path(this, recording_->path, *id); !path.isEmpty()) {
    export_lap(*id, path);
  }
}

bool ReviewWindow::export_lap(const LapId& id, const QString& path) {
  const auto gates = gate_layer_->gates();
  // An exported lap needs its gates as well as its rows, so without either there is nothing to
  // write.
  const Lap* lap = recording_ && gates ? find_lap(laps(), id) : nullptr;
  if (lap == nullptr) return false;
  if (const QString failure = export_lap_file(*recording_, *lap, *gates, path);
      !failure.isEmpty()) {
    QMessageBox::warning(this, REVIEW_TITLE, failure);
    return false;
  }
  statusBar()->showMessage(
      QStringLiteral("Lap %1 written: %2").arg(QString::fromStdString(lap_id_text(id)), path));
  return true;
}

// Gathers what the overlay video and the subtitles both start from, so the two exports work on the
// same flight, laps and gates.
OverlayExportSource ReviewWindow::overlay_source() const {
  OverlayExportSource source;
  source.recording = recording_;
  // As for the report, -1 for no flight becomes 0.
  source.flight = std::max(0, flight_);
  source.gates = gate_layer_->gates();
  source.laps = laps();
  source.chosen_lap = lap_panel_->chosen_lap();
  // Without a video source.video is left as it was made.
  if (video_pane_->has_video()) {
    source.video = SyncedVideo{video_pane_->path(), video_pane_->video_start(),
                               video_pane_->method().toStdString()};
  }
  return source;
}

void ReviewWindow::action_export_overlay_video() {
  if (!recording_) {
    QMessageBox::information(this, REVIEW_TITLE, QStringLiteral("Open a recording first."));
    return;
  }
  open_overlay_export(this, overlay_source());
}

void ReviewWindow::action_export_subtitles() {
  if (!recording_) {
    QMessageBox::information(this, REVIEW_TITLE, QStringLiteral("Open a recording first."));
    return;
  }
  export_lap_subtitles(this, overlay_source());
}

void ReviewWindow::action_export_view() {
  if (!recording_) {
    QMessageBox::information(this, REVIEW_TITLE, QStringLiteral("Open a recording first."));
    return;
  }
  if (const QString path = ask_view_path(this, recording_->path); !path.isEmpty()) {
    export_view(path);
  }
}

bool ReviewWindow::export_view(const QString& path) {
  // The picture takes the central widget, so the menus, the gate tools and the status bar are not
  // in it.
  if (const QString failure = write_view_picture(*centralWidget(), path); !failure.isEmpty()) {
    QMessageBox::warning(this, REVIEW_TITLE, failure);
    return false;
  }
  statusBar()->showMessage(QStringLiteral("View written: %1").arg(path));
  return true;
}

// Asks about the gates first and stores the placement after that, when the window is certain to
// close. The five values are the ones restore_placement reads.
void ReviewWindow::closeEvent(QCloseEvent* event) {
  // Before the question, so that playback does not run on behind it.
  cursor_panel_->pause();
  if (!gates_settled()) {
    // The pilot cancelled or the save failed: the window stays open.
    event->ignore();
    return;
  }
  write_setting(setting::GEOMETRY, saveGeometry());
  write_setting(setting::COLUMNS, columns_->saveState());
  write_setting(setting::LEFT_COLUMN, left_->saveState());
  write_setting(setting::MIDDLE_COLUMN, middle_->saveState());
  write_setting(setting::PLOTS_ROW, plots_row_->saveState());
  event->accept();
}

void ReviewWindow::dragEnterEvent(QDragEnterEvent* event) {
  const auto urls = event->mimeData()->urls();
  // Goes by the first file alone, and dropEvent makes the same test, so what is accepted here is
  // also taken there.
  if (!urls.isEmpty() && urls.front().isLocalFile()) event->acceptProposedAction();
}

void ReviewWindow::dropEvent(QDropEvent* event) {
  const auto urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.front().isLocalFile()) {
    event->acceptProposedAction();
    // Out of the drop's own handling: the drag's source waits on it, and opening may ask
    // about the gates in a box. A recording and its videos may come together, and the
    // videos of a session OBS split in files: the recording opens first, then each video
    // is added.
    QString recording;
    QStringList videos;
    for (const QUrl& url : urls) {
      // Links to places other than the local disk are passed over one by one; the files among them
      // still count.
      if (!url.isLocalFile()) continue;
      const QString path = url.toLocalFile();
      const QString suffix = QFileInfo(path).suffix().toLower();
      if (suffix == QLatin1String("mkv") || suffix == QLatin1String("mp4") ||
          suffix == QLatin1String("mov")) {
        videos << path;
      } else if (recording.isEmpty()) {
        // The first file that is not a video is the recording, whatever its suffix; further ones
        // are ignored. Dropping a.csv, b.mkv and c.csv opens a.csv and adds b.mkv.
        recording = path;
      }
    }
    // Queued, so it runs once the event loop is back in charge; the paths are captured by value
    // because the locals are gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, recording, videos] {
          // If the recording was not opened its videos are not added either, as they would land on
          // the recording still shown. Videos dropped alone go to the recording already open.
          if (!recording.isEmpty() && !open_file(recording)) return;
          for (const QString& path : videos) {
            // Stops at the first failure, so one drop brings up one warning at most.
            if (!add_video(path)) break;
          }
        },
        Qt::QueuedConnection);
  }
}

}  // namespace skyvane::review
