// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A piece of a file or of a command line as a message quotes it: readable however
// long or strange the piece is.

#include <string>
#include <string_view>

namespace skyvane {

// The longest piece a message quotes whole, in bytes.
inline constexpr std::size_t QUOTED_MOST = 40;

// `text` in double quotes: at most QUOTED_MOST bytes of it, cut before a UTF-8
// sequence that would not fit and followed by "..." when cut, with each control byte
// shown as '?'. A 10 MB number in a file makes a line of a message, not 10 MB of one.
std::string quoted_excerpt(std::string_view text);

}  // namespace skyvane
