// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library_index.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <map>
#include <set>
#include <thread>

#include "analysis/gates_file.h"
#include "library/index_db.h"
#include "library/recording_read.h"
#include "platform/cache_folder.h"
#include "platform/usable_cores.h"
#include "platform/utf8_path.h"

namespace skyvane {

namespace fs = std::filesystem;
using index_db::IndexFault;
using index_db::Statement;
using index_db::WriteTransaction;

namespace {

template <typename Work>
auto guarded(Work&& work) -> LibraryResult<decltype(work())> {
  try {
    return work();
  } catch (const IndexFault& fault) {
    return LibraryError{
        fault.code == SQLITE_NOMEM ? LibraryErrorKind::memory : LibraryErrorKind::index,
        fault.message};
  } catch (const std::bad_alloc&) {
    return LibraryError{LibraryErrorKind::memory, "the library's index: out of memory"};
  } catch (const std::exception& e) {
    return LibraryError{LibraryErrorKind::index, std::string("the library's index: ") + e.what()};
  }
}

// Times in their shortest exact form, "" for none, joined by ','.
std::string sectors_text(const std::vector<std::optional<double>>& sectors) {
  std::string text;
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    if (i > 0) text += ',';
    if (!sectors[i]) continue;
    // Large enough for any double: the longest forms, such as -1.7976931348623157e+308, take 24
    // characters.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *sectors[i]).ptr;
    text.append(buffer, end);
  }
  return text;
}

// Reverses sectors_text: "31.5,,29.25" gives 31.5, none, 29.25. A piece that does not parse counts
// as missing, and an empty text gives one missing sector, so the result is never an empty list.
std::vector<std::optional<double>> sectors_from(const std::string& text) {
  std::vector<std::optional<double>> sectors;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = std::min(text.find(',', from), text.size());
    double value = 0.0;
    // from_chars and to_chars ignore the locale, so a decimal comma can never be mixed up with the
    // separator.
    const auto [ptr, ec] = std::from_chars(text.data() + from, text.data() + comma, value);
    sectors.push_back(comma > from && ec == std::errc() ? std::optional(value) : std::nullopt);
    if (comma == text.size()) break;
    from = comma + 1;
  }
  return sectors;
}

bool ends_with(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

constexpr std::string_view GATES_TAIL = ".gates.json";

// Stands for a file's content when update decides whether to read it again. mtime is the file
// clock's raw tick count, fit for comparing with an earlier stamp but not for use as a calendar
// time.
struct FileStamp {
  std::int64_t size = 0;
  std::int64_t mtime = 0;
};

std::optional<FileStamp> stamp_of(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  const auto time = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return FileStamp{std::int64_t(size), std::int64_t(time.time_since_epoch().count())};
}

// The gates file beside a recording as a key that changes with it; "" when there is none.
std::string beside_key(const fs::path& csv) {
  // Stored with the recording, so a gates file added, removed or stamped differently causes a new
  // read. A file of 412 bytes with mtime 90 gives "412:90".
  const auto stamp = stamp_of(gates_file_path(csv));
  if (!stamp) return "";
  return std::to_string(stamp->size) + ":" + std::to_string(stamp->mtime);
}

struct Found {
  std::vector<std::string> recordings;  // relative, generic
  std::vector<std::string> gates;
};

Found scan(const fs::path& folder) {
  Found found;
  std::error_code ec;
  const auto options = fs::directory_options::skip_permission_denied;
  for (auto it = fs::recursive_directory_iterator(folder, options, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // A separate error code, because the loop ends on ec and one unreadable entry should just be
    // skipped.
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    const std::string name = utf8_name(it->path().filename());
    const bool csv = ends_with(name, ".csv");
    if (!csv && !ends_with(name, GATES_TAIL)) continue;
    // Generic form uses '/' on every platform, which keeps stored paths alike and lets stem_of
    // search for that one separator.
    const auto u8 = it->path().lexically_relative(folder).generic_u8string();
    std::string relative(u8.begin(), u8.end());
    (csv ? found.recordings : found.gates).push_back(std::move(relative));
  }
  // Directory order is unspecified. Sorting makes the courses key in update repeatable and settles
  // which of two gates files with the same name is taken first.
  std::sort(found.recordings.begin(), found.recordings.end());
  std::sort(found.gates.begin(), found.gates.end());
  return found;
}

// The file name without folder and without its last `tail` characters. For "sub/Bando.gates.json"
// and tail 11, from is 4 and 20 - 11 - 4 = 5 characters remain: "Bando". The path must end in a
// suffix of that length.
std::string stem_of(const std::string& relative, std::size_t tail) {
  const std::size_t slash = relative.rfind('/');
  const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
  return relative.substr(from, relative.size() - tail - from);
}

// What decides a recording's courses by hand, as a key that changes with them.
std::string by_hand_key(const std::map<std::size_t, std::string>& courses) {
  std::string key;
  for (const auto& [flight, course] : courses) key += std::to_string(flight) + ':' + course + '\n';
  return key;
}

// A short stable name for a folder's index in the user's cache folder: the folder's own
// name (for whoever looks there) and a hash of its whole path (FNV-1a).
std::string cache_name(const fs::path& folder) {
  std::error_code ec;
  fs::path whole = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (whole.empty()) whole = folder;
  const std::string text = utf8_name(whole);
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  std::string name;
  for (const char c : utf8_name(whole.filename())) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain || c == '-' || c == '_') name += c;
    if (name.size() == 32) break;
  }
  char hex[17];
  const auto end = std::to_chars(hex, hex + 16, hash, 16).ptr;
  return "library-" + name + (name.empty() ? "" : "-") + std::string(hex, end) + ".sqlite";
}

}  // namespace

