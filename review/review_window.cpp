// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/review_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "analysis/course_gates.h"
#include "analysis/gates_file.h"
#include "analysis/lap_compare.h"
#include "analysis/row_update.h"
#include "review/attitude_label.h"
#include "review/compare_layer.h"
#include "review/flight_plots.h"
#include "review/flight_table.h"
#include "review/gate_layer.h"
#include "review/lap_compare_view.h"
#include "review/lap_panel.h"
#include "review/playback.h"
#include "review/report_writer.h"
#include "review/track_map.h"
#include "ui/core_path.h"
#include "ui/dashboard_panel.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// The system's own store unless the default format was changed (the registry on Windows,
// a file elsewhere); the tests change it to keep settings in a folder of their own.
QSettings settings() {
  return QSettings(QSettings::defaultFormat(), QSettings::UserScope, SETTINGS_ORGANISATION,
                   SETTINGS_APPLICATION);
}

std::filesystem::path gates_path_of(const QString& csv) { return gates_file_path(core_path(csv)); }

// The part of the ground a lap covers, with a margin so its gates are not on the edge.
std::optional<QRectF> lap_bounds(const SkyvaneCsv& csv, const Lap& lap) {
  const QPolygonF path = lap_ground_path(csv, lap);
  if (path.isEmpty()) return std::nullopt;
  const QRectF box = path.boundingRect();
  const double margin = std::max({box.width(), box.height(), 1.0}) * 0.05;
  return box.adjusted(-margin, -margin, margin, margin);
}

}  // namespace

