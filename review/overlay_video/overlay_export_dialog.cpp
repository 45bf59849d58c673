// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/overlay_video/overlay_export_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "analysis/lap_output.h"
#include "platform/utf8_path.h"

namespace skyvane::review {

namespace {

using video::OverlayFormat;

// Fills the export dialog and turns its choices into export jobs. Each entry of the range box has
// its twin at the same index in ranges_, and job() reads the widgets afresh at each call, so the
// estimate, the suggested file name and the export all follow what is chosen at that moment. The
// size estimate runs on a thread of the dialog's own and the export inside OverlayExportTask; both
// report back to the GUI thread, where the labels and flags are changed. start() locks the choices
// and end() unlocks them.
QString duration_text(double seconds) {
  // Rounded to whole seconds, with negatives taken as zero. Minutes are not split into hours:
  // 125.4 s reads "2:05" and an hour reads "60:00".
  const long long s = std::llround(std::max(0.0, seconds));
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Decimal units: 1,234,567,890 bytes read "1.2 GB". GB is chosen before rounding, so 999.6 MB
// reads "1000 MB"; 300,000 bytes would round to 0 and are lifted to "1 MB".
QString bytes_text(std::int64_t bytes) {
  const double mb = double(bytes) / 1e6;
  if (mb >= 1000) return QStringLiteral("%1 GB").arg(mb / 1000, 0, 'f', 1);
  return QStringLiteral("%1 MB").arg(std::max(1.0, std::round(mb)), 0, 'f', 0);
}

QString ending_of(OverlayFormat format) {
  switch (format) {
    case OverlayFormat::ProRes:
      return QStringLiteral(".mov");
    case OverlayFormat::Vp9:
      return QStringLiteral(".webm");
    case OverlayFormat::BurnIn:
      return QStringLiteral(".mp4");
    case OverlayFormat::PngFolder:
      break;
  }
  // The PNG kind gets a word after the name where the others get a file suffix.
  return QStringLiteral(" frames");
}

}  // namespace

OverlayExportDialog::OverlayExportDialog(OverlayExportSource source, QWidget* parent)
    : QDialog(parent), source_(std::move(source)), mailbox_(new ThreadMailbox(this)) {
  setWindowTitle(QStringLiteral("Export overlay video"));
  auto* form = new QFormLayout;

  range_ = new QComboBox(this);
  // The source counts flights from 0, while lap ids and OverlayRange count from 1.
  const std::size_t flight = std::size_t(source_.flight) + 1;
  range_->addItem(QStringLiteral("Flight %1, whole").arg(flight));
  // Every addItem on range_ needs its push_back here in the same order: chosen_span() looks the
  // range up by the box's index.
  ranges_.push_back(OverlayRange{OverlayRange::Kind::Flight, flight, 0, 0, 0});
  for (const Lap& lap : source_.laps.laps) {
    if (lap.id.flight != flight) continue;
    range_->addItem(QStringLiteral("Lap %1, %2 s")
                        .arg(QString::fromStdString(lap_id_text(lap.id)),
                             QString::fromStdString(time_text(lap.time_s))));
    ranges_.push_back(OverlayRange{OverlayRange::Kind::Lap, flight, lap.id.lap, 0, 0});
    // Preselects the lap chosen in the window. The boxes are connected only further down, so this
    // starts no estimate.
    if (source_.chosen_lap == lap.id) range_->setCurrentIndex(range_->count() - 1);
  }
  size_ = new QComboBox(this);
  size_->addItems({QStringLiteral("1920x1080"), QStringLiteral("1280x720")});
  rate_ = new QComboBox(this);
  rate_->addItems({QStringLiteral("30"), QStringLiteral("60")});
  format_ = new QComboBox(this);
  for (OverlayFormat f : {OverlayFormat::ProRes, OverlayFormat::Vp9, OverlayFormat::PngFolder,
                          OverlayFormat::BurnIn}) {
    if (f == OverlayFormat::BurnIn && !source_.video) continue;
    // The format travels as item data because the burn-in entry may be absent; job() reads the
    // data and not the index. Size and rate have fixed entries and are read by index.
    format_->addItem(QString::fromStdString(video::overlay_format_name(f)), int(f));
  }
  look_ = new QLineEdit(this);
  look_->setPlaceholderText(QStringLiteral("show=sticks,laps&mode=2&units=kmh&place=bottom-left"));
  look_->setToolTip(
      QStringLiteral("The overlay page's URL parameters, as in OBS's browser source"));
  estimate_ = new QLabel(this);
  form->addRow(QStringLiteral("&Range:"), range_);
  form->addRow(QStringLiteral("&Size:"), size_);
  form->addRow(QStringLiteral("&Frames a second:"), rate_);
  form->addRow(QStringLiteral("&Kind:"), format_);
  form->addRow(QStringLiteral("&Look:"), look_);
  form->addRow(QString(), estimate_);

  progress_ = new QProgressBar(this);
  progress_->setVisible(false);
  left_ = new QLabel(this);
  export_ = new QPushButton(QStringLiteral("&Export..."), this);
  export_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("&Cancel export"), this);
  cancel_->setVisible(false);
  close_ = new QPushButton(QStringLiteral("Close"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(left_, 1);
  buttons->addWidget(export_);
  buttons->addWidget(cancel_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(progress_);
  layout->addLayout(buttons);

  task_ = new OverlayExportTask(this);
  connect(task_, &OverlayExportTask::progressed, this, &OverlayExportDialog::show_progress);
  connect(task_, &OverlayExportTask::finished, this, &OverlayExportDialog::end);
  connect(export_, &QPushButton::clicked, this, &OverlayExportDialog::choose_file);
  connect(cancel_, &QPushButton::clicked, task_, &OverlayExportTask::cancel);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  for (QComboBox* box : {range_, size_, rate_, format_}) {
    connect(box, &QComboBox::currentIndexChanged, this, &OverlayExportDialog::update_estimate);
  }
  // Waits for Enter or the loss of focus, so that typing a look does not ask for a trial encode at
  // each key.
  connect(look_, &QLineEdit::editingFinished, this, &OverlayExportDialog::update_estimate);
  update_estimate();
}

OverlayExportDialog::~OverlayExportDialog() {
  // An estimate is a few frames: it ends soon, and owns nothing of the dialog's.
  if (estimator_.joinable()) estimator_.join();
}

OverlayExportJob OverlayExportDialog::job(const QString& out) const {
  const Recording& recording = *source_.recording;
  OverlayExportJob job;
  // A bare pointer into the recording: whoever runs the job on another thread must hold the shared
  // recording as well, as start() and update_estimate() do.
  job.csv = &recording.csv;
  job.flights = recording.flights;
  job.gates = source_.gates;
  job.look = look_->text().toStdString();
  // A range that holds nothing leaves the default span in the job; start() asks chosen_span()
  // itself first, to tell the reason.
  if (const auto span = chosen_span(); const auto* found = std::get_if<OverlaySpan>(&span)) {
    job.span = *found;
  }
  job.video.out = utf8_path(out.toStdString());
  job.video.format = OverlayFormat(format_->currentData().toInt());
  const bool hd = size_->currentIndex() == 0;
  job.video.width = hd ? 1920 : 1280;
  job.video.height = hd ? 1080 : 720;
  job.video.fps = rate_->currentIndex() == 0 ? 30 : 60;
  if (source_.video) {
    job.video.screen_recording = source_.video->path;
    job.video_start_unix_ms = source_.video->video_start_unix_ms;
  }
  return job;
}

void OverlayExportDialog::choose_file() {
  const OverlayExportJob chosen = job(QString());
  const QFileInfo csv(source_.recording->path);
  // Keeps the range's text up to its comma: for "Evening.csv", "Flight 1, whole" and ProRes the
  // suggestion, lowercased below, is "evening flight 1.mov".
  const QString name = csv.completeBaseName() + QLatin1Char(' ') +
                       range_->currentText().section(QLatin1Char(','), 0, 0) +
                       ending_of(chosen.video.format);
  const QString out = QFileDialog::getSaveFileName(this, QStringLiteral("Export overlay video"),
                                                   csv.dir().filePath(name.toLower()));
  if (!out.isEmpty()) start(out);
}

std::variant<OverlaySpan, std::string> OverlayExportDialog::chosen_span() const {
  const Recording& recording = *source_.recording;
  return find_overlay_span(ranges_.at(std::size_t(range_->currentIndex())), recording.csv,
                           recording.flights, &source_.laps);
}

void OverlayExportDialog::start(const QString& out) {
  const auto span = chosen_span();
  if (const auto* nothing = std::get_if<std::string>(&span)) {
    // A flight of one row has no stretch to play: said, and nothing is written.
    const QString failure =
        QStringLiteral("Nothing to export: %1").arg(QString::fromStdString(*nothing));
    left_->setText(failure);
    // Listeners of exported() hear of this end too, though the task never ran and the controls
    // were never locked.
    emit exported(failure, false);
    return;
  }
  // Kept for end(), which names the file once it is written.
  out_ = out;
  set_busy(true);
  progress_->setValue(0);
  left_->setText(QStringLiteral("Starting..."));
  task_->start(job(out), source_.recording);
}

void OverlayExportDialog::show_progress(std::size_t done, std::size_t total, double seconds_left) {
  // The maximum goes first: QProgressBar ignores a value outside its range, so a larger frame
  // count would not show against the old maximum.
  progress_->setMaximum(int(total));
  progress_->setValue(int(done));
  left_->setText(seconds_left < 0 ? QStringLiteral("Frame %1 of %2").arg(done).arg(total)
                                  : QStringLiteral("Frame %1 of %2, about %3 left")
                                        .arg(done)
                                        .arg(total)
                                        .arg(duration_text(seconds_left)));
}

void OverlayExportDialog::end(const QString& failure, bool cancelled) {
  set_busy(false);
  // Tested before the failure, since a cancelled export also arrives as an error and may carry its
  // message.
  if (cancelled) {
    left_->setText(QStringLiteral("Cancelled: nothing was written."));
  } else if (!failure.isEmpty()) {
    left_->setText(failure);
  } else {
    left_->setText(QStringLiteral("Written: %1").arg(QDir::toNativeSeparators(out_)));
  }
  // Emitted last, when the controls are unlocked and the label is set, so a slot finds the dialog
  // ready for another export.
  emit exported(failure, cancelled);
}

void OverlayExportDialog::set_busy(bool busy) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{range_, size_, rate_, format_, look_, export_, close_}) {
    w->setEnabled(!busy);
  }
  progress_->setVisible(busy);
  cancel_->setVisible(busy);
}

void OverlayExportDialog::update_estimate() {
  const OverlayExportJob chosen = job(QString());
  // The frame count gives the length shown: 900 frames at 30 a second read "900 frames, 0:30".
  const std::size_t frames = overlay_frame_count(chosen.span, chosen.video.fps);
  const QString length = QStringLiteral("%1 frames, %2")
                             .arg(frames)
                             .arg(duration_text(double(frames) / chosen.video.fps));
  if (chosen.video.format != OverlayFormat::ProRes) {
    estimate_->setText(length);
    emit estimated();
    return;
  }
  // One trial at a time. Any number of changes during it collapse into this one flag, and a single
  // new trial follows with the choices as they stand then.
  if (estimating_) {
    estimate_again_ = true;
    return;
  }
  estimate_->setText(length + QStringLiteral(", working out its size..."));
  if (estimator_.joinable()) estimator_.join();  // ended: its answer came back
  estimating_ = true;
  OverlayExportJob trial = chosen;
  trial.video.out = std::filesystem::temp_directory_path() / "skyvane-size-estimate.mov";
  // The thread works on copies, and its share of the recording keeps the rows behind trial.csv
  // alive. A trial that fails leaves just the length in the text, without an error.
  estimator_ = std::thread([this, trial, length, recording = source_.recording] {
    const auto bytes = estimate_export_bytes(trial);
    const QString text = std::holds_alternative<std::int64_t>(bytes)
                             ? length + QStringLiteral(", about %1 on the disk")
                                            .arg(bytes_text(std::get<std::int64_t>(bytes)))
                             : length;
    // Runs on the GUI thread, so the two flags need no lock.
    mailbox_->post([this, text] {
      // Cleared before update_estimate() is called again, which would otherwise only set
      // estimate_again_ and return.
      estimating_ = false;
      if (estimate_again_) {
        estimate_again_ = false;
        update_estimate();
        return;
      }
      estimate_->setText(text);
      emit estimated();
    });
  });
}

}  // namespace skyvane::review
