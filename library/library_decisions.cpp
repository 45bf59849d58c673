// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library_decisions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>
#include <tuple>

#include "analysis/json_number.h"
#include "gamelink/json_text.h"
#include "library/json_read.h"
#include "library/utf8_check.h"
#include "platform/file_replace.h"
#include "platform/utf8_path.h"

namespace skyvane {
namespace {

// Keeps the pilot's decisions as two sorted lists and turns them into JSON text and back. Lookups
// are binary searches or scans over lists that exclude and assign keep in order, with one entry at
// most per lap or flight. parse_decisions rebuilds the lists through those same two methods, so a
// file edited by hand may list its entries in any order. Entries are checked by small helpers that
// throw a Refusal, which parse_decisions turns into its error text. The order used for laps is
// file, then flight, then lap.
bool before(const LapPlace& a, const LapPlace& b) {
  return std::tie(a.file, a.flight, a.lap) < std::tie(b.file, b.flight, b.lap);
}

// Thrown by the entry helpers and caught in parse_decisions, so it never leaves this file; its
// text becomes the returned error.
struct Refusal {
  std::string what;
};

std::size_t place_number(const Json& entry, const char* key) {
  const Json* v = entry.member(key);
  if (v == nullptr || v->kind != Json::Kind::number)
    throw Refusal{std::string("no \"") + key + "\""};
  const double n = v->number;
  // The range is tested in negated form so that a NaN is refused too. 2.5 passes the range but not
  // the floor test. The upper bound also keeps the conversion to size_t from overflowing.
  if (!(n >= 1 && n <= double(MOST_PLACES)) || std::floor(n) != n) {
    throw Refusal{std::string("\"") + key + "\" is not a number from 1 to 1000000000"};
  }
  return std::size_t(n);
}

std::string text_of(const Json& entry, const char* key) {
  const Json* v = entry.member(key);
  if (v == nullptr || v->kind != Json::Kind::string)
    throw Refusal{std::string("no \"") + key + "\""};
  return v->text;
}

// Takes lower-case digits only, as append_file writes them; an odd length or any other character
// is refused.
std::string bytes_from_hex(const std::string& hex) {
  if (hex.size() % 2 != 0) throw Refusal{"\"file_bytes\" is not hex"};
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int value = 0;
    for (const char h : {hex[i], hex[i + 1]}) {
      const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
      if (d < 0) throw Refusal{"\"file_bytes\" is not hex"};
      // The first digit ends up as the high half: "e9" gives 14, then 14 * 16 + 9 = 233.
      value = value * 16 + d;
    }
    bytes += char(value);
  }
  return bytes;
}

// When "file_bytes" is there it decides alone, and "file" is not even looked at, since its text
// may have lost bytes of the name.
std::string file_of(const Json& entry) {
  if (entry.member("file_bytes") != nullptr) return bytes_from_hex(text_of(entry, "file_bytes"));
  return text_of(entry, "file");
}

void append_file(std::string& out, const std::string& file) {
  out += "\"file\": ";
  out += json_ascii_string(file);
  if (is_utf8(file)) return;
  static constexpr char HEX[] = "0123456789abcdef";
  out += ", \"file_bytes\": \"";
  for (const char c : file) {
    // Without the cast a byte such as 0xE9 could be a negative char and index outside HEX.
    out += HEX[static_cast<unsigned char>(c) >> 4];
    out += HEX[static_cast<unsigned char>(c) & 0xF];
  }
  out += '"';
}

}  // namespace

// The pointer leads into the exclusions list, so it holds only until that list is next changed.
const LapExclusion* LibraryDecisions::exclusion_of(const LapPlace& lap) const {
  const auto it =
      std::lower_bound(exclusions.begin(), exclusions.end(), lap,
                       [](const LapExclusion& e, const LapPlace& p) { return before(e.lap, p); });
  // lower_bound gives the first exclusion not before the lap, which may be a later lap or the end,
  // hence both tests.
  return it != exclusions.end() && it->lap == lap ? &*it : nullptr;
}

std::map<std::size_t, std::string> LibraryDecisions::courses_of(const std::string& file) const {
  std::map<std::size_t, std::string> courses;
  for (const auto& a : assignments) {
    if (a.file == file) courses[a.flight] = a.course;
  }
  return courses;
}

void LibraryDecisions::exclude(const LapPlace& lap, const std::string& reason) {
  // Any former exclusion of the lap goes first, so excluding it again replaces the reason instead
  // of adding a second entry.
  include(lap);
  const auto it =
      std::lower_bound(exclusions.begin(), exclusions.end(), lap,
                       [](const LapExclusion& e, const LapPlace& p) { return before(e.lap, p); });
  exclusions.insert(it, {lap, reason});
}

void LibraryDecisions::include(const LapPlace& lap) {
  std::erase_if(exclusions, [&](const LapExclusion& e) { return e.lap == lap; });
}

