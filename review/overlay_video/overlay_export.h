// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An overlay video of a stretch of a recording: each frame the state the live overlay
// showed at its moment, drawn by the overlay's painter and handed to the video floor's
// encoder. The window's export dialog and skyvane-review --render-overlay both run it.
//
// Threading: run_overlay_export and estimate_export_bytes run on any one thread (the
// window's worker, the program's main) and only read the recording, which must not
// change meanwhile; `progress` is called on that thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/gate.h"
#include "analysis/overlay_range.h"
#include "analysis/skyvane_csv.h"
#include "video/overlay_format.h"
#include "video/video_error.h"

namespace skyvane::review {

struct OverlayExportJob {
  const SkyvaneCsv* csv = nullptr;
  std::vector<FlightRows> flights;
  OverlaySpan span;
  std::optional<GateSet> gates;
  // The page's URL parameters ("show=sticks,laps&mode=1&units=mph"), with place= (one of
  // top-left, top, top-right, bottom-left, bottom, bottom-right) for where the overlay
  // sits in the frame.
  std::string look;
  // Where, the kind, size and rate; for a burn-in the screen recording, whose start on
  // the recording's clock is `video_start_unix_ms` (the export works out the rest).
  video::OverlayVideoSettings video;
  std::int64_t video_start_unix_ms = 0;
};

// Where the overlay sits in the export's frames: its place among the choices, drawn in
// proportion to a 1080-line frame (the page's sizes are a browser source's pixels on a
// 1080p stream), a margin from the edges, cut by the frame where larger.
struct OverlayPlacement {
  int x = 0, y = 0, width = 0, height = 0;
  double scale = 1.0;  // frame pixels per design pixel
};
OverlayPlacement overlay_placement(const OverlayExportJob& job);

// Frames done of the total; returning false stops the export (and leaves nothing).
using ExportProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Writes the video; the frames written, or what stopped it (Kind::Cancelled when
// `progress` said stop).
video::VideoResult<std::size_t> run_overlay_export(const OverlayExportJob& job,
                                                   const ExportProgress& progress = {});

// About how many bytes the export will take, from encoding a few of its frames spread
// over the range: for telling the size of a ProRes export before it starts.
video::VideoResult<std::int64_t> estimate_export_bytes(const OverlayExportJob& job);

}  // namespace skyvane::review
