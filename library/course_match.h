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
// 4. A flight that fits no course, or more than one, has none: it is "unmatched".
//
// The library's courses are the *.gates.json files of the folder that sit beside no
// recording, each named by its file: "Bando.gates.json" is the course "Bando".

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/gate.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

struct LibraryCourse {
  std::string name;
  GateSet gates;
};

// Whether a flight flew through the gates in order: `times[g]` holds the times the
// flight crossed gate g (start/finish first, then the splits), each list rising.
bool flies_gates_in_order(const std::vector<std::vector<double>>& times);

// The one course of `fits` (fits[c]: the flight flies course c), none for none or several.
std::optional<std::size_t> only_fit(const std::vector<bool>& fits);

// Whether the flight `rows` of `csv` flies `gates` (rule 3).
bool flight_flies_course(const SkyvaneCsv& csv, const FlightRows& rows, const GateSet& gates);

// What decides a recording's courses beyond its rows.
struct CourseChoice {
  const std::vector<LibraryCourse>* courses = nullptr;  // the library's
  std::optional<GateSet> beside;                        // the recording's own gates file
  std::string beside_name;                              // the course it makes, when new
  // Courses assigned by hand, by flight (from 1); a flight the recording lacks is no harm.
  std::map<std::size_t, std::string> by_hand;
};

// The course of each flight of `flights`, in order; none for an unmatched flight. A name
// assigned by hand that is no course of the library leaves the flight unmatched.
std::vector<std::optional<LibraryCourse>> flight_courses(const SkyvaneCsv& csv,
                                                         const std::vector<FlightRows>& flights,
                                                         const CourseChoice& choice);

}  // namespace skyvane
