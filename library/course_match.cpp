// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/course_match.h"

#include <algorithm>

#include "analysis/gate_crossing.h"

namespace skyvane {

bool flies_gates_in_order(const std::vector<std::vector<double>>& times) {
  // Taking the earliest crossing of each gate after the one before can never lose an
  // order that exists: a later choice only leaves fewer crossings for the next gate.
  std::optional<double> last;
  for (const auto& gate : times) {
    const auto next = last ? std::upper_bound(gate.begin(), gate.end(), *last) : gate.begin();
    if (next == gate.end()) return false;
    last = *next;
  }
  return true;
}

std::optional<std::size_t> only_fit(const std::vector<bool>& fits) {
  std::optional<std::size_t> found;
  for (std::size_t c = 0; c < fits.size(); ++c) {
    if (!fits[c]) continue;
    if (found) return std::nullopt;
    found = c;
  }
  return found;
}

bool flight_flies_course(const SkyvaneCsv& csv, const FlightRows& rows, const GateSet& gates) {
  std::vector<Gate> all{gates.start_finish};
  all.insert(all.end(), gates.splits.begin(), gates.splits.end());
  std::vector<std::vector<double>> times;
  for (const auto& crossings : gate_crossings(csv, rows, all)) {
    auto& list = times.emplace_back();
    for (const Crossing& c : crossings) list.push_back(c.sim_time);
  }
  return flies_gates_in_order(times);
}

std::vector<std::optional<LibraryCourse>> flight_courses(const SkyvaneCsv& csv,
                                                         const std::vector<FlightRows>& flights,
                                                         const CourseChoice& choice) {
  static const std::vector<LibraryCourse> NONE;
  const auto& courses = choice.courses ? *choice.courses : NONE;
  auto named = [&](const std::string& name) -> std::optional<LibraryCourse> {
    for (const auto& c : courses) {
      if (c.name == name) return c;
    }
    return std::nullopt;
  };
  std::optional<LibraryCourse> beside;
  if (choice.beside) {
    for (const auto& c : courses) {
      if (c.gates == *choice.beside) beside = c;
    }
    if (!beside) beside = LibraryCourse{choice.beside_name, *choice.beside};
  }
  std::vector<std::optional<LibraryCourse>> result(flights.size());
  for (std::size_t f = 0; f < flights.size(); ++f) {
    if (const auto told = choice.by_hand.find(f + 1); told != choice.by_hand.end()) {
      result[f] = named(told->second);
      continue;
    }
    if (beside) {
      result[f] = beside;
      continue;
    }
    std::vector<bool> fits(courses.size());
    for (std::size_t c = 0; c < courses.size(); ++c) {
      fits[c] = flight_flies_course(csv, flights[f], courses[c].gates);
    }
    if (auto only = only_fit(fits)) result[f] = courses[*only];
  }
  return result;
}

}  // namespace skyvane