void LibraryDecisions::assign(const std::string& file, std::size_t flight,
                              const std::optional<std::string>& course) {
  std::erase_if(assignments,
                [&](const CourseAssignment& a) { return a.file == file && a.flight == flight; });
  // Without a course the erasure above is the whole job: the flight is no longer assigned by hand.
  if (!course) return;
  const auto it = std::lower_bound(
      assignments.begin(), assignments.end(), std::tie(file, flight),
      [](const CourseAssignment& a, const auto& key) { return std::tie(a.file, a.flight) < key; });
  assignments.insert(it, {file, flight, *course});
}

// On a conflict the reason or course already here stays. Including a lap leaves no trace in these
// lists, so an exclusion of it in the other decisions is added again.
void LibraryDecisions::merge(const LibraryDecisions& other) {
  for (const auto& e : other.exclusions) {
    if (exclusion_of(e.lap) == nullptr) exclude(e.lap, e.reason);
  }
  for (const auto& a : other.assignments) {
    const bool told = std::any_of(assignments.begin(), assignments.end(), [&](const auto& mine) {
      return mine.file == a.file && mine.flight == a.flight;
    });
    if (!told) assign(a.file, a.flight, a.course);
  }
}

std::string decisions_json(const LibraryDecisions& decisions) {
  std::string out = "{\"format\": " + std::to_string(LIBRARY_DECISIONS_FORMAT) + ",\n";
  out += " \"excluded_laps\": [";
  for (std::size_t i = 0; i < decisions.exclusions.size(); ++i) {
    const LapExclusion& e = decisions.exclusions[i];
    // The comma goes before each entry but the first, so none trails the last one; an empty list
    // closes on its own line as "[]".
    out += i ? ",\n  {" : "\n  {";
    append_file(out, e.lap.file);
    out += ", \"flight\": " + std::to_string(e.lap.flight);
    out += ", \"lap\": " + std::to_string(e.lap.lap) + ", \"reason\": ";
    out += json_ascii_string(e.reason);
    out += "}";
  }
  out += decisions.exclusions.empty() ? "],\n" : "\n ],\n";
  out += " \"courses_by_hand\": [";
  for (std::size_t i = 0; i < decisions.assignments.size(); ++i) {
    const CourseAssignment& a = decisions.assignments[i];
    out += i ? ",\n  {" : "\n  {";
    append_file(out, a.file);
    out += ", \"flight\": " + std::to_string(a.flight) + ", \"course\": ";
    out += json_ascii_string(a.course);
    out += "}";
  }
  out += decisions.assignments.empty() ? "]}\n" : "\n ]}\n";
  return out;
}

std::variant<LibraryDecisions, std::string> parse_decisions(std::string_view text) {
  auto parsed = read_json(text);
  if (auto* fault = std::get_if<JsonFault>(&parsed)) {
    return "line " + std::to_string(fault->line) + ": " + fault->what;
  }
  const Json& root = std::get<Json>(parsed);
  try {
    if (root.kind != Json::Kind::object) throw Refusal{"not an object"};
    const Json* format = root.member("format");
    if (format == nullptr || format->kind != Json::Kind::number) throw Refusal{"no \"format\""};
    // Checked before either list is read, so entries of another format are never taken by this
    // format's rules.
    if (format->number != LIBRARY_DECISIONS_FORMAT) {
      throw Refusal{"format " + json_number(format->number) +
                    " is not one this version reads (a newer Skyvane wrote it?)"};
    }
    LibraryDecisions decisions;
    const auto list = [&](const char* key) -> const std::vector<Json>& {
      static const std::vector<Json> none;
      const Json* v = root.member(key);
      // A missing list counts as an empty one; only a value of another kind is refused.
      if (v == nullptr) return none;
      if (v->kind != Json::Kind::array) throw Refusal{std::string("\"") + key + "\" is not a list"};
      return v->items;
    };
    for (const Json& e : list("excluded_laps")) {
      if (e.kind != Json::Kind::object) throw Refusal{"an excluded lap that is not an object"};
      // If a lap is listed twice, the later entry's reason stands.
      decisions.exclude({file_of(e), place_number(e, "flight"), place_number(e, "lap")},
                        text_of(e, "reason"));
    }
    for (const Json& a : list("courses_by_hand")) {
      if (a.kind != Json::Kind::object) throw Refusal{"a course by hand that is not an object"};
      decisions.assign(file_of(a), place_number(a, "flight"), text_of(a, "course"));
    }
    return decisions;
  } catch (const Refusal& refusal) {
    return refusal.what;
  }
}

std::variant<LibraryDecisions, std::string> read_decisions(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / LIBRARY_DECISIONS_NAME;
  std::error_code ec;
  // Only a definite absence means that nothing was decided. If the check itself fails, the code
  // goes on to open the file, so that a failure there is reported rather than taken for an empty
  // set of decisions.
  if (!std::filesystem::exists(path, ec) && !ec) return LibraryDecisions{};
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return std::string("cannot be read");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::string("cannot be read");
  auto parsed = parse_decisions(text);
  if (auto* error = std::get_if<std::string>(&parsed)) return *error;
  return parsed;
}

std::optional<std::string> write_decisions(const std::filesystem::path& folder,
                                           const LibraryDecisions& decisions) {
  return replace_file(utf8_name(folder / LIBRARY_DECISIONS_NAME), decisions_json(decisions));
}

}  // namespace skyvane
