// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a recording started, read from the two places a screen recording says it: the
// container's creation_time and the file name OBS gives it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace skyvane::video {

// Milliseconds since 1970-01-01 UTC from FFmpeg's creation_time text
// ("2026-12-31T22:15:03.123456Z"; MKV keeps milliseconds, MP4 whole seconds). A text
// without a zone is UTC, as both containers store it. Nothing for any other text.
std::optional<std::int64_t> parse_creation_time(std::string_view text);

// Milliseconds since 1970-01-01 UTC from a file name in OBS's default form
// ("2026-12-31 22-15-03.mkv", or with a prefix such as "Replay 2026-12-31 22-15-03.mp4"),
// read as the computer's local time, as OBS writes it. Nothing when the name has no such
// time or it is no real moment.
std::optional<std::int64_t> obs_name_time(std::string_view file_name);

}  // namespace skyvane::video
