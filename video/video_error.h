// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one shape of a failure in the video floor: what kind it is, for the caller to choose
// what to show, and the finished text for the user, which names the file and carries
// FFmpeg's own words.

#include <string>
#include <variant>

namespace skyvane::video {

struct VideoError {
  enum class Kind {
    Unreadable,     // the file cannot be opened or read: missing, a folder, no permission
    NotAVideo,      // the bytes are no container FFmpeg knows (a CSV, random bytes, empty)
    NoVideoStream,  // a container without a picture stream this build can decode
    Decode,         // the stream broke while seeking or decoding
    Unwritable,     // an export cannot be written: the folder refuses it, the disk is full
    Cancelled,      // an export was stopped by its caller; nothing was left behind
  };
  Kind kind = Kind::Decode;
  std::string message;
};

// Every operation returns its answer or the error that stopped it; no exception leaves
// the floor.
template <typename T>
using VideoResult = std::variant<T, VideoError>;

}  // namespace skyvane::video