ReviewWindow::ReviewWindow() {
  setWindowTitle(REVIEW_TITLE);
  setAcceptDrops(true);
  if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(fusion);
  }
  // Every part of this window is dark: the palette passes down to all its widgets,
  // and Fusion draws them from it.
  setPalette(dark_palette());
  // Its message boxes and dialogs as well: windows of their own.
  share_palette_with_windows(this);

  auto* columns = new QSplitter(Qt::Horizontal, this);
  auto* left = new QSplitter(Qt::Vertical, columns);
  table = new FlightTable(left);
  lap_panel = new LapPanel(left);
  map = new TrackMap(left);
  gate_layer = new GateLayer(map);
  compare_layer_ = new CompareLayer(map);
  left->setStretchFactor(0, 1);
  left->setStretchFactor(1, 1);
  left->setStretchFactor(2, 2);
  views = new QTabWidget(columns);
  views->setObjectName(QStringLiteral("review_views"));
  plots = new FlightPlots(views);
  compare_view = new LapCompareView(views);
  views->addTab(plots, QStringLiteral("&Flight"));
  views->addTab(compare_view, QStringLiteral("&Compare laps"));
  auto* side = new QWidget(columns);
  side->setObjectName(QStringLiteral("review_side"));
  auto* side_column = new QVBoxLayout(side);
  side_column->setContentsMargins(4, 4, 4, 4);
  dashboard = new DashboardPanel(side);
  // The same panel as the live window's, telling the row under the cursor.
  dashboard->setTitle(QStringLiteral(" Telemetry at Cursor "));
  side_column->addWidget(dashboard, 1);
  // Here, unlike the live window, the splitter would squeeze the panel until its texts
  // overlap; the room that wide live texts ask for is the least it gets.
  TelemetryUpdate wide;
  wide.telemetry.attitude = {-0.707, -0.707, -0.707, -0.707};
  wide.telemetry.motor_rpm = {-20000, -20000, -20000, -20000};
  wide.start_pos = {-1000, -1000, -1000};
  dashboard->update_dashboard_values(wide);
  // Its two columns share the width equally, so the wider column sets both.
  auto hint = [this](const char* name) {
    const auto* frame = dashboard->findChild<QWidget*>(QString::fromLatin1(name));
    return frame == nullptr ? 0 : frame->sizeHint().width();
  };
  const int left_column = std::max(hint("time_speed_frame"), hint("att_frame"));
  const int right_column = std::max(hint("kin_frame"), hint("batt_motor_frame"));
  dashboard->setMinimumWidth(dashboard->sizeHint().width() - left_column - right_column +
                             2 * std::max(left_column, right_column));
  dashboard->reset_dashboard_values();
  attitude = new AttitudeLabel(side);
  side_column->addWidget(attitude);
  playback = new Playback(side);
  // The drop-down's list is a window of its own, which Fusion gives the colours of a
  // menu outside this window.
  share_palette_with_windows(playback->speed_box());
  side_column->addWidget(playback);
  columns->setStretchFactor(0, 2);
  columns->setStretchFactor(1, 5);
  columns->setStretchFactor(2, 3);
  // The plots get the most room; the dashboard only as much as its texts need.
  columns->setSizes({300, 600, 600});
  left->setSizes({150, 150, 400});
  setCentralWidget(columns);
  create_menus();
  create_gate_tools();
  // The bars along the edges on the card colour, as the panels are.
  for (QWidget* bar : std::initializer_list<QWidget*>{menuBar(), statusBar()}) {
    set_palette_colors(bar, COLOR_TEXT_PRIMARY, COLOR_CARD);
    bar->setAutoFillBackground(true);
  }
  statusBar()->showMessage(
      QStringLiteral("Open a recording: File > Open, or drop a CSV file here"));

  connect(table, &FlightTable::flight_chosen, this, &ReviewWindow::choose_flight);
  connect(plots, &FlightPlots::cursor_requested, this, &ReviewWindow::move_cursor_to_time);
  connect(playback, &Playback::advance, this, &ReviewWindow::advance);
  connect(gate_layer, &GateLayer::gates_changed, this, &ReviewWindow::update_laps);
  connect(lap_panel, &LapPanel::lap_chosen, this, &ReviewWindow::choose_lap);
  connect(lap_panel, &LapPanel::compare_requested, this, [this](const LapId& other) {
    if (compared_ && compare(compared_->first, other)) views->setCurrentWidget(compare_view);
  });
  connect(lap_panel, &LapPanel::reference_requested, this, [this](const LapId& reference) {
    if (compared_ && compare(reference, compared_->second)) {
      views->setCurrentWidget(compare_view);
    }
  });
  connect(compare_view, &LapCompareView::cursor_requested, this, [this](double other_time) {
    if (!compared_) return;
    const Lap* other = find_lap(laps_, compared_->second);
    if (other == nullptr) return;
    choose_flight(int(other->id.flight) - 1);
    move_cursor_to_time(other->start_sim_time + other_time);
  });
  plots->installEventFilter(this);
  map->installEventFilter(this);

  resize(1500, 900);
  restoreGeometry(settings().value(QStringLiteral("geometry")).toByteArray());
}

ReviewWindow::~ReviewWindow() = default;

void ReviewWindow::create_menus() {
  auto* file = menuBar()->addMenu(QStringLiteral("&File"));
  auto* open = file->addAction(QStringLiteral("&Open..."), this, &ReviewWindow::action_open);
  open->setShortcut(QKeySequence::Open);
  recent_menu_ = file->addMenu(QStringLiteral("Open &Recent"));
  connect(recent_menu_, &QMenu::aboutToShow, this, &ReviewWindow::fill_recent_menu);
  fill_recent_menu();
  auto* report =
      file->addAction(QStringLiteral("&Export report..."), this, &ReviewWindow::action_export);
  report->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
  auto* save_gates_action =
      file->addAction(QStringLiteral("Save &gates"), this, &ReviewWindow::save_gates);
  save_gates_action->setShortcut(QKeySequence::Save);
  file->addSeparator();
  auto* quit = file->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
  quit->setShortcut(QKeySequence::Quit);
  // A menu is a window of its own, which takes the colours of the one it belongs to
  // only when asked.
  for (QMenu* menu : {file, recent_menu_}) menu->setAttribute(Qt::WA_WindowPropagation);
}

