// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/overlay_format.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

namespace skyvane::video {

// Maps an output's name to a format, a format to its label and a frame's index to its file name.
// An existing folder is tested first, so one called "lap.mov" still means PNG pictures.
std::optional<OverlayFormat> overlay_format_for(const std::filesystem::path& out) {
  std::error_code ec;
  if (std::filesystem::is_directory(out, ec)) return OverlayFormat::PngFolder;
  std::string ending = out.extension().string();
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ending == ".mov") return OverlayFormat::ProRes;
  if (ending == ".webm") return OverlayFormat::Vp9;
  if (ending == ".mp4") return OverlayFormat::BurnIn;
  // A path that ends in a slash has no file name and gets no format unless the folder exists.
  if (ending.empty() && !out.filename().empty()) return OverlayFormat::PngFolder;
  return std::nullopt;
}

std::string overlay_format_name(OverlayFormat format) {
  switch (format) {
    case OverlayFormat::ProRes:
      return "ProRes 4444 with alpha (.mov)";
    case OverlayFormat::Vp9:
      return "VP9 with alpha (.webm)";
    case OverlayFormat::PngFolder:
      return "a folder of PNG pictures";
    case OverlayFormat::BurnIn:
      return "H.264 on the screen recording (.mp4)";
  }
  return {};
}

std::string png_frame_name(std::int64_t index) {
  char name[32];
  // Index 0 gives frame_000001.png. Six digits are the least, not the most: larger numbers widen
  // the name, and the longest still fits the buffer.
  std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(index) + 1);
  return name;
}

}  // namespace skyvane::video
