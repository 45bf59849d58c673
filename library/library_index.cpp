// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <map>
#include <set>
#include <thread>

#include "analysis/gates_file.h"
#include "library/recording_read.h"
#include "platform/utf8_path.h"

namespace skyvane {

namespace fs = std::filesystem;

namespace {

// Bumped whenever a table changes shape: an index of another version is rebuilt.
constexpr int SCHEMA_VERSION = 1;

constexpr const char* SCHEMA = R"(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE courses(name TEXT PRIMARY KEY, sectors INTEGER NOT NULL, gates_file TEXT);
CREATE TABLE recordings(id INTEGER PRIMARY KEY, path TEXT UNIQUE NOT NULL, size INTEGER NOT NULL,
  mtime INTEGER NOT NULL, beside TEXT NOT NULL, rows INTEGER NOT NULL, flights INTEGER NOT NULL,
  start_ms INTEGER, end_ms INTEGER, error TEXT);
CREATE TABLE flights(recording INTEGER NOT NULL, flight INTEGER NOT NULL, rows INTEGER NOT NULL,
  start_ms INTEGER, end_ms INTEGER, duration_s REAL, course TEXT, sectors INTEGER NOT NULL,
  PRIMARY KEY(recording, flight));
CREATE TABLE laps(recording INTEGER NOT NULL, flight INTEGER NOT NULL, lap INTEGER NOT NULL,
  course TEXT NOT NULL, time_s REAL NOT NULL, sectors TEXT NOT NULL, start_ms INTEGER,
  PRIMARY KEY(recording, flight, lap));
CREATE INDEX laps_by_course ON laps(course);
CREATE TABLE exclusions(path TEXT NOT NULL, flight INTEGER NOT NULL, lap INTEGER NOT NULL,
  reason TEXT NOT NULL, PRIMARY KEY(path, flight, lap));
CREATE TABLE assignments(path TEXT NOT NULL, flight INTEGER NOT NULL, course TEXT NOT NULL,
  PRIMARY KEY(path, flight));
)";

// A failure of SQLite inside this file. It never leaves it: guarded() below turns it,
// and any other exception, into the LibraryError that each operation returns.
struct IndexFault {
  std::string message;
};

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw IndexFault{what + ": " + (db ? sqlite3_errmsg(db) : "out of memory")};
}

template <typename Work>
auto guarded(Work&& work) -> LibraryResult<decltype(work())> {
  try {
    return work();
  } catch (const IndexFault& fault) {
    return LibraryError{LibraryErrorKind::index, fault.message};
  } catch (const std::bad_alloc&) {
    return LibraryError{LibraryErrorKind::memory, "the library's index: out of memory"};
  } catch (const std::exception& e) {
    return LibraryError{LibraryErrorKind::index, std::string("the library's index: ") + e.what()};
  }
}

// The same for an operation that answers nothing but its failure.
template <typename Work>
std::optional<LibraryError> guarded_change(Work&& work) {
  auto done = guarded([&] {
    work();
    return true;
  });
  if (auto* error = std::get_if<LibraryError>(&done)) return std::move(*error);
  return std::nullopt;
}

// A name as an SQL identifier: in double quotes, each double quote in it doubled.
std::string sql_identifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw IndexFault{"the library's index: " + text};
  }
}

// One prepared statement; columns and parameters counted from 0 and 1 as SQLite does.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) fail(db, "the library's index");
  }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, std::int64_t v) { return check(sqlite3_bind_int64(s_, i, v)); }
  Statement& bind(int i, double v) { return check(sqlite3_bind_double(s_, i, v)); }
  Statement& bind(int i, const std::string& v) {
    return check(sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
  }
  template <typename T>
  Statement& bind(int i, const std::optional<T>& v) {
    return v ? bind(i, *v) : check(sqlite3_bind_null(s_, i));
  }
  // True while there is a row to read.
  bool step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail(db_, "the library's index");
    return false;
  }
  void run() {
    while (step()) {
    }
    reset();
  }
  void reset() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  bool null(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
  std::int64_t integer(int c) const { return sqlite3_column_int64(s_, c); }
  double real(int c) const { return sqlite3_column_double(s_, c); }
  std::string text(int c) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
    return p ? std::string(p, std::size_t(sqlite3_column_bytes(s_, c))) : std::string();
  }
  std::optional<std::int64_t> maybe_integer(int c) const {
    return null(c) ? std::nullopt : std::optional(integer(c));
  }
  std::optional<double> maybe_real(int c) const {
    return null(c) ? std::nullopt : std::optional(real(c));
  }
  std::optional<std::string> maybe_text(int c) const {
    return null(c) ? std::nullopt : std::optional(text(c));
  }

 private:
  Statement& check(int rc) {
    if (rc != SQLITE_OK) fail(db_, "the library's index");
    return *this;
  }
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

