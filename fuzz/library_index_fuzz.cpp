// SPDX-License-Identifier: GPL-3.0-or-later
// The library's index read back after damage: a small library (two recordings with laps
// round one course, a lap excluded by the pilot) is indexed once, and its good index
// file kept. Each input damages a copy of that file in place of the index, and the
// library is opened and brought up to date as skyvane-review --library does. The index
// is only a cache of the recordings, so whatever became of it the pilot must see the
// same figures and decisions as before, or, where the library says the index failed,
// see them at the next try; and the decisions file is never touched.
//
// The first byte chooses the damage, the rest says it:
//   0: bytes to overwrite, each as three bytes of offset and one of value;
//   1: a length to cut the file to (three bytes), then bytes to overwrite as in 0;
//   2: the rest is the whole file;
//   3: an offset (three bytes), then the bytes written from there on.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/gates_file.h"
#include "fuzz/fuzz_check.h"
#include "library/library_index.h"
#include "library/library_report.h"
#include "tests/support/square_laps.h"

namespace {

using namespace skyvane;
using fuzz::check;
namespace fs = std::filesystem;

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  check(out.good(), "cannot write", file.string());
}

// The pilot's view of the library: every course with its bests and every lap with its
// exclusion, the flights of no course, the files in error, and the sessions list; or
// the library's error.
std::variant<std::string, LibraryError> answer_of(const LibraryIndex& index) {
  const auto report = library_report(index);
  if (const auto* error = std::get_if<LibraryError>(&report)) return *error;
  const LibraryReport& shown = std::get<LibraryReport>(report);
  std::string text = library_json(shown);
  for (const CourseReport& course : shown.courses) {
    for (const LibraryLap& lap : course.laps) {
      text += '\n' + lap_place_text(lap.place) + ' ' + std::to_string(lap.time_s) +
              (lap.excluded ? " excluded: " + lap.reason : "");
    }
  }
  const auto sessions = index.sessions();
  if (const auto* error = std::get_if<LibraryError>(&sessions)) return *error;
  for (const LibrarySession& s : std::get<std::vector<LibrarySession>>(sessions)) {
    text += '\n' + s.file + ' ' + std::to_string(s.rows) + ' ' +
            std::to_string(s.start_ms.value_or(-1)) + ' ' + std::to_string(s.end_ms.value_or(-1)) +
            ' ' + std::to_string(s.flights) + ' ' + std::to_string(s.laps) + ' ' +
            std::to_string(s.best_lap_s.value_or(-1)) + ' ' +
            std::to_string(s.duration_s.value_or(-1));
    for (const std::string& course : s.courses) text += ' ' + course;
  }
  return text;
}

// Opens and updates the library, then reads it as skyvane-review --library does.
std::variant<std::string, LibraryError> open_and_read(const fs::path& folder) {
  auto opened = LibraryIndex::open(folder);
  if (auto* error = std::get_if<LibraryError>(&opened)) return *error;
  LibraryIndex& index = *std::get<std::unique_ptr<LibraryIndex>>(opened);
  const auto updated = index.update(1);
  if (const auto* error = std::get_if<LibraryError>(&updated)) return *error;
  return answer_of(index);
}

// Everything the index file holds as SQLite reads it, when SQLite finds it whole; none
// when it does not. SQLite keeps no checksum of its pages, so a byte changed inside a
// value (a start time, a count) leaves a file SQLite finds whole, and no cache can tell
// that from the truth without reading every recording again: for such a file the
// figures are not compared, only that the library still answers.
std::optional<std::string> contents_of(const fs::path& file) {
  sqlite3* db = nullptr;
  std::optional<std::string> text;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    const auto rows = [&](const std::string& sql) -> std::optional<std::string> {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return std::nullopt;
      }
      std::string out;
      int rc = 0;
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
          const auto* cell = sqlite3_column_text(s, c);
          out += std::to_string(sqlite3_column_type(s, c)) + ':' +
                 (cell ? reinterpret_cast<const char*>(cell) : "") + '\x1f';
        }
        out += '\n';
      }
      sqlite3_finalize(s);
      if (rc != SQLITE_DONE) return std::nullopt;
      return out;
    };
    const auto check = rows("PRAGMA integrity_check");
    const auto tables = rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    if (check && *check == "3:ok\x1f\n" && tables) {
      text = *tables;
      for (std::size_t from = 0, end; (end = tables->find('\x1f', from)) != std::string::npos;
           from = end + 2) {
        const std::string name = tables->substr(from + 2, end - from - 2);
        const auto held = rows("SELECT * FROM \"" + name + "\"");
        if (!held) {
          text.reset();
          break;
        }
        *text += *held;
      }
    }
  }
  sqlite3_close(db);
  return text;
}

