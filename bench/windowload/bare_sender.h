// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The floor under the overlay's cost: a thread that does nothing but wake 60 times a
// second and write one small frame to each of N loopback TCP readers. What the kernel
// charges for those wake-ups and sends no server can avoid, so the overlay's added CPU
// is read against this, measured in the same run (Linux).

#include <cstddef>

namespace skyvane::windowload {

// The sending thread's CPU as a share of one core over `seconds`, with `clients`
// readers (threads of this process, not counted) each taking every frame of
// `frame_bytes`, sent from the calling thread; -1 if the sockets cannot be set up.
double bare_sender_share(int clients, double seconds, std::size_t frame_bytes);

}  // namespace skyvane::windowload
