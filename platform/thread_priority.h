// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A thread whose work may wait behind the others when the CPU is short.

namespace skyvane {

// Lowers the calling thread's scheduling priority a little (Linux: nice 10 for this
// thread alone; Windows: below normal), so that on a busy machine the threads that must
// not fall behind get the CPU first. Best effort: a system that refuses changes nothing.
void lower_this_thread_priority() noexcept;

}  // namespace skyvane