struct Library {
  fs::path folder;
  fs::path index_file;
  std::string good_index;
  std::optional<std::string> good_contents;
  std::string decisions;
  std::string reference;

  Library() {
    // In memory where the system has such a folder: every commit of the index waits for
    // the disk, which would make a run ten times slower.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : fs::temp_directory_path();
    std::string name = (base / "skyvane-fuzz-XXXXXX").string();
    check(::mkdtemp(name.data()) != nullptr, "no temporary folder");
    folder = name;
    index_file = folder / LIBRARY_INDEX_NAME;
    check(!write_gates_file(folder / "Square.gates.json", test::square_course(0)),
          "cannot write the gates file");
    write_file(folder / "a.csv",
               test::RecordingText()
                   .flight({.laps = {{30, 10}, {28, 9}}, .start_ms = test::DAY_1_NOON_MS})
                   .text());
    write_file(folder / "b.csv",
               test::RecordingText()
                   .flight({.laps = {{27, 9.5}, {29, 11}}, .start_ms = test::DAY_2_NOON_MS})
                   .flight({.hover = true})
                   .text());
    auto opened = LibraryIndex::open(folder);
    check(std::holds_alternative<std::unique_ptr<LibraryIndex>>(opened), "cannot open");
    LibraryIndex& index = *std::get<std::unique_ptr<LibraryIndex>>(opened);
    check(std::holds_alternative<LibraryUpdate>(index.update(1)), "cannot index");
    check(!index.exclude_lap({"b.csv", 1, 1}, "cut the corner"), "cannot exclude a lap");
    auto answer = answer_of(index);
    check(std::holds_alternative<std::string>(answer), "cannot read the library");
    reference = std::get<std::string>(answer);
    check(reference.find("cut the corner") != std::string::npos, "no exclusion in the answer",
          reference);
    opened = LibraryError{};  // closes the index before its bytes are taken
    good_index = read_file(index_file);
    decisions = read_file(folder / LIBRARY_DECISIONS_NAME);
    check(!good_index.empty() && !decisions.empty(), "no index or decisions file");
    good_contents = contents_of(index_file);
    check(good_contents.has_value(), "the good index is not whole");
  }
  ~Library() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

Library& library() {
  static Library made;
  return made;
}

std::size_t offset_of(const std::uint8_t* p) {
  return (std::size_t{p[0]} << 16) | (std::size_t{p[1]} << 8) | p[2];
}

std::string damaged(const std::string& good, const std::uint8_t* data, std::size_t size) {
  const std::uint8_t mode = data[0] % 4;
  ++data, --size;
  if (mode == 2) return std::string(reinterpret_cast<const char*>(data), size);
  std::string file = good;
  if (mode == 3) {
    if (size < 3) return file;
    const std::size_t at = offset_of(data) % (file.size() + 1);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);
    file.replace(at, std::min(bytes.size(), file.size() - at), bytes);
    return file;
  }
  if (mode == 1 && size >= 3) {
    file.resize(offset_of(data) % (file.size() + 1));
    data += 3, size -= 3;
  }
  for (; size >= 4 && !file.empty(); data += 4, size -= 4) {
    file[offset_of(data) % file.size()] = static_cast<char>(data[3]);
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Library& lib = library();
  std::error_code ec;
  for (const char* journal : {"-journal", "-wal", "-shm"}) {
    fs::remove(lib.index_file.string() + journal, ec);
  }
  write_file(lib.index_file, damaged(lib.good_index, data, size));
  const auto contents = contents_of(lib.index_file);
  const bool silently_changed = contents && *contents != *lib.good_contents;

  auto first = open_and_read(lib.folder);
  if (const auto* error = std::get_if<LibraryError>(&first)) {
    check(error->kind == LibraryErrorKind::index, "an error not of the index", error->message);
    first = open_and_read(lib.folder);
    if (const auto* again = std::get_if<LibraryError>(&first)) {
      fuzz::fail("the index still fails at the next try", again->message);
    }
  }
  check(silently_changed || std::get<std::string>(first) == lib.reference,
        "the pilot sees other figures", std::get<std::string>(first));
  check(read_file(lib.folder / LIBRARY_DECISIONS_NAME) == lib.decisions,
        "the decisions file changed");
  return 0;
}
