// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the kernel tells about this process's threads and sockets (Linux /proc).

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace skyvane::loadtest {

// The id of this process's thread called `name`, or -1 if there is none.
pid_t find_thread(std::string_view name);

// Nanoseconds the thread has run on a CPU (its schedstat), or -1 once it has ended.
std::int64_t thread_cpu_ns(pid_t tid);

// CPU time of the calling thread, and of the whole process, in nanoseconds.
std::int64_t this_thread_cpu_ns();
std::int64_t process_cpu_ns();

// Datagrams the kernel dropped for the UDP socket bound to `port` because its receive
// queue was full (the drops column of /proc/net/udp), or -1 if no such socket exists.
std::int64_t udp_drops(std::uint16_t port);

}  // namespace skyvane::loadtest

namespace skyvane::loadtest {

// One line about the machine: cores, CPU model, kernel, load average and the largest
// receive queue a socket may ask for (net.core.rmem_max).
std::string machine_summary();

}  // namespace skyvane::loadtest
