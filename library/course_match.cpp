// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/course_match.h"

#include <algorithm>

#include "analysis/gate_crossing.h"
#include "library/count_text.h"

namespace skyvane {

// Settles which course a flight belongs to, and words the reason when it has none. flight_courses
// numbers the flights and hands each to flight_course, which tries the course assigned by hand,
// then the gates beside the recording, and only then measures the flight against the library. For
// that, gates_flown collects crossing times per gate, gates_flown_in_order counts the unbroken run
// from the start/finish, and course_of_flight compares the counts with each course's number of
// gates.
std::string no_course_text(const NoCourse& why) {
  // Evaluated before the switch for every kind, and a no_courses reason has an empty list, on
  // which front() would be undefined.
  const auto first = why.courses.empty() ? std::string("?") : why.courses.front();
  switch (why.kind) {
    case NoCourseKind::no_courses:
      return "the library has no course";
    case NoCourseKind::start_not_crossed:
      if (why.courses.size() == 1) return "never crossed the start/finish of " + first;
      return "never crossed the start/finish of any of its " +
             count_text(why.courses.size(), "course");
    case NoCourseKind::gate_missed:
      return "missed split " + std::to_string(why.split) + " of " + first;
    case NoCourseKind::several_courses: {
      std::string names;
      for (const auto& name : why.courses) names += (names.empty() ? "" : ", ") + name;
      return "flies every gate of " + count_text(why.courses.size(), "course") + ": " + names;
    }
    case NoCourseKind::course_gone:
      return "put by hand on " + first + ", a course the library no longer has";
  }
  return "unmatched";
}

// Stops at the first gate with no later crossing, so gates after a missed one add nothing. For {5,
// 40}, {3, 12}, {12, 30} it takes 5, 12 and 30 and returns 3; were the last list {12}, it would
// return 2. The binary search relies on each list rising.
std::size_t gates_flown_in_order(const std::vector<std::vector<double>>& times) {
  // Taking the earliest crossing of each gate after the one before can never lose an
  // order that exists: a later choice only leaves fewer crossings for the next gate.
  std::optional<double> last;
  for (std::size_t g = 0; g < times.size(); ++g) {
    const auto& gate = times[g];
    // Strictly later than the last crossing taken, so one instant cannot count for two gates.
    const auto next = last ? std::upper_bound(gate.begin(), gate.end(), *last) : gate.begin();
    if (next == gate.end()) return g;
    last = *next;
  }
  return times.size();
}

bool flies_gates_in_order(const std::vector<std::vector<double>>& times) {
  return gates_flown_in_order(times) == times.size();
}

std::size_t gates_flown(const SkyvaneCsv& csv, const FlightRows& rows, const GateSet& gates) {
  // The start/finish must come first, because the count is later read as a position in this order.
  std::vector<Gate> all{gates.start_finish};
  all.insert(all.end(), gates.splits.begin(), gates.splits.end());
  std::vector<std::vector<double>> times;
  for (const auto& crossings : gate_crossings(csv, rows, all)) {
    auto& list = times.emplace_back();
    for (const Crossing& c : crossings) list.push_back(c.sim_time);
  }
  return gates_flown_in_order(times);
}

// Needs one entry in `flown` for each course, in the same order; the size_t returned is an index
// into `courses`.
std::variant<std::size_t, NoCourse> course_of_flight(const std::vector<LibraryCourse>& courses,
                                                     const std::vector<std::size_t>& flown) {
  // Also keeps flown[closest] below from reading an empty list.
  if (courses.empty()) return NoCourse{};
  std::vector<std::size_t> fits;
  // The course it came closest to, the first of equals: the one whose gate to look at.
  std::size_t closest = 0;
  for (std::size_t c = 0; c < courses.size(); ++c) {
    // The splits plus one for the start/finish: a course with 3 splits needs a count of 4.
    if (flown[c] == courses[c].gates.splits.size() + 1) fits.push_back(c);
    if (flown[c] > flown[closest]) closest = c;
  }
  if (fits.size() == 1) return fits.front();
  NoCourse why;
  if (fits.size() > 1) {
    why.kind = NoCourseKind::several_courses;
    for (const std::size_t c : fits) why.courses.push_back(courses[c].name);
  } else if (flown[closest] == 0) {
    why.kind = NoCourseKind::start_not_crossed;
    for (const auto& c : courses) why.courses.push_back(c.name);
  } else {
    why.kind = NoCourseKind::gate_missed;
    why.courses = {courses[closest].name};
    // The count doubles as the number of the missed split: 2 gates flown are the start/finish and
    // split 1, so split 2 was missed.
    why.split = flown[closest];
  }
  return why;
}

FlightCourse flight_course(const SkyvaneCsv& csv, const FlightRows& rows, std::size_t number,
                           const CourseChoice& choice) {
  // Stands in for a null `courses`; static, so the reference bound to it stays valid.
  static const std::vector<LibraryCourse> NONE;
  const auto& courses = choice.courses ? *choice.courses : NONE;
  // An assignment by hand is final: if its course is gone the flight stays unmatched, and neither
  // the gates beside the recording nor the crossings are consulted.
  if (const auto told = choice.by_hand.find(number); told != choice.by_hand.end()) {
    const auto named = std::find_if(courses.begin(), courses.end(),
                                    [&](const LibraryCourse& c) { return c.name == told->second; });
    if (named != courses.end()) return *named;
    return NoCourse{NoCourseKind::course_gone, {told->second}, 0};
  }
  if (choice.beside) {
    // Of library courses with the same gates, the last in the library's order.
    const auto same = std::find_if(courses.rbegin(), courses.rend(), [&](const LibraryCourse& c) {
      return c.gates == *choice.beside;
    });
    if (same != courses.rend()) return *same;
    return LibraryCourse{choice.beside_name, *choice.beside};
  }
  std::vector<std::size_t> flown(courses.size());
  for (std::size_t c = 0; c < courses.size(); ++c) {
    flown[c] = gates_flown(csv, rows, courses[c].gates);
  }
  auto found = course_of_flight(courses, flown);
  if (auto* c = std::get_if<std::size_t>(&found)) return courses[*c];
  return std::move(std::get<NoCourse>(found));
}

std::vector<FlightCourse> flight_courses(const SkyvaneCsv& csv,
                                         const std::vector<FlightRows>& flights,
                                         const CourseChoice& choice) {
  std::vector<FlightCourse> result;
  result.reserve(flights.size());
  for (std::size_t f = 0; f < flights.size(); ++f) {
    // Flights are numbered from 1, as the keys of `by_hand` are.
    result.push_back(flight_course(csv, flights[f], f + 1, choice));
  }
  return result;
}

}  // namespace skyvane
