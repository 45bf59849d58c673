// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/library/library_view.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/gates_file.h"
#include "library/count_text.h"
#include "library/local_date.h"
#include "platform/utf8_path.h"
#include "recording/number_text.h"
#include "review/library/library_file_errors.h"
#include "review/library/library_progression.h"
#include "review/review_settings.h"
#include "review/tables/figure_item.h"
#include "review/tables/table_style.h"
#include "review/title_room.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// Where a lap's cells keep the lap, on the first cell of its row.
constexpr int FILE_ROLE = Qt::UserRole;
// Set only on the first cell of a laps row, together with FILE_ROLE and LAP_ROLE; lap_at_row()
// reads the three back to rebuild the LapPlace. Changing the type stored under one means changing
// its reader too.
constexpr int FLIGHT_ROLE = Qt::UserRole + 1;
constexpr int LAP_ROLE = Qt::UserRole + 2;
// The courses table's column of the theoretical best, which says what it is beside the
// laps flown.
constexpr int THEORETICAL_COLUMN = 6;

// Written as every number of the program is, with a "." whatever the desktop's locale.
std::string seconds_text(const std::optional<double>& s) { return s ? fixed_text(*s, 3) : "-"; }

// Date, a space and the time of day, or "-" when the start is not known. The text is for reading
// only: fill_sessions() sorts on the milliseconds instead.
std::string when_text(const std::optional<std::int64_t>& ms) {
  return ms ? local_date(*ms) + " " + local_time_of_day(*ms) : std::string("-");
}

QString q(const std::string& text) { return QString::fromStdString(text); }

// A path as the pilot's system writes it.
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }
QString shown(const std::string& path) { return shown(q(path)); }

// The name is both the object name and what a screen reader says. Cells cannot be edited and a
// click takes one whole row, so a row can stand for one course, lap, session or flight. The parent
// owns the table.
QTableWidget* make_table(QWidget* parent, const QString& name, const QStringList& titles) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(name);
  table->setAccessibleName(name);
  table->setColumnCount(int(titles.size()));
  table->setHorizontalHeaderLabels(titles);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  dark_table(table);
  return table;
}

// A row of cells: numbers sort by their value, text by itself.
void set_row(QTableWidget* table, int row, const std::vector<QTableWidgetItem*>& items) {
  // The place in the list is the column, so each caller must give its items in the order of its
  // table's titles. The table takes ownership of the items.
  for (int c = 0; c < int(items.size()); ++c) table->setItem(row, c, items[std::size_t(c)]);
}

QTableWidgetItem* text_item(const std::string& text) { return new QTableWidgetItem(q(text)); }
// A missing value shows "-" and sorts as -1, so in ascending order it comes before any time of
// zero or more.
QTableWidgetItem* number_item(const std::optional<double>& value) {
  return new FigureItem(seconds_text(value), value ? *value : -1.0);
}
QTableWidgetItem* count_item(std::size_t n) { return new FigureItem(std::to_string(n), double(n)); }
// The cell shows the path with the system's separators, while FILE_ROLE keeps it exactly as the
// library names it. Code that needs the file must read the role, not the text, since the two can
// differ.
QTableWidgetItem* file_item(const std::string& file) {
  auto* item = new QTableWidgetItem(shown(file));
  item->setData(FILE_ROLE, q(file));
  return item;
}

}  // namespace

// Carries the index to the worker and everything read back to the window. `error` does not mean
// the rest is empty: the index stays after a failed update, and the report stays when only the
// sessions failed.
struct LibraryView::Reading {
  std::unique_ptr<LibraryIndex> index;
  LibraryReport report;
  std::vector<LibrarySession> sessions;
  std::optional<LibraryError> error;
};