// Times in their shortest exact form, "" for none, joined by ','.
std::string sectors_text(const std::vector<std::optional<double>>& sectors) {
  std::string text;
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    if (i > 0) text += ',';
    if (!sectors[i]) continue;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *sectors[i]).ptr;
    text.append(buffer, end);
  }
  return text;
}

std::vector<std::optional<double>> sectors_from(const std::string& text) {
  std::vector<std::optional<double>> sectors;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = std::min(text.find(',', from), text.size());
    double value = 0.0;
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
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    const std::string name = utf8_name(it->path().filename());
    const bool csv = ends_with(name, ".csv");
    if (!csv && !ends_with(name, GATES_TAIL)) continue;
    const auto u8 = it->path().lexically_relative(folder).generic_u8string();
    std::string relative(u8.begin(), u8.end());
    (csv ? found.recordings : found.gates).push_back(std::move(relative));
  }
  std::sort(found.recordings.begin(), found.recordings.end());
  std::sort(found.gates.begin(), found.gates.end());
  return found;
}

std::string stem_of(const std::string& relative, std::size_t tail) {
  const std::size_t slash = relative.rfind('/');
  const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
  return relative.substr(from, relative.size() - tail - from);
}

}  // namespace

struct LibraryIndex::Db {
  sqlite3* handle = nullptr;
  ~Db() { sqlite3_close(handle); }
};

LibraryIndex::LibraryIndex(fs::path folder, std::unique_ptr<Db> db)
    : folder_(std::move(folder)), db_(std::move(db)) {}

LibraryIndex::~LibraryIndex() = default;

fs::path LibraryIndex::path_of(const std::string& file) const { return folder_ / utf8_path(file); }

LibraryResult<std::unique_ptr<LibraryIndex>> LibraryIndex::open(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    return LibraryError{LibraryErrorKind::folder, utf8_name(folder) + ": not a folder"};
  }
  const fs::path file = folder / LIBRARY_INDEX_NAME;
  // A file that is not an index of this version (damaged, older, newer) is only a cache:
  // it is started again rather than trusted.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto db = std::make_unique<Db>();
    const std::string name = utf8_name(file);
    if (sqlite3_open_v2(name.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
      return LibraryError{LibraryErrorKind::index,
                          name + ": " + (db->handle ? sqlite3_errmsg(db->handle) : "cannot open")};
    }
    try {
      sqlite3_busy_timeout(db->handle, 2000);
      int found = 0;
      {
        // Finished before the tables change: an open statement would lock them.
        Statement version(db->handle, "PRAGMA user_version");
        if (version.step()) found = int(version.integer(0));
      }
      if (found != SCHEMA_VERSION) {
        exec(db->handle, "BEGIN");
        // Whatever tables an older version left go first.
        std::vector<std::string> tables;
        {
          Statement list(db->handle,
                         "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                         "'sqlite_%'");
          while (list.step()) tables.push_back(list.text(0));
        }
        // The names come from whatever file was there: quoted as identifiers (a quote
        // doubled), so that no name can add a statement of its own.
        for (const auto& t : tables) exec(db->handle, ("DROP TABLE " + sql_identifier(t)).c_str());
        exec(db->handle, SCHEMA);
        exec(db->handle, ("PRAGMA user_version = " + std::to_string(SCHEMA_VERSION)).c_str());
        exec(db->handle, "COMMIT");
      }
      return std::unique_ptr<LibraryIndex>(new LibraryIndex(folder, std::move(db)));
    } catch (const IndexFault& fault) {
      if (attempt == 1) return LibraryError{LibraryErrorKind::index, name + ": " + fault.message};
      db.reset();
      fs::remove(file, ec);
    } catch (const std::bad_alloc&) {
      return LibraryError{LibraryErrorKind::memory, name + ": out of memory"};
    }
  }
  return LibraryError{LibraryErrorKind::index, utf8_name(file) + ": cannot be made"};
}

