// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen recording's sound copied into a burnt-in export, packet by packet and never
// re-encoded (the Windows build has no AAC encoder, and a copy loses nothing). Only the
// floor's own sources include this: it shows FFmpeg's types.

#include <cstdint>
#include <filesystem>
#include <string>

#include "video/ffmpeg_parts.h"

namespace skyvane::video {

// Threading: none; the encoder that owns it uses it.
class AudioCopy {
 public:
  // Adds the recording's first sound stream to `out` when its muxer takes that codec;
  // without one (or one the muxer refuses) the copy does nothing. `start_ms` is the
  // recording's time, from its first picture, at the export's start.
  std::string open(const std::filesystem::path& recording, std::int64_t start_ms,
                   AVFormatContext* out);

  // Writes the sound before `until_ms` of the export; FFmpeg's error or 0.
  int write_until(std::int64_t until_ms);

 private:
  FormatPtr in_;
  PacketPtr packet_{av_packet_alloc()};
  AVFormatContext* out_ = nullptr;
  AVStream* stream_ = nullptr;
  int index_ = -1;
  std::int64_t zero_ = 0;  // the input's time, in its time base, at the export's start
  bool pending_ = false;   // packet_ holds one read past the last write
  bool done_ = true;
};

}  // namespace skyvane::video