struct LibraryIndex::Db {
  sqlite3* handle = nullptr;
  // SQLite refuses to close a connection that still has unfinalized statements, so a Statement
  // must not outlive its Db. Closing a null handle does nothing.
  ~Db() { sqlite3_close(handle); }
};

namespace {

// Opens the index at `file` and makes it fit this version: a damaged file emptied in
// place, another version cleared, both inside transactions other programs wait for. An
// index of the version that kept the decisions gives them up first: `move` takes them
// (into the decisions file) inside that same transaction, so that either the decisions
// are safe in the file and the old tables gone, or nothing changed.
std::unique_ptr<LibraryIndex::Db> prepare(
    const std::string& file, const std::function<void(const LibraryDecisions&)>& move) {
  auto db = std::make_unique<LibraryIndex::Db>();
  db->handle = index_db::open_for_writing(file);
  if (!index_db::is_sound(db->handle)) index_db::reset(db->handle);
  WriteTransaction shaping(db->handle);
  const int version = index_db::version_of(db->handle);
  if (version != index_db::SCHEMA_VERSION) {
    if (version == index_db::DECISIONS_IN_INDEX_VERSION && move) {
      move(index_db::decisions_of_old_index(db->handle));
    }
    index_db::make_schema(db->handle);
  }
  // Written each time, so that an index that takes no write (a folder that cannot be
  // written, where the journal cannot go) is found out here and not at the first change.
  index_db::exec(db->handle,
                 ("PRAGMA user_version = " + std::to_string(index_db::SCHEMA_VERSION)).c_str());
  shaping.commit();
  return db;
}

// The decisions an index of the version that kept them holds, read without changing it;
// none from any other file.
LibraryDecisions read_old_decisions(const std::string& file) {
  sqlite3* db = nullptr;
  LibraryDecisions found;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    try {
      if (index_db::version_of(db) == index_db::DECISIONS_IN_INDEX_VERSION) {
        found = index_db::decisions_of_old_index(db);
      }
    } catch (const IndexFault&) {
    }
  }
  sqlite3_close(db);
  return found;
}

}  // namespace

LibraryIndex::LibraryIndex(fs::path folder, std::unique_ptr<Db> db)
    : folder_(std::move(folder)), db_(std::move(db)) {}

// Defined here because the unique_ptr can delete Db only where its definition is known.
LibraryIndex::~LibraryIndex() = default;

// With the system's separators throughout, as every message that quotes it shows it: a
// folder given as "C:/Users/..." and a relative "week 1/monday.csv" would make a path of
// both kinds on Windows.
fs::path LibraryIndex::path_of(const std::string& file) const {
  return (folder_ / utf8_path(file)).make_preferred();
}