namespace {

// Opens the index unless given one, brings it up to date and reads what the view shows;
// stops at the first error.
void read_library(LibraryView::Reading& reading, const std::filesystem::path& folder) {
  // An index handed over by an earlier reading is used again, and `folder` is then not looked at.
  // That is why open_folder() drops the old index before it reads another folder.
  if (!reading.index) {
    auto opened = LibraryIndex::open(folder);
    if (auto* error = std::get_if<LibraryError>(&opened)) {
      reading.error = std::move(*error);
      return;
    }
    reading.index = std::move(std::get<std::unique_ptr<LibraryIndex>>(opened));
  }
  // The update comes before the report and the sessions, so both are read from an index that is up
  // to date. On failure the index stays in `reading`, and the view gets it back.
  auto updated = reading.index->update();
  if (auto* error = std::get_if<LibraryError>(&updated)) {
    reading.error = std::move(*error);
    return;
  }
  auto report = library_report(*reading.index);
  if (auto* error = std::get_if<LibraryError>(&report)) {
    reading.error = std::move(*error);
    return;
  }
  reading.report = std::move(std::get<LibraryReport>(report));
  auto sessions = reading.index->sessions();
  if (auto* error = std::get_if<LibraryError>(&sessions)) {
    reading.error = std::move(*error);
    return;
  }
  reading.sessions = std::move(std::get<std::vector<LibrarySession>>(sessions));
}

}  // namespace

LibraryView::LibraryView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("library_view"));
  setWindowTitle(QStringLiteral("Library - skyvane-review"));
  setPalette(dark_palette());
  share_palette_with_windows(this);
  auto* column = new QVBoxLayout(this);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("library_status"));
  column->addWidget(status_);
  file_errors_ = new LibraryFileErrors(this);
  column->addWidget(file_errors_);

  auto* split = new QSplitter(Qt::Vertical, this);
  courses_ = make_table(split, QStringLiteral("Courses"),
                        {"course", "personal best s", "lap", "when", "best 3 in a row s",
                         "average best 3 s", "theoretical best s", "valid laps"});
  // The row is -1 when the table loses its current cell, and a row just added has no items until
  // it is filled; both are passed over. The name is taken from the cell because sorting parts the
  // row number from the report's order.
  connect(courses_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    if (row >= 0 && courses_->item(row, 0)) choose_course(courses_->item(row, 0)->text());
  });
  auto* lower = new QSplitter(Qt::Horizontal, split);
  tabs_ = new QTabWidget(lower);
  laps_ = make_table(tabs_, QStringLiteral("Laps"), {"time s", "lap", "recording", "when", "note"});
  laps_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(laps_, &QWidget::customContextMenuRequested, this, &LibraryView::show_lap_menu);
  connect(laps_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    if (auto lap = lap_at_row(row)) open_lap(*lap);
  });
  sessions_ =
      make_table(tabs_, QStringLiteral("Sessions"),
                 {"date", "duration s", "flights", "laps", "best lap s", "course", "recording"});
  connect(sessions_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    const auto* item = sessions_->item(row, 0);
    // The index is away on the worker during a reading, so a double click then does nothing.
    if (item && index_) {
      emit recording_chosen(
          q(utf8_name(index_->path_of(item->data(FILE_ROLE).toString().toStdString()))));
    }
  });
  unmatched_ = make_table(tabs_, QStringLiteral("Unmatched flights"),
                          {"recording", "flight", "duration s", "why no course"});
  unmatched_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(unmatched_, &QWidget::customContextMenuRequested, this,
          &LibraryView::show_unmatched_menu);
  tabs_->addTab(laps_, QStringLiteral("&Laps"));
  tabs_->addTab(sessions_, QStringLiteral("&Sessions"));
  tabs_->addTab(unmatched_, QStringLiteral("&Unmatched flights"));
  progression_ = new LibraryProgression(lower);
  // Extra height goes to the lower half, with the laps and the chart; the courses table keeps its
  // own.
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  column->addWidget(split, 1);
  resize(1100, 700);
}

LibraryView::~LibraryView() = default;

// Ignored while a reading runs. Dropping the index makes read_library() open one for the new
// folder, and clearing the course keeps a choice made in the old library from being carried over
// to a course of the same name.
void LibraryView::open_folder(const QString& folder) {
  if (reading_) return;
  folder_ = folder;
  index_.reset();
  course_.clear();
  read_again();
}

