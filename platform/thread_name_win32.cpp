// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/thread_name.h"
#include "platform/utf16.h"

namespace skyvane {

void name_this_thread(const char* name) noexcept {
  // SetThreadDescription came with Windows 10 1607: looked up, not linked, so that the
  // program still starts on a system without it.
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) {
    return;
  }
  const auto set = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(::GetProcAddress(kernel, "SetThreadDescription")));
  if (set != nullptr) {
    try {
      set(::GetCurrentThread(), native::widen(name).c_str());
    } catch (...) {  // no memory for the name: it stays unnamed
    }
  }
}

}  // namespace skyvane
