// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes an overlay video frame by frame: RGBA pictures with alpha at a fixed rate, in
// the format the settings name (video/overlay_format.h). Everything goes to a hidden name
// beside the output and is renamed to it only when finish() succeeds, so a cancelled or
// failed export never leaves a half file under the name that was asked for.

#include <cstdint>
#include <memory>

#include "video/overlay_format.h"
#include "video/video_error.h"

namespace skyvane::video {

// Threading: none inside; one thread at a time uses an object (an export runs on a
// worker of its own). Moving hands the open output over.
class OverlayEncoder {
 public:
  static VideoResult<OverlayEncoder> create(const OverlayVideoSettings& settings);

  OverlayEncoder(OverlayEncoder&&) noexcept;
  OverlayEncoder& operator=(OverlayEncoder&&) noexcept;
  // Without a finish() that succeeded, removes what was written.
  ~OverlayEncoder();

  // The next frame: width x height pixels in memory order R, G, B, A, not premultiplied
  // (QImage::Format_RGBA8888), rows `stride` bytes apart. Frame n shows from n / fps s.
  VideoResult<bool> add(const std::uint8_t* rgba, int stride);

  // Flushes the encoder, closes the file and gives it the asked name (replacing a file
  // that was there; a PNG folder must be new or empty).
  VideoResult<bool> finish();

  std::int64_t frames() const;
  // The bytes written so far (for a size told before a long export: a few frames times
  // the count).
  std::int64_t bytes() const;

 private:
  struct State;
  explicit OverlayEncoder(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace skyvane::video