LibraryResult<std::unique_ptr<LibraryIndex>> LibraryIndex::open(const fs::path& given) {
  const fs::path folder = fs::path(given).make_preferred();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    return LibraryError{LibraryErrorKind::folder, utf8_name(folder) + ": not a folder"};
  }
  const std::string own = utf8_name(folder / LIBRARY_INDEX_NAME);
  // Moving the old index's decisions into the file: merged under what the file already
  // says, written before the old tables go; a failure keeps the old index as it was.
  const auto move = [&](const LibraryDecisions& old) {
    auto current = read_decisions(folder);
    auto* decisions = std::get_if<LibraryDecisions>(&current);
    if (decisions == nullptr) {
      throw IndexFault{utf8_name(folder / LIBRARY_DECISIONS_NAME) + ": " +
                       std::get<std::string>(current)};
    }
    if (old.empty()) return;
    decisions->merge(old);
    if (auto error = write_decisions(folder, *decisions)) {
      throw IndexFault{utf8_name(folder / LIBRARY_DECISIONS_NAME) + ": " + *error};
    }
  };
  try {
    std::string why;
    try {
      auto db = prepare(own, move);
      return std::unique_ptr<LibraryIndex>(new LibraryIndex(folder, std::move(db)));
    } catch (const IndexFault& fault) {
      if (fault.code == SQLITE_NOMEM) throw;
      why = fault.message;
    }
    // The folder's own index cannot be used: one in the user's cache folder, else in
    // memory, and the decisions as the folder has them, not to be changed from here.
    std::unique_ptr<Db> db;
    std::string where;
    if (const auto cache = user_cache_folder()) {
      const fs::path place = utf8_path(*cache);
      fs::create_directories(place, ec);
      where = utf8_name(place / cache_name(folder));
      try {
        db = prepare(where, nullptr);
      } catch (const IndexFault& fault) {
        if (fault.code == SQLITE_NOMEM) throw;
        why += "; " + fault.message;
      }
    }
    if (!db) {
      where = "memory";
      db = prepare(":memory:", nullptr);
    }
    std::unique_ptr<LibraryIndex> index(new LibraryIndex(folder, std::move(db)));
    index->index_note_ = "the index is kept in " + where + " (" + why + ")";
    index->decisions_writable_ = false;
    index->old_decisions_ = read_old_decisions(own);
    return index;
  } catch (const IndexFault& fault) {
    return LibraryError{
        fault.code == SQLITE_NOMEM ? LibraryErrorKind::memory : LibraryErrorKind::index,
        fault.message};
  } catch (const std::bad_alloc&) {
    return LibraryError{LibraryErrorKind::memory, own + ": out of memory"};
  } catch (const std::exception& e) {
    return LibraryError{LibraryErrorKind::index, own + ": " + e.what()};
  }
}

std::optional<std::string> LibraryIndex::decisions_note() const {
  if (!decisions_writable_) {
    return "the library's folder cannot be written: excluded laps and courses by hand cannot "
           "be changed here";
  }
  if (decisions_error_) {
    return utf8_name(folder_ / LIBRARY_DECISIONS_NAME) + ": " + *decisions_error_ +
           ": mend or move the file to change decisions";
  }
  return std::nullopt;
}

void LibraryIndex::read_decisions_file() {
  auto read = read_decisions(folder_);
  if (auto* error = std::get_if<std::string>(&read)) {
    // Kept as it is: a file the pilot may mend by hand is never written over.
    decisions_error_ = *error;
    decisions_ = LibraryDecisions{};
  } else {
    decisions_error_.reset();
    decisions_ = std::move(std::get<LibraryDecisions>(read));
  }
  decisions_.merge(old_decisions_);
}

