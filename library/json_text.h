// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Strings in the library's JSON: always valid UTF-8, whatever bytes a file name or a
// foreign file's header brings. A byte that is not part of a valid UTF-8 sequence is
// written as U+FFFD; quotes, backslashes and control characters are escaped.

#include <string>
#include <string_view>

namespace skyvane {

// Appends `text` to `out` as a JSON string, quotes included.
void append_json_string(std::string& out, std::string_view text);

// Whether `text` is valid UTF-8 throughout (no overlong forms, no surrogates).
bool is_utf8(std::string_view text);

}  // namespace skyvane
