// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the pilot decided about a library, kept in a small file of its own in the folder,
// "skyvane-library.json", so that the index stays a cache that may go at any time: the
// laps excluded (with the reason) and the flights put on a course by hand.
//
//   {"format": 1,
//    "excluded_laps": [{"file": "week 1/monday.csv", "flight": 1, "lap": 2, "reason": "cut"}],
//    "courses_by_hand": [{"file": "tuesday.csv", "flight": 2, "course": "Bando"}]}
//
// Files are named relative to the folder with '/'. The file is ASCII throughout (the
// programs' one JSON escaper); a name that is not UTF-8 (a Latin-1 file name) is written
// readable with U+FFFD in "file" and exactly in "file_bytes", its bytes in hex, which is
// what a reader takes then. The file is replaced whole, never
// written in place, so a reader finds the former decisions or the new ones.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "library/lap_figures.h"

namespace skyvane {

inline constexpr const char* LIBRARY_DECISIONS_NAME = "skyvane-library.json";
inline constexpr int LIBRARY_DECISIONS_FORMAT = 1;
// The most flights or laps a recording is taken to hold; beyond is no real place.
inline constexpr std::size_t MOST_PLACES = 1'000'000'000;

struct LapExclusion {
  LapPlace lap;
  std::string reason;
};

struct CourseAssignment {
  std::string file;
  std::size_t flight = 0;
  std::string course;
};

struct LibraryDecisions {
  std::vector<LapExclusion> exclusions;       // by place
  std::vector<CourseAssignment> assignments;  // by file and flight

  const LapExclusion* exclusion_of(const LapPlace& lap) const;
  // The courses put by hand on `file`'s flights, by flight.
  std::map<std::size_t, std::string> courses_of(const std::string& file) const;

  void exclude(const LapPlace& lap, const std::string& reason);
  void include(const LapPlace& lap);
  void assign(const std::string& file, std::size_t flight,
              const std::optional<std::string>& course);
  // Adds what `other` decided where these decisions say nothing.
  void merge(const LibraryDecisions& other);
  bool empty() const { return exclusions.empty() && assignments.empty(); }
};

std::string decisions_json(const LibraryDecisions& decisions);
// The decisions in `text`, or what is wrong with it ("line N: ...").
std::variant<LibraryDecisions, std::string> parse_decisions(std::string_view text);

// The decisions file of `folder`: none decided when there is no file, else what it
// holds, or why it cannot be read.
std::variant<LibraryDecisions, std::string> read_decisions(const std::filesystem::path& folder);
// Replaces the file whole; none, or the system's reason.
std::optional<std::string> write_decisions(const std::filesystem::path& folder,
                                           const LibraryDecisions& decisions);

}  // namespace skyvane
