// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/video/video_finder.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <set>
#include <system_error>
#include <variant>

#include "platform/utf8_path.h"
#include "review/video/video_offset.h"
#include "video/video_file.h"

namespace skyvane::review {
namespace {

namespace fs = std::filesystem;

// How far before its own modification time a file's clocks may still put its end: the
// file-time guess's own uncertainty.
constexpr std::int64_t WRITE_SLACK_MS = 3000;

// Lower-casing makes ".MKV" match. The lambda takes unsigned char because tolower is undefined for
// negative values, which a plain char can hold for non-ASCII bytes.
bool has_video_extension(const fs::path& path) {
  std::string ext = utf8_name(path.extension());
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".mkv" || ext == ".mp4" || ext == ".mov";
}

// Converts the file clock to the system clock, whose epoch is 1970, to compare with the flights.
// On failure it returns nothing, and the caller goes on to open the file.
std::optional<std::int64_t> modified_ms(const fs::path& path) {
  std::error_code error;
  const auto written = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::file_clock::to_sys(written).time_since_epoch())
      .count();
}

// Adds up the overlap with each flight; the floor of 0 stops a flight outside the video from
// subtracting. A video from 0 to 100 with flights 50 to 80 and 90 to 130 covers 30 + 10 = 40.
std::int64_t covered_ms(const TimeSpan& video, const std::vector<TimeSpan>& flights) {
  std::int64_t covered = 0;
  for (const TimeSpan& flight : flights) {
    covered += std::max<std::int64_t>(
        0, std::min(video.end_ms, flight.end_ms) - std::max(video.begin_ms, flight.begin_ms));
  }
  return covered;
}

std::vector<fs::path> candidates(const std::vector<fs::path>& folders) {
  std::vector<fs::path> found;
  std::set<fs::path> seen;
  for (const fs::path& folder : folders) {
    std::error_code error;
    const fs::path key = fs::weakly_canonical(folder, error);
    // The canonical path makes two spellings of one folder count once. The insert comes last, so
    // an empty or failed path is not remembered.
    if (folder.empty() || error || !seen.insert(key).second) continue;
    // A folder that vanished or cannot be read has nothing to offer.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::error_code kind_error;
      // The entry has its own error code, so one unreadable file is passed over without ending the
      // loop over the folder.
      if (it->is_regular_file(kind_error) && has_video_extension(it->path())) {
        found.push_back(it->path());
      }
    }
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

std::vector<FoundVideo> find_videos_covering(const std::vector<fs::path>& folders,
                                             const std::vector<TimeSpan>& flights,
                                             const std::function<bool()>& stop) {
  std::vector<FoundVideo> found;
  // Without flights nothing can be covered, and front() below needs at least one.
  if (flights.empty()) return found;
  std::int64_t first_flight = flights.front().begin_ms;
  for (const TimeSpan& flight : flights) first_flight = std::min(first_flight, flight.begin_ms);
  for (const fs::path& path : candidates(folders)) {
    // Stopping early still returns the videos found so far, sorted.
    if (stop && stop()) break;
    // A file finished before the first flight began cannot show it, whatever its clocks.
    if (const auto written = modified_ms(path);
        written && *written + WRITE_SLACK_MS < first_flight) {
      continue;
    }
    auto opened = video::VideoFile::open(path);
    if (!std::holds_alternative<video::VideoFile>(opened)) continue;
    const auto& info = std::get<video::VideoFile>(opened).info();
    const auto guess = guess_video_start(info, path);
    // Without a start or a positive length there is no span to compare.
    if (!guess || info.duration_ms <= 0) continue;
    FoundVideo video{path,
                     {guess->video_start_unix_ms, guess->video_start_unix_ms + info.duration_ms},
                     guess->method,
                     0};
    video.flight_ms = covered_ms(video.span, flights);
    if (video.flight_ms > 0) found.push_back(std::move(video));
  }
  // The stable sort keeps videos that cover equally much in path order.
  std::stable_sort(found.begin(), found.end(), [](const FoundVideo& a, const FoundVideo& b) {
    return a.flight_ms > b.flight_ms;
  });
  return found;
}

}  // namespace skyvane::review