QMenu* ReviewWindow::createPopupMenu() {
  QMenu* menu = QMainWindow::createPopupMenu();
  if (menu != nullptr) menu->setAttribute(Qt::WA_WindowPropagation);
  return menu;
}

void ReviewWindow::create_gate_tools() {
  auto* tools = addToolBar(QStringLiteral("Gates"));
  tools->setObjectName(QStringLiteral("gate_tools"));
  tools->setMovable(false);
  set_palette_colors(tools, COLOR_TEXT_PRIMARY, COLOR_CARD);
  auto* start = tools->addAction(QStringLiteral("Place start/finish"));
  auto* split = tools->addAction(QStringLiteral("Add split"));
  auto* remove = tools->addAction(QStringLiteral("Delete gate"));
  start->setCheckable(true);
  split->setCheckable(true);
  start->setToolTip(QStringLiteral("Drag across the track on the map to place the start/finish"));
  split->setToolTip(QStringLiteral("Drag across the track on the map to add a split gate"));
  remove->setToolTip(QStringLiteral("Remove the gate chosen on the map (Delete)"));
  connect(start, &QAction::triggered, this, [this](bool on) {
    gate_layer->set_tool(on ? GateLayer::Tool::StartFinish : GateLayer::Tool::Choose);
    map->setFocus();
  });
  connect(split, &QAction::triggered, this, [this](bool on) {
    gate_layer->set_tool(on ? GateLayer::Tool::Split : GateLayer::Tool::Choose);
    map->setFocus();
  });
  connect(remove, &QAction::triggered, gate_layer, &GateLayer::remove_chosen);
  connect(gate_layer, &GateLayer::tool_changed, this, [start, split](GateLayer::Tool tool) {
    start->setChecked(tool == GateLayer::Tool::StartFinish);
    split->setChecked(tool == GateLayer::Tool::Split);
  });
}

void ReviewWindow::set_gates(const std::optional<GateSet>& gates) { gate_layer->set_gates(gates); }

bool ReviewWindow::save_gates() {
  if (!recording_) {
    QMessageBox::information(this, REVIEW_TITLE, QStringLiteral("Open a recording first."));
    return false;
  }
  const auto gates = gate_layer->gates();
  if (!gates) {
    QMessageBox::information(this, REVIEW_TITLE,
                             QStringLiteral("Place the start/finish gate on the map first."));
    return false;
  }
  const auto path = gates_path_of(recording_->path);
  if (const auto error = write_gates_file(path, *gates)) {
    QMessageBox::warning(this, REVIEW_TITLE, QString::fromStdString(error->message));
    return false;
  }
  statusBar()->showMessage(QStringLiteral("Gates saved: %1").arg(window_path(path.filename())));
  return true;
}

void ReviewWindow::update_laps() {
  const auto gates = gate_layer->gates();
  laps_ =
      recording_ && gates ? find_laps(recording_->csv, recording_->flights, *gates) : LapTable{};
  lap_panel->show_laps(laps_, gates.has_value());
  // The laps compared stay while both still exist; else the best against the next best.
  if (compared_ && find_lap(laps_, compared_->first) != nullptr &&
      find_lap(laps_, compared_->second) != nullptr) {
    compare(compared_->first, compared_->second);
    return;
  }
  compared_.reset();
  if (const Lap* next = second_best_lap(laps_)) {
    compare(laps_.laps[*laps_.best].id, next->id);
    return;
  }
  compare_view->clear_comparison();
  compare_layer_->clear();
}

void ReviewWindow::choose_lap(const LapId& id) {
  const Lap* lap = recording_ ? find_lap(laps_, id) : nullptr;
  if (lap == nullptr) return;
  choose_flight(int(id.flight) - 1);
  lap_panel->choose_lap(id);
  plots->set_time_range(QCPRange(lap->start_sim_time, lap->start_sim_time + lap->time_s));
  map->set_view(lap_bounds(recording_->csv, *lap));
  move_cursor_to_time(lap->start_sim_time);
}

