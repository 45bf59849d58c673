// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/video/video_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/utf8_path.h"
#include "review/video/frame_picture.h"

namespace skyvane::review {
namespace {

// Keeps the opened clips with their starts and shows the frame of whichever clip covers the
// cursor's moment. A new moment, a changed start and an opened or removed clip each run ask(),
// which picks the clip, shows what its cache has and requests the exact frame. The answer comes
// back through the mailbox to take_answer(), which shows it and runs ask() again in case the
// moment has moved on. The shown_ members describe the picture on screen and asked_ms_ the request
// on its way; both go by the index and time of one clip, so they must follow each change of the
// list.
const QString NO_VIDEO_HERE = QStringLiteral("No video here");
// show_words() compares a clip's method with this text, so the nudges have to store exactly it.
const QString BY_HAND = QStringLiteral("by hand");

// The sign is taken off first, because dividing a small negative value would lose it: -50 gives
// "-0.050 s" and -1250 gives "-1.250 s".
QString seconds_text(std::int64_t ms) {
  const char sign = ms < 0 ? '-' : '+';
  const std::int64_t a = ms < 0 ? -ms : ms;
  return QStringLiteral("%1%2.%3 s")
      .arg(QChar(sign))
      .arg(a / 1000)
      .arg(a % 1000, 3, 10, QChar('0'));
}

// path() and method() return references, so without a current clip they need an object that
// outlives the call.
const std::filesystem::path NO_PATH;
const QString NO_METHOD;

}  // namespace

VideoPane::VideoPane(QWidget* parent) : QWidget(parent), mailbox_(new ThreadMailbox(this)) {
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

// The sources first: their threads are joined before anything their answers reach goes.
VideoPane::~VideoPane() { clips_.clear(); }

std::optional<video::VideoError> VideoPane::open(const std::filesystem::path& path) {
  auto opened = video::VideoFile::open(path);
  if (auto* error = std::get_if<video::VideoError>(&opened)) return *error;
  Clip clip;
  clip.path = path;
  // Called on the decoding thread: only a queued call to this one, which takes the
  // answer on the window's thread. A source is destroyed before this pane, so no call
  // is made to a pane that is gone; one already queued is dropped with it.
  clip.source = std::make_unique<video::FrameSource>(
      std::move(std::get<video::VideoFile>(opened)), CACHE_BYTES / (clips_.size() + 1),
      [this](const video::FrameAnswer&) { mailbox_->post([this] { take_answer(); }); });
  clips_.push_back(std::move(clip));
  current_ = int(clips_.size()) - 1;
  // The new source was made with its share already; this lowers the older ones to match, from 256
  // MiB to 128 MiB when a second clip comes.
  share_cache();
  forget_shown();
  show_words();
  emit video_changed(true);
  // Until set_start() is called the new clip starts at 0, so with a moment set this may make an
  // earlier clip that covers it current again.
  ask();
  return std::nullopt;
}

void VideoPane::remove_current() {
  if (current_ < 0) return;
  clips_.erase(clips_.begin() + current_);
  if (shown_clip_ == current_) forget_shown();
  // Clips behind the erased one move down by one, and the picture's index with them: with clip 1
  // gone, 3 becomes 2.
  if (shown_clip_ > current_) --shown_clip_;
  // Removing clip 2 makes 1 current; removing clip 0 leaves 0, now the one that followed it.
  current_ = clips_.empty() ? -1 : std::max(0, current_ - 1);
  asked_ms_.reset();
  share_cache();
  show_words();
  emit video_changed(has_video());
  ask();
}

void VideoPane::close_video() {
  clips_.clear();
  current_ = -1;
  forget_shown();
  show_words();
  emit video_changed(false);
}

// Without clips the loop body is not entered, so the division by their number never meets zero.
void VideoPane::share_cache() {
  for (Clip& clip : clips_) clip.source->set_cache_bound(CACHE_BYTES / clips_.size());
}

void VideoPane::forget_shown() {
  // shown_end_ms_ may keep its old value, as it is read only after shown_ms_ is known to be set.
  shown_clip_ = -1;
  shown_ms_.reset();
  asked_ms_.reset();
  picture_->show_text(NO_VIDEO_HERE);
}

int VideoPane::find(const std::filesystem::path& path) const {
  // The same file however it was named: relative or whole, with "." or ".." in it.
  const auto whole = [](const std::filesystem::path& p) {
    // The comparison goes by the text of the paths alone: two names that meet through a symbolic
    // link stay different.
    std::error_code ec;
    return std::filesystem::absolute(p, ec).lexically_normal();
  };
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    if (whole(clips_[i].path) == whole(path)) return int(i);
  }
  return -1;
}

const std::filesystem::path& VideoPane::path() const {
  return current_ < 0 ? NO_PATH : path(current_);
}

const video::VideoInfo* VideoPane::info() const {
  return current_ < 0 ? nullptr : &clips_[std::size_t(current_)].source->info();
}

std::int64_t VideoPane::video_start() const { return current_ < 0 ? 0 : video_start(current_); }

const QString& VideoPane::method() const { return current_ < 0 ? NO_METHOD : method(current_); }

void VideoPane::set_start(int clip, std::int64_t video_start_unix_ms, const QString& method,
                          std::optional<double> confidence) {
  Clip& c = clips_[std::size_t(clip)];
  // Compared before the members are overwritten. Setting the same start again still ends the
  // syncing and rewrites the words, but sends no signal.
  const bool changed =
      video_start_unix_ms != c.start_ms || method != c.method || confidence != c.confidence;
  c.start_ms = video_start_unix_ms;
  c.method = method;
  c.confidence = confidence;
  c.syncing = false;
  c.clock_only.clear();
  show_words();
  ask();
  if (changed) emit start_changed();
}

void VideoPane::set_start(std::int64_t video_start_unix_ms, const QString& method) {
  if (current_ >= 0) set_start(current_, video_start_unix_ms, method);
}

void VideoPane::set_syncing(int clip) {
  clips_[std::size_t(clip)].syncing = true;
  show_words();
}

void VideoPane::set_clock_only(int clip, const QString& reason) {
  Clip& c = clips_[std::size_t(clip)];
  c.syncing = false;
  c.clock_only = reason;
  show_words();
}

void VideoPane::set_recording_start(std::optional<std::int64_t> unix_ms) {
  recording_start_ = unix_ms;
  show_words();
}

void VideoPane::show_moment(std::optional<std::int64_t> unix_ms) {
  moment_ = unix_ms;
  ask();
}

std::optional<std::pair<int, std::int64_t>> VideoPane::at_moment() const {
  if (!moment_) return std::nullopt;
  // Where clips overlap, the one added first wins. The end is exclusive, so a start of 1000 and a
  // duration of 500 cover 1000 to 1499; a duration of 0 or less sets no end.
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    const std::int64_t ms = *moment_ - clips_[i].start_ms;
    const std::int64_t duration = clips_[i].source->info().duration_ms;
    if (ms >= 0 && (duration <= 0 || ms < duration)) return std::pair(int(i), ms);
  }
  return std::nullopt;
}

