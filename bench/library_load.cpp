// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-libraryload: times bringing a library's index up to date (bench/library_load.sh).
//
//   skyvane-libraryload DIR          open DIR's index, update it, print what was read
//   skyvane-libraryload --gates OUT  write the gates of the simulator's course: start/finish
//                                    across the line's start, one split half-way round
//
// Prints "read R kept K dropped D courses C laps L errors E on T threads in S s, peak M MB"
// (T: the most threads that read at once; M: the process's peak resident memory, VmHWM).

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "analysis/gates_file.h"
#include "library/library_index.h"
#include "library/library_report.h"
#include "platform/utf8_path.h"
#include "tools/sim/course.h"

namespace {

using namespace skyvane;

// A gate 30 m wide across the course's line `s` metres after its start, top-down.
Gate gate_across(const sim::Course& course, double s) {
  const sim::V3 p = course.point(s);
  const sim::V3 d = course.direction(s);
  const double n = std::hypot(d.x, d.z);
  const double nx = -d.z / n * 15.0;
  const double nz = d.x / n * 15.0;
  return Gate{p.x - nx, p.z - nz, p.x + nx, p.z + nz};
}

long peak_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--gates") {
    const sim::Course course;
    const GateSet gates{gate_across(course, 0.0), {gate_across(course, course.length() / 2)}};
    if (auto error = write_gates_file(utf8_path(argv[2]), gates)) {
      std::cerr << error->message << '\n';
      return 1;
    }
    return 0;
  }
  if (argc != 2) {
    std::cerr << "usage: skyvane-libraryload DIR | --gates OUT.gates.json\n";
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  auto opened = LibraryIndex::open(utf8_path(argv[1]));
  if (auto* error = std::get_if<LibraryError>(&opened)) {
    std::cerr << error->message << '\n';
    return 1;
  }
  auto& index = *std::get<std::unique_ptr<LibraryIndex>>(opened);
  const auto updated = index.update();
  if (auto* error = std::get_if<LibraryError>(&updated)) {
    std::cerr << error->message << '\n';
    return 1;
  }
  // The figures too: what a look at the library shows, not only the index.
  const auto reported = library_report(index);
  if (auto* error = std::get_if<LibraryError>(&reported)) {
    std::cerr << error->message << '\n';
    return 1;
  }
  const LibraryReport& report = std::get<LibraryReport>(reported);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::size_t laps = 0;
  for (const auto& c : report.courses) laps += c.laps.size();
  const auto& u = std::get<LibraryUpdate>(updated);
  std::printf(
      "read %zu kept %zu dropped %zu courses %zu laps %zu errors %zu on %u threads in %.3f s, "
      "peak %.0f MB\n",
      u.read, u.kept, u.dropped, report.courses.size(), laps, report.errors.size(), u.threads,
      seconds, peak_kb() / 1024.0);
  return 0;
}
