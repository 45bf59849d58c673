#pragma once
// skyvane-review's window: the flights of a recording, their plots, track and values.

#include <QMainWindow>
#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

#include "review/recording.h"

class QMenu;

namespace skyvane {
class DashboardPanel;
}

namespace skyvane::review {

class FlightPlots;
class FlightTable;
class Playback;
class TrackMap;

inline const QString SETTINGS_ORGANISATION = QStringLiteral("Skyvane");
inline const QString SETTINGS_APPLICATION = QStringLiteral("skyvane-review");
inline const QString REVIEW_TITLE = QStringLiteral("skyvane-review");

// The flight table and the track map on the left, the plots in the middle, the
// dashboard at the cursor with the playback controls on the right. One cursor, a row
// of the chosen flight, is shared by all of them. GUI thread only.
class ReviewWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int MAX_RECENT = 8;

  ReviewWindow();
  ~ReviewWindow() override;

  // Shows the file's first flight. A file that cannot be read, or is not a recording,
  // is said in a message box and the window keeps what it showed.
  bool open_file(const QString& path);
  // Flights are counted from 0 in file order.
  void choose_flight(int index);
  int chosen_flight() const { return flight_; }
  // The cursor as an offset into the chosen flight, and as the file's row.
  void set_cursor(std::size_t offset);
  std::size_t cursor_offset() const { return cursor_; }
  std::size_t cursor_row() const;
  // Writes the report to `path` (.pdf: every flight, .png: the chosen one); a failure
  // is said in a message box.
  bool export_report(const QString& path);
  const Recording* recording() const { return recording_.get(); }

  DashboardPanel* dashboard = nullptr;
  FlightTable* table = nullptr;
  FlightPlots* plots = nullptr;
  TrackMap* map = nullptr;
  Playback* playback = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void create_menus();
  void fill_recent_menu();
  void remember_recent(const QString& path);
  void action_open();
  void action_export();
  void move_cursor_to_time(double time);
  void advance(double sim_seconds);

  std::shared_ptr<const Recording> recording_;
  int flight_ = -1;
  std::vector<double> times_;  // flight_times of the chosen flight
  std::size_t cursor_ = 0;
  double play_time_ = 0.0;  // playback's own clock, finer than a row
  QMenu* recent_menu_ = nullptr;
};

}  // namespace skyvane::review