// A frame is exact from its own time up to but not including its end: one from 33 to 67 serves 33
// to 66. The clip is tested too, since times count from each clip's own start.
bool VideoPane::shows_exactly(std::int64_t ms) const {
  return shown_clip_ == current_ && shown_ms_ && *shown_ms_ <= ms && ms < shown_end_ms_ &&
         !picture_->image().isNull();
}

void VideoPane::ask() {
  const auto at = at_moment();
  if (!at) {
    // current_ stays, so nudges in a gap still act on the last clip. asked_ms_ stays as well: the
    // answer to it clears it, and take_answer() shows nothing while no clip covers the moment.
    shown_clip_ = -1;
    shown_ms_.reset();
    if (picture_->text() != NO_VIDEO_HERE) picture_->show_text(NO_VIDEO_HERE);
    return;
  }
  const int clip = at->first;
  const std::int64_t ms = at->second;
  if (clip != current_) {
    current_ = clip;
    // The time asked belongs to the clip left behind; kept, an equal time in the new clip would
    // pass for requested and no request would go out.
    asked_ms_.reset();
    show_words();
  }
  if (shows_exactly(ms)) return;
  video::FrameSource& source = *clips_[std::size_t(clip)].source;
  // What is kept shows at once: the exact frame if it is there, else the nearest one,
  // when it is nearer than the picture showing; the decoder's answer follows.
  if (const auto kept = source.nearest_cached(ms)) {
    const bool exact = kept->pts_ms <= ms && ms < kept->end_ms;
    // How far the moment lies from a frame's span, 0 inside it. For a frame from 100 to 133, 90
    // gives 10, 120 gives 0 and 133 gives 1, as the end is no longer part of the frame.
    const auto distance = [ms](std::int64_t from, std::int64_t end) {
      return ms < from ? from - ms : (ms < end ? 0 : ms - end + 1);
    };
    if (exact || shown_clip_ != clip || !shown_ms_ ||
        distance(kept->pts_ms, kept->end_ms) < distance(*shown_ms_, shown_end_ms_)) {
      show_frame(*kept);
    }
    if (exact) return;
  }
  // One on its way answers it as well.
  if (asked_ms_ == ms) return;
  asked_ms_ = ms;
  source.request(ms);
}