LibraryResult<LibraryUpdate> LibraryIndex::update(unsigned threads) {
  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) {
    // Gone since open() (a stick pulled out): not a folder of no recordings.
    return LibraryError{LibraryErrorKind::folder, utf8_name(folder_) + ": not a folder"};
  }
  return guarded([&] {
    sqlite3* db = db_->handle;
    // Damaged since it was opened (a disk, another program): emptied in place, read anew.
    if (!index_db::is_sound(db)) {
      index_db::reset(db);
      WriteTransaction shaping(db);
      index_db::make_schema(db);
      shaping.commit();
    }
    read_decisions_file();
    const Found found = scan(folder_);
    const std::set<std::string> recording_set(found.recordings.begin(), found.recordings.end());

    // The library's courses: gates files beside no recording, named by file.
    std::vector<LibraryCourse> courses;
    std::vector<std::string> course_files;
    course_errors_.clear();
    std::string courses_key;
    for (const auto& g : found.gates) {
      const std::string twin = g.substr(0, g.size() - GATES_TAIL.size()) + ".csv";
      if (recording_set.count(twin)) continue;
      const std::string name = stem_of(g, GATES_TAIL.size());
      auto read = read_gates_file(path_of(g));
      if (auto* error = std::get_if<GateError>(&read)) {
        course_errors_.push_back({g, error->message});
        continue;
      }
      const bool taken = std::any_of(courses.begin(), courses.end(),
                                     [&](const LibraryCourse& c) { return c.name == name; });
      if (taken) {
        course_errors_.push_back(
            {g, "another gates file already names the course \"" + name + "\""});
        continue;
      }
      courses.push_back({name, std::get<GateSet>(read)});
      course_files.push_back(g);
      courses_key += name + '\n' + gates_json(courses.back().gates);
    }

    // What each recording is now, and what decides it beyond its rows.
    struct Wanted {
      std::string file;
      FileStamp stamp;
      std::string beside;
      std::string by_hand;
    };
    std::vector<Wanted> wanted;
    for (const auto& file : found.recordings) {
      const fs::path path = path_of(file);
      const auto stamp = stamp_of(path);
      if (!stamp) continue;  // gone between the scan and now: the next update sees it
      wanted.push_back({file, *stamp, beside_key(path), by_hand_key(decisions_.courses_of(file))});
    }

    struct Known {
      std::int64_t id, size, mtime;
      std::string beside, by_hand;
    };
    const auto known_now = [&] {
      std::map<std::string, Known> known;
      Statement s(db, "SELECT id, path, size, mtime, beside, by_hand FROM recordings");
      while (s.step()) {
        known[s.text(1)] = {s.integer(0), s.integer(2), s.integer(3), s.text(4), s.text(5)};
      }
      std::string key;
      Statement k(db, "SELECT value FROM meta WHERE key='courses'");
      if (k.step()) key = k.text(0);
      return std::pair(std::move(known), key == courses_key);
    };
    // The recordings the index does not hold as they are now.
    const auto stale = [&](const std::map<std::string, Known>& known, bool same_courses) {
      std::vector<std::size_t> list;
      for (std::size_t w = 0; w < wanted.size(); ++w) {
        const auto it = known.find(wanted[w].file);
        const bool same =
            same_courses && it != known.end() && it->second.size == wanted[w].stamp.size &&
            it->second.mtime == wanted[w].stamp.mtime && it->second.beside == wanted[w].beside &&
            it->second.by_hand == wanted[w].by_hand;
        if (!same) list.push_back(w);
      }
      return list;
    };

    // Read on a pool: each worker takes the next recording until none is left, and
    // puts its few numbers in the recording's own slot, so the workers share only the
    // counter.
    std::vector<std::optional<RecordingContent>> contents(wanted.size());
    unsigned most_threads = 0;
    const auto read_all = [&](const std::vector<std::size_t>& list) {
      std::atomic<std::size_t> next{0};
      auto work = [&] {
        while (true) {
          const std::size_t n = next.fetch_add(1);
          if (n >= list.size()) return;
          const Wanted& w = wanted[list[n]];
          auto& content = contents[list[n]];
          const fs::path path = path_of(w.file);
          // A recording too big to read, or odd enough to make its reader fail, is
          // listed with the reason like any damaged file; the others go on.
          try {
            CourseChoice choice;
            choice.courses = &courses;
            choice.by_hand = decisions_.courses_of(w.file);
            if (!w.beside.empty()) {
              auto beside = read_gates_file(gates_file_path(path));
              if (auto* error = std::get_if<GateError>(&beside)) {
                content = RecordingContent{};
                content->error = error->message;
                continue;
              }
              choice.beside = std::get<GateSet>(beside);
              choice.beside_name = stem_of(w.file, 4);
            }
            content = read_recording(path, choice);
          } catch (const std::bad_alloc&) {
            content = RecordingContent{};
            content->error = utf8_name(path) + ": too big to read: out of memory";
          } catch (const std::exception& e) {
            content = RecordingContent{};
            content->error = utf8_name(path) + ": " + e.what();
          }
        }
      };
      unsigned count = threads ? threads : usable_cores();
      count = unsigned(std::min<std::size_t>(count, list.size()));
      most_threads = std::max(most_threads, count);
      std::vector<std::jthread> pool;
      for (unsigned t = 1; t < count; ++t) pool.emplace_back(work);
      if (count > 0) work();
    };

    // Read without holding the index, so another program is not kept waiting while
    // recordings are read; then, in one write transaction, take what the index holds
    // now (another program may have written the same meanwhile) and read under it only
    // what neither has read yet.
    {
      const auto [known, same_courses] = known_now();
      read_all(stale(known, same_courses));
    }
    WriteTransaction writing(db);
    const auto [known, same_courses] = known_now();
    const std::vector<std::size_t> to_write = stale(known, same_courses);
    std::vector<std::size_t> unread;
    for (std::size_t w : to_write) {
      if (!contents[w]) unread.push_back(w);
    }
    read_all(unread);

    LibraryUpdate result;
    result.threads = most_threads;
    Statement drop_laps(db, "DELETE FROM laps WHERE recording=?");
    Statement drop_flights(db, "DELETE FROM flights WHERE recording=?");
    Statement drop_recording(db, "DELETE FROM recordings WHERE id=?");
    auto forget = [&](std::int64_t id) {
      drop_laps.bind(1, id).run();
      drop_flights.bind(1, id).run();
      drop_recording.bind(1, id).run();
    };
    for (const auto& [file, k] : known) {
      if (!recording_set.count(file)) {
        forget(k.id);
        ++result.dropped;
      }
    }
    Statement add_recording(db,
                            "INSERT INTO recordings(path, size, mtime, beside, by_hand, rows, "
                            "flights, start_ms, end_ms, error) VALUES(?,?,?,?,?,?,?,?,?,?)");
    Statement add_flight(db,
                         "INSERT INTO flights(recording, flight, rows, start_ms, end_ms, "
                         "duration_s, course, sectors, no_course, no_course_split, "
                         "no_course_names) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
    Statement add_lap(db,
                      "INSERT INTO laps(recording, flight, lap, course, time_s, sectors, "
                      "start_ms) VALUES(?,?,?,?,?,?,?)");
    for (const std::size_t w : to_write) {
      const Wanted& job = wanted[w];
      if (auto it = known.find(job.file); it != known.end()) forget(it->second.id);
      const RecordingContent& c = *contents[w];
      add_recording.bind(1, job.file)
          .bind(2, job.stamp.size)
          .bind(3, job.stamp.mtime)
          .bind(4, job.beside)
          .bind(5, job.by_hand)
          .bind(6, std::int64_t(c.rows))
          .bind(7, std::int64_t(c.flights.size()))
          .bind(8, c.start_ms)
          .bind(9, c.end_ms)
          .bind(10, c.error)
          .run();
      const std::int64_t id = sqlite3_last_insert_rowid(db);
      std::map<std::size_t, const std::string*> course_of;
      for (const auto& f : c.flights) {
        if (f.course) course_of[f.flight] = &*f.course;
        add_flight.bind(1, id)
            .bind(2, std::int64_t(f.flight))
            .bind(3, std::int64_t(f.rows))
            .bind(4, f.start_ms)
            .bind(5, f.end_ms)
            .bind(6, f.duration_s)
            .bind(7, f.course)
            .bind(8, std::int64_t(f.sectors));
        if (f.no_course) {
          add_flight.bind(9, std::int64_t(f.no_course->kind))
              .bind(10, std::int64_t(f.no_course->split))
              .bind(11, index_db::course_names_text(f.no_course->courses));
        }
        add_flight.run();
      }
      for (const auto& lap : c.laps) {
        add_lap.bind(1, id)
            .bind(2, std::int64_t(lap.flight))
            .bind(3, std::int64_t(lap.lap))
            .bind(4, *course_of.at(lap.flight))
            .bind(5, lap.time_s)
            .bind(6, sectors_text(lap.sectors_s))
            .bind(7, lap.start_ms)
            .run();
      }
      ++result.read;
    }
    result.kept = wanted.size() - to_write.size();
    index_db::exec(db, "DELETE FROM courses");
    Statement add_course(db, "INSERT INTO courses(name, sectors, gates_file) VALUES(?,?,?)");
    for (std::size_t c = 0; c < courses.size(); ++c) {
      add_course.bind(1, courses[c].name)
          .bind(2, std::int64_t(courses[c].gates.splits.size() + 1))
          .bind(3, course_files[c])
          .run();
    }
    Statement set_key(db, "INSERT OR REPLACE INTO meta(key, value) VALUES('courses', ?)");
    set_key.bind(1, courses_key).run();
    writing.commit();
    return result;
  });
}

