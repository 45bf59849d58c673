// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which course each flight of a recording flew. The rules, most particular first:
//
// 1. A course the pilot assigned to the flight by hand (kept in the library's index).
// 2. The gates file beside the recording (FILE.gates.json): it says the course of every
//    flight in the file. It is the library course with the same gates when there is one,
//    else a course of its own named by the recording (FILE).
// 3. Otherwise the library's course whose every gate the flight crosses, in the gates'
//    order, at least once: the start/finish gate, then each split after the one before
//    it. Either way through a gate counts, since a flight need not start the way the
//    course is flown.
// 4. A flight that fits no course, or more than one, has none: it is "unmatched", and
//    says why (NoCourse), so the pilot can tell a crash before the start from a gate
//    drawn a little off.
//
// The library's courses are the *.gates.json files of the folder that sit beside no
// recording, each named by its file: "Bando.gates.json" is the course "Bando".

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/gate.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

struct LibraryCourse {
  std::string name;
  GateSet gates;
};

// Why a flight is on no course.
enum class NoCourseKind {
  no_courses,         // the library has no course to put it on
  start_not_crossed,  // it never crossed the start/finish of any course (`courses`: all)
  gate_missed,        // it crossed `courses[0]`'s start/finish but then missed split `split`
  several_courses,    // it flies every gate of each of `courses`
  course_gone,        // put by hand on `courses[0]`, which the library no longer has
};
// The largest kind, for a reader that checks a stored one.
inline constexpr NoCourseKind LAST_NO_COURSE_KIND = NoCourseKind::course_gone;

struct NoCourse {
  NoCourseKind kind = NoCourseKind::no_courses;
  std::vector<std::string> courses;
  std::size_t split = 0;  // from 1: the first gate after the start/finish

  friend bool operator==(const NoCourse&, const NoCourse&) = default;
};

// Why, in the pilot's words: "missed split 2 of Bando".
std::string no_course_text(const NoCourse& why);

// How many of the gates a flight flew through in order: `times[g]` holds the times the
// flight crossed gate g (start/finish first, then the splits), each list rising; all of
// them when it flies the course, 0 when it never crossed the start/finish.
std::size_t gates_flown_in_order(const std::vector<std::vector<double>>& times);
bool flies_gates_in_order(const std::vector<std::vector<double>>& times);

// How many gates of `gates` the flight `rows` of `csv` flies in order (rule 3 takes it
// when that is all of them).
std::size_t gates_flown(const SkyvaneCsv& csv, const FlightRows& rows, const GateSet& gates);

// The course among `courses` that a flight flies, or why none: `flown[c]` is how many
// gates of course c it flew in order (gates_flown_in_order).
std::variant<std::size_t, NoCourse> course_of_flight(const std::vector<LibraryCourse>& courses,
                                                     const std::vector<std::size_t>& flown);

// What decides a recording's courses beyond its rows.
struct CourseChoice {
  const std::vector<LibraryCourse>* courses = nullptr;  // the library's
  std::optional<GateSet> beside;                        // the recording's own gates file
  std::string beside_name;                              // the course it makes, when new
  // Courses assigned by hand, by flight (from 1); a flight the recording lacks is no harm.
  std::map<std::size_t, std::string> by_hand;
};

// A flight's course, or why it has none.
using FlightCourse = std::variant<LibraryCourse, NoCourse>;

// The course of the flight `rows` of `csv`, flight `number` (from 1) of its recording, or
// why it has none.
FlightCourse flight_course(const SkyvaneCsv& csv, const FlightRows& rows, std::size_t number,
                           const CourseChoice& choice);

// The course of each flight of `flights`, in order, or why it has none. A name assigned
// by hand that is no course of the library leaves the flight unmatched.
std::vector<FlightCourse> flight_courses(const SkyvaneCsv& csv,
                                         const std::vector<FlightRows>& flights,
                                         const CourseChoice& choice);

}  // namespace skyvane
