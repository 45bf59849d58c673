// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/findings_words.h"

#include <cmath>
#include <vector>

#include "recording/number_text.h"

namespace skyvane {
namespace {

// Puts the measured differences between two laps into English. The small formatters drop the sign,
// so the code calling them must choose the word for the direction, such as wider or tighter, from
// the sign itself. reasons_of alone decides which reasons are large enough to say, and both
// place_reasons and place_sentence join its list, so a place is explained alike in its own
// sentence and in the lap's. lap_sentence names the first place as the worst, so the places must
// come with the costliest first.
std::string seconds(double s) { return fixed_text(std::abs(s), 2) + " s"; }
std::string metres(double m) { return fixed_text(std::abs(m), 1) + " m"; }
std::string speed(double v) { return fixed_text(std::abs(v), 1) + " m/s"; }
std::string percent(double f) { return fixed_text(std::abs(f) * 100.0, 0) + " %"; }

// "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    // Three parts take ", " before the second and " and " before the third; two parts take only "
    // and ".
    if (k > 0) out += k + 1 == parts.size() ? " and " : ", ";
    out += parts[k];
  }
  return out;
}

std::vector<std::string> reasons_of(const LossPlace& place) {
  // A difference that is NaN fails its `>=` test, so that reason is left out.
  const PlaceReasons& r = place.reasons;
  std::vector<std::string> parts;
  const bool line = std::abs(r.wider_m) >= SAY_WIDER_M;
  if (line)
    parts.push_back("the line was " + metres(r.wider_m) + (r.wider_m > 0 ? " wider" : " tighter"));
  // Positive when the other lap was slower: means of 25.0 and 21.9 m/s give "3.1 m/s slower".
  const double slower = r.reference.mean_speed_mps - r.other.mean_speed_mps;
  if (std::abs(slower) >= SAY_SPEED_MPS) {
    // After a line reason this part borrows its subject, "the line was 6.0 m wider and 3.1 m/s
    // slower"; otherwise it brings its own "it was". The two must therefore stay next to each
    // other in the list.
    parts.push_back((line ? "" : "it was ") + speed(slower) + (slower > 0 ? " slower" : " faster") +
                    " (lowest " + fixed_text(r.other.lowest_speed_mps, 1) + " against " +
                    speed(r.reference.lowest_speed_mps) + ")");
  }
  if (r.crash) parts.push_back("it hit something (" + speed(r.speed_drop_mps) + " lost at once)");
  // A lift is said in place of the mean throttle, so a place gets at most one throttle reason.
  if (r.lift) {
    parts.push_back("it lifted to " + percent(r.other.lowest_throttle) + " throttle");
  } else if (std::abs(r.other.mean_throttle - r.reference.mean_throttle) >= SAY_THROTTLE) {
    parts.push_back("the throttle was " + percent(r.other.mean_throttle) + " against " +
                    percent(r.reference.mean_throttle));
  }
  if (std::abs(r.height_m) >= SAY_HEIGHT_M) {
    parts.push_back("it flew " + metres(r.height_m) + (r.height_m > 0 ? " higher" : " lower"));
  }
  if (r.apart_m >= SAY_APART_M) {
    parts.push_back("the lines were " + metres(r.apart_m) + " apart at the worst");
  }
  return parts;
}

}  // namespace

std::string sector_name(const SectorDelta& sector) {
  std::string name = "S" + std::to_string(sector.first + 1);
  if (sector.last != sector.first) name += "-S" + std::to_string(sector.last + 1);
  return name;
}

std::string sector_delta_text(const SectorDelta& sector) {
  const double s = sector.seconds;
  // Tested before a sign is chosen: -0.0004 s rounds to zero thousandths and is shown without one.
  if (std::round(s * 1000) == 0) return sector_name(sector) + " 0.000 s";
  return sector_name(sector) + (s > 0 ? " +" : " ") + fixed_text(s, 3) + " s";
}

std::string place_where(const LapFindings& findings, const LossPlace& place) {
  const std::string after = fixed_text(place.distance_m - place.sector_from_m, 0) + " m after ";
  if (place.sector == 0 || place.sector >= findings.sectors.size()) return after + "the start";
  // The gate that starts a sector is the split that ends the one before.
  return after + "S" + std::to_string(findings.sectors[place.sector - 1].last + 1);
}

std::string place_reasons(const LossPlace& place) {
  const auto parts = reasons_of(place);
  return parts.empty() ? std::string() : "where " + joined(parts);
}

std::string place_sentence(const LapFindings& findings, const LossPlace& place) {
  std::string out = place.sector < findings.sectors.size()
                        ? sector_name(findings.sectors[place.sector]) + ", "
                        : std::string();
  out += place_where(findings, place) + " (" + fixed_text(place.distance_m, 0) +
         " m from the start): " + seconds(place.time_lost_s) + " lost over " +
         fixed_text(place.to_m - place.from_m, 0) + " m";
  const auto parts = reasons_of(place);
  out += parts.empty() ? "; no one reason stands out" : "; " + joined(parts);
  return out;
}

std::string lap_sentence(const LapFindings& findings, std::string_view reference) {
  const std::string name(reference);
  // Without a finite delta there is nothing to say, and callers get an empty string.
  if (!std::isfinite(findings.delta_s)) return {};
  // Said to the hundredth: what rounds to nothing is level.
  if (std::round(std::abs(findings.delta_s) * 100) == 0) {
    // A level lap can still have lost time in one place and won it back elsewhere, so the worst
    // place is named here too.
    return "level with " + name + (findings.places.empty() ? "" : "; the most lost, ") +
           (findings.places.empty() ? ""
                                    : seconds(findings.places.front().time_lost_s) + ", " +
                                          place_where(findings, findings.places.front()));
  }
  const bool behind = findings.delta_s > 0;
  std::string out = seconds(findings.delta_s) + (behind ? " behind " : " ahead of ") + name;
  if (findings.places.empty()) return out + (behind ? ", with no one place costing most" : "");
  const LossPlace& worst = findings.places.front();
  // "of it" fits only a lap that is behind; a lap ahead has no total loss for the place to be part
  // of.
  out += behind ? "; " + seconds(worst.time_lost_s) + " of it "
                : "; the most lost, " + seconds(worst.time_lost_s) + ", ";
  out += place_where(findings, worst);
  const std::string why = place_reasons(worst);
  // The reasons already begin with "where", so a comma is enough to join them.
  return why.empty() ? out : out + ", " + why;
}

}  // namespace skyvane
