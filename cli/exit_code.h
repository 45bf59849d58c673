// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exit statuses every Skyvane program shares. A program adds its own from 3 up in
// its own exit_code namespace, which takes these in with a using-directive.

namespace skyvane::exit_code {

inline constexpr int DONE = 0;      // finished (for the recorders: also stopped by Ctrl-C)
inline constexpr int INTERNAL = 1;  // an unexpected failure
inline constexpr int USAGE = 2;     // the command line is wrong

}  // namespace skyvane::exit_code
