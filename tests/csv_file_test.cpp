// SPDX-License-Identifier: GPL-3.0-or-later
// The file of one recording at the system's edge: rows that get in only in part.

#include "recording/csv_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording/csv_format.h"

#if defined(__linux__)
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/support/child_process.h"
#endif

namespace skyvane {
namespace {

#if defined(__linux__)
std::string row_at(int second) {
  TelemetryUpdate update;
  update.telemetry.time = second;
  update.telemetry.position = {second * 1.5, -2.0 * second, 100.25};
  return make_csv_row(update, WallTime{std::chrono::seconds(1'700'000'000 + second)});
}

// A row that the system takes only in part, in a file that may not shrink, so that
// the part cannot be cut off again: a memory file sealed against shrinking, with a
// file size limit (RLIMIT_FSIZE, SIGXFSZ ignored) that ends the row part-way, as a
// full disk does. Whatever comes next, no row is glued onto the fragment: the file
// holds the whole rows before it, the fragment, a line end, then whole rows again.
TEST(CsvFileFragment, ARowThatCannotBeCutOffIsNeverJoinedByTheNext) {
  const std::string header = make_csv_header();
  const std::string row1 = row_at(1), row2 = row_at(2), row3 = row_at(3), row4 = row_at(4),
                    row5 = row_at(5);
  const std::size_t cut = row2.size() / 2;
  const std::size_t fragment_end = header.size() + row1.size() + cut;
  struct Case {
    const char* name;
    // The limit while row 3 is written, past the end of the fragment of row 2.
    std::size_t room_for_row3;
    std::string expected;
  };
  const std::string before = header + row1 + row2.substr(0, cut);
  const std::vector<Case> cases = {
      {"row 3 finds no room at all", 0, before + "\n" + row4 + row5},
      {"only the line end before row 3 gets in", 1, before + "\n" + row4 + row5},
      {"row 3 is cut short as well", 1 + row3.size() / 2,
       before + "\n" + row3.substr(0, row3.size() / 2) + "\n" + row4 + row5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = test::run_in_child([&]() -> std::string {
      ::signal(SIGXFSZ, SIG_IGN);
      const int memory = ::memfd_create("flight.csv", MFD_CLOEXEC | MFD_ALLOW_SEALING);
      if (memory < 0 || ::fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK) != 0) {
        return "no sealed memory file";
      }
      rlimit original{};
      ::getrlimit(RLIMIT_FSIZE, &original);
      auto limit_at = [&](std::size_t bytes) {
        rlimit small = original;
        small.rlim_cur = bytes;
        return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
      };
      CsvFile file;
      std::string seen;
      auto write = [&](const std::string& line) {
        seen += file.write_line(line) ? "lost " : "written ";
      };
      if (file.open("/proc/self/fd/" + std::to_string(memory))) {
        return "cannot open the memory file";
      }
      write(header);
      write(row1);
      if (!limit_at(fragment_end)) {
        return "cannot limit the file size";
      }
      write(row2);
      if (::ftruncate(memory, static_cast<off_t>(fragment_end - 1)) == 0) {
        return "the file shrinks after all";
      }
      limit_at(fragment_end + c.room_for_row3);
      write(row3);
      ::setrlimit(RLIMIT_FSIZE, &original);
      write(row4);
      write(row5);
      file.close();
      std::string bytes(static_cast<std::size_t>(::lseek(memory, 0, SEEK_END)), '\0');
      if (::pread(memory, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        return "cannot read the memory file back";
      }
      return seen + "\n" + bytes;
    });
    ASSERT_TRUE(result.has_value()) << "the child crashed";
    const auto end_of_outcomes = result->find('\n');
    ASSERT_NE(end_of_outcomes, std::string::npos) << *result;
    EXPECT_EQ(result->substr(0, end_of_outcomes), "written written lost lost written written ");
    EXPECT_EQ(result->substr(end_of_outcomes + 1), c.expected);
  }
}
#else
TEST(CsvFileFragment, ARowThatCannotBeCutOffIsNeverJoinedByTheNext) {
  GTEST_SKIP() << "needs a memory file sealed against shrinking (Linux memfd) and fork";
}
#endif

}  // namespace
}  // namespace skyvane