bool ReviewWindow::compare(const LapId& reference, const LapId& other) {
  const Lap* ref = recording_ ? find_lap(laps_, reference) : nullptr;
  const Lap* oth = recording_ ? find_lap(laps_, other) : nullptr;
  if (ref == nullptr || oth == nullptr) return false;
  compared_ = {reference, other};
  compare_view->show_comparison(compare_laps(recording_->csv, *ref, *oth));
  compare_layer_->show_laps(recording_->csv, *ref, *oth);
  update_ghost();
  return true;
}

void ReviewWindow::update_ghost() {
  // The ghost runs the reference lap as far into it as the cursor is into its own lap.
  std::optional<double> into;
  if (compared_ && !times_.empty()) {
    const double t = times_[cursor_];
    for (const Lap& lap : laps_.laps) {
      if (int(lap.id.flight) - 1 == flight_ && t >= lap.start_sim_time &&
          t <= lap.start_sim_time + lap.time_s) {
        into = t - lap.start_sim_time;
        break;
      }
    }
  }
  compare_layer_->set_ghost_time(into);
}

void ReviewWindow::fill_recent_menu() {
  recent_menu_->clear();
  const QStringList recent = settings().value(QStringLiteral("recent_files")).toStringList();
  for (const QString& path : recent) {
    recent_menu_->addAction(path, this, [this, path] { open_file(path); });
  }
  recent_menu_->setEnabled(!recent.isEmpty());
}

void ReviewWindow::remember_recent(const QString& path) {
  auto s = settings();
  QStringList recent = s.value(QStringLiteral("recent_files")).toStringList();
  // As the system writes paths: the menu shows them.
  const QString absolute = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  recent.removeAll(absolute);
  recent.prepend(absolute);
  while (recent.size() > MAX_RECENT) recent.removeLast();
  s.setValue(QStringLiteral("recent_files"), recent);
  fill_recent_menu();
}

bool ReviewWindow::open_file(const QString& path) {
  auto loaded = load_recording(path);
  if (const auto* error = std::get_if<CsvError>(&loaded)) {
    QMessageBox::warning(this, REVIEW_TITLE, QString::fromStdString(error->message));
    return false;
  }
  playback->pause();
  // The plots and the map read the shown flight's rows where they lie, and a replot
  // may repaint the map before it is given the new flight: the old recording stays
  // until this function has handed every view the new one.
  const std::shared_ptr<const Recording> previous = std::move(recording_);
  recording_ = std::get<std::shared_ptr<const Recording>>(std::move(loaded));
  remember_recent(path);
  setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - ") + REVIEW_TITLE);
  QStringList notes;
  for (const auto& note : recording_->csv.notes) notes << QString::fromStdString(note);
  statusBar()->showMessage(notes.isEmpty() ? QStringLiteral("%1 rows, %2 flights")
                                                 .arg(recording_->csv.rows())
                                                 .arg(recording_->flights.size())
                                           : notes.join(QStringLiteral("; ")));
  flight_ = -1;
  table->show_flights(recording_->summaries);
  // A course saved beside the recording comes with it; a broken one is said, not used.
  std::optional<GateSet> course;
  CourseSources beside;
  beside.recording = core_path(path);
  auto chosen = course_gates(beside);
  if (auto* gates = std::get_if<std::optional<GateSet>>(&chosen)) {
    course = std::move(*gates);
  } else {
    statusBar()->showMessage(QString::fromStdString(std::get<GateError>(chosen).message));
  }
  // The layer reads the rows of the recording it was given, which is gone now.
  compared_.reset();
  compare_layer_->clear();
  if (recording_->flights.empty()) {
    times_.clear();
    dashboard->reset_dashboard_values();
    attitude->clear_attitude();
    map->show_flight(recording_->csv, FlightRows{});
    plots->show_flight(recording_->csv, FlightRows{}, times_);
    set_gates(course);
    return true;
  }
  choose_flight(0);
  set_gates(course);
  return true;
}

