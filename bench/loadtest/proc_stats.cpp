// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/proc_stats.h"

#include <dirent.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/number.h"

namespace skyvane::loadtest {

namespace {

// Reads CPU clocks, and text files under /proc that are opened afresh at each call, so no state is
// kept between calls. A thread is first looked up by name, and its id then gives its CPU time; the
// counters grow from their own start, so a caller measures a span by subtracting two readings. The
// lookups answer -1 when nothing is found, and the machine summary puts "?" where a file cannot be
// read.
std::int64_t clock_ns(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::string task_file(pid_t tid, const char* what) {
  return "/proc/self/task/" + std::to_string(tid) + "/" + what;
}

}  // namespace

pid_t find_thread(std::string_view name) {
  // The deleter closes the directory on every return below.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("/proc/self/task"), closedir);
  if (!dir) {
    return -1;
  }
  while (const dirent* entry = readdir(dir.get())) {
    const pid_t tid = skyvane::number<pid_t>(entry->d_name).value_or(0);  // "." and ".." too
    if (tid <= 0) {
      continue;
    }
    // A thread may end between the listing and this open; the read then fails and the search goes
    // on.
    std::ifstream comm(task_file(tid, "comm"));
    std::string line;
    // The kernel keeps the first 15 characters of a name.
    if (std::getline(comm, line) && line == name.substr(0, 15)) {
      return tid;
    }
  }
  return -1;
}

std::int64_t thread_cpu_ns(pid_t tid) {
  std::ifstream stat(task_file(tid, "schedstat"));
  std::int64_t ns = -1;
  // A failed read can set ns to 0, so -1 is returned explicitly.
  if (!(stat >> ns)) {
    return -1;
  }
  return ns;
}

std::int64_t this_thread_cpu_ns() { return clock_ns(CLOCK_THREAD_CPUTIME_ID); }

std::int64_t process_cpu_ns() { return clock_ns(CLOCK_PROCESS_CPUTIME_ID); }

// Only IPv4 sockets are in this table.
std::int64_t udp_drops(std::uint16_t port) {
  std::ifstream table("/proc/net/udp");
  std::string line;
  std::getline(table, line);  // the column names
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::vector<std::string> cells;
    for (std::string cell; fields >> cell;) {
      cells.push_back(cell);
    }
    // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ref
    // pointer drops
    if (cells.size() < 13) {
      continue;
    }
    const auto colon = cells[1].find(':');
    if (colon == std::string::npos) {
      continue;
    }
    // The port is hexadecimal: "0100007F:1F90" matches 8080. The address is not compared, so the
    // first socket on that port decides.
    if (std::strtoul(cells[1].c_str() + colon + 1, nullptr, 16) == port) {
      return std::strtoll(cells.back().c_str(), nullptr, 10);
    }
  }
  return -1;
}

}  // namespace skyvane::loadtest

namespace skyvane::loadtest {

namespace {

// An empty prefix fits any line, so the default gives the file's first.
std::string first_line(const char* path, std::string_view prefix = {}) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(prefix)) {
      return line;
    }
  }
  return "?";
}

}  // namespace

std::string machine_summary() {
  std::string model = first_line("/proc/cpuinfo", "model name");
  // The line has the form "model name : X"; skipping the colon and the space leaves X.
  if (const auto colon = model.find(": "); colon != std::string::npos) {
    model = model.substr(colon + 2);
  }
  std::string kernel = "?";
  if (utsname name{}; uname(&name) == 0) {
    kernel = name.release;
  }
  std::istringstream loadavg(first_line("/proc/loadavg"));
  // If the file could not be read, load1 takes the "?" and the other two stay empty.
  std::string load1, load5, load15;
  loadavg >> load1 >> load5 >> load15;
  // Counts the cores online now, not those installed.
  return std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " cores, " + model + ", kernel " + kernel +
         ", load average " + load1 + " " + load5 + " " + load15 + ", net.core.rmem_max " +
         first_line("/proc/sys/net/core/rmem_max") + ", rmem_default " +
         first_line("/proc/sys/net/core/rmem_default");
}

}  // namespace skyvane::loadtest
