// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a whole file so that a reader finds the old content or the new, never a part.

#include <optional>
#include <string>
#include <string_view>

namespace skyvane {

// Whether anything is at `path`: a directory, a plain file, any other entry. Links
// are followed (a dangling one is absent); a path that cannot be examined is absent.
bool path_exists(const std::string& path);

// Puts `bytes` at `path` as the file's whole content and returns nothing, or the
// system's description of the failure.
//
// The bytes go into a new file beside the target, which replaces the target once it
// is complete and flushed to the disk; a failure leaves the former file as it was and
// no new file behind. An existing target that the user may not write is not replaced:
// that is a failure. A link at `path` to an existing file is kept and the file it
// names replaced. Only where the directory takes no new entry but the file may be
// written is the file rewritten in place.
std::optional<std::string> replace_file(const std::string& path, std::string_view bytes);

// Gives the finished file `from` the name `to`, replacing a file there at once (rename on
// POSIX; on Windows, where a plain rename refuses an existing name, MoveFileEx with
// MOVEFILE_REPLACE_EXISTING). Both UTF-8, in one folder. Nothing, or the system's words.
std::optional<std::string> move_over(const std::string& from, const std::string& to);

}  // namespace skyvane
