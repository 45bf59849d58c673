// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a recording in the library: the per-recording reader with its course
// match (courses of the folder, a gates file beside it, courses assigned by hand), its
// flights, laps and timestamps. The first byte chooses what decides the courses; the
// rest is the file. A file that cannot be read is named in its error and gives nothing
// else; one that can is read as the recording reader reads it, and every flight,
// course, lap and time found is one the library can show.

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/skyvane_csv.h"
#include "fuzz/fuzz_check.h"
#include "library/recording_read.h"

namespace {

using namespace skyvane;
using fuzz::check;

GateSet square(double x) { return GateSet{{x + 50, -5, x + 50, 5}, {{x + 95, 50, x + 105, 50}}}; }

const std::vector<LibraryCourse>& folder_courses() {
  static const std::vector<LibraryCourse> courses{
      {"Square", square(0)},
      {"Far", square(200)},
      {"Line", GateSet{{0, -1, 0, 1}, {}}},
  };
  return courses;
}

// The file lives in memory: one memory file for the whole run, reached by a path.
const std::string& file_path() {
  static const std::string path = [] {
    const int fd = ::memfd_create("recording.csv", MFD_CLOEXEC);
    if (fd < 0) fuzz::fail("no memory file");
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

void put_file(std::string_view bytes) {
  const int fd = std::stoi(file_path().substr(file_path().rfind('/') + 1));
  check(::ftruncate(fd, 0) == 0, "cannot empty the memory file");
  check(::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
        "cannot write the memory file");
}

void check_time(const std::optional<std::int64_t>& ms, const char* what) {
  // The reader refuses a Timestamp no 64-bit count holds; the library's dates come from
  // these, so a value near the ends would still be a date.
  if (ms) check(*ms > INT64_MIN && *ms < INT64_MAX, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  CourseChoice choice;
  choice.courses = &folder_courses();
  if (mode & 1) {
    choice.beside = square(mode & 2 ? 0 : 400);  // the folder's course, or one of its own
    choice.beside_name = "recording";
  }
  // By flight number from 1: the first flight on a known course, the third on one the
  // folder does not have.
  if (mode & 4) choice.by_hand = {{1, "Far"}, {3, "Nowhere"}};
  std::set<std::string> names{"Square", "Far", "Line"};
  if (mode & 1) names.insert("recording");

  put_file(text);
  const RecordingContent content = read_recording(file_path(), choice);

  CsvReadOptions options;
  options.columns.reset();
  options.columns.set(csv_column::TIMESTAMP)
      .set(csv_column::SIM_TIME)
      .set(csv_column::POS_X)
      .set(csv_column::POS_Z);
  const CsvRead read = parse_skyvane_csv(text, file_path(), options);

  if (content.error) {
    check(content.error->starts_with(file_path()), "the error names the file", *content.error);
    check(std::holds_alternative<CsvError>(read), "refused what the reader takes", *content.error);
    check(content.rows == 0 && content.flights.empty() && content.laps.empty(),
          "a refused file gives nothing else");
    return 0;
  }
  check(std::holds_alternative<SkyvaneCsv>(read), "took what the reader refuses",
        std::get_if<CsvError>(&read) ? std::get<CsvError>(read).message : "");
  check(content.rows == std::get<SkyvaneCsv>(read).rows(), "the reader's rows");
  check_time(content.start_ms, "a start time");
  check_time(content.end_ms, "an end time");
  check(content.start_ms.has_value() == content.end_ms.has_value(), "both ends or neither");

  std::size_t rows = 0;
  for (std::size_t f = 0; f < content.flights.size(); ++f) {
    const LibraryFlight& flight = content.flights[f];
    check(flight.flight == f + 1 && flight.rows > 0, "flights numbered from 1, none empty");
    rows += flight.rows;
    check_time(flight.start_ms, "a flight's start");
    check_time(flight.end_ms, "a flight's end");
    check(!flight.duration_s || std::isfinite(*flight.duration_s), "a finite duration");
    if (flight.course) {
      check(names.count(*flight.course) == 1, "a course that is none", *flight.course);
      check(flight.sectors >= 1, "a course has sectors");
      check(!flight.no_course, "a reason for no course on a flight with one");
    } else {
      check(flight.sectors == 0, "sectors without a course");
      check(flight.no_course.has_value(), "a flight on no course says why");
    }
    if (const auto told = choice.by_hand.find(f + 1); told != choice.by_hand.end()) {
      const bool known = names.count(told->second) == 1;
      check(flight.course == (known ? std::optional<std::string>(told->second) : std::nullopt),
            "a course by hand decides");
    }
  }
  check(rows == content.rows, "the flights hold every row");

  std::size_t last_flight = 0, last_lap = 0;
  for (const RecordedLap& lap : content.laps) {
    check(lap.flight >= 1 && lap.flight <= content.flights.size(), "a lap of no flight");
    const LibraryFlight& flight = content.flights[lap.flight - 1];
    check(flight.course.has_value(), "a lap without a course");
    check(lap.flight > last_flight || (lap.flight == last_flight && lap.lap > last_lap),
          "laps in flight and lap order");
    check(lap.lap >= 1, "laps numbered from 1");
    last_flight = lap.flight;
    last_lap = lap.lap;
    check(std::isfinite(lap.time_s) && lap.time_s > 0.0, "a lap takes time");
    check(lap.sectors_s.size() == flight.sectors, "a time for each sector, or none");
    for (const auto& s : lap.sectors_s) {
      check(!s || (std::isfinite(*s) && *s >= 0.0), "a sector's time");
    }
    check_time(lap.start_ms, "a lap's start");
  }
  return 0;
}