LibraryResult<std::vector<LibraryCourseInfo>> LibraryIndex::courses() const {
  return guarded([&] {
    std::vector<LibraryCourseInfo> list;
    Statement s(db_->handle, "SELECT name, sectors, gates_file FROM courses ORDER BY name");
    while (s.step()) list.push_back({s.text(0), std::size_t(s.integer(1)), s.maybe_text(2)});
    Statement extra(db_->handle,
                    "SELECT course, MAX(sectors) FROM flights WHERE course IS NOT NULL AND course "
                    "NOT IN (SELECT name FROM courses) GROUP BY course ORDER BY course");
    while (extra.step()) {
      list.push_back({extra.text(0), std::size_t(extra.integer(1)), std::nullopt});
    }
    return list;
  });
}

LibraryResult<std::vector<LibraryLap>> LibraryIndex::course_laps(const std::string& course) const {
  return guarded([&] {
    std::vector<LibraryLap> laps;
    Statement s(db_->handle,
                "SELECT r.path, l.flight, l.lap, l.time_s, l.sectors, l.start_ms, f.start_ms "
                "FROM laps l JOIN recordings r ON r.id = l.recording "
                "LEFT JOIN flights f ON f.recording = l.recording AND f.flight = l.flight "
                "WHERE l.course = ? ORDER BY r.path, l.flight, l.lap");
    s.bind(1, course);
    while (s.step()) {
      LibraryLap lap;
      lap.place = {s.text(0), std::size_t(s.integer(1)), std::size_t(s.integer(2))};
      lap.time_s = s.real(3);
      lap.sectors_s = sectors_from(s.text(4));
      lap.start_ms = s.maybe_integer(5);
      lap.flight_start_ms = s.maybe_integer(6);
      if (const LapExclusion* e = decisions_.exclusion_of(lap.place)) {
        lap.excluded = true;
        lap.reason = e->reason;
      }
      laps.push_back(std::move(lap));
    }
    return laps;
  });
}

