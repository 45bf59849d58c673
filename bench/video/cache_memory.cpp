// SPDX-License-Identifier: GPL-3.0-or-later
// The decoded-frame cache within its bound: the resident memory of a process with the
// ten-minute 1080p video (bench/video/long_flight.h) open in a FrameSource and its
// cache filled by scrubbing to random times, against the same scrubbing with a cache
// that keeps nothing (the decoder's own memory). Each case runs in a child process of
// its own, forked before any video is opened, so that neither inherits the other's heap.
//   skyvane-videomemory [--requests 200]    (Linux)

#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>

#include "bench/video/long_flight.h"
#include "review/video/video_pane.h"
#include "video/frame_source.h"

namespace {

using skyvane::bench::long_flight;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long status_kb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  }
  return -1;
}

struct Figures {
  long rss_before_kb = 0;  // the process before the video opened
  long rss_kb = 0;         // after the scrubbing, the source still open
  long peak_kb = 0;
  std::size_t cache_bytes = 0;
};

// Opens the video and asks for `requests` random times one after another, each waited
// for, as a pilot scrubbing over the flight.
Figures scrub(std::size_t cache_bound, int requests) {
  Figures figures;
  figures.rss_before_kb = status_kb("VmRSS");
  auto opened = skyvane::video::VideoFile::open(long_flight().video);
  if (auto* bad = std::get_if<skyvane::video::VideoError>(&opened)) fail(bad->message);
  std::mutex mutex;
  std::condition_variable answered;
  std::uint64_t last = 0;
  skyvane::video::FrameSource source(std::move(std::get<skyvane::video::VideoFile>(opened)),
                                     cache_bound, [&](const skyvane::video::FrameAnswer& a) {
                                       std::lock_guard lock(mutex);
                                       last = a.request;
                                       answered.notify_all();
                                     });
  std::mt19937 random(2027);
  std::uniform_int_distribution<std::int64_t> ms(0, source.info().duration_ms - 1);
  for (int i = 0; i < requests; ++i) {
    const std::uint64_t number = source.request(ms(random));
    std::unique_lock lock(mutex);
    answered.wait(lock, [&] { return last >= number; });
    if (auto answer = source.take(); answer && answer->error) fail(answer->error->message);
  }
  figures.rss_kb = status_kb("VmRSS");
  figures.peak_kb = status_kb("VmHWM");
  figures.cache_bytes = source.cache_bytes();
  return figures;
}

// `scrub` in a child process; the figures come back through a pipe.
Figures in_child(std::size_t cache_bound, int requests) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) fail("no pipe");
  const pid_t child = fork();
  if (child < 0) fail("no fork");
  if (child == 0) {
    close(pipe_ends[0]);
    try {
      const Figures f = scrub(cache_bound, requests);
      const bool written = write(pipe_ends[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
      _exit(written ? 0 : 1);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "skyvane-videomemory: %s\n", failure.what());
      _exit(1);
    }
  }
  close(pipe_ends[1]);
  Figures f;
  const bool read_all = read(pipe_ends[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!read_all || !WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("a case failed");
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  int requests = 200;
  if (argc == 3 && std::strcmp(argv[1], "--requests") == 0) {
    requests = std::atoi(argv[2]);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: skyvane-videomemory [--requests N]\n");
    return 2;
  }
  if (requests <= 0) {
    std::fprintf(stderr, "skyvane-videomemory: --requests must be above 0\n");
    return 2;
  }
  try {
    (void)long_flight();  // made here, before the children fork

    constexpr std::size_t BOUND = skyvane::review::VideoPane::CACHE_BYTES;
    const Figures none = in_child(0, requests);
    const Figures full = in_child(BOUND, requests);
    const double mb = 1024.0;
    std::printf("| case | cache bytes held | VmRSS before open | VmRSS after | VmHWM (peak) |\n");
    std::printf("|---|---:|---:|---:|---:|\n");
    for (const auto& [name, f] : {std::pair{"cache keeping nothing (the decoder's own)", none},
                                  std::pair{"cache bound VideoPane::CACHE_BYTES", full}}) {
      std::printf("| %s | %.1f MB | %.1f MB | %.1f MB | %.1f MB |\n", name,
                  static_cast<double>(f.cache_bytes) / (1 << 20), f.rss_before_kb / mb,
                  f.rss_kb / mb, f.peak_kb / mb);
    }
    const double bound_mb = static_cast<double>(BOUND) / (1 << 20);
    const double over = (full.rss_kb - none.rss_kb) / mb;
    std::printf(
        "\nthe cache's share of resident memory: %.1f MB of its %.0f MB bound (%.2f); "
        "peak %.1f MB against the decoder's own %.1f MB + the bound = %.1f MB\n",
        over, bound_mb, over / bound_mb, full.peak_kb / mb, none.peak_kb / mb,
        none.peak_kb / mb + bound_mb);
    return full.rss_kb - none.rss_kb <= static_cast<long>(BOUND / 1024) ? 0 : 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "skyvane-videomemory: %s\n", failure.what());
    return 1;
  }
}
