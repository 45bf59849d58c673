// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two compared laps on the track map, and the reference lap's ghost: where the
// reference lap was at the same time into the lap as the cursor.

#include <QObject>
#include <QPolygonF>
#include <optional>

#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"

namespace skyvane::review {

class TrackMap;

// GUI thread only; it reads the recording it was given while it shows its laps.
class CompareLayer : public QObject {
  Q_OBJECT

 public:
  explicit CompareLayer(TrackMap* map);

  // Which of the two laps are of the recording the map shows: those the map can colour
  // by the time gained or lost.
  enum class Shown { Both, Reference, Other };
  // The laps' paths from their rows, each lap from its own recording (the two may be
  // one); `reference_csv` must outlive the layer's use of it, as the ghost reads it.
  void show_laps(const SkyvaneCsv& reference_csv, const Lap& reference, const SkyvaneCsv& other_csv,
                 const Lap& other, Shown shown = Shown::Both);
  void clear();
  // The paths and the ghost are drawn only while the comparison is what the pilot looks
  // at: over the flight they would hide the map's colours.
  void set_drawn(bool drawn);
  bool drawn() const { return drawn_; }
  // Places the ghost `seconds` into the reference lap; none hides it.
  void set_ghost_time(std::optional<double> seconds);
  std::optional<QPointF> ghost() const { return ghost_; }
  // The places where the time went (x, z on the ground), numbered from 1 in their order,
  // and the one the pilot chose (an index into them; none: none chosen), drawn larger.
  void set_places(QList<QPointF> places);
  void set_chosen_place(std::optional<int> index);
  const QList<QPointF>& places() const { return places_; }
  std::optional<QPointF> chosen_place() const;

 private:
  TrackMap* map_;
  const SkyvaneCsv* csv_ = nullptr;
  std::optional<Lap> reference_;
  QPolygonF reference_path_;
  QPolygonF other_path_;
  std::optional<QPointF> ghost_;
  QList<QPointF> places_;
  std::optional<int> chosen_;
  bool drawn_ = false;
};

// The path of a lap on the ground (x, z), from the row before its start crossing to
// its end crossing's row.
QPolygonF lap_ground_path(const SkyvaneCsv& csv, const Lap& lap);

}  // namespace skyvane::review