// Lends the index to the worker: from the move until show_reading() returns it, index_ is null.
// The methods that need the index test for this, so opening a lap or changing a decision meanwhile
// does nothing.
void LibraryView::read_again() {
  if (reading_) return;
  reading_ = true;
  status_->setText(QStringLiteral("Reading the library in %1 ...").arg(shown(folder_)));
  const std::filesystem::path folder = utf8_path(folder_.toStdString());
  // The work owns its folder and index and does not capture the view, which the GUI thread goes on
  // using. It is mutable because the index is moved out of its capture; only the second callable
  // touches widgets.
  reader_.run(
      [folder, index = std::move(index_)]() mutable {
        Reading reading;
        reading.index = std::move(index);
        read_library(reading, folder);
        return reading;
      },
      [this](Reading& reading) { show_reading(reading); });
}

// Back on the GUI thread. The index and the data are put in place before any table is filled, as
// filling looks things up in report_. After an error the tables show whatever was read before it,
// possibly nothing.
void LibraryView::show_reading(Reading& reading) {
  reading_ = false;
  index_ = std::move(reading.index);
  report_ = std::move(reading.report);
  sessions_list_ = std::move(reading.sessions);
  if (reading.error) {
    status_->setText(q(reading.error->message));
  } else {
    status_->setText(QStringLiteral("%1: %2, %3")
                         .arg(shown(folder_), q(count_text(sessions_list_.size(), "recording")),
                              q(count_text(report_.courses.size(), "course"))));
  }
  file_errors_->show_errors(report_.errors);
  // A library shown from elsewhere says so, and why the decisions stay as they are.
  if (index_) {
    // The status line set above comes first, then each note on a line of its own.
    QStringList notes{status_->text()};
    if (const auto& where = index_->index_note()) notes << q(*where);
    if (const auto locked = index_->decisions_note()) notes << q(*locked);
    status_->setText(notes.join(QLatin1Char('\n')));
  }
  fill_courses();
  fill_sessions();
  fill_unmatched();
  const QString keep = course_;
  // choose_course() returns false when the report has no course of that name; the report's first
  // course is then taken, which need not be the top row of a sorted table.
  if (!choose_course(keep) && !report_.courses.empty())
    choose_course(q(report_.courses[0].course.name));
  if (report_.courses.empty()) {
    course_.clear();
    // With no course to find, this only empties the laps table.
    fill_laps();
    progression_->show_nothing(reading.error ? QStringLiteral("The library could not be read")
                                             : QStringLiteral("No course in this library yet"));
  }
  // The box holds this method until it is closed, so it comes after the tables are filled, and
  // loaded() is emitted only once the pilot has answered it. loaded() therefore follows a failed
  // reading as well.
  if (reading.error) say_library_error(*reading.error);
  emit loaded();
}

void LibraryView::say_library_error(const LibraryError& error) {
  QMessageBox::warning(this, windowTitle(), q(error.message));
}

// The pointer leads into report_ and must not be kept beyond the next reading, which replaces the
// report. Null when no course has the name.
const CourseReport* LibraryView::course_named(const QString& name) const {
  for (const auto& c : report_.courses) {
    if (q(c.course.name) == name) return &c;
  }
  return nullptr;
}

QString LibraryView::chosen_course() const { return course_; }

std::optional<TimedPlace> LibraryView::personal_best() const {
  const CourseReport* c = course_named(course_);
  return c ? c->figures.personal_best : std::nullopt;
}

void LibraryView::fill_courses() {
  // Sorting is off while rows are filled: with it on, setting a cell of the sorted column can move
  // its row, and the row's other cells would land elsewhere. The other fill methods do the same.
  courses_->setSortingEnabled(false);
  courses_->setRowCount(int(report_.courses.size()));
  for (int r = 0; r < int(report_.courses.size()); ++r) {
    const CourseReport& c = report_.courses[std::size_t(r)];
    const CourseFigures& f = c.figures;
    const auto pb = f.personal_best;
    const auto three = f.best_3_consecutive;
    set_row(courses_, r,
            {text_item(c.course.name), number_item(pb ? std::optional(pb->time_s) : std::nullopt),
             text_item(pb ? lap_place_text(pb->place) : "-"),
             text_item(pb ? when_text(pb->start_ms) : "-"),
             number_item(three ? std::optional(three->time_s) : std::nullopt),
             number_item(f.average_best_3_s), number_item(f.theoretical_best_s),
             count_item(f.valid_laps)});
    // Done before sorting is turned on again, while row r is still course r of the report.
    courses_->item(r, THEORETICAL_COLUMN)->setToolTip(q(theoretical_best_text(f)));
  }
  courses_->setSortingEnabled(true);
}

