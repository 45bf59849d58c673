// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A name for the calling thread where the system keeps one (top -H, a debugger).

namespace skyvane {

// Best effort: systems without thread names, or a name too long, change nothing.
void name_this_thread(const char* name) noexcept;

}  // namespace skyvane
