// SPDX-License-Identifier: GPL-3.0-or-later
// The library's pool follows the cores the process may use, as under `taskset -c 0`:
// a thread pins itself with sched_setaffinity (what taskset does to the process) and
// then asks, or updates a library, from there.

#include <gtest/gtest.h>

#include <sched.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "library/library_index.h"
#include "platform/usable_cores.h"
#include "tests/support/square_laps.h"
#include "tests/support/temp_dir.h"

namespace skyvane {
namespace {

// The CPUs this process may run on now.
std::vector<int> allowed_cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  }
  return cpus;
}

// Runs `body` on a thread of its own that may use only `cpus`.
template <typename Body>
void pinned_to(const std::vector<int>& cpus, Body body) {
  std::thread thread([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    ASSERT_EQ(::sched_setaffinity(0, sizeof set, &set), 0) << "cannot pin the test's thread";
    body();
  });
  thread.join();
}

TEST(UsableCores, CountsTheCoresOfTheAffinityNotOfTheMachine) {
  const std::vector<int> cpus = allowed_cpus();
  ASSERT_FALSE(cpus.empty());
  EXPECT_EQ(usable_cores(), cpus.size());
  for (std::size_t n : {std::size_t{1}, std::size_t{2}, cpus.size()}) {
    if (n > cpus.size()) continue;
    SCOPED_TRACE(std::to_string(n) + " of " + std::to_string(cpus.size()) + " CPUs");
    const std::vector<int> some(cpus.end() - static_cast<std::ptrdiff_t>(n), cpus.end());
    pinned_to(some, [&] { EXPECT_EQ(usable_cores(), n); });
  }
}

TEST(UsableCores, TheLibraryReadsOnOneThreadWhenOneCoreIsAllowed) {
  test::TempDir one_core, every_core;
  for (const auto* dir : {&one_core, &every_core}) {
    for (const char* name : {"a.csv", "b.csv", "c.csv", "d.csv"}) {
      test::write_bytes(dir->path() / name,
                        test::RecordingText().flight({.laps = {{30, 10}}, .x = 0}).text());
    }
  }
  const std::vector<int> cpus = allowed_cpus();
  const auto update_counts = [&](const std::filesystem::path& folder) {
    auto opened = LibraryIndex::open(folder);
    auto* index = std::get_if<std::unique_ptr<LibraryIndex>>(&opened);
    EXPECT_TRUE(index);
    if (!index) return LibraryUpdate{};
    auto updated = (*index)->update();
    auto* result = std::get_if<LibraryUpdate>(&updated);
    EXPECT_TRUE(result);
    return result ? *result : LibraryUpdate{};
  };
  pinned_to({cpus.front()}, [&] {
    const LibraryUpdate one = update_counts(one_core.path());
    EXPECT_EQ(one.read, 4u);
    EXPECT_EQ(one.threads, 1u);
  });
  // With every allowed core: as many threads as recordings or cores, whichever is fewer.
  const LibraryUpdate all = update_counts(every_core.path());
  EXPECT_EQ(all.read, 4u);
  EXPECT_EQ(all.threads, std::min<std::size_t>(4, cpus.size()));
}

}  // namespace
}  // namespace skyvane