LibraryResult<LibraryUpdate> LibraryIndex::update(unsigned threads) {
  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) {
    // Gone since open() (a stick pulled out): not a folder of no recordings.
    return LibraryError{LibraryErrorKind::folder, utf8_name(folder_) + ": not a folder"};
  }
  return guarded([&] {
    sqlite3* db = db_->handle;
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

    std::string old_key;
    {
      Statement s(db, "SELECT value FROM meta WHERE key='courses'");
      if (s.step()) old_key = s.text(0);
    }
    const bool courses_changed = old_key != courses_key;

    struct Known {
      std::int64_t id, size, mtime;
      std::string beside;
    };
    std::map<std::string, Known> known;
    {
      Statement s(db, "SELECT id, path, size, mtime, beside FROM recordings");
      while (s.step()) known[s.text(1)] = {s.integer(0), s.integer(2), s.integer(3), s.text(4)};
    }
    std::map<std::string, std::vector<std::optional<std::string>>> by_hand;
    {
      Statement s(db, "SELECT path, flight, course FROM assignments");
      while (s.step()) {
        auto& list = by_hand[s.text(0)];
        const auto f = std::size_t(s.integer(1));
        if (f == 0) continue;
        if (list.size() < f) list.resize(f);
        list[f - 1] = s.text(2);
      }
    }

    struct Job {
      std::string file;
      FileStamp stamp;
      std::string beside;
    };
    std::vector<Job> jobs;
    LibraryUpdate result;
    for (const auto& file : found.recordings) {
      const fs::path path = path_of(file);
      const auto stamp = stamp_of(path);
      if (!stamp) continue;  // gone between the scan and now: the next update sees it
      const std::string beside = beside_key(path);
      const auto it = known.find(file);
      const bool same = it != known.end() && it->second.size == stamp->size &&
                        it->second.mtime == stamp->mtime && it->second.beside == beside;
      if (same && !courses_changed) {
        ++result.kept;
      } else {
        jobs.push_back({file, *stamp, beside});
      }
    }

    // Read on a pool: each worker takes the next recording until none is left, and
    // puts its few numbers in the job's own slot, so the workers share only the counter.
    std::vector<RecordingContent> contents(jobs.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      while (true) {
        const std::size_t j = next.fetch_add(1);
        if (j >= jobs.size()) return;
        const fs::path path = path_of(jobs[j].file);
        CourseChoice choice;
        choice.courses = &courses;
        if (!jobs[j].beside.empty()) {
          auto beside = read_gates_file(gates_file_path(path));
          if (auto* error = std::get_if<GateError>(&beside)) {
            contents[j].error = error->message;
            continue;
          }
          choice.beside = std::get<GateSet>(beside);
          choice.beside_name = stem_of(jobs[j].file, 4);
        }
        if (auto it = by_hand.find(jobs[j].file); it != by_hand.end()) choice.by_hand = it->second;
        // A recording too big to read, or odd enough to make its reader fail, is listed
        // with the reason like any damaged file; the others go on.
        try {
          contents[j] = read_recording(path, choice);
        } catch (const std::bad_alloc&) {
          contents[j] = RecordingContent{};
          contents[j].error = utf8_name(path) + ": too big to read: out of memory";
        } catch (const std::exception& e) {
          contents[j] = RecordingContent{};
          contents[j].error = utf8_name(path) + ": " + e.what();
        }
      }
    };
    unsigned count = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    count = unsigned(std::min<std::size_t>(count, jobs.size()));
    {
      std::vector<std::jthread> pool;
      for (unsigned t = 1; t < count; ++t) pool.emplace_back(work);
      if (count > 0) work();
    }

    exec(db, "BEGIN");
    try {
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
                              "INSERT INTO recordings(path, size, mtime, beside, rows, flights, "
                              "start_ms, end_ms, error) VALUES(?,?,?,?,?,?,?,?,?)");
      Statement add_flight(db,
                           "INSERT INTO flights(recording, flight, rows, start_ms, end_ms, "
                           "duration_s, course, sectors) VALUES(?,?,?,?,?,?,?,?)");
      Statement add_lap(db,
                        "INSERT INTO laps(recording, flight, lap, course, time_s, sectors, "
                        "start_ms) VALUES(?,?,?,?,?,?,?)");
      for (std::size_t j = 0; j < jobs.size(); ++j) {
        if (auto it = known.find(jobs[j].file); it != known.end()) forget(it->second.id);
        const RecordingContent& c = contents[j];
        add_recording.bind(1, jobs[j].file)
            .bind(2, jobs[j].stamp.size)
            .bind(3, jobs[j].stamp.mtime)
            .bind(4, jobs[j].beside)
            .bind(5, std::int64_t(c.rows))
            .bind(6, std::int64_t(c.flights.size()))
            .bind(7, c.start_ms)
            .bind(8, c.end_ms)
            .bind(9, c.error)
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
              .bind(8, std::int64_t(f.sectors))
              .run();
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
      exec(db, "DELETE FROM courses");
      Statement add_course(db, "INSERT INTO courses(name, sectors, gates_file) VALUES(?,?,?)");
      for (std::size_t c = 0; c < courses.size(); ++c) {
        add_course.bind(1, courses[c].name)
            .bind(2, std::int64_t(courses[c].gates.splits.size() + 1))
            .bind(3, course_files[c])
            .run();
      }
      Statement set_key(db, "INSERT OR REPLACE INTO meta(key, value) VALUES('courses', ?)");
      set_key.bind(1, courses_key).run();
      exec(db, "COMMIT");
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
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
    while (extra.step())
      list.push_back({extra.text(0), std::size_t(extra.integer(1)), std::nullopt});
    return list;
  });
}

