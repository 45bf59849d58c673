// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session library in a window of its own beside the review window: the courses with
// their bests, a course's laps and its progression chart, the sessions, the flights on no
// course. From any lap: open it in the review window, or compare it there with the
// course's personal best: the view asks, and whoever shows laps answers. The library is read on a
// thread of its own, so a first index of many recordings leaves the window answering; loaded() says
// when it is shown. GUI thread only, but for that one reader, which touches no widget.

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/gate.h"
#include "analysis/laps.h"
#include "library/library_index.h"
#include "library/library_report.h"
#include "review/library/off_thread.h"

class QLabel;
class QTabWidget;
class QTableWidget;

namespace skyvane::review {

class LibraryFileErrors;
class LibraryProgression;

// A lap the library asks to be shown: its recording, the gates of its course when the
// course has a gates file of its own (not the one beside the recording), the lap.
struct LapToOpen {
  QString path;
  std::optional<GateSet> gates;
  LapId lap;
};

class LibraryView : public QWidget {
  Q_OBJECT

 public:
  explicit LibraryView(QWidget* parent = nullptr);
  ~LibraryView() override;

  // Reads the library in `folder` (its index brought up to date) and shows it.
  void open_folder(const QString& folder);
  QString folder() const { return folder_; }
  bool is_loaded() const { return index_ != nullptr && !reading_; }

  const LibraryReport& report() const { return report_; }
  // Shows the course's laps and progression; false when the library has no such course.
  bool choose_course(const QString& name);
  QString chosen_course() const;
  // The course's personal best, none without one.
  std::optional<TimedPlace> personal_best() const;

  // Asks for the lap's recording to be opened, on the course's gates, the lap chosen;
  // false when the library is not read.
  bool open_lap(const LapPlace& lap);
  // The same, then the lap against the course's personal best (of its own recording);
  // false also when the course has none.
  bool compare_with_best(const LapPlace& lap);
  // The pilot's choices, kept in the library's decisions file; the view is read again
  // after each, and a choice that could not be kept (a library that cannot be written, a
  // decisions file that cannot be read) is told in a box.
  void exclude_lap(const LapPlace& lap, const QString& reason);
  void include_lap(const LapPlace& lap);
  void assign_course(const UnmatchedFlight& flight, const QString& course);

  QTableWidget* course_table() const { return courses_; }
  QTableWidget* lap_table() const { return laps_; }
  QTableWidget* session_table() const { return sessions_; }
  QTableWidget* unmatched_table() const { return unmatched_; }
  LibraryProgression* progression() const { return progression_; }
  LibraryFileErrors* file_errors() const { return file_errors_; }

 signals:
  // The library was read and is shown (after open_folder and after each change).
  void loaded();
  void recording_chosen(const QString& path);
  void lap_chosen(const skyvane::review::LapToOpen& lap);
  // `lap`, then it against lap `best` of the recording at `best_path`.
  void best_compare_requested(const skyvane::review::LapToOpen& lap, const QString& best_path,
                              const skyvane::LapId& best);

 public:
  struct Reading;  // what one reading of the library found, made on the reader's thread

 private:
  void read_again();
  void show_reading(Reading& reading);
  void say_library_error(const LibraryError& error);
  void kept_or_said(const std::optional<LibraryError>& error);
  // Whether the pilot may change the decisions here (the status says why not).
  bool decisions_open() const;
  void fill_courses();
  void fill_laps();
  void fill_sessions();
  void fill_unmatched();
  void show_lap_menu(const QPoint& at);
  void show_unmatched_menu(const QPoint& at);
  std::optional<LapPlace> lap_at_row(int row) const;
  const CourseReport* course_named(const QString& name) const;
  std::optional<LapToOpen> lap_to_open(const LapPlace& lap) const;

  QString folder_;
  std::unique_ptr<LibraryIndex> index_;
  LibraryReport report_;
  std::vector<LibrarySession> sessions_list_;
  QString course_;
  bool reading_ = false;

  QLabel* status_ = nullptr;
  LibraryFileErrors* file_errors_ = nullptr;
  QTableWidget* courses_ = nullptr;
  QTableWidget* laps_ = nullptr;
  QTableWidget* sessions_ = nullptr;
  QTableWidget* unmatched_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  LibraryProgression* progression_ = nullptr;
  // Last, so it is the first to go: it waits for a reading, which touches nothing of the view.
  OffThread reader_;
};

// The library folder chosen last, empty when none was.
QString remembered_library_folder();
void remember_library_folder(const QString& folder);
// Where File > Open Library... starts: the library chosen last, else the folder of the
// recording opened last.
QString library_dialog_start();

}  // namespace skyvane::review
