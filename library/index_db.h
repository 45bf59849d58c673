// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The library index's SQLite file, as library_index.cpp uses it: statements that throw an
// IndexFault (which never leaves the library), the schema with its version, the checks
// for damage and the rebuild in place. Used by one thread at a time.
//
// Several programs may use one index at once: every write is one BEGIN IMMEDIATE
// transaction, which another program waits for (the busy timeout) instead of failing,
// and nothing here deletes the file another program may hold open.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/course_match.h"
#include "library/library_decisions.h"

namespace skyvane::index_db {

// Bumped whenever a table changes shape: an index of another version is cleared.
inline constexpr int SCHEMA_VERSION = 3;
// The version that kept the pilot's decisions in tables of the index.
inline constexpr int DECISIONS_IN_INDEX_VERSION = 1;

struct IndexFault {
  std::string message;
  int code = SQLITE_ERROR;  // SQLite's primary result code
  bool damage() const { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }
};

[[noreturn]] void fail(sqlite3* db, const std::string& what);
void exec(sqlite3* db, const char* sql);

// One prepared statement; columns and parameters counted from 0 and 1 as SQLite does.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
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
  bool step();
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
  std::string text(int c) const;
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

// A write transaction that another program's waits for; rolled back unless committed.
class WriteTransaction {
 public:
  explicit WriteTransaction(sqlite3* db) : db_(db) { exec(db, "BEGIN IMMEDIATE"); }
  ~WriteTransaction() {
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  void commit() {
    exec(db_, "COMMIT");
    done_ = true;
  }

 private:
  sqlite3* db_;
  bool done_ = false;
};

// Opens the file for reading and writing, made if missing, with the busy timeout; throws
// when it cannot, or when it opens only for reading.
sqlite3* open_for_writing(const std::string& file);

// Whether the index looks whole: SQLite's integrity check passes, the schema is the one
// this version makes and every row of its tables is in range (no flight -1, no 2^40
// sectors). Throws only when the file is busy beyond the timeout or cannot be read at
// all for another reason.
bool is_sound(sqlite3* db);

// Empties the file in place, whatever state it is in, in one step other programs see
// whole (SQLite's reset of a database).
void reset(sqlite3* db);

// Why a flight has no course, as the flights table keeps it: the kind's number, the split
// and the courses' names joined by '\n'.
std::string course_names_text(const std::vector<std::string>& names);
std::vector<std::string> course_names_from(const std::string& text);

// Within a write transaction: the decisions an index of the version that kept them
// holds (rows out of range are left out), then gives the file this version's empty
// tables unless it has them.
LibraryDecisions decisions_of_old_index(sqlite3* db);
int version_of(sqlite3* db);
void make_schema(sqlite3* db);

}  // namespace skyvane::index_db
