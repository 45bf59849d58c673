// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/review/sync_runner.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "gamelink/json_text.h"
#include "platform/utf8_path.h"
#include "video/video_sync.h"

namespace skyvane::review {
namespace {

// How sure the match is, in a word a pilot reads at a glance.
const char* confidence_word(double confidence) {
  // The bounds are inclusive and tested from the top down. The word comes from the unrounded
  // value, so 0.599 is printed as 0.60 yet called "fair".
  if (confidence >= 0.6) return "high";
  if (confidence >= 0.3) return "fair";
  return "low";
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The moment in UTC to the millisecond, "2026-12-31 22:15:03.123 UTC".
std::string utc_text(std::int64_t unix_ms) {
  // Division truncates toward zero, so a moment before 1970 leaves a negative remainder. Borrowing
  // a second keeps ms within 0 to 999: -1 ms becomes second -1 and 999 ms.
  std::int64_t seconds = unix_ms / 1000;
  std::int64_t ms = unix_ms % 1000;
  if (ms < 0) {
    ms += 1000;
    seconds -= 1;
  }
  // Rounds down for negative seconds too, so of_day stays within 0 to 86399: second -1 is day -1
  // at 23:59:59.
  const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  const std::int64_t of_day = seconds - days * 86400;
  // The civil date of a day count from 1970-01-01 (proleptic Gregorian).
  const std::int64_t z = days + 719468;
  // Years are counted from 1 March here, which puts the leap day at the end of the year. An era is
  // 400 such years, 146097 days. Day 0 gives z 719468, era 4 and doe 135080.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365; for day 0, 134991 / 365 gives year 369 of the
  // era.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months run from March as 0, and each five of them span 153 days. Day 0 has doy 306, so mp is
  // 10, the day 1 and the month January.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the next civil year: 369 + 1600 + 1 is 1970.
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[160];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld.%03lld UTC",
                static_cast<long long>(year), static_cast<long long>(month),
                static_cast<long long>(day), static_cast<long long>(of_day / 3600),
                static_cast<long long>(of_day / 60 % 60), static_cast<long long>(of_day % 60),
                static_cast<long long>(ms));
  return text;
}

std::string sync_text(const video::VideoSync& sync) {
  std::string text = "video starts at " + std::to_string(sync.video_start_unix_ms) + " ms (" +
                     utc_text(sync.video_start_unix_ms) + ") on the recording's clock\n";
  if (sync.by_motion()) {
    text += "method: " + sync.method + " (the picture's motion laid over the gyro)\n";
    text +=
        "confidence: " + fixed(sync.confidence, 2) + ", " + confidence_word(sync.confidence) + "\n";
  } else {
    text += "method: " + sync.method + " alone, +-" +
            fixed(static_cast<double>(sync.guess.uncertainty_ms) / 1000.0, 1) +
            " s: the motion could not refine it: " + sync.reason + "\n";
    text += "confidence: 0.00, none from the motion\n";
  }
  return text;
}

std::string sync_json(const video::VideoSync& sync) {
  std::string json = "{\"video_start_unix_ms\":" + std::to_string(sync.video_start_unix_ms);
  json += ",\"method\":" + json_ascii_string(sync.method);
  json += ",\"confidence\":" + fixed(sync.confidence, 3);
  json += ",\"clock_guess\":{\"method\":" + json_ascii_string(sync.guess.method) +
          ",\"start_unix_ms\":" + std::to_string(sync.guess.start_ms) +
          ",\"uncertainty_ms\":" + std::to_string(sync.guess.uncertainty_ms) + "}";
  // The key is present either way: null when the motion settled the start, else why it could not.
  json +=
      ",\"reason\":" + (sync.by_motion() ? std::string("null") : json_ascii_string(sync.reason));
  return json + "}\n";
}

}  // namespace

// Both options.sync_video and options.file must be set, as they are dereferenced unchecked.
int run_sync_video(const ReviewOptions& options, std::ostream& out, std::ostream& err) {
  const auto result = video::sync_video(utf8_path(*options.sync_video), utf8_path(*options.file));
  if (const auto* error = std::get_if<video::SyncError>(&result)) {
    err << "skyvane-review: --sync-video: " << error->message << '\n';
    // Every kind of failure other than Unreadable shares one exit status; the message on err tells
    // them apart.
    return error->kind == video::SyncError::Kind::Unreadable ? exit_code::UNREADABLE
                                                             : exit_code::NOT_SKYVANE_CSV;
  }
  const auto& sync = std::get<video::VideoSync>(result);
  out << (options.json ? sync_json(sync) : sync_text(sync)) << std::flush;
  return exit_code::DONE;
}

}  // namespace skyvane::review