// Reached from a click in the courses table and from show_reading(). An unknown name changes
// nothing. Otherwise the table's current row, the laps and the chart all follow the name.
bool LibraryView::choose_course(const QString& name) {
  const CourseReport* c = course_named(name);
  if (c == nullptr) return false;
  course_ = name;
  for (int r = 0; r < courses_->rowCount(); ++r) {
    if (courses_->item(r, 0) && courses_->item(r, 0)->text() == name &&
        courses_->currentRow() != r) {
      // Without this, moving the current cell would call choose_course() again through the table's
      // signal and fill the laps and the chart twice.
      const QSignalBlocker quiet(courses_);
      courses_->setCurrentCell(r, 0);
    }
  }
  fill_laps();
  progression_->show_progression(c->figures.progression, c->figures.personal_best);
  return true;
}

void LibraryView::fill_laps() {
  laps_->setSortingEnabled(false);
  // Emptied before the course is looked up, so that no laps of an earlier course remain when there
  // is none.
  laps_->setRowCount(0);
  const CourseReport* c = course_named(course_);
  if (c == nullptr) return;
  laps_->setRowCount(int(c->laps.size()));
  for (int r = 0; r < int(c->laps.size()); ++r) {
    const LibraryLap& lap = c->laps[std::size_t(r)];
    std::string note;
    // One note per lap, the first that applies: excluded, then not valid, then the personal best.
    // An exclusion with the reason "cut a gate" reads "excluded: cut a gate", and one without a
    // reason just "excluded". `valid` is read by the lap's index, so it must run parallel to
    // `laps`.
    if (lap.excluded) {
      note = "excluded" + (lap.reason.empty() ? std::string() : ": " + lap.reason);
    } else if (!c->figures.valid[std::size_t(r)]) {
      note = "under half the median lap";
    } else if (c->figures.personal_best && c->figures.personal_best->place == lap.place) {
      note = "personal best";
    }
    // The lap's place travels on the time cell, so it stays with the row however the table is
    // sorted. Flight 2, lap 3 shows as "2.3", but that text is never parsed.
    auto* first = number_item(lap.time_s);
    first->setData(FILE_ROLE, q(lap.place.file));
    first->setData(FLIGHT_ROLE, qulonglong(lap.place.flight));
    first->setData(LAP_ROLE, qulonglong(lap.place.lap));
    set_row(
        laps_, r,
        {first, text_item(std::to_string(lap.place.flight) + "." + std::to_string(lap.place.lap)),
         file_item(lap.place.file), text_item(when_text(lap.start_ms)), text_item(note)});
  }
  laps_->setSortingEnabled(true);
  // Puts the shortest time on top at each filling, replacing an order the pilot had picked by a
  // header click.
  laps_->sortByColumn(0, Qt::AscendingOrder);
}

void LibraryView::fill_sessions() {
  sessions_->setSortingEnabled(false);
  sessions_->setRowCount(int(sessions_list_.size()));
  for (int r = 0; r < int(sessions_list_.size()); ++r) {
    const LibrarySession& s = sessions_list_[std::size_t(r)];
    std::string courses;
    // Joins the names with commas: two courses "A" and "B" give "A, B", and none leaves the text
    // empty, shown as "-" below.
    for (const auto& c : s.courses) courses += (courses.empty() ? "" : ", ") + c;
    // Sorts by the start in milliseconds, not by the date's text; a session without a start counts
    // as -1 and comes first in ascending order.
    auto* first = new FigureItem(when_text(s.start_ms), s.start_ms ? double(*s.start_ms) : -1.0);
    first->setData(FILE_ROLE, q(s.file));
    set_row(
        sessions_, r,
        {first, number_item(s.duration_s), count_item(s.flights), count_item(s.laps),
         number_item(s.best_lap_s), text_item(courses.empty() ? "-" : courses), file_item(s.file)});
  }
  sessions_->setSortingEnabled(true);
}

