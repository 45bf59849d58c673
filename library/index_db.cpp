// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/index_db.h"

#include <algorithm>
#include <vector>

namespace skyvane::index_db {
namespace {

// Long enough for another program's write of a large first index to finish.
constexpr int BUSY_TIMEOUT_MS = 60000;
// The most sectors a course is taken to have; beyond is a damaged row, not a course.
constexpr const char* MOST_SECTORS = "100000";

constexpr const char* SCHEMA = R"(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE courses(name TEXT PRIMARY KEY, sectors INTEGER NOT NULL, gates_file TEXT);
CREATE TABLE recordings(id INTEGER PRIMARY KEY, path TEXT UNIQUE NOT NULL, size INTEGER NOT NULL,
  mtime INTEGER NOT NULL, beside TEXT NOT NULL, by_hand TEXT NOT NULL, rows INTEGER NOT NULL,
  flights INTEGER NOT NULL, start_ms INTEGER, end_ms INTEGER, error TEXT);
CREATE TABLE flights(recording INTEGER NOT NULL, flight INTEGER NOT NULL, rows INTEGER NOT NULL,
  start_ms INTEGER, end_ms INTEGER, duration_s REAL, course TEXT, sectors INTEGER NOT NULL,
  no_course INTEGER, no_course_split INTEGER, no_course_names TEXT,
  PRIMARY KEY(recording, flight));
CREATE TABLE laps(recording INTEGER NOT NULL, flight INTEGER NOT NULL, lap INTEGER NOT NULL,
  course TEXT NOT NULL, time_s REAL NOT NULL, sectors TEXT NOT NULL, start_ms INTEGER,
  PRIMARY KEY(recording, flight, lap));
CREATE INDEX laps_by_course ON laps(course);
)";

// A name as an SQL identifier: in double quotes, each double quote in it doubled.
std::string sql_identifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

bool in_range(std::int64_t v, std::int64_t low, std::int64_t high) { return v >= low && v <= high; }

// The tables and indexes as sqlite_master holds them, one a line.
std::string schema_text(sqlite3* db) {
  Statement list(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
  std::string text;
  while (list.step()) {
    for (int c = 0; c < 4; ++c) text += (list.null(c) ? std::string() : list.text(c)) + '\x1f';
    text += '\n';
  }
  return text;
}

// The schema this version makes, as sqlite_master gives it back.
const std::string& this_schema() {
  static const std::string text = [] {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
      sqlite3_close(db);
      throw IndexFault{"the library's index: out of memory", SQLITE_NOMEM};
    }
    try {
      exec(db, SCHEMA);
      std::string made = schema_text(db);
      sqlite3_close(db);
      return made;
    } catch (...) {
      sqlite3_close(db);
      throw;
    }
  }();
  return text;
}

}  // namespace

std::string course_names_text(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) text += (i ? "\n" : "") + names[i];
  return text;
}

std::vector<std::string> course_names_from(const std::string& text) {
  std::vector<std::string> names;
  if (text.empty()) return names;
  std::size_t from = 0;
  while (true) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    names.push_back(text.substr(from, end - from));
    if (end == text.size()) return names;
    from = end + 1;
  }
}

void fail(sqlite3* db, const std::string& what) {
  if (db == nullptr) throw IndexFault{what + ": out of memory", SQLITE_NOMEM};
  throw IndexFault{what + ": " + sqlite3_errmsg(db), sqlite3_errcode(db) & 0xff};
}

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw IndexFault{"the library's index: " + text, rc & 0xff};
  }
}

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) fail(db, "the library's index");
}

bool Statement::step() {
  const int rc = sqlite3_step(s_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) fail(db_, "the library's index");
  return false;
}

std::string Statement::text(int c) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
  return p ? std::string(p, std::size_t(sqlite3_column_bytes(s_, c))) : std::string();
}