LibraryResult<std::vector<LibrarySession>> LibraryIndex::sessions() const {
  return guarded([&] {
    std::vector<LibrarySession> list;
    std::map<std::int64_t, std::size_t> at;
    {
      Statement s(db_->handle,
                  "SELECT id, path, rows, start_ms, end_ms, flights FROM recordings "
                  "WHERE error IS NULL ORDER BY start_ms, path");
      while (s.step()) {
        LibrarySession session;
        session.file = s.text(1);
        session.rows = std::size_t(s.integer(2));
        session.start_ms = s.maybe_integer(3);
        session.end_ms = s.maybe_integer(4);
        session.flights = std::size_t(s.integer(5));
        at[s.integer(0)] = list.size();
        list.push_back(std::move(session));
      }
    }
    Statement laps(db_->handle,
                   "SELECT recording, COUNT(*), MIN(time_s) FROM laps GROUP BY recording");
    while (laps.step()) {
      auto it = at.find(laps.integer(0));
      if (it == at.end()) continue;
      list[it->second].laps = std::size_t(laps.integer(1));
      list[it->second].best_lap_s = laps.real(2);
    }
    Statement flights(
        db_->handle,
        "SELECT recording, duration_s, course FROM flights ORDER BY recording, flight");
    while (flights.step()) {
      auto it = at.find(flights.integer(0));
      if (it == at.end()) continue;
      LibrarySession& session = list[it->second];
      if (auto d = flights.maybe_real(1))
        session.duration_s = session.duration_s.value_or(0.0) + *d;
      if (auto c = flights.maybe_text(2)) {
        if (std::find(session.courses.begin(), session.courses.end(), *c) ==
            session.courses.end()) {
          session.courses.push_back(*c);
        }
      }
    }
    return list;
  });
}

