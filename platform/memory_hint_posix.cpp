// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory_hint.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace skyvane {

void prefer_large_pages(void* data, std::size_t size) noexcept {
#if defined(MADV_HUGEPAGE)
  // madvise wants whole pages; the block's own first and last pages are left as they are.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto address = reinterpret_cast<std::uintptr_t>(data);
  const auto begin = (address + page - 1) / page * page;
  const auto end = (address + size) / page * page;
  if (end > begin) {
    ::madvise(static_cast<std::byte*>(data) + (begin - address), end - begin, MADV_HUGEPAGE);
  }
#else
  (void)data;
  (void)size;
#endif
}

void return_freed_memory() noexcept {
#if defined(__GLIBC__)
  // glibc keeps freed pages inside its arenas until asked.
  ::malloc_trim(0);
#endif
}

}  // namespace skyvane
