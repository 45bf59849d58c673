// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session library: a folder of recordings (*.csv, in sub-folders too) and courses
// (*.gates.json, course_match.h), with an index of what was found in them kept in one
// SQLite file in the folder, ".skyvane-library.sqlite", and the pilot's decisions in a
// file of their own beside it (library_decisions.h). The recordings and that file are the
// source of truth: the index only saves reading the recordings again. It may be deleted,
// damaged or of another version at any time and is then rebuilt in place (cleared in one
// transaction, never deleted under another program that has it open).
//
// A folder that cannot be written (a write-protected stick, a friend's recordings) is
// shown all the same: its index is kept in the user's cache folder (platform/
// cache_folder.h), else in memory, index_note() says where, and the decisions there
// cannot be changed. Several programs may index one folder at once; each waits for the
// other's writes and all find the same.
//
// update() reads again only a recording whose size or modification time changed (or
// whose gates file beside it did, or its courses by hand, or when the library's courses
// changed), drops the recordings that vanished, and lists a damaged or foreign file with
// its error without stopping at it. Recordings are read on a pool of threads, one
// recording per thread at a time, so memory holds at most one recording per core.
//
// A LibraryIndex is used by one thread at a time; it may be handed to another thread
// once the first is done with it (a window reads it on a thread of its own, then shows
// it). Its worker threads live only inside update() and touch neither the index nor
// the database.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "library/course_match.h"
#include "library/lap_figures.h"
#include "library/library_decisions.h"

namespace skyvane {

inline constexpr const char* LIBRARY_INDEX_NAME = ".skyvane-library.sqlite";

// What went wrong, for a program to choose its exit status and a window its words; the
// message says it in full (with SQLite's own text where the index failed).
enum class LibraryErrorKind {
  folder,     // the library's folder cannot be read
  index,      // the index could not be opened, read or written
  memory,     // out of memory
  decisions,  // the pilot's decisions could not be read or kept
  read_only,  // the decisions cannot be changed in this library
};

struct LibraryError {
  LibraryErrorKind kind = LibraryErrorKind::index;
  std::string message;
};

// Every operation of the library returns its answer or the error that stopped it; no
// exception leaves the library.
template <typename T>
using LibraryResult = std::variant<T, LibraryError>;

// A file of the library that could not be read, relative to the folder.
struct LibraryFileError {
  std::string file;
  std::string message;
};

// What update() did.
struct LibraryUpdate {
  std::size_t read = 0;     // recordings read (new or changed)
  std::size_t kept = 0;     // recordings unchanged, taken from the index
  std::size_t dropped = 0;  // recordings that vanished
  unsigned threads = 0;     // the most threads that read at once
};

// One recording as the sessions list shows it.
struct LibrarySession {
  std::string file;
  std::size_t rows = 0;
  std::optional<std::int64_t> start_ms;
  std::optional<std::int64_t> end_ms;
  std::size_t flights = 0;
  std::size_t laps = 0;
  std::optional<double> best_lap_s;  // of every lap found, valid or not
  std::optional<double> duration_s;  // the flights' durations added
  std::vector<std::string> courses;  // of its flights, each once, in flight order
};

struct UnmatchedFlight {
  std::string file;
  std::size_t flight = 0;
  std::optional<double> duration_s;  // last minus first finite SimTime
  NoCourse why;
};

struct LibraryCourseInfo {
  std::string name;
  std::size_t sectors = 1;
  std::optional<std::string> gates_file;  // relative; none for a course made by a beside file
};

class LibraryIndex {
 public:
  // Opens (or creates) the index of `folder`; nothing is read until update().
  static LibraryResult<std::unique_ptr<LibraryIndex>> open(const std::filesystem::path& folder);
  ~LibraryIndex();
  LibraryIndex(const LibraryIndex&) = delete;
  LibraryIndex& operator=(const LibraryIndex&) = delete;

  // Brings the index up to date with the folder. `threads` 0: one per core the process may use.
  LibraryResult<LibraryUpdate> update(unsigned threads = 0);

  const std::filesystem::path& folder() const noexcept { return folder_; }
  // Where the index is kept and why, when not in the folder; none when it is.
  const std::optional<std::string>& index_note() const noexcept { return index_note_; }
  // Why the pilot's decisions cannot be changed here; none when they can.
  std::optional<std::string> decisions_note() const;
  std::filesystem::path path_of(const std::string& file) const;  // a relative name

  // The courses: the library's gates files, then courses made by beside files, by name.
  LibraryResult<std::vector<LibraryCourseInfo>> courses() const;
  // The laps of a course, in order of file, flight and lap, with their exclusions.
  LibraryResult<std::vector<LibraryLap>> course_laps(const std::string& course) const;
  LibraryResult<std::vector<LibrarySession>> sessions() const;
  LibraryResult<std::vector<UnmatchedFlight>> unmatched() const;
  // Recordings, gates files and a decisions file that could not be read, by file.
  LibraryResult<std::vector<LibraryFileError>> errors() const;

  // The pilot's choices, written to the decisions file at once and kept across updates,
  // re-reads of the recording and rebuilds of the index; none, or why the choice could
  // not be kept.
  std::optional<LibraryError> exclude_lap(const LapPlace& lap, const std::string& reason);
  std::optional<LibraryError> include_lap(const LapPlace& lap);
  // Assigns a flight to a course by hand (none: back to the rules); the recording is
  // read again at the next update().
  std::optional<LibraryError> assign_course(const std::string& file, std::size_t flight,
                                            const std::optional<std::string>& course);

  struct Db;

 private:
  LibraryIndex(std::filesystem::path folder, std::unique_ptr<Db> db);
  void read_decisions_file();
  std::optional<LibraryError> change_decisions(
      const std::function<void(LibraryDecisions&)>& change);

  std::filesystem::path folder_;
  std::unique_ptr<Db> db_;
  std::optional<std::string> index_note_;
  bool decisions_writable_ = true;
  LibraryDecisions decisions_;  // as last read, with old_decisions_ under them
  // Decisions found in an index of the version that kept them, when they could not be
  // moved into the decisions file (a folder that cannot be written).
  LibraryDecisions old_decisions_;
  std::optional<std::string> decisions_error_;   // why the decisions file cannot be read
  std::vector<LibraryFileError> course_errors_;  // of the last update
};

}  // namespace skyvane
