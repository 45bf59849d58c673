// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pilot's screen recordings beside the plots: the picture at the cursor's moment, and
// where each video lies on the recording's clock.

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/thread_mailbox.h"
#include "video/frame_source.h"
#include "video/video_error.h"

class QLabel;
class QAction;
class QHBoxLayout;

namespace skyvane::review {

class FramePicture;

// A recording may have several videos (OBS splits a long session into consecutive
// files), each with its own start; the moment shows the video that covers it, and the
// nudges act on that one, the current video (the last added until a moment falls in
// another). The moment shown is a time on the recording's Timestamp clock (ms since 1970
// UTC); a video's time there is that moment less its start, the clock at its first frame.
// While the cursor moves, the decoded frame kept nearest to the moment shows at once and
// the exact one follows when the decoder has it, so a fast drag or playback never holds
// the cursor back. Each video decodes on its own source's thread, whose answers come
// back as a queued call; the sources share one cache budget. GUI thread only.
class VideoPane : public QWidget {
  Q_OBJECT

 public:
  // Decoded frames kept for scrubbing back and forth, all videos together.
  static constexpr std::size_t CACHE_BYTES = std::size_t{256} << 20;

  explicit VideoPane(QWidget* parent = nullptr);
  ~VideoPane() override;

  // Adds the video as the last and current one, its start not yet known (set_start
  // follows); an error leaves the pane as it was.
  std::optional<video::VideoError> open(const std::filesystem::path& path);
  // Takes the current video away; the next one before it becomes current.
  void remove_current();
  void close_video();
  bool has_video() const { return !clips_.empty(); }
  int videos() const { return int(clips_.size()); }
  int current() const { return current_; }
  // The video at `path` (as opened), -1 when it is not shown.
  int find(const std::filesystem::path& path) const;

  // Of video `clip`, or the current one.
  const std::filesystem::path& path(int clip) const { return clips_[std::size_t(clip)].path; }
  const std::filesystem::path& path() const;
  const video::VideoInfo* info() const;
  std::int64_t video_start(int clip) const { return clips_[std::size_t(clip)].start_ms; }
  std::int64_t video_start() const;
  const QString& method(int clip) const { return clips_[std::size_t(clip)].method; }
  const QString& method() const;
  std::optional<double> confidence(int clip) const { return clips_[std::size_t(clip)].confidence; }

  // Where video `clip` starts, how that was found ("creation time", "motion from file
  // name", "by hand", ...) and, for motion, how sure (0..1). Ends its "Syncing...".
  void set_start(int clip, std::int64_t video_start_unix_ms, const QString& method,
                 std::optional<double> confidence = std::nullopt);
  // The same for the current video.
  void set_start(std::int64_t video_start_unix_ms, const QString& method);
  // The motion sync of `clip` under way, or ended with its clock's start left standing
  // and why (`reason`).
  void set_syncing(int clip);
  void set_clock_only(int clip, const QString& reason);
  bool syncing(int clip) const { return clips_[std::size_t(clip)].syncing; }
  // The recording's first Timestamp, which the offset is told from.
  void set_recording_start(std::optional<std::int64_t> unix_ms);

  // The cursor's moment, or none without a cursor.
  void show_moment(std::optional<std::int64_t> unix_ms);
  std::optional<std::int64_t> moment() const { return moment_; }

  // By hand, on the current video: the picture at the same moment `frames` frames on
  // (back when negative), or the video's clock moved by `ms`; and the picture shown now
  // taken as the moment's.
  void nudge_frames(int frames);
  void nudge_ms(std::int64_t ms);
  void take_shown_frame_as_moment();

  // The picture shown and its time from its video's first frame; a null image while
  // none is shown (before the first answer, outside every video).
  const QImage& shown_frame() const;
  std::optional<std::int64_t> shown_frame_ms() const { return shown_ms_; }
  // The text in place of a picture ("No video here"), empty while a picture shows.
  QString gap_text() const;
  // What the line above the picture says of the current video: the offset, how it was
  // found and how sure that is.
  QString offset_text() const;
  // The current video's span on the recording's clock, none without a video; and every
  // video's, in the order added.
  std::optional<std::pair<std::int64_t, std::int64_t>> span() const;
  std::vector<std::pair<std::int64_t, std::int64_t>> spans() const;

  // Buttons in the pane for the window's actions.
  void add_buttons(const QList<QAction*>& actions);

 signals:
  // The pilot, a sync or a restored file moved a video's start.
  void start_changed();
  // A video came or went; whether any is left.
  void video_changed(bool has_video);
  // A new picture is on screen.
  void frame_shown();

 private:
  struct Clip {
    std::filesystem::path path;
    std::unique_ptr<video::FrameSource> source;
    std::int64_t start_ms = 0;
    QString method;
    std::optional<double> confidence;
    bool syncing = false;
    QString clock_only;  // why the motion left the clock's start standing
  };

  void take_answer();
  void ask();
  void show_words();
  void show_frame(const video::Frame& frame);
  void share_cache();
  void forget_shown();
  // The video covering the moment and the moment's time in it.
  std::optional<std::pair<int, std::int64_t>> at_moment() const;
  bool shows_exactly(std::int64_t ms) const;

  std::vector<Clip> clips_;
  int current_ = -1;
  std::optional<std::int64_t> recording_start_;
  std::optional<std::int64_t> moment_;
  int shown_clip_ = -1;  // the video the picture is from
  std::optional<std::int64_t> shown_ms_;
  std::int64_t shown_end_ms_ = 0;
  std::optional<std::int64_t> asked_ms_;  // the newest time asked of the current video

  QLabel* words_ = nullptr;
  FramePicture* picture_ = nullptr;
  ThreadMailbox* mailbox_;  // the decoders' answers come through it
  QHBoxLayout* buttons_ = nullptr;
};

}  // namespace skyvane::review