sqlite3* open_for_writing(const std::string& file) {
  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw IndexFault{file + ": " + why, rc & 0xff};
  }
  if (sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close(db);
    throw IndexFault{file + ": the file cannot be written", SQLITE_READONLY};
  }
  sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
  return db;
}

int version_of(sqlite3* db) {
  Statement version(db, "PRAGMA user_version");
  return version.step() ? int(version.integer(0)) : 0;
}

bool is_sound(sqlite3* db) {
  try {
    {
      // Not the quick check: it leaves out whether each index agrees with its table, and
      // a damaged index page then fails every later query as "malformed".
      Statement check(db, "PRAGMA integrity_check");
      if (!check.step() || check.text(0) != "ok") return false;
    }
    if (version_of(db) != SCHEMA_VERSION) return true;  // cleared anyway
    // SQLite's check reads the schema's text but not what it says: a byte changed in a
    // column's name would leave tables the statements cannot use, on every run.
    if (schema_text(db) != this_schema()) return false;
    const std::string most = MOST_SECTORS;
    const std::string places = std::to_string(MOST_PLACES);
    const std::string odd =
        "SELECT (SELECT COUNT(*) FROM recordings WHERE rows < 0 OR flights < 0 OR flights > " +
        places + ") + (SELECT COUNT(*) FROM flights WHERE flight < 1 OR flight > " + places +
        " OR rows < 0 OR sectors < 0 OR sectors > " + most +
        " OR (course IS NULL) = (no_course IS NULL) OR no_course < 0 OR no_course > " +
        std::to_string(int(LAST_NO_COURSE_KIND)) + " OR no_course_split < 0 OR no_course_split > " +
        most + ") + (SELECT COUNT(*) FROM laps WHERE flight < 1 OR flight > " + places +
        " OR lap < 1 OR lap > " + places + ") + (SELECT COUNT(*) FROM courses WHERE sectors < 1" +
        " OR sectors > " + most + ")";
    Statement count(db, odd.c_str());
    return count.step() && count.integer(0) == 0;
  } catch (const IndexFault& fault) {
    if (fault.code == SQLITE_BUSY || fault.code == SQLITE_NOMEM) throw;
    return false;  // damaged pages, or tables not of the shape this version made
  }
}

void reset(sqlite3* db) {
  int was = 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_RESET_DATABASE, 1, &was);
  try {
    exec(db, "VACUUM");
  } catch (...) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_RESET_DATABASE, 0, &was);
    throw;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_RESET_DATABASE, 0, &was);
}

LibraryDecisions decisions_of_old_index(sqlite3* db) {
  LibraryDecisions decisions;
  const auto place = [](std::int64_t v) { return in_range(v, 1, std::int64_t(MOST_PLACES)); };
  // Each table on its own: what can be read of a damaged one is still the pilot's.
  try {
    Statement s(db, "SELECT path, flight, lap, reason FROM exclusions");
    while (s.step()) {
      if (!place(s.integer(1)) || !place(s.integer(2))) continue;
      decisions.exclude({s.text(0), std::size_t(s.integer(1)), std::size_t(s.integer(2))},
                        s.text(3));
    }
  } catch (const IndexFault&) {
  }
  try {
    Statement s(db, "SELECT path, flight, course FROM assignments");
    while (s.step()) {
      if (!place(s.integer(1))) continue;
      decisions.assign(s.text(0), std::size_t(s.integer(1)), s.text(2));
    }
  } catch (const IndexFault&) {
  }
  return decisions;
}

void make_schema(sqlite3* db) {
  std::vector<std::string> tables;
  {
    Statement list(
        db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
    while (list.step()) tables.push_back(list.text(0));
  }
  // The names come from whatever file was there: quoted as identifiers (a quote doubled),
  // so that no name can add a statement of its own.
  for (const auto& t : tables) exec(db, ("DROP TABLE " + sql_identifier(t)).c_str());
  exec(db, SCHEMA);
  exec(db, ("PRAGMA user_version = " + std::to_string(SCHEMA_VERSION)).c_str());
}

}  // namespace skyvane::index_db
