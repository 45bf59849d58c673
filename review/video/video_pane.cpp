// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/video/video_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/utf8_path.h"
#include "review/video/frame_picture.h"

namespace skyvane::review {
namespace {

const QString NO_VIDEO_HERE = QStringLiteral("No video here");

QString seconds_text(std::int64_t ms) {
  const char sign = ms < 0 ? '-' : '+';
  const std::int64_t a = ms < 0 ? -ms : ms;
  return QStringLiteral("%1%2.%3 s")
      .arg(QChar(sign))
      .arg(a / 1000)
      .arg(a % 1000, 3, 10, QChar('0'));
}

}  // namespace

VideoPane::VideoPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("video_pane"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  words_ = new QLabel(this);
  words_->setObjectName(QStringLiteral("video_offset_text"));
  words_->setWordWrap(true);
  picture_ = new FramePicture(this);
  picture_->setObjectName(QStringLiteral("video_picture"));
  buttons_ = new QHBoxLayout;
  buttons_->setSpacing(2);
  layout->addWidget(words_);
  layout->addWidget(picture_, 1);
  layout->addLayout(buttons_);
  picture_->show_text(NO_VIDEO_HERE);
}

// The source first: its thread is joined before anything its answers reach goes.
VideoPane::~VideoPane() { source_.reset(); }

std::optional<video::VideoError> VideoPane::open(const std::filesystem::path& path) {
  auto opened = video::VideoFile::open(path);
  if (auto* error = std::get_if<video::VideoError>(&opened)) return *error;
  source_.reset();
  // Called on the decoding thread: only a queued call to this one, which takes the
  // answer on the window's thread. The source is destroyed before this pane, so no
  // call is made to a pane that is gone; one already queued is dropped with it.
  source_ = std::make_unique<video::FrameSource>(
      std::move(std::get<video::VideoFile>(opened)), CACHE_BYTES,
      [this](const video::FrameAnswer&) {
        QMetaObject::invokeMethod(this, &VideoPane::take_answer, Qt::QueuedConnection);
      });
  path_ = path;
  shown_ms_.reset();
  asked_ms_.reset();
  picture_->show_text(NO_VIDEO_HERE);
  show_words();
  emit video_changed(true);
  ask();
  return std::nullopt;
}

void VideoPane::close_video() {
  source_.reset();
  path_.clear();
  shown_ms_.reset();
  asked_ms_.reset();
  method_.clear();
  picture_->show_text(NO_VIDEO_HERE);
  show_words();
  emit video_changed(false);
}

void VideoPane::set_start(std::int64_t video_start_unix_ms, const QString& method) {
  const bool changed = video_start_unix_ms != start_ms_ || method != method_;
  start_ms_ = video_start_unix_ms;
  method_ = method;
  show_words();
  ask();
  if (changed) emit start_changed();
}

void VideoPane::set_recording_start(std::optional<std::int64_t> unix_ms) {
  recording_start_ = unix_ms;
  show_words();
}

void VideoPane::show_moment(std::optional<std::int64_t> unix_ms) {
  moment_ = unix_ms;
  ask();
}

std::optional<std::int64_t> VideoPane::video_ms() const {
  if (!source_ || !moment_) return std::nullopt;
  const std::int64_t ms = *moment_ - start_ms_;
  const std::int64_t duration = source_->info().duration_ms;
  if (ms < 0 || (duration > 0 && ms >= duration)) return std::nullopt;
  return ms;
}

void VideoPane::ask() {
  if (!source_) return;
  const auto ms = video_ms();
  if (!ms) {
    shown_ms_.reset();
    if (picture_->text() != NO_VIDEO_HERE) picture_->show_text(NO_VIDEO_HERE);
    return;
  }
  // The picture showing already answers it; so does one on its way.
  if (shown_ms_ && *shown_ms_ <= *ms && *ms < shown_end_ms_ && !picture_->image().isNull()) {
    return;
  }
  if (asked_ms_ == ms) return;
  asked_ms_ = ms;
  source_->request(*ms);
}

void VideoPane::take_answer() {
  if (!source_) return;
  auto answer = source_->take();
  if (!answer) return;
  if (asked_ms_ == answer->asked_ms) asked_ms_.reset();
  if (answer->error) {
    shown_ms_.reset();
    picture_->show_text(QString::fromStdString(answer->error->message));
    return;
  }
  // A moment outside the video since asked keeps its text.
  if (!video_ms()) return;
  const video::Frame& f = *answer->frame;
  QImage image(f.pixels.data(), f.width, f.height, f.stride, QImage::Format_RGBA8888);
  picture_->show_image(image.copy());
  shown_ms_ = f.pts_ms;
  shown_end_ms_ = f.end_ms;
  emit frame_shown();
  // The cursor went on while this one was decoded: the newest moment is asked for.
  ask();
}

void VideoPane::nudge_frames(int frames) {
  if (!source_ || frames == 0 || !moment_) return;
  // From the picture shown, to its neighbour's own time: a frame's length in whole
  // milliseconds would drift off a rate like 30000/1001.
  const double rate = source_->info().frame_rate > 0 ? source_->info().frame_rate : 30.0;
  const auto length = std::int64_t(std::llround(1000.0 / rate));
  std::int64_t target = 0;
  if (shown_ms_ && frames == 1 && shown_end_ms_ != video::END_OF_VIDEO) {
    target = shown_end_ms_;
  } else if (shown_ms_ && frames == -1) {
    target = *shown_ms_ - 1;
  } else {
    target = (shown_ms_ ? *shown_ms_ : *moment_ - start_ms_) + frames * length;
  }
  set_start(*moment_ - target, QStringLiteral("by hand"));
}

void VideoPane::nudge_ms(std::int64_t ms) {
  if (!source_) return;
  set_start(start_ms_ + ms, QStringLiteral("by hand"));
}

void VideoPane::take_shown_frame_as_moment() {
  if (!source_ || !moment_ || !shown_ms_) return;
  set_start(*moment_ - *shown_ms_, QStringLiteral("by hand"));
}

const QImage& VideoPane::shown_frame() const { return picture_->image(); }

QString VideoPane::gap_text() const { return picture_->text(); }

std::optional<std::pair<std::int64_t, std::int64_t>> VideoPane::span() const {
  if (!source_) return std::nullopt;
  return std::pair(start_ms_, start_ms_ + source_->info().duration_ms);
}

QString VideoPane::offset_text() const { return words_->text(); }

void VideoPane::show_words() {
  if (!source_) {
    words_->clear();
    return;
  }
  QString where = recording_start_ ? QStringLiteral("Video at %1 of the recording")
                                         .arg(seconds_text(start_ms_ - *recording_start_))
                                   : QStringLiteral("Video");
  if (method_ == QStringLiteral("by hand")) {
    where += QStringLiteral(" · set by hand");
  } else if (!method_.isEmpty()) {
    where += QStringLiteral(" · from the ") + method_;
  }
  words_->setText(where);
  words_->setToolTip(QString::fromStdString(utf8_name(path_)));
}

void VideoPane::add_buttons(const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    buttons_->addWidget(button);
  }
  buttons_->addStretch(1);
}

}  // namespace skyvane::review
