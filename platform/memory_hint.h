// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hints to the system about large blocks of memory.

#include <cstddef>

namespace skyvane {

// `size` bytes at `data` are about to be filled front to back and kept: back them with
// large pages where the system can. Reading a recording fills hundreds of megabytes,
// and on some machines taking them a small page at a time costs more than the parsing.
// A hint only: nothing changes where the system has no such thing.
void prefer_large_pages(void* data, std::size_t size) noexcept;

// Gives the heap's free pages back to the system, after a start that built and freed
// much (fonts, style sheets, layouts) and will not need that room again. A hint only.
void return_freed_memory() noexcept;

}  // namespace skyvane
