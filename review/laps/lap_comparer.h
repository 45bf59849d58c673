// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which two laps the review sets side by side: two laps of the recording shown, or one of
// them against a lap of another recording on the same course, or against the course's
// personal best in the library. It answers with the laps to show or with why not, and
// leaves the showing, and any box, to the window. GUI thread only; the library is read
// on a thread of its own, whose answer comes back on the GUI thread.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "analysis/gate.h"
#include "analysis/laps.h"
#include "review/recording.h"

namespace skyvane::review {

class PersonalBestLookup;
struct PersonalBestAnswer;

// Why no comparison was made, as a box would say it: information when the pilot has
// something to do first, a warning when a file or the library failed. An empty reason
// has nothing to tell: the laps asked for are simply not there, or the pilot moved on.
struct Refusal {
  enum class Box { Information, Warning };
  Box box = Box::Information;
  QString reason;
};

// Two laps side by side, each with the rows it is read from, which the comparer keeps
// alive until the pair changes. The other lap is read against the reference: its delta
// above 0 where it is behind.
struct ComparedLaps {
  const SkyvaneCsv* reference_csv = nullptr;
  Lap reference;
  const SkyvaneCsv* other_csv = nullptr;
  Lap other;
  // The recording of the lap that is not of the one shown, and which lap that is.
  QString elsewhere_file;
  bool reference_elsewhere = false;
  // The reference as words name it: "lap 1.2", "lap 1.1 of monday.csv", "the personal
  // best (lap 2.1 in monday.csv, 27 Dec)", the day its flight was flown.
  QString reference_name;
};

using Comparison = std::variant<ComparedLaps, Refusal>;

// A lap of another recording, with the recording it reads and the course it was found on.
struct LapElsewhere {
  std::shared_ptr<const Recording> recording;
  GateSet course;
  LapTable laps;
  Lap lap;
};

// The library's answer: the laps with the status bar's line about them, or why not.
struct BestAnswer {
  Comparison comparison;
  QString status;
};

// Where a cursor is in the laps compared: `into` seconds into the lap of the recording
// shown it is in, while two laps are compared; which of the two that lap is, if either.
struct CursorInLaps {
  enum class Side { Neither, Reference, Other };
  std::optional<double> into;
  Side side = Side::Neither;
};

// Where the cursor goes when asked for on the compared plots: `time` in the flight of
// `lap`, a lap of the recording shown.
struct CursorTarget {
  Lap lap;
  double time = 0.0;
};

// What asking for the personal best came to.
struct BestRequest {
  enum class State { Looking, Busy, Refused };
  State state = State::Looking;
  Refusal refusal;  // when refused
};

class LapComparer : public QObject {
  Q_OBJECT

 public:
  // The lap chosen in the lap table, which the comparison starts from when it is a lap.
  using ChosenLap = std::function<std::optional<LapId>()>;

  explicit LapComparer(ChosenLap chosen, QObject* parent = nullptr);
  ~LapComparer() override;

  // The recording shown: its laps and the laps compared go with the one before.
  void set_recording(std::shared_ptr<const Recording> recording);
  // The same recording with rows added while it was written: the laps compared stay,
  // found again in the new rows by set_laps.
  void grow_recording(std::shared_ptr<const Recording> recording) {
    recording_ = std::move(recording);
  }
  // The laps round the course drawn (none without one). The laps compared stay while
  // both still exist, a lap of another recording while the course is the one it was
  // found on; else the best against the next best. None: nothing to compare.
  std::optional<ComparedLaps> set_laps(LapTable laps, std::optional<GateSet> course);
  const LapTable& laps() const { return laps_; }

  // Two laps of the recording shown; none when either is not one of its laps.
  std::optional<ComparedLaps> compare(const LapId& reference, const LapId& other);
  // Another lap read against the reference compared (also one of another recording), or
  // another reference for the lap compared: then a lap of another recording is the one
  // read against it.
  std::optional<ComparedLaps> with_other(const LapId& other);
  std::optional<ComparedLaps> with_reference(const LapId& reference);
  // Lap `lap` of the recording shown read against the lap of another recording,
  // `reference.lap`, as its reference.
  std::optional<ComparedLaps> compare_with(const LapId& lap, LapElsewhere reference);
  // The laps of the recording at `path` round this course: its own gates beside it must
  // be the same, and without any it is taken as flown on this course.
  std::variant<LapElsewhere, Refusal> laps_elsewhere(const QString& path) const;
  // The lap to compare from: the chosen lap, else the lap of the recording shown that is
  // compared (the reference, unless that is of another recording), else the best.
  std::optional<LapId> reference_lap() const;
  // The lap to compare from read against lap `other` of the recording at `path`.
  Comparison compare_with_file(const QString& path, const LapId& other);
  // The lap to compare from read against the personal best of this course in the library
  // at `folder`, or the next best when it is that very lap; personal_best_answered() tells.
  BestRequest find_personal_best(const QString& folder);

  // The laps compared, the reference first; the one of compared_file(), when that is not
  // empty, is the reference if reference_is_elsewhere(), else the second.
  std::optional<std::pair<LapId, LapId>> compared() const { return compared_; }
  // The same with their rows, as they were last handed out; none without two laps.
  std::optional<ComparedLaps> compared_laps() const;
  QString compared_file() const;
  bool reference_is_elsewhere() const { return elsewhere_ && reference_elsewhere_; }

  // The lap of the recording shown that flight `flight` (from 0) is in at time `t`, none
  // between laps.
  const Lap* lap_at(int flight, double t) const;
  CursorInLaps cursor_in_laps(int flight, double t) const;
  // A cursor asked for `reference_time` into the reference lap and `other_time` into the
  // other, from a cursor at `t` of flight `flight`. It stays in the recording shown: a
  // lap of another one leads it to the same place in the compared lap of this one. So does a
  // cursor in the reference lap already, which a pilot studying the reference keeps; else it
  // goes to the other lap. None while no two laps are compared.
  std::optional<CursorTarget> cursor_target(int flight, std::optional<double> t,
                                            double reference_time, double other_time) const;

 signals:
  void personal_best_answered(const skyvane::review::BestAnswer& answer);

 private:
  BestAnswer personal_best(const PersonalBestAnswer& answer, const QString& folder,
                           const QString& path, const GateSet& course);
  ComparedLaps pair(const Lap& reference, const Lap& other) const;
  // The lap of the recording shown that is compared, none without a comparison.
  std::optional<LapId> compared_here() const;

  ChosenLap chosen_;
  std::shared_ptr<const Recording> recording_;
  std::optional<GateSet> course_;
  LapTable laps_;
  std::optional<std::pair<LapId, LapId>> compared_;
  // The compared lap when it is of another recording, which it keeps alive.
  std::optional<LapElsewhere> elsewhere_;
  bool reference_elsewhere_ = false;  // else the other lap is the one elsewhere
  PersonalBestLookup* lookup_ = nullptr;
};

// Said when there is no lap of the recording shown to compare from.
extern const QString NO_LAP_YET;

}  // namespace skyvane::review