// The posted call carries no answer itself, so this looks in the sources' slots and may find them
// emptied by an earlier call.
void VideoPane::take_answer() {
  std::optional<video::FrameAnswer> mine;
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    // Every source's slot is emptied; only the current video's answer can show.
    auto answer = clips_[i].source->take();
    if (int(i) == current_ && answer) mine = std::move(answer);
  }
  if (!mine) return;
  // An answer to an older request leaves asked_ms_ set, so the ask() below does not send the
  // newest request a second time.
  if (asked_ms_ == mine->asked_ms) asked_ms_.reset();
  // No ask() follows an error: with asked_ms_ cleared it would request the same time again, and a
  // frame that keeps failing would go round without end.
  if (mine->error) {
    shown_clip_ = -1;
    shown_ms_.reset();
    picture_->show_text(QString::fromStdString(mine->error->message));
    return;
  }
  // A moment outside the videos since asked keeps its text; a picture that is exact
  // already, from the cache, stays.
  const auto at = at_moment();
  if (!at || at->first != current_ || shows_exactly(at->second)) return;
  show_frame(*mine->frame);
  // The cursor went on while this one was decoded: the newest moment is asked for.
  ask();
}

void VideoPane::show_frame(const video::Frame& f) {
  // This QImage only refers to the frame's pixels; copy() gives the picture memory of its own,
  // which lasts when the frame is gone.
  QImage image(f.pixels.data(), f.width, f.height, f.stride, QImage::Format_RGBA8888);
  picture_->show_image(image.copy());
  // The frame is taken to be the current clip's, so callers have to make its clip current first,
  // as ask() and take_answer() both ensure.
  shown_clip_ = current_;
  shown_ms_ = f.pts_ms;
  shown_end_ms_ = f.end_ms;
  emit frame_shown();
}

