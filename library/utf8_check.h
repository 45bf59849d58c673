// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether bytes are UTF-8: a file name may be any bytes on POSIX (a Latin-1 "café"), and
// the library's files must still name it exactly.

#include <string_view>

namespace skyvane {

// Whether `text` is valid UTF-8 throughout (no overlong forms, no surrogates).
bool is_utf8(std::string_view text);

}  // namespace skyvane
