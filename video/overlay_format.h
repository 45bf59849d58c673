// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kinds of overlay video an export writes, chosen by the output's name, and what an
// export is asked for.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace skyvane::video {

enum class OverlayFormat {
  ProRes,     // .mov: ProRes 4444 with alpha, what every editor takes
  Vp9,        // .webm: VP9 with alpha (browsers, Shotcut, OBS)
  PngFolder,  // a folder of numbered PNG pictures with alpha: always works
  BurnIn,     // .mp4: H.264, the overlay drawn onto the pilot's screen recording
};

// The format a name asks for: .mov, .webm, .mp4 (any case), or a folder of PNGs for a
// name without an ending or one that is an existing folder. None for any other ending,
// which is more likely a slip than a wish for a folder called "lap.mkv".
std::optional<OverlayFormat> overlay_format_for(const std::filesystem::path& out);

// What the formats are called in messages and menus.
std::string overlay_format_name(OverlayFormat format);

// The PNG folder's pictures are named frame_000001.png on, in playing order.
std::string png_frame_name(std::int64_t index);

struct OverlayVideoSettings {
  std::filesystem::path out;
  OverlayFormat format = OverlayFormat::Vp9;
  int width = 1920;
  int height = 1080;
  int fps = 30;
  // BurnIn only: the screen recording under the overlay, and its time (ms from its first
  // frame) at the export's first frame.
  std::filesystem::path screen_recording;
  std::int64_t screen_start_ms = 0;
  // The encoder's threads: two keeps the window and the decoder their own cores.
  int threads = 2;
};

}  // namespace skyvane::video
