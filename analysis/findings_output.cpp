// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/findings_output.h"

#include "analysis/findings_words.h"
#include "analysis/json_number.h"
#include "analysis/lap_output.h"
#include "gamelink/json_text.h"
#include "recording/number_text.h"

namespace skyvane {
namespace {

// Writes one set of findings in two forms, plain lines for people and a JSON object for programs.
// Both forms take their sentences from the same functions, lap_sentence, place_sentence and
// consistency_sentence, so they say the same thing. The JSON is built by appending to one string,
// and the small helpers add complete objects to it, leaving the commas between them to the caller.
// Sectors are counted from 0 in the data and from 1 in what is written.
void append_measures(std::string& out, const StretchMeasures& m) {
  out += "{\"path_m\": " + json_number(m.path_m);
  out += ", \"time_s\": " + json_number(m.time_s);
  out += ", \"lowest_speed_mps\": " + json_number(m.lowest_speed_mps);
  out += ", \"mean_speed_mps\": " + json_number(m.mean_speed_mps);
  out += ", \"mean_throttle\": " + json_number(m.mean_throttle);
  out += ", \"lowest_throttle\": " + json_number(m.lowest_throttle);
  out += ", \"full_throttle_s\": " + json_number(m.full_throttle_s) + "}";
}

// The figures are written whatever the count, so a reader of the JSON has to look at `count`
// before using the spread; consistency_sentence makes that check for itself.
void append_spread(std::string& out, const TimeSpread& s) {
  out += "{\"count\": " + std::to_string(s.count);
  out += ", \"best_s\": " + json_number(s.best_s);
  out += ", \"worst_s\": " + json_number(s.worst_s);
  out += ", \"spread_s\": " + json_number(s.spread_s);
  out += ", \"sd_s\": " + json_number(s.sd_s) + "}";
}

// Index 0 becomes the string "S1"; an unset sector becomes a bare JSON null, not a quoted word.
std::string sector_or_null(const std::optional<std::size_t>& k) {
  return k ? json_ascii_string("S" + std::to_string(*k + 1)) : "null";
}

}  // namespace

std::string consistency_sentence(const SessionConsistency& c) {
  // One lap has nothing to differ from, so the best, worst and spread are left out below two laps.
  if (c.laps.count < 2) {
    return "consistency: " + std::to_string(c.laps.count) + " lap" +
           (c.laps.count == 1 ? "" : "s") + ", too few for a spread";
  }
  std::string out = "consistency: " + std::to_string(c.laps.count) + " laps, spread " +
                    time_text(c.laps.spread_s) + " s (best " + time_text(c.laps.best_s) +
                    ", worst " + time_text(c.laps.worst_s) + ")";
  // With a single sector the steadiest and the loosest could only be the same one, so neither is
  // named.
  if (c.steadiest_sector && c.loosest_sector && c.sectors.size() > 1) {
    out += ", steadiest S" + std::to_string(*c.steadiest_sector + 1) + " (" +
           time_text(c.sectors[*c.steadiest_sector].spread_s) + " s), loosest S" +
           std::to_string(*c.loosest_sector + 1) + " (" +
           time_text(c.sectors[*c.loosest_sector].spread_s) + " s)";
  }
  return out;
}

std::string findings_text(const LapFindings& findings, const ReferenceNamed& reference,
                          const SessionConsistency& consistency) {
  // When the delta is not finite lap_sentence is empty, and this line then holds only the lap's
  // id.
  std::string out =
      "Lap " + lap_id_text(findings.lap) + ": " + lap_sentence(findings, reference.name) + "\n";
  out += "sectors:";
  for (const SectorDelta& s : findings.sectors) {
    out += "  " + sector_delta_text(s);
  }
  out += "\n";
  if (findings.places.empty()) out += "no place lost time faster than the lap's average\n";
  for (const LossPlace& place : findings.places) {
    out += std::to_string(place.rank) + ". " + place_sentence(findings, place) + "\n";
  }
  return out + consistency_sentence(consistency) + "\n";
}

std::string findings_json(const LapFindings& findings, const ReferenceNamed& reference,
                          const SessionConsistency& consistency) {
  std::string out = "{\n  \"lap\": " + json_ascii_string(lap_id_text(findings.lap));
  out += ",\n  \"against\": " + json_ascii_string(reference.kind);
  // An empty `lap` means the reference is not one single lap, and is written as null so that a
  // program need not test for an empty string.
  out += ",\n  \"reference_lap\": " +
         (reference.lap.empty() ? std::string("null") : json_ascii_string(reference.lap));
  out += ",\n  \"reference\": " + json_ascii_string(reference.name);
  out += ",\n  \"delta_s\": " + json_number(findings.delta_s);
  out += ",\n  \"length_m\": " + json_number(findings.length_m);
  out += ",\n  \"sentence\": " + json_ascii_string(lap_sentence(findings, reference.name));
  out += ",\n  \"sectors\": [";
  for (std::size_t k = 0; k < findings.sectors.size(); ++k) {
    const SectorDelta& s = findings.sectors[k];
    // The separator goes before each element, the first without a comma, so no comma is left after
    // the last.
    out += k == 0 ? "\n    " : ",\n    ";
    out += "{\"name\": " + json_ascii_string(sector_name(s)) +
           ", \"first\": " + std::to_string(s.first + 1) +
           ", \"last\": " + std::to_string(s.last + 1) +
           ", \"delta_s\": " + json_number(s.seconds) + "}";
  }
  // An empty list closes on the same line as its opening bracket, giving `[]`.
  out += findings.sectors.empty() ? "]" : "\n  ]";
  out += ",\n  \"places\": [";
  for (std::size_t k = 0; k < findings.places.size(); ++k) {
    const LossPlace& p = findings.places[k];
    const PlaceReasons& r = p.reasons;
    out += k == 0 ? "\n    " : ",\n    ";
    out += "{\"rank\": " + std::to_string(p.rank);
    // `p.sector` is a position in `findings.sectors`, not a sector number: where the entries are
    // S1, S2-S3 and S4, position 2 is S4. A position past the list gives null.
    out += ", \"sector\": " + (p.sector < findings.sectors.size()
                                   ? json_ascii_string(sector_name(findings.sectors[p.sector]))
                                   : std::string("null"));
    out += ", \"distance_m\": " + json_number(p.distance_m);
    out += ", \"from_m\": " + json_number(p.from_m) + ", \"to_m\": " + json_number(p.to_m);
    out += ", \"x\": " + json_number(p.x_m) + ", \"z\": " + json_number(p.z_m);
    out += ", \"time_lost_s\": " + json_number(p.time_lost_s);
    out += ",\n     \"reasons\": {\"wider_m\": " + json_number(r.wider_m);
    out += ", \"height_m\": " + json_number(r.height_m);
    out += ", \"apart_m\": " + json_number(r.apart_m);
    out += ", \"lift\": ";
    // Added in a statement of its own, because `+` cannot join two plain literals.
    out += r.lift ? "true" : "false";
    out += ", \"crash\": ";
    out += r.crash ? "true" : "false";
    out += ", \"speed_drop_mps\": " + json_number(r.speed_drop_mps);
    out += ",\n       \"reference\": ";
    append_measures(out, r.reference);
    out += ",\n       \"other\": ";
    append_measures(out, r.other);
    // The first brace closes `reasons`, so the sentence belongs to the place itself; the last
    // brace closes the place.
    out += "},\n     \"sentence\": " + json_ascii_string(place_sentence(findings, p)) + "}";
  }
  out += findings.places.empty() ? "]" : "\n  ]";
  out += ",\n  \"consistency\": {\"laps\": ";
  append_spread(out, consistency.laps);
  out += ", \"sectors\": [";
  // These entries carry no name: the position gives the sector, the first being S1, which is how
  // the steadiest and loosest are named below.
  for (std::size_t k = 0; k < consistency.sectors.size(); ++k) {
    if (k > 0) out += ", ";
    append_spread(out, consistency.sectors[k]);
  }
  out += "], \"steadiest_sector\": " + sector_or_null(consistency.steadiest_sector);
  out += ", \"loosest_sector\": " + sector_or_null(consistency.loosest_sector);
  out += ", \"sentence\": " + json_ascii_string(consistency_sentence(consistency)) + "}\n}\n";
  return out;
}

}  // namespace skyvane
