// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Disks that fill up under a recording: a real tmpfs of a few pages where this process
// may mount one (root on Linux, as CI runs), and a file size limit everywhere else on
// POSIX systems.

#include <string>

#include "tests/support/temp_dir.h"

#if defined(__linux__)
#include <sys/mount.h>
#endif
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace skyvane::test {

// A tmpfs of `bytes` (whole pages) mounted on a fresh folder for as long as it lives.
// ok() is false, with the reason in why_not(), where it cannot be mounted.
class SmallDisk {
 public:
  explicit SmallDisk([[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", dir_.str().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
      mounted_ = true;
    } else {
      why_not_ = "cannot mount a small tmpfs here (" + std::system_category().message(errno) +
                 "): it takes root";
    }
#else
    why_not_ = "mounting a small disk is done on Linux only";
#endif
  }
  ~SmallDisk() {
#if defined(__linux__)
    if (mounted_) ::umount2(dir_.str().c_str(), MNT_DETACH);
#endif
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool ok() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string why_not_;
};

#if !defined(_WIN32)
// A file size limit (RLIMIT_FSIZE, which binds root too) of `bytes` on this process and
// on the processes it starts, for as long as it lives. Writes past it fail with EFBIG
// where SIGXFSZ is ignored, as the recorder has it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &original_);
    rlimit small = original_;
    small.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &original_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit original_{};
  bool ok_ = false;
};
#endif

}  // namespace skyvane::test
