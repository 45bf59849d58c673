// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many cores this process may run on: those of its CPU affinity (taskset, a
// container's cpuset, Windows' process affinity mask), not the machine's count, so a
// pool sized by it does not start threads that only wait for a core.

namespace skyvane {

// At least 1; the machine's count where the system does not say.
unsigned usable_cores() noexcept;

}  // namespace skyvane
