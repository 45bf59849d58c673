// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The course the library put a recording on, for the recording looked at on its own: one
// opened by hand that has no gates file beside it takes its laps as the library found them.

#include <filesystem>
#include <optional>
#include <string>

#include "analysis/gate.h"
#include "library/library_index.h"

namespace skyvane {

struct RecordingCourse {
  std::string name;
  GateSet gates;
};

// Whether `path` lies in `folder` or one of its sub-folders (compared as the system finds
// them, so a link or "..", or a folder named with a slash at its end, does not matter).
bool lies_in_folder(const std::filesystem::path& path, const std::filesystem::path& folder);

// The course of the first of the recording's flights the library put on a course of
// its own gates file; none when the index holds no such recording or none of its flights
// is on such a course, or that gates file can no longer be read. The index is read as it
// was last brought up to date.
LibraryResult<std::optional<RecordingCourse>> recording_course(
    const LibraryIndex& index, const std::filesystem::path& recording);

}  // namespace skyvane
