// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <system_error>

namespace skyvane {
namespace {

constexpr int TEMP_NAME_TRIES = 100;

std::string describe(int error) { return std::generic_category().message(error); }

// Writes everything, flushes it to the disk and closes `fd`; the errno of the first
// failure, else 0. `fd` is closed either way.
int write_sync_close(int fd, std::string_view bytes) {
  int error = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = errno;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (error == 0 && ::fsync(fd) != 0) {
    error = errno;
  }
  if (::close(fd) != 0 && error == 0 && errno != EINTR) {
    error = errno;
  }
  return error;
}

// The file a link at `path` names, if `path` is a link to an existing entry.
std::string resolve_link(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    return path;
  }
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    return path;
  }
  std::string target(resolved);
  std::free(resolved);
  return target;
}

// Creates an empty file beside `target` under a name no entry has yet (mode 0666 less
// the umask, as any new file). Returns its descriptor, or -1 with `error` set.
int create_temp_beside(const std::string& target, std::string& temp, int& error) {
  const auto slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int i = 0; i < TEMP_NAME_TRIES; ++i) {
    temp = dir;
    temp.append(".").append(name).append(".");
    temp.append(std::to_string(random() % 1000000000000ULL)).append(".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    error = fd < 0 ? errno : 0;
    if (error != EEXIST) {
      return fd;
    }
  }
  return -1;
}

}  // namespace

bool path_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::string> replace_file(const std::string& path, std::string_view bytes) {
  const std::string target = resolve_link(path);

  // An existing target must be writable by this user: renaming over it would
  // otherwise bypass its protection. Opening without truncating changes nothing.
  bool exists = false;
  mode_t mode = 0;
  const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (probe >= 0) {
    struct stat st {};
    exists = true;
    if (::fstat(probe, &st) == 0) {
      mode = st.st_mode & 07777;
    }
    ::close(probe);
  } else if (errno != ENOENT) {
    return describe(errno);
  }

  std::string temp;
  int error = 0;
  const int fd = create_temp_beside(target, temp, error);
  if (fd < 0) {
    if (exists && (error == EACCES || error == EPERM)) {
      // The directory takes no new entry, yet the file may be written: rewrite it.
      const int in_place = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
      if (in_place < 0) {
        return describe(errno);
      }
      const int write_error = write_sync_close(in_place, bytes);
      return write_error == 0 ? std::nullopt : std::optional(describe(write_error));
    }
    return describe(error);
  }
  if (exists) {
    (void)::fchmod(fd, mode);  // keeps the former file's permissions; no harm if refused
  }
  error = write_sync_close(fd, bytes);
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temp.c_str());
    return describe(error);
  }
  return std::nullopt;
}

std::optional<std::string> move_over(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return describe(errno);
  return std::nullopt;
}

}  // namespace skyvane
