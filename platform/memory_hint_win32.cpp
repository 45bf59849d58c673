// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory_hint.h"

namespace skyvane {

// Windows gives large pages only to processes granted the lock-pages privilege, and
// only through its own allocation call: no hint to give for ordinary memory.
void prefer_large_pages(void*, std::size_t) noexcept {}

// The Windows heap gives whole free segments back by itself.
void return_freed_memory() noexcept {}

}  // namespace skyvane
