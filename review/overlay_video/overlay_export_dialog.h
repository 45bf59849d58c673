// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Export > Overlay video...: which stretch of the recording, the video's size,
// rate and kind, and the overlay's look as the page's URL parameters; the size of a
// ProRes export told before it starts; a progress bar with the time left and Cancel
// while the export runs on its own thread.

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "analysis/gate.h"
#include "analysis/laps.h"
#include "review/overlay_video/overlay_export.h"
#include "review/overlay_video/overlay_export_task.h"
#include "review/overlay_video/synced_video.h"
#include "review/recording.h"
#include "ui/thread_mailbox.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace skyvane::review {

// What the window hands the dialog: the recording shown and what goes with it.
struct OverlayExportSource {
  std::shared_ptr<const Recording> recording;
  int flight = 0;  // the flight shown, from 0
  std::optional<GateSet> gates;
  LapTable laps;
  std::optional<LapId> chosen_lap;
  std::optional<SyncedVideo> video;
};

// GUI thread only.
class OverlayExportDialog : public QDialog {
  Q_OBJECT

 public:
  OverlayExportDialog(OverlayExportSource source, QWidget* parent = nullptr);
  ~OverlayExportDialog() override;

  // The export the choices make, written to `out`.
  OverlayExportJob job(const QString& out) const;
  // Starts writing to `out` (what Export... does once the pilot named the file).
  void start(const QString& out);
  bool exporting() const { return task_->running(); }

  QComboBox* range_box() const { return range_; }
  QComboBox* size_box() const { return size_; }
  QComboBox* rate_box() const { return rate_; }
  QComboBox* format_box() const { return format_; }
  QLineEdit* look_edit() const { return look_; }
  QLabel* estimate_label() const { return estimate_; }
  QProgressBar* progress_bar() const { return progress_; }
  QPushButton* cancel_button() const { return cancel_; }

 signals:
  // The export ended: written (failure empty), failed, or cancelled.
  void exported(const QString& failure, bool cancelled);
  // The estimate label says the size of the choices now.
  void estimated();

 private:
  // The range chosen on the recording, or why it holds nothing.
  std::variant<OverlaySpan, std::string> chosen_span() const;
  void choose_file();
  void update_estimate();
  void show_progress(std::size_t done, std::size_t total, double seconds_left);
  void end(const QString& failure, bool cancelled);
  void set_busy(bool busy);

  OverlayExportSource source_;
  QComboBox* range_ = nullptr;
  QComboBox* size_ = nullptr;
  QComboBox* rate_ = nullptr;
  QComboBox* format_ = nullptr;
  QLineEdit* look_ = nullptr;
  QLabel* estimate_ = nullptr;
  QLabel* left_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* close_ = nullptr;
  OverlayExportTask* task_ = nullptr;
  // The estimate of a ProRes export, worked out on a thread of its own; a newer request
  // makes an older answer stale.
  ThreadMailbox* mailbox_;  // the estimate comes back through it
  std::thread estimator_;
  bool estimating_ = false;
  bool estimate_again_ = false;
  std::vector<OverlayRange> ranges_;  // one per entry of range_
  QString out_;
};

}  // namespace skyvane::review
