// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A FIFO (named pipe) where a test expects a file, and a program reading it.
// POSIX systems only.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace skyvane::test {

class Fifo {
 public:
  explicit Fifo(std::string path) : path_(std::move(path)) {
    ok_ = ::mkfifo(path_.c_str(), 0600) == 0;
  }
  ~Fifo() {
    if (reader_ >= 0) {
      ::close(reader_);
    }
  }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }

  // Opens the reading end, as a program reading the FIFO would; it does not wait for a
  // writer and stays open as long as this object.
  bool open_reader() {
    if (reader_ < 0) {
      reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    return reader_ >= 0;
  }

  // What has been written into the FIFO and not read yet (needs the reading end).
  std::string drain() {
    std::string bytes;
    char buffer[4096];
    ssize_t n = 0;
    while (reader_ >= 0 && (n = ::read(reader_, buffer, sizeof buffer)) > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  std::string path_;
  bool ok_ = false;
  int reader_ = -1;
};

// Runs `action`, which must not wait for a reader of `fifo`. Should it wait anyway, a
// reader comes after a guard time far above what a passing run needs, so that the
// test fails instead of hanging. Returns whether `action` ended without that help.
inline bool ends_without_waiting_for_a_reader(Fifo& fifo, const std::function<void()>& action) {
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  std::atomic<bool> helped{false};
  std::thread guard([&] {
    if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      helped = true;
      fifo.open_reader();
    }
  });
  action();
  done.set_value();
  guard.join();
  return !helped.load();
}

}  // namespace skyvane::test
