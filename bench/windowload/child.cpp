// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/windowload/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace skyvane::windowload {

long long clock_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

namespace {

// The pointers lead into `strings`, which must stay alive and unchanged while they are used. The
// closing null is how posix_spawn finds the end of the list.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (const auto& s : strings) {
    out.push_back(const_cast<char*>(s.c_str()));
  }
  out.push_back(nullptr);
  return out;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& stderr_path) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 puts on its
  // stdout does not carry the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  auto args = c_strings(argv);
  auto envp = c_strings(env);
  started_ns_ = clock_ns();
  // args[0] must be a path, as posix_spawn does not search PATH. It returns its error number,
  // hence strerror(error) below and not errno.
  const int error = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the write end open, a read would never report that the child had
  // ended.
  close(fds[1]);
  if (error != 0) {
    // The destructor does not run when a constructor throws, so the read end is closed here.
    close(fds[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
  out_fd_ = fds[0];
}

Child::~Child() {
  stop();
  if (out_fd_ >= 0) {
    close(out_fd_);
  }
}

std::optional<long long> Child::wait_for(const std::string& key, int timeout_ms) {
  // The added space makes the key match as a whole word: "ready" takes "ready 5000" and gives
  // 5000, but passes over "ready-x 1". Text that is not a number gives 0.
  const auto value = wait_for_text(key + ' ', timeout_ms);
  if (!value) {
    return std::nullopt;
  }
  return std::atoll(value->c_str());
}

std::optional<std::string> Child::wait_for_text(const std::string& prefix, int timeout_ms) {
  // Set once for the whole call, so skipped lines do not extend the wait.
  const long long deadline = clock_ns() + timeout_ms * 1'000'000LL;
  for (;;) {
    // Buffered lines are tried before the deadline is looked at. Lines passed over are erased, so
    // callers must ask in the order the child writes. With the prefix "ready ", the text
    // "first-frame 7\nready 50\nov" returns "50" and leaves "ov" for the next read.
    while (true) {
      const auto newline = pending_.find('\n');
      if (newline == std::string::npos) {
        break;
      }
      const std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      if (line.rfind(prefix, 0) == 0) {
        return line.substr(prefix.size());
      }
    }
    const long long left_ms = (deadline - clock_ns()) / 1'000'000LL;
    if (left_ms <= 0 || out_fd_ < 0) {
      return std::nullopt;
    }
    pollfd p{out_fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left_ms)) <= 0) {
      // A timeout or an interrupted poll goes round again, and the deadline test above decides.
      continue;
    }
    char buffer[512];
    const ssize_t n = read(out_fd_, buffer, sizeof buffer);
    if (n <= 0) {
      return std::nullopt;  // it ended
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

std::int64_t Child::cpu_ns() const {
  clockid_t clock;
  timespec t{};
  // Once finish() or stop() has reaped the child this gives -1, so the CPU time has to be read
  // before ending it.
  if (pid_ < 0 || clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &t) != 0) {
    return -1;
  }
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

long Child::status_kb(const char* field) const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  const std::string prefix = std::string(field) + ':';
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(prefix, 0) == 0) {
      // atol skips the blanks and stops at the unit: "VmRSS:   2048 kB" gives 2048.
      return std::atol(line.c_str() + prefix.size());
    }
  }
  return -1;
}

bool Child::finish(int timeout_ms) {
  if (pid_ < 0) {
    return true;
  }
  kill(pid_, SIGTERM);
  for (int waited = 0; waited < timeout_ms; waited += 10) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      // A reaped pid may be given to another process, so it is forgotten at once and the later
      // stop() in the destructor signals nobody.
      pid_ = -1;
      return true;
    }
    usleep(10'000);
  }
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught or ignored, so this wait needs no time limit.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return false;
}

void Child::stop() {
  if (pid_ < 0) {
    return;
  }
  kill(pid_, SIGTERM);
  // 100 checks, 10 ms apart, make up the second of grace.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    usleep(10'000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace skyvane::windowload