void LibraryView::fill_unmatched() {
  unmatched_->setSortingEnabled(false);
  unmatched_->setRowCount(int(report_.unmatched.size()));
  for (int r = 0; r < int(report_.unmatched.size()); ++r) {
    const UnmatchedFlight& u = report_.unmatched[std::size_t(r)];
    // The flight number's cell is also data: show_unmatched_menu() reads the number back from its
    // text, so it must stay plain digits.
    set_row(unmatched_, r,
            {file_item(u.file), count_item(u.flight), number_item(u.duration_s),
             text_item(no_course_text(u.why))});
  }
  unmatched_->setSortingEnabled(true);
}

// `row` is a row as now displayed, and may be -1, as rowAt() gives for a point below the last row.
std::optional<LapPlace> LibraryView::lap_at_row(int row) const {
  const QTableWidgetItem* item = row >= 0 ? laps_->item(row, 0) : nullptr;
  if (item == nullptr) return std::nullopt;
  return LapPlace{item->data(FILE_ROLE).toString().toStdString(),
                  std::size_t(item->data(FLIGHT_ROLE).toULongLong()),
                  std::size_t(item->data(LAP_ROLE).toULongLong())};
}

// The gates are those of the chosen course, so `lap` is taken to be one of the laps now shown.
// Nothing is returned while a reading has the index.
std::optional<LapToOpen> LibraryView::lap_to_open(const LapPlace& lap) const {
  if (!index_) return std::nullopt;
  LapToOpen open{q(utf8_name(index_->path_of(lap.file))), std::nullopt, {lap.flight, lap.lap}};
  // A course of the library lives in a gates file of its own, not beside the recording:
  // the lap is shown on its gates, so that the same laps are found.
  const CourseReport* c = course_named(course_);
  if (c && c->course.gates_file) {
    // A gates file that cannot be read does not stop the lap from opening: `gates` is just left
    // empty in the request.
    auto gates = read_gates_file(index_->path_of(*c->course.gates_file));
    if (auto* set = std::get_if<GateSet>(&gates)) open.gates = *set;
  }
  return open;
}

// True means that the request was emitted, not that the recording could be opened.
bool LibraryView::open_lap(const LapPlace& lap) {
  const auto open = lap_to_open(lap);
  if (!open) return false;
  emit lap_chosen(*open);
  return true;
}

bool LibraryView::compare_with_best(const LapPlace& lap) {
  const auto best = personal_best();
  const auto open = lap_to_open(lap);
  // A value in `open` also proves that index_ is set, which the use of path_of() below relies on.
  if (!best || !open) return false;
  emit best_compare_requested(*open, q(utf8_name(index_->path_of(best->place.file))),
                              {best->place.flight, best->place.lap});
  return true;
}

void LibraryView::exclude_lap(const LapPlace& lap, const QString& reason) {
  if (!index_ || reading_) return;
  kept_or_said(index_->exclude_lap(lap, reason.toStdString()));
}

void LibraryView::include_lap(const LapPlace& lap) {
  if (!index_ || reading_) return;
  kept_or_said(index_->include_lap(lap));
}

void LibraryView::assign_course(const UnmatchedFlight& flight, const QString& course) {
  if (!index_ || reading_) return;
  kept_or_said(index_->assign_course(flight.file, flight.flight, course.toStdString()));
}

// False also during a reading, when there is no index. Both context menus grey out their change
// with it.
bool LibraryView::decisions_open() const { return index_ && !index_->decisions_note(); }

// Each of the three decisions ends here. A failure leaves the view as it was; a success reads the
// library again, since one lap counted or not can change the bests, the valid laps and the chart
// together.
void LibraryView::kept_or_said(const std::optional<LibraryError>& error) {
  if (error) {
    say_library_error(*error);
    return;
  }
  read_again();
}

