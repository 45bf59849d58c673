// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running a piece of a test in a child process: as a user whom file permissions bind
// (tests run as root in CI, and root passes every permission check), or under limits
// that must not reach the rest of the test run.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

namespace skyvane::test {

// The account an unprivileged child runs as when the tests run as root ("nobody").
inline constexpr uid_t UNPRIVILEGED_ID = 65534;

// The user that become_unprivileged() leaves the child as: whoever runs the tests,
// or nobody in place of root. Files a child must own are given to this user.
inline uid_t unprivileged_uid() { return ::geteuid() == 0 ? UNPRIVILEGED_ID : ::geteuid(); }
inline gid_t unprivileged_gid() { return ::geteuid() == 0 ? UNPRIVILEGED_ID : ::getegid(); }

// In a child: drops root's privileges for good; does nothing for another user.
inline bool become_unprivileged() {
  if (::geteuid() != 0) {
    return true;
  }
  return ::setgroups(0, nullptr) == 0 && ::setgid(UNPRIVILEGED_ID) == 0 &&
         ::setuid(UNPRIVILEGED_ID) == 0 && ::geteuid() == UNPRIVILEGED_ID;
}

// Runs `body` in a forked child and returns the text it returned, or nothing if the
// child did not end normally. The child leaves by _exit: no test teardown, no exit
// handlers run there.
inline std::optional<std::string> run_in_child(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) {
    return std::nullopt;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(fds[0]);
    const std::string text = body();
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) {
        ::_exit(1);
      }
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) != 0) {
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (errno != EINTR) {
      break;
    }
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return text;
}

}  // namespace skyvane::test