void ReviewWindow::choose_flight(int index) {
  if (!recording_ || index < 0 || index >= int(recording_->flights.size()) || index == flight_) {
    return;
  }
  playback->pause();
  flight_ = index;
  table->choose_flight(index);
  const FlightRows& rows = recording_->flights[std::size_t(index)];
  times_ = flight_times(recording_->csv, rows);
  plots->show_flight(recording_->csv, rows, times_);
  map->show_flight(recording_->csv, rows);
  cursor_ = 1;  // set_cursor(0) below must show the row even when the cursor was at 0
  set_cursor(0);
}

std::size_t ReviewWindow::cursor_row() const {
  return flight_ < 0 ? 0 : recording_->flights[std::size_t(flight_)].first + cursor_;
}

void ReviewWindow::set_cursor(std::size_t offset) {
  if (times_.empty()) return;
  offset = std::min(offset, times_.size() - 1);
  const bool moved = offset != cursor_;
  cursor_ = offset;
  play_time_ = times_[offset];
  if (!moved) return;
  plots->set_cursor_time(times_[offset]);
  map->set_cursor(offset);
  update_ghost();
  const TelemetryUpdate row = row_update(recording_->csv, cursor_row());
  dashboard->update_dashboard_values(row);
  attitude->show_attitude(row.telemetry.attitude);
}

void ReviewWindow::move_cursor_to_time(double time) {
  if (!times_.empty()) set_cursor(row_at(times_, time));
}

void ReviewWindow::advance(double sim_seconds) {
  if (times_.empty() || cursor_ + 1 >= times_.size()) {
    playback->pause();
    return;
  }
  const double target = play_time_ + sim_seconds;
  set_cursor(std::max(cursor_, row_at(times_, target)));
  play_time_ = target;
}

bool ReviewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || times_.empty()) {
    return QMainWindow::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const std::size_t last = times_.size() - 1;
  switch (key->key()) {
    case Qt::Key_Left:
      set_cursor(cursor_ == 0 ? 0 : cursor_ - 1);
      return true;
    case Qt::Key_Right:
      set_cursor(std::min(cursor_ + 1, last));
      return true;
    case Qt::Key_Home:
      set_cursor(0);
      return true;
    case Qt::Key_End:
      set_cursor(last);
      return true;
    case Qt::Key_Space:
      playback->toggle();
      return true;
    default:
      return QMainWindow::eventFilter(watched, event);
  }
}

void ReviewWindow::action_open() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Open recording"), QString(),
                                   QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (!path.isEmpty()) open_file(path);
}

void ReviewWindow::action_export() {
  if (!recording_) {
    QMessageBox::information(this, REVIEW_TITLE, QStringLiteral("Open a recording first."));
    return;
  }
  QFileDialog dialog(this, QStringLiteral("Export report"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("PDF, every flight (*.pdf)"),
                         QStringLiteral("PNG image, this flight (*.png)")});
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    dialog.setDefaultSuffix(filter.contains(QStringLiteral("png")) ? QStringLiteral("png")
                                                                   : QStringLiteral("pdf"));
  });
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    export_report(dialog.selectedFiles().constFirst());
  }
}

bool ReviewWindow::export_report(const QString& path) {
  if (!recording_) return false;
  const QString failure =
      write_report(*recording_, path, std::max(flight_, 0), gate_layer->gates());
  if (!failure.isEmpty()) {
    QMessageBox::warning(this, REVIEW_TITLE, failure);
    return false;
  }
  statusBar()->showMessage(QStringLiteral("Report written: %1").arg(path));
  return true;
}

void ReviewWindow::closeEvent(QCloseEvent* event) {
  playback->pause();
  settings().setValue(QStringLiteral("geometry"), saveGeometry());
  event->accept();
}

void ReviewWindow::dragEnterEvent(QDragEnterEvent* event) {
  const auto urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.front().isLocalFile()) event->acceptProposedAction();
}

void ReviewWindow::dropEvent(QDropEvent* event) {
  const auto urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.front().isLocalFile()) {
    event->acceptProposedAction();
    open_file(urls.front().toLocalFile());
  }
}

}  // namespace skyvane::review
