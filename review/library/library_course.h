// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The course a library put a recording on, for the recording opened by hand. GUI thread.

#include <QString>
#include <optional>

#include "library/recording_course.h"

namespace skyvane::review {

// The course the library in `folder` found for the recording at `path` when the recording
// lies in that folder; none else, also when the library cannot be read (the recording
// then shows as it would without one). The index is read as it was last brought up to
// date, which is quick: it is not read again here.
std::optional<RecordingCourse> course_in_library(const QString& folder, const QString& path);

}  // namespace skyvane::review
