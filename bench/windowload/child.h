// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One window program started by skyvane-windowload and watched from outside: its
// lines on stdout, its CPU clock and its memory as the kernel counts them (Linux).

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skyvane::windowload {

long long clock_ns();

class Child {
 public:
  // Starts `argv` with `env`; its stdout comes back through a pipe, its stderr goes
  // to `stderr_path`. Throws std::runtime_error if it cannot be started.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
        const std::string& stderr_path);
  ~Child();  // ends it (SIGTERM, then SIGKILL) if it still runs
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Monotonic nanoseconds just before the start.
  long long started_ns() const { return started_ns_; }

  pid_t pid() const { return pid_; }

  // The value of the next line "KEY VALUE" it writes, skipping other lines; nothing if
  // it ends or writes nothing more within `timeout_ms`.
  std::optional<long long> wait_for(const std::string& key, int timeout_ms);

  // The rest of the next line that starts with `prefix`, skipping other lines; nothing
  // if it ends or writes nothing more within `timeout_ms`.
  std::optional<std::string> wait_for_text(const std::string& prefix, int timeout_ms);

  // Ends it as Ctrl+C would (SIGTERM) and waits up to `timeout_ms` for it to finish by
  // itself; true if it did, else it is killed.
  bool finish(int timeout_ms);

  // The whole process's CPU time so far (every thread), in nanoseconds.
  std::int64_t cpu_ns() const;

  // A "Vm..." line of /proc/<pid>/status in kilobytes, or -1.
  long status_kb(const char* field) const;

  // SIGTERM, and SIGKILL if it has not ended after a second.
  void stop();

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  long long started_ns_ = 0;
  std::string pending_;
};

}  // namespace skyvane::windowload
