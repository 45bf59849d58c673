// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pilot's screen recording beside the plots: the picture at the cursor's moment, and
// where the video lies on the recording's clock.

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "video/frame_source.h"
#include "video/video_error.h"

class QLabel;
class QAction;
class QHBoxLayout;

namespace skyvane::review {

class FramePicture;

// The moment shown is a time on the recording's Timestamp clock (ms since 1970 UTC); the
// video's time there is that moment less video_start(), the clock at its first frame.
// While the cursor moves the last picture decoded stays until the one asked comes, so
// a fast drag or playback shows the newest frame the decoder managed, never holding the
// cursor back; once it rests the exact frame follows. The decoding runs on the source's
// own thread, whose answers come back as a queued call. GUI thread only.
class VideoPane : public QWidget {
  Q_OBJECT

 public:
  // Decoded frames kept for scrubbing back and forth.
  static constexpr std::size_t CACHE_BYTES = std::size_t{256} << 20;

  explicit VideoPane(QWidget* parent = nullptr);
  ~VideoPane() override;

  // Opens the video, its start not yet known (set_start follows); an error leaves the
  // pane as it was.
  std::optional<video::VideoError> open(const std::filesystem::path& path);
  void close_video();
  bool has_video() const { return source_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }
  const video::VideoInfo* info() const { return source_ ? &source_->info() : nullptr; }

  // Where the video starts and how that was found ("creation time", "by hand", ...).
  void set_start(std::int64_t video_start_unix_ms, const QString& method);
  std::int64_t video_start() const { return start_ms_; }
  const QString& method() const { return method_; }
  // The recording's first Timestamp, which the offset is told from.
  void set_recording_start(std::optional<std::int64_t> unix_ms);

  // The cursor's moment, or none without a cursor.
  void show_moment(std::optional<std::int64_t> unix_ms);
  std::optional<std::int64_t> moment() const { return moment_; }

  // By hand: the picture at the same moment `frames` frames on (back when negative), or
  // the video's clock moved by `ms`; and the picture shown now taken as the moment's.
  void nudge_frames(int frames);
  void nudge_ms(std::int64_t ms);
  void take_shown_frame_as_moment();

  // The picture shown and its time from the video's first frame; a null image while
  // none is shown (before the first answer, outside the video).
  const QImage& shown_frame() const;
  std::optional<std::int64_t> shown_frame_ms() const { return shown_ms_; }
  // The text in place of a picture ("No video here"), empty while a picture shows.
  QString gap_text() const;
  // What the line above the picture says: the offset and how it was found.
  QString offset_text() const;
  // The video's span on the recording's clock, none without a video.
  std::optional<std::pair<std::int64_t, std::int64_t>> span() const;

  // Buttons in the pane for the window's actions.
  void add_buttons(const QList<QAction*>& actions);

 signals:
  // The pilot or a restored file moved the video's start.
  void start_changed();
  // A video opened or closed.
  void video_changed(bool has_video);
  // A new picture is on screen.
  void frame_shown();

 private:
  void take_answer();
  void ask();
  void show_words();
  std::optional<std::int64_t> video_ms() const;

  std::unique_ptr<video::FrameSource> source_;
  std::filesystem::path path_;
  std::int64_t start_ms_ = 0;
  QString method_;
  std::optional<std::int64_t> recording_start_;
  std::optional<std::int64_t> moment_;
  std::optional<std::int64_t> shown_ms_;
  std::int64_t shown_end_ms_ = 0;
  std::optional<std::int64_t> asked_ms_;  // the newest time asked and not yet answered

  QLabel* words_ = nullptr;
  FramePicture* picture_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
};

}  // namespace skyvane::review