LibraryResult<std::vector<LibraryLap>> LibraryIndex::course_laps(const std::string& course) const {
  return guarded([&] {
    std::vector<LibraryLap> laps;
    Statement s(
        db_->handle,
        "SELECT r.path, l.flight, l.lap, l.time_s, l.sectors, l.start_ms, e.reason "
        "FROM laps l JOIN recordings r ON r.id = l.recording "
        "LEFT JOIN exclusions e ON e.path = r.path AND e.flight = l.flight AND e.lap = l.lap "
        "WHERE l.course = ? ORDER BY r.path, l.flight, l.lap");
    s.bind(1, course);
    while (s.step()) {
      LibraryLap lap;
      lap.place = {s.text(0), std::size_t(s.integer(1)), std::size_t(s.integer(2))};
      lap.time_s = s.real(3);
      lap.sectors_s = sectors_from(s.text(4));
      lap.start_ms = s.maybe_integer(5);
      lap.excluded = !s.null(6);
      lap.reason = s.text(6);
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
                "SELECT r.path, f.flight FROM flights f JOIN recordings r ON r.id = f.recording "
                "WHERE f.course IS NULL ORDER BY r.path, f.flight");
    while (s.step()) list.push_back({s.text(0), std::size_t(s.integer(1))});
    return list;
  });
}

LibraryResult<std::vector<LibraryFileError>> LibraryIndex::errors() const {
  return guarded([&] {
    std::vector<LibraryFileError> list = course_errors_;
    Statement s(db_->handle,
                "SELECT path, error FROM recordings WHERE error IS NOT NULL ORDER BY path");
    while (s.step()) list.push_back({s.text(0), s.text(1)});
    std::sort(list.begin(), list.end(),
              [](const LibraryFileError& a, const LibraryFileError& b) { return a.file < b.file; });
    return list;
  });
}

std::optional<LibraryError> LibraryIndex::exclude_lap(const LapPlace& lap,
                                                      const std::string& reason) {
  return guarded_change([&] {
    Statement s(db_->handle,
                "INSERT OR REPLACE INTO exclusions(path, flight, lap, reason) VALUES(?,?,?,?)");
    s.bind(1, lap.file).bind(2, std::int64_t(lap.flight)).bind(3, std::int64_t(lap.lap));
    s.bind(4, reason).run();
  });
}

std::optional<LibraryError> LibraryIndex::include_lap(const LapPlace& lap) {
  return guarded_change([&] {
    Statement s(db_->handle, "DELETE FROM exclusions WHERE path=? AND flight=? AND lap=?");
    s.bind(1, lap.file).bind(2, std::int64_t(lap.flight)).bind(3, std::int64_t(lap.lap)).run();
  });
}

std::optional<LibraryError> LibraryIndex::assign_course(const std::string& file, std::size_t flight,
                                                        const std::optional<std::string>& course) {
  return guarded_change([&] {
    if (course) {
      Statement s(db_->handle,
                  "INSERT OR REPLACE INTO assignments(path, flight, course) VALUES(?,?,?)");
      s.bind(1, file).bind(2, std::int64_t(flight)).bind(3, *course).run();
    } else {
      Statement s(db_->handle, "DELETE FROM assignments WHERE path=? AND flight=?");
      s.bind(1, file).bind(2, std::int64_t(flight)).run();
    }
    // A size no file has: the next update reads the recording again with its new course.
    Statement stale(db_->handle, "UPDATE recordings SET size=-1 WHERE path=?");
    stale.bind(1, file).run();
  });
}

}  // namespace skyvane