void LibraryView::show_lap_menu(const QPoint& at) {
  // `at` is in the viewport's coordinates, as rowAt() expects, and is mapped to the screen only to
  // place the menu.
  const auto lap = lap_at_row(laps_->rowAt(at.y()));
  if (!lap) return;
  const CourseReport* c = course_named(course_);
  bool excluded = false;
  // The table row does not say in data whether the lap is excluded, so the report is searched for
  // its place. Without a course the loop runs over an empty list.
  for (const auto& l : c ? c->laps : std::vector<LibraryLap>{}) {
    if (l.place == *lap) excluded = l.excluded;
  }
  QMenu menu(this);
  // The actions hold a copy of the lap, so they still mean the lap that was clicked if a reading
  // refills the table while the menu is open.
  menu.addAction(QStringLiteral("Open the lap"), this, [this, lap] { open_lap(*lap); });
  auto* compare = menu.addAction(QStringLiteral("Compare with the personal best"), this,
                                 [this, lap] { compare_with_best(*lap); });
  compare->setEnabled(personal_best().has_value());
  menu.addSeparator();
  QAction* decide = nullptr;
  if (excluded) {
    decide = menu.addAction(QStringLiteral("Count the lap again"), this,
                            [this, lap] { include_lap(*lap); });
  } else {
    decide = menu.addAction(QStringLiteral("Exclude the lap..."), this, [this, lap] {
      QInputDialog dialog(this);
      dialog.setWindowTitle(QStringLiteral("Exclude the lap"));
      dialog.setLabelText(QStringLiteral("Why it does not count:"));
      fit_title(dialog);
      // Cancelling excludes nothing. Accepting with no text does exclude the lap, with an empty
      // reason.
      if (dialog.exec() == QDialog::Accepted) exclude_lap(*lap, dialog.textValue());
    });
  }
  decide->setEnabled(decisions_open());
  menu.exec(laps_->viewport()->mapToGlobal(at));
}

void LibraryView::show_unmatched_menu(const QPoint& at) {
  const int row = unmatched_->rowAt(at.y());
  // Without courses there would be nothing to choose from, so no menu appears.
  if (row < 0 || report_.courses.empty()) return;
  // Only the file and the flight are filled in, the two fields that assign_course() uses; the
  // duration and the reason are not set.
  UnmatchedFlight flight;
  flight.file = unmatched_->item(row, 0)->data(FILE_ROLE).toString().toStdString();
  flight.flight = std::size_t(unmatched_->item(row, 1)->text().toULongLong());
  QMenu menu(this);
  auto* put = menu.addAction(QStringLiteral("Put on a course..."), this, [this, flight] {
    QStringList names;
    for (const auto& c : report_.courses) names << q(c.course.name);
    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Put on a course"));
    dialog.setLabelText(QStringLiteral("Course:"));
    dialog.setComboBoxItems(names);
    // The pilot can pick only from the names listed, which come from the report as it stands when
    // the dialog opens.
    dialog.setComboBoxEditable(false);
    fit_title(dialog);
    if (dialog.exec() == QDialog::Accepted) assign_course(flight, dialog.textValue());
  });
  put->setEnabled(decisions_open());
  menu.exec(unmatched_->viewport()->mapToGlobal(at));
}

// Kept as the system writes it, for whoever reads the settings; read back in either form,
// as a settings file copied between systems or edited by hand may have it.
QString remembered_library_folder() {
  const QString kept = read_setting(setting::LIBRARY_FOLDER);
  // On Windows a kept "C:\laps\" comes back as "C:/laps", the form Qt uses for paths inside the
  // program.
  return kept.isEmpty() ? kept : QDir::cleanPath(QDir::fromNativeSeparators(kept));
}

void remember_library_folder(const QString& folder) {
  write_setting(setting::LIBRARY_FOLDER, shown(QDir::cleanPath(folder)));
}

// With no folder remembered, a first recent file "/flights/may/a.csv" gives "/flights/may". With
// neither, the result is empty and the choice of a start is left to the caller.
QString library_dialog_start() {
  if (QString chosen = remembered_library_folder(); !chosen.isEmpty()) return chosen;
  const QStringList recent = read_setting(setting::RECENT_FILES);
  return recent.isEmpty() ? QString() : QFileInfo(recent.front()).absolutePath();
}

}  // namespace skyvane::review
