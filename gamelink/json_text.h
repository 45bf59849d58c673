// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JSON string literals that hold ASCII only, whatever the text: the one escaper of
// every JSON text the programs write, so that none holds a byte that is not UTF-8.

#include <string>
#include <string_view>

namespace skyvane {

// `utf8` as a quoted JSON string: '"' and '\' escaped with a backslash; \b \f \n \r \t;
// every other character below U+0020, U+007F and everything above U+007F as \uXXXX
// with lower-case hex digits, above U+FFFF as the UTF-16 surrogate pair.
// Bytes that are not well-formed UTF-8 become U+FFFD, one for each maximal ill-formed
// run (the Unicode practice: a truncated sequence counts once, a stray byte once).
std::string json_ascii_string(std::string_view utf8);

}  // namespace skyvane
