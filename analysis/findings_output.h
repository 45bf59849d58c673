// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The findings between two laps, and the session's consistency, as text for people and
// as JSON for programs (docs/formats.md). The window says the same sentences.

#include <string>
#include <string_view>

#include "analysis/lap_findings.h"
#include "analysis/session_consistency.h"

namespace skyvane {

// What the lap was laid against: `kind` is "pb", "session", "theoretical" or "lap";
// `name` the words for it ("the personal best (lap 2.1 in monday.csv)"); `lap` the lap's
// "F.L" where it is one lap.
struct ReferenceNamed {
  std::string kind;
  std::string name;
  std::string lap;
};

// The lap's sentence, each sector's delta, each place's sentence, then the session's
// consistency.
std::string findings_text(const LapFindings& findings, const ReferenceNamed& reference,
                          const SessionConsistency& consistency);

std::string findings_json(const LapFindings& findings, const ReferenceNamed& reference,
                          const SessionConsistency& consistency);

// "laps 1.1 to 2.3: 6 laps, spread 1.204 s (best 27.010, worst 28.214), steadiest S2
// (0.120 s), loosest S3 (0.871 s)"; a line saying so with fewer than two laps.
std::string consistency_sentence(const SessionConsistency& consistency);

}  // namespace skyvane