LibraryResult<std::vector<UnmatchedFlight>> LibraryIndex::unmatched() const {
  return guarded([&] {
    std::vector<UnmatchedFlight> list;
    Statement s(db_->handle,
                "SELECT r.path, f.flight, f.duration_s, f.no_course, f.no_course_split, "
                "f.no_course_names FROM flights f JOIN recordings r ON r.id = f.recording "
                "WHERE f.course IS NULL ORDER BY r.path, f.flight");
    while (s.step()) {
      UnmatchedFlight u{s.text(0), std::size_t(s.integer(1)), s.maybe_real(2), {}};
      // is_sound() keeps the kind and split in range.
      u.why.kind = NoCourseKind(s.integer(3));
      u.why.split = std::size_t(s.integer(4));
      u.why.courses = index_db::course_names_from(s.text(5));
      list.push_back(std::move(u));
    }
    return list;
  });
}

LibraryResult<std::vector<LibraryFileError>> LibraryIndex::errors() const {
  return guarded([&] {
    std::vector<LibraryFileError> list = course_errors_;
    if (decisions_error_) list.push_back({LIBRARY_DECISIONS_NAME, *decisions_error_});
    Statement s(db_->handle,
                "SELECT path, error FROM recordings WHERE error IS NOT NULL ORDER BY path");
    while (s.step()) list.push_back({s.text(0), s.text(1)});
    std::sort(list.begin(), list.end(),
              [](const LibraryFileError& a, const LibraryFileError& b) { return a.file < b.file; });
    return list;
  });
}

std::optional<LibraryError> LibraryIndex::change_decisions(
    const std::function<void(LibraryDecisions&)>& change) {
  if (auto note = decisions_note()) {
    return LibraryError{
        decisions_writable_ ? LibraryErrorKind::decisions : LibraryErrorKind::read_only, *note};
  }
  const std::string file = utf8_name(folder_ / LIBRARY_DECISIONS_NAME);
  auto done = guarded([&]() -> std::optional<LibraryError> {
    // The index's write lock keeps another program from changing the decisions at the
    // same moment: each reads the file afresh under it, so neither undoes the other.
    WriteTransaction lock(db_->handle);
    auto read = read_decisions(folder_);
    if (auto* error = std::get_if<std::string>(&read)) {
      return LibraryError{LibraryErrorKind::decisions,
                          file + ": " + *error + ": mend or move the file to change decisions"};
    }
    auto& decisions = std::get<LibraryDecisions>(read);
    change(decisions);
    if (auto error = write_decisions(folder_, decisions)) {
      return LibraryError{LibraryErrorKind::decisions, file + ": " + *error};
    }
    lock.commit();
    decisions_ = std::move(decisions);
    return std::nullopt;
  });
  if (auto* error = std::get_if<LibraryError>(&done)) return std::move(*error);
  return std::get<std::optional<LibraryError>>(done);
}

std::optional<LibraryError> LibraryIndex::exclude_lap(const LapPlace& lap,
                                                      const std::string& reason) {
  return change_decisions([&](LibraryDecisions& d) { d.exclude(lap, reason); });
}

std::optional<LibraryError> LibraryIndex::include_lap(const LapPlace& lap) {
  return change_decisions([&](LibraryDecisions& d) { d.include(lap); });
}

std::optional<LibraryError> LibraryIndex::assign_course(const std::string& file, std::size_t flight,
                                                        const std::optional<std::string>& course) {
  // The recording's key of courses by hand changes with it: the next update reads it again.
  return change_decisions([&](LibraryDecisions& d) { d.assign(file, flight, course); });
}

}  // namespace skyvane
