// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/laps/lap_comparer.h"

#include <QFileInfo>

#include "analysis/gates_file.h"
#include "analysis/lap_output.h"
#include "library/library_report.h"
#include "platform/utf8_path.h"
#include "review/laps/flight_day.h"
#include "review/library/personal_best_lookup.h"
#include "ui/core_path.h"

namespace skyvane::review {

// Keeps track of which two laps are compared and hands out the pair with the data each is read
// from. The pair is stored as two ids, reference first; when one lap is from another file, that
// file's recording is held too, with a flag for the side it is on. A new recording empties all
// this, and new laps or gates then keep the old pair if they can or choose a fresh one. The
// library search answers later by a signal, so its result is checked against the current state
// before use.
const QString NO_LAP_YET = QStringLiteral(
    "No lap to compare yet: open a recording and place its start/finish gate on the map.");

namespace {

Refusal warning(QString reason) { return {Refusal::Box::Warning, std::move(reason)}; }
Refusal information(QString reason) { return {Refusal::Box::Information, std::move(reason)}; }

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

LapComparer::LapComparer(ChosenLap chosen, QObject* parent)
    : QObject(parent), chosen_(std::move(chosen)), lookup_(new PersonalBestLookup(this)) {}

LapComparer::~LapComparer() = default;

// Ids of the old recording mean nothing in the new one, so the pair goes with the laps, and
// nothing is compared until set_laps. reference_elsewhere_ keeps its old value, as it is read only
// while elsewhere_ is set.
void LapComparer::set_recording(std::shared_ptr<const Recording> recording) {
  recording_ = std::move(recording);
  laps_ = {};
  course_.reset();
  compared_.reset();
  elsewhere_.reset();
}

// Keeps the pilot's pair through a change of laps or gates where it can, by looking its ids up in
// the new table. Failing that, it sets the best lap against the second best, and gives none when
// there is no such second lap.
std::optional<ComparedLaps> LapComparer::set_laps(LapTable laps, std::optional<GateSet> course) {
  laps_ = std::move(laps);
  course_ = std::move(course);
  if (elsewhere_) {
    // The other file's laps were found round the course held with them. Once the gates here
    // differ, the two laps no longer cover the same track.
    if (course_ == elsewhere_->course && compared_) {
      const LapId here = *compared_here();
      if (reference_elsewhere_) {
        if (auto shown = compare_with(here, *elsewhere_)) return shown;
      } else if (find_lap(laps_, here) != nullptr) {
        return pair(*find_lap(laps_, here), elsewhere_->lap);
      }
    }
    // Both go together: one of the ids in compared_ names a lap of the other file, and the lookup
    // below could match it to a lap here.
    elsewhere_.reset();
    compared_.reset();
  }
  if (compared_ && find_lap(laps_, compared_->first) != nullptr &&
      find_lap(laps_, compared_->second) != nullptr) {
    return compare(compared_->first, compared_->second);
  }
  compared_.reset();
  if (const Lap* next = second_best_lap(laps_))
    return compare(laps_.laps[*laps_.best].id, next->id);
  return std::nullopt;
}

// elsewhere_ and reference_elsewhere_ decide which recording each lap is read from, so they must
// be up to date before this is called. The result points into the recordings held here and is good
// only while those live.
ComparedLaps LapComparer::pair(const Lap& reference, const Lap& other) const {
  QString name = QStringLiteral("lap ") + q(lap_id_text(reference.id));
  if (elsewhere_ && reference_elsewhere_) {
    return {&elsewhere_->recording->csv,
            reference,
            &recording_->csv,
            other,
            compared_file(),
            true,
            name + QStringLiteral(" of ") + compared_file()};
  }
  if (elsewhere_) {
    return {&recording_->csv,
            reference,
            &elsewhere_->recording->csv,
            other,
            compared_file(),
            false,
            name};
  }
  return {&recording_->csv, reference, &recording_->csv, other, {}, false, name};
}

// Builds the current pair anew from the stored ids and changes nothing. It gives none once a lap
// here is no longer in the table.
std::optional<ComparedLaps> LapComparer::compared_laps() const {
  const auto here = compared_here();
  const Lap* lap = here && recording_ ? find_lap(laps_, *here) : nullptr;
  if (lap == nullptr) return std::nullopt;
  if (elsewhere_)
    return reference_elsewhere_ ? pair(elsewhere_->lap, *lap) : pair(*lap, elsewhere_->lap);
  const Lap* other = find_lap(laps_, compared_->second);
  if (other == nullptr) return std::nullopt;
  return pair(*lap, *other);
}

// The id of the pair that belongs to this recording: the second when the reference is from another
// file, otherwise the first. With both laps here, that is the reference.
std::optional<LapId> LapComparer::compared_here() const {
  if (!compared_) return std::nullopt;
  return elsewhere_ && reference_elsewhere_ ? compared_->second : compared_->first;
}

// Both laps are looked up before anything is changed, so a failed call leaves the old pair
// standing. A successful one lets go of the other file.
std::optional<ComparedLaps> LapComparer::compare(const LapId& reference, const LapId& other) {
  const Lap* ref = recording_ ? find_lap(laps_, reference) : nullptr;
  const Lap* oth = recording_ ? find_lap(laps_, other) : nullptr;
  if (ref == nullptr || oth == nullptr) return std::nullopt;
  compared_ = {reference, other};
  elsewhere_.reset();
  return pair(*ref, *oth);
}

// A reference from another file stays and meets the lap chosen here. In the other cases the
// reference is a lap here, and compare drops a lap of another file.
std::optional<ComparedLaps> LapComparer::with_other(const LapId& other) {
  if (!compared_) return std::nullopt;
  if (elsewhere_ && reference_elsewhere_) return compare_with(other, *elsewhere_);
  return compare(compared_->first, other);
}

std::optional<ComparedLaps> LapComparer::with_reference(const LapId& reference) {
  if (!compared_) return std::nullopt;
  if (!elsewhere_) return compare(reference, compared_->second);
  // The lap of another recording stays, read against the reference chosen here.
  const Lap* ref = recording_ ? find_lap(laps_, reference) : nullptr;
  if (ref == nullptr) return std::nullopt;
  // The sides may swap here: if the other file's lap was the reference, it becomes the other lap,
  // and the lap chosen here takes its place.
  compared_ = {reference, elsewhere_->lap.id};
  reference_elsewhere_ = false;
  return pair(*ref, elsewhere_->lap);
}

// `reference` is taken by value, so a caller may pass *elsewhere_ itself. Its lap's id is read
// before it is moved from.
std::optional<ComparedLaps> LapComparer::compare_with(const LapId& lap, LapElsewhere reference) {
  const Lap* here = recording_ ? find_lap(laps_, lap) : nullptr;
  if (here == nullptr) return std::nullopt;
  compared_ = {reference.lap.id, lap};
  elsewhere_ = std::move(reference);
  reference_elsewhere_ = true;
  return pair(elsewhere_->lap, *here);
}

const Lap* LapComparer::lap_at(int flight, double t) const {
  for (const Lap& lap : laps_.laps) {
    // `flight` counts from 0 and lap ids from 1, so flight 0 matches id 1. Both ends belong to the
    // lap: one starting at 10 s and lasting 27 s covers 10 to 37. A moment shared by two laps goes
    // to the one listed first.
    if (int(lap.id.flight) - 1 == flight && t >= lap.start_sim_time &&
        t <= lap.start_sim_time + lap.time_s) {
      return &lap;
    }
  }
  return nullptr;
}

// Gives the time since the start of the lap the cursor is in, even when that lap is not of the
// pair; its side is then left unset.
CursorInLaps LapComparer::cursor_in_laps(int flight, double t) const {
  const Lap* lap = compared_ ? lap_at(flight, t) : nullptr;
  if (lap == nullptr) return {};
  CursorInLaps in{t - lap->start_sim_time};
  // A lap of another recording is never the one this cursor is in.
  const bool reference_here = !(elsewhere_ && reference_elsewhere_);
  // Ids repeat between recordings: lap 1.2 here must not be taken for lap 1.2 of the other file,
  // so each side is matched only when its lap is of this recording.
  const bool other_here = !elsewhere_ || reference_elsewhere_;
  if (reference_here && lap->id == compared_->first) {
    in.side = CursorInLaps::Side::Reference;
  } else if (other_here && lap->id == compared_->second) {
    in.side = CursorInLaps::Side::Other;
  }
  return in;
}

// The way back, from times in the plots to a moment in this recording. For a target lap that
// starts at 100 s and a time of 12.5 s in it, the cursor goes to 112.5.
std::optional<CursorTarget> LapComparer::cursor_target(int flight, std::optional<double> t,
                                                       double reference_time,
                                                       double other_time) const {
  if (!compared_) return std::nullopt;
  const Lap* here = t ? lap_at(flight, *t) : nullptr;
  // With another file involved, only the lap here can take the cursor. With both here, the cursor
  // stays in the reference if it is there already, and otherwise goes to the other lap.
  const bool to_reference =
      elsewhere_ ? !reference_elsewhere_ : here != nullptr && here->id == compared_->first;
  const Lap* lap = find_lap(laps_, to_reference ? compared_->first : compared_->second);
  if (lap == nullptr) return std::nullopt;
  return CursorTarget{*lap, lap->start_sim_time + (to_reference ? reference_time : other_time)};
}

QString LapComparer::compared_file() const {
  return elsewhere_ ? QFileInfo(elsewhere_->recording->path).fileName() : QString();
}

// The lap of this recording to set against something else: the one chosen, if it is still in the
// table, then the one being compared, then the best.
std::optional<LapId> LapComparer::reference_lap() const {
  if (const auto chosen = chosen_(); chosen && find_lap(laps_, *chosen)) return chosen;
  if (const auto here = compared_here()) return here;
  if (laps_.best) return laps_.laps[*laps_.best].id;
  return std::nullopt;
}

// Loads the other file and finds its laps round this course, or says why it cannot. The result's
// `lap` is not chosen here: the caller sets it before passing the result to compare_with.
std::variant<LapElsewhere, Refusal> LapComparer::laps_elsewhere(const QString& path) const {
  if (!recording_ || !course_ || laps_.laps.empty()) return information(NO_LAP_YET);
  auto loaded = load_recording(path);
  if (const auto* error = std::get_if<CsvError>(&loaded)) return warning(q(error->message));
  LapElsewhere other;
  other.recording = std::get<std::shared_ptr<const Recording>>(std::move(loaded));
  const QString name = QFileInfo(path).fileName();
  // Its own gates beside it, as opening it would find them; without any, this course.
  auto chosen = gates_beside(path);
  if (const auto* error = std::get_if<GateError>(&chosen)) return warning(q(error->message));
  const auto& own = std::get<std::optional<GateSet>>(chosen);
  // A file without gates of its own passes, and is measured on this course.
  if (own && *own != *course_) {
    return warning(
        QStringLiteral("%1 is of another course: its gates (%2) differ from this recording's. "
                       "Laps are compared on one course only.")
            .arg(name, window_path(gates_file_path(core_path(path)).filename())));
  }
  other.course = *course_;
  // Searched for anew with this recording's gates, so both files' laps run between the same lines.
  other.laps = find_laps(other.recording->csv, other.recording->flights, *course_);
  if (other.laps.laps.empty()) {
    return information(QStringLiteral("%1 has no lap round this course.").arg(name));
  }
  return other;
}

Comparison LapComparer::compare_with_file(const QString& path, const LapId& other) {
  const auto reference = reference_lap();
  auto found = laps_elsewhere(path);
  if (auto* refusal = std::get_if<Refusal>(&found)) return *refusal;
  // Tested only after the refusal above, which has words for the pilot where this one has none.
  if (!reference) return Refusal{};
  auto& elsewhere = std::get<LapElsewhere>(found);
  const Lap* lap = find_lap(elsewhere.laps, other);
  if (lap == nullptr) {
    return warning(
        QStringLiteral("%1 has no lap %2.").arg(QFileInfo(path).fileName(), q(lap_id_text(other))));
  }
  elsewhere.lap = *lap;
  if (auto shown = compare_with(*reference, std::move(elsewhere))) return *shown;
  return Refusal{};
}

// Returns at once. Looking means that the answer will come by personal_best_answered, Busy that
// the lookup did not start, and Refused carries the reason.
BestRequest LapComparer::find_personal_best(const QString& folder) {
  if (!recording_ || !course_ || !reference_lap()) {
    return {BestRequest::State::Refused, information(NO_LAP_YET)};
  }
  if (folder.isEmpty()) {
    return {BestRequest::State::Refused,
            information(QStringLiteral("No library chosen yet: choose the folder of your "
                                       "recordings with File > Open Library..., then "
                                       "compare again."))};
  }
  const QString path = recording_->path;
  const GateSet course = *course_;
  // The lambda holds copies of the folder, path and course as they were when asked, so that the
  // answer can be told from one for what is shown by then.
  const bool started =
      lookup_->find(folder, core_path(path), course,
                    [this, folder, path, course](const PersonalBestAnswer& answer) {
                      emit personal_best_answered(personal_best(answer, folder, path, course));
                    });
  return {started ? BestRequest::State::Looking : BestRequest::State::Busy, {}};
}

BestAnswer LapComparer::personal_best(const PersonalBestAnswer& answer, const QString& folder,
                                      const QString& path, const GateSet& course) {
  // Read afresh, not kept from the request: if the pilot has chosen another lap of the same
  // recording since, that lap is the one compared.
  const auto reference = reference_lap();
  // The pilot may have moved on while the library was read: an answer about a recording
  // or a course no longer shown is of no use.
  if (!recording_ || recording_->path != path || course_ != course || !reference) {
    return {Refusal{}, {}};
  }
  const auto recording = core_path(path);
  const QString lap_text = q(lap_id_text(*reference));
  if (answer.error) return {warning(q(*answer.error)), {}};
  if (!answer.best) {
    return {
        information(QStringLiteral("This recording's course is not in the library at %1: no course "
                                   "there has the gates shown on the map.")
                        .arg(folder)),
        {}};
  }
  if (answer.best->best_first.empty()) {
    return {information(QStringLiteral("The course %1 has no personal best yet: the library has "
                                       "no valid lap of it.")
                            .arg(q(answer.best->course))),
            {}};
  }
  // The lap to set against the reference; null leaves the reference as the course's only lap.
  const CourseLapAt* against =
      best_against(*answer.best, recording, reference->flight, reference->lap);
  if (against == nullptr) {
    return {information(QStringLiteral("Lap %1 is the personal best of %2, and the course has no "
                                       "other lap to set against it yet.")
                            .arg(lap_text, q(answer.best->course))),
            {}};
  }
  const LapId other{against->place.flight, against->place.lap};
  // A lap of this very recording is compared as any two of its laps are.
  Comparison shown = Refusal{};
  // Its laps are in the table already, so the file is not loaded a second time, and both sides
  // stay laps of this recording.
  if (same_file(against->path, recording)) {
    if (auto here = compare(other, *reference)) {
      shown = *here;
    } else {
      shown =
          warning(QStringLiteral("The personal best, lap %1, is not a lap here on the gates shown.")
                      .arg(q(lap_id_text(other))));
    }
  } else {
    // The file is read again and its laps found round this course, so the library's lap id must
    // turn up there too; if not, the pilot gets the refusal.
    shown = compare_with_file(q(utf8_name(against->path)), other);
  }
  if (std::holds_alternative<Refusal>(shown)) return {std::move(shown), {}};
  // Compared by address: any entry but the front one means the lap shown is itself the best. This
  // needs best_against to point into best_first, not at a copy.
  const bool next = against != &answer.best->best_first.front();
  // The day it was flown as well: a pilot knows a best lap by it, the file's name
  // seldom says it.
  QString place = q(lap_place_text(against->place));
  if (against->start_ms) place += QStringLiteral(", ") + flight_day_text(*against->start_ms);
  // Replaces the plain name pair gave. Only this answer carries it: a pair built later by
  // compared_laps has the plain name again.
  std::get<ComparedLaps>(shown).reference_name =
      QStringLiteral("%1 (lap %2)")
          .arg(next ? QStringLiteral("the next best") : QStringLiteral("the personal best"), place);
  const QString name = q(answer.best->course);
  const QString where = QStringLiteral("%1 (%2 s)")
                            .arg(q(lap_place_text(against->place)), q(time_text(against->time_s)));
  return {std::move(shown),
          next ? QStringLiteral("Lap %1 is the personal best of %2: set against the next best, %3")
                     .arg(lap_text, name, where)
               : QStringLiteral("Lap %1 set against the personal best of %2, %3")
                     .arg(lap_text, name, where)};
}

}  // namespace skyvane::review
