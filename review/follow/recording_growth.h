// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows a recording being written gained since it was read: only whole lines, read
// through the one CSV reader, so a row the recorder is still writing waits for its LF.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "review/recording.h"

namespace skyvane::review {

struct RecordingGrowth {
  enum class Kind {
    Same,    // nothing new, or only part of a line
    Grown,   // `recording` holds the rows before and the new ones
    Shrunk,  // the file is shorter than what was read: it was cut or replaced
    Failed,  // the new lines are no rows of a recording, or the file cannot be read
  };
  Kind kind = Kind::Same;
  std::shared_ptr<const Recording> recording;
  // Where the whole lines read so far end in the file, bytes; none while the rows read
  // first end in a line without its LF (the recorder was still writing it), which the
  // next look places once the LF is there.
  std::optional<std::uint64_t> read_to;
  // The file's size at this look: a later size the same needs no look.
  std::uint64_t size = 0;
  std::string error;
};

// Reads the whole lines of `recording`'s file past byte `read_to` (none: past the header
// and its rows, as the file holds them now), at most about `max_bytes` of them, and makes
// a new Recording of its rows and theirs, flights and figures worked out again. Takes no
// widget and changes nothing of `recording`: it may run on a thread of its own.
RecordingGrowth read_growth(const std::shared_ptr<const Recording>& recording,
                            std::optional<std::uint64_t> read_to, std::size_t max_bytes);

}  // namespace skyvane::review
