// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/overlay_video/overlay_export.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "overlay/overlay_choices.h"
#include "overlay/overlay_look.h"
#include "overlay/overlay_timeline.h"
#include "review/overlay/overlay_painter.h"
#include "video/overlay_encoder.h"

namespace skyvane::review {

namespace {

// The page's sizes are a browser source's pixels on a 1080-line stream: a frame of
// another height draws the overlay in proportion, so it looks the same on either.
constexpr double DESIGN_HEIGHT = 1080.0;
// Between the overlay and the frame's edge, in design pixels.
constexpr double MARGIN = 24.0;
// Frames an estimate encodes, spread over the range.
constexpr int ESTIMATE_FRAMES = 3;

enum class Place { TopLeft, Top, TopRight, BottomLeft, Bottom, BottomRight };

// place= among the page's parameters; the page itself has no place (OBS puts it), so it
// is the video's own word.
Place place_of(std::string_view query) {
  static constexpr std::pair<std::string_view, Place> WORDS[] = {
      {"top-left", Place::TopLeft},   {"top", Place::Top},
      {"top-right", Place::TopRight}, {"bottom-left", Place::BottomLeft},
      {"bottom", Place::Bottom},      {"bottom-right", Place::BottomRight},
  };
  Place place = Place::BottomLeft;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    if (pair.substr(0, 6) == "place=") {
      for (const auto& [word, p] : WORDS) {
        if (pair.substr(6) == word) place = p;
      }
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return place;
}

// Draws each frame's overlay into the export's RGBA picture, clear around it.
class FramePainter {
 public:
  FramePainter(const OverlayExportJob& job)
      : choices_(overlay_choices("/", job.look)),
        place_(overlay_placement(job)),
        frame_(static_cast<std::size_t>(job.video.width) * job.video.height * 4, 0),
        width_(job.video.width),
        overlay_(place_.width, place_.height, QImage::Format_ARGB32_Premultiplied) {}

  const std::uint8_t* paint(const OverlayState& state, double at_s) {
    const OverlaySticks now = overlay_sticks(state, choices_.mode);
    trail_.push_back({at_s, now});
    const auto old = std::find_if(trail_.begin(), trail_.end(), [&](const auto& t) {
      return t.first >= at_s - choices_.trail_s;
    });
    trail_.erase(trail_.begin(), old);
    sticks_.clear();
    for (const auto& t : trail_) sticks_.push_back(t.second);

    overlay_.fill(Qt::transparent);
    {
      QPainter painter(&overlay_);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.scale(place_.scale, place_.scale);
      paint_overlay(painter, state, choices_, sticks_);
    }
    // Straight alpha, as the encoder takes it; only the overlay's box changes.
    const QImage rgba = overlay_.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < rgba.height(); ++y) {
      std::memcpy(frame_.data() + (static_cast<std::size_t>(place_.y + y) * width_ + place_.x) * 4,
                  rgba.constScanLine(y), static_cast<std::size_t>(rgba.width()) * 4);
    }
    return frame_.data();
  }

  int stride() const { return width_ * 4; }

 private:
  OverlayChoices choices_;
  OverlayPlacement place_;
  std::vector<std::uint8_t> frame_;
  int width_;
  QImage overlay_;
  std::vector<std::pair<double, OverlaySticks>> trail_;
  std::vector<OverlaySticks> sticks_;
};

// The screen recording's time at the range's first moment: the recorder's Timestamp
// there (from the row before it and SimTime since) less the video's start.
std::int64_t screen_start_ms(const OverlayExportJob& job, std::size_t row) {
  const SkyvaneCsv& csv = *job.csv;
  const double since = job.span.from_s - csv.cell(row, csv_column::SIM_TIME);
  const double unix_ms =
      csv.cell(row, csv_column::TIMESTAMP) + (std::isfinite(since) ? since * 1000.0 : 0.0);
  return std::llround(unix_ms - double(job.video_start_unix_ms));
}

video::VideoResult<video::OverlayEncoder> open_encoder(const OverlayExportJob& job,
                                                       OverlayTimeline& timeline, int threads) {
  video::OverlayVideoSettings settings = job.video;
  settings.threads = threads;
  if (settings.format == video::OverlayFormat::BurnIn) {
    settings.screen_start_ms = screen_start_ms(job, timeline.at(job.span.from_s).row);
  }
  return video::OverlayEncoder::create(settings);
}

}  // namespace

OverlayPlacement overlay_placement(const OverlayExportJob& job) {
  const int width = job.video.width;
  const int height = job.video.height;
  OverlayPlacement p;
  p.scale = height / DESIGN_HEIGHT;
  const QSize design = overlay_image_size(overlay_choices("/", job.look), job.gates.has_value());
  p.width = std::min(width, int(std::ceil(design.width() * p.scale)));
  p.height = std::min(height, int(std::ceil(design.height() * p.scale)));
  const int margin = int(std::lround(MARGIN * p.scale));
  const int free_x = width - p.width;
  const int free_y = height - p.height;
  const Place place = place_of(job.look);
  const bool left = place == Place::TopLeft || place == Place::BottomLeft;
  const bool right = place == Place::TopRight || place == Place::BottomRight;
  const bool top = place == Place::TopLeft || place == Place::Top || place == Place::TopRight;
  p.x = left ? std::min(margin, free_x) : right ? std::max(0, free_x - margin) : free_x / 2;
  p.y = top ? std::min(margin, free_y) : std::max(0, free_y - margin);
  return p;
}

video::VideoResult<std::size_t> run_overlay_export(const OverlayExportJob& job,
                                                   const ExportProgress& progress) {
  OverlayTimeline timeline(*job.csv, job.flights, job.span.flight, job.gates);
  auto opened = open_encoder(job, timeline, job.video.threads);
  if (auto* bad = std::get_if<video::VideoError>(&opened)) return *bad;
  auto& encoder = std::get<video::OverlayEncoder>(opened);
  FramePainter painter(job);
  const std::size_t total = overlay_frame_count(job.span, job.video.fps);
  for (std::size_t k = 0; k < total; ++k) {
    if (progress && !progress(k, total)) {
      return video::VideoError{video::VideoError::Kind::Cancelled, "the export was cancelled"};
    }
    const double at = job.span.from_s + double(k) / job.video.fps;
    const std::uint8_t* frame = painter.paint(timeline.at(at).state, at);
    auto added = encoder.add(frame, painter.stride());
    if (auto* bad = std::get_if<video::VideoError>(&added)) return *bad;
  }
  auto done = encoder.finish();
  if (auto* bad = std::get_if<video::VideoError>(&done)) return *bad;
  if (progress) progress(total, total);
  return total;
}

video::VideoResult<std::int64_t> estimate_export_bytes(const OverlayExportJob& job) {
  OverlayTimeline timeline(*job.csv, job.flights, job.span.flight, job.gates);
  // One thread: every frame's packet comes out at once, so the bytes count it.
  auto opened = open_encoder(job, timeline, 1);
  if (auto* bad = std::get_if<video::VideoError>(&opened)) return *bad;
  auto& encoder = std::get<video::OverlayEncoder>(opened);
  FramePainter painter(job);
  const std::size_t total = overlay_frame_count(job.span, job.video.fps);
  const double length = job.span.to_s - job.span.from_s;
  for (int k = 0; k < ESTIMATE_FRAMES; ++k) {
    const double at = job.span.from_s + length * (k + 0.5) / ESTIMATE_FRAMES;
    auto added = encoder.add(painter.paint(timeline.at(at).state, at), painter.stride());
    if (auto* bad = std::get_if<video::VideoError>(&added)) return *bad;
  }
  // Left unfinished: nothing of the trial stays on the disk.
  return std::int64_t(double(encoder.bytes()) / ESTIMATE_FRAMES * double(total));
}

}  // namespace skyvane::review