void VideoPane::nudge_frames(int frames) {
  if (current_ < 0 || frames == 0 || !moment_) return;
  const Clip& clip = clips_[std::size_t(current_)];
  // From the picture shown, to its neighbour's own time: a frame's length in whole
  // milliseconds would drift off a rate like 30000/1001.
  const double rate = clip.source->info().frame_rate > 0 ? clip.source->info().frame_rate : 30.0;
  // Rounded to whole milliseconds: 33 at 30 frames a second, 17 at 60.
  const auto length = std::int64_t(std::llround(1000.0 / rate));
  const bool shown = shown_ms_ && shown_clip_ == current_;
  std::int64_t target = 0;
  if (shown && frames == 1 && shown_end_ms_ != video::END_OF_VIDEO) {
    // The shown frame's end is the time of the next one. The last frame has no such neighbour and
    // goes by the rounded length below.
    target = shown_end_ms_;
  } else if (shown && frames == -1) {
    // One millisecond before the shown frame falls within the one before it, whatever its length:
    // from 67 this gives 66, inside a frame from 33 to 67.
    target = *shown_ms_ - 1;
  } else {
    // Longer steps, or a step without a picture to start from, use the rounded length: 5 frames on
    // from 1000 at 33 ms give 1165.
    target = (shown ? *shown_ms_ : *moment_ - clip.start_ms) + frames * length;
  }
  // The moment stays and the clip's start moves under it: with the moment at 10000 and a target of
  // 2033, the start becomes 7967.
  set_start(current_, *moment_ - target, BY_HAND);
}

void VideoPane::nudge_ms(std::int64_t ms) {
  if (current_ < 0) return;
  // A positive value makes the video start later, so the same moment then shows an earlier
  // picture.
  set_start(current_, video_start(current_) + ms, BY_HAND);
}

void VideoPane::take_shown_frame_as_moment() {
  if (current_ < 0 || !moment_ || !shown_ms_ || shown_clip_ != current_) return;
  // The picture may be a kept neighbour while the exact frame is still being decoded; it is the
  // one on screen that counts. With the moment at 5000 and a frame at 1967, the start becomes
  // 3033.
  set_start(current_, *moment_ - *shown_ms_, BY_HAND);
}

const QImage& VideoPane::shown_frame() const { return picture_->image(); }

QString VideoPane::gap_text() const { return picture_->text(); }

std::optional<std::pair<std::int64_t, std::int64_t>> VideoPane::span() const {
  if (current_ < 0) return std::nullopt;
  return spans()[std::size_t(current_)];
}

std::vector<std::pair<std::int64_t, std::int64_t>> VideoPane::spans() const {
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  for (const Clip& clip : clips_) {
    out.emplace_back(clip.start_ms, clip.start_ms + clip.source->info().duration_ms);
  }
  return out;
}

QString VideoPane::offset_text() const { return words_->text(); }

void VideoPane::show_words() {
  if (current_ < 0) {
    words_->clear();
    return;
  }
  const Clip& clip = clips_[std::size_t(current_)];
  QString where = clips_.size() > 1
                      ? QStringLiteral("Video %1 of %2").arg(current_ + 1).arg(clips_.size())
                      : QStringLiteral("Video");
  // Positive when the video starts after the recording: starts of 5000 and 3750 give "+1.250 s".
  if (recording_start_) {
    where += QStringLiteral(" at %1 of the recording")
                 .arg(seconds_text(clip.start_ms - *recording_start_));
  }
  if (clip.method == BY_HAND) {
    where += QStringLiteral(" · set by hand");
  } else if (clip.confidence) {
    where += QStringLiteral(" · ") + clip.method +
             QStringLiteral(" · confidence %1").arg(*clip.confidence, 0, 'f', 2);
  } else if (!clip.method.isEmpty()) {
    where += QStringLiteral(" · from the ") + clip.method;
  }
  if (clip.syncing) where += QStringLiteral(" · Syncing...");
  if (!clip.clock_only.isEmpty()) where += QStringLiteral(" · clock only: ") + clip.clock_only;
  words_->setText(where);
  words_->setToolTip(QString::fromStdString(utf8_name(clip.path)));
}

void VideoPane::add_buttons(const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    buttons_->addWidget(button);
  }
  // The stretch keeps the buttons together at the start of the row. It is added on each call, so
  // buttons from a second call would stand beyond it.
  buttons_->addStretch(1);
}

}  // namespace skyvane::review
