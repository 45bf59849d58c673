// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlay pages, built into the program: one HTML document with its style and
// script inline, which shows all of the overlay at "/" and one part at "/sticks",
// "/speed" and "/laps".

#include <string_view>

namespace skyvane {

std::string_view overlay_page_html();

}  // namespace skyvane
