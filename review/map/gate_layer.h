// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The course's gates on the track map: drawn over the track, placed and moved with the
// mouse, removed with Delete.

#include <QObject>
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

#include "analysis/gate.h"
#include "review/map/map_frame.h"

class QPainter;
class QUndoStack;

namespace skyvane::review {

class TrackMap;

// With a placing tool, a drag on the map draws a gate from where the button went down
// to where it came up (the start/finish gate replaces the one there was; a split goes
// after the others), then the tool goes back to choosing. With the choosing tool, a
// press on a gate chooses it and a drag from one of its ends moves that end; Delete
// removes the chosen gate. The start/finish gate is drawn in the accent colour, the
// splits in amber with their number. Each placing, move and removal is a step on the
// layer's undo stack; a course taken in whole starts the stack afresh, clean, and a
// course saved is marked clean on it, so "unsaved" is the stack's own word. GUI thread
// only.
class GateLayer : public QObject {
  Q_OBJECT

 public:
  enum class Tool { Choose, StartFinish, Split };
  // A gate by its place: -1 the start/finish, k >= 0 split k.
  static constexpr int START_FINISH = -1;
  static constexpr int NO_GATE = -2;

  explicit GateLayer(TrackMap* map);

  void set_tool(Tool tool);
  Tool tool() const { return tool_; }
  // Takes a course in whole (a file, the command line); none clears the map's gates.
  // `file` is the gates file it is kept in, empty for none (a course of the library's
  // or the command line's is not this recording's own). Nothing of the course before can
  // be undone after it.
  void set_gates(const std::optional<GateSet>& gates, const QString& file = {});
  // The course, none without a start/finish gate (splits alone make no laps).
  std::optional<GateSet> gates() const;
  std::size_t split_count() const { return splits_.size(); }
  bool has_start_finish() const { return start_.has_value(); }

  // What the mouse does, in ground coordinates (x, z): a gate of the current tool from
  // `a` to `b`, an end (0 or 1) of a gate moved, the chosen gate removed.
  void place_gate(const QPointF& a, const QPointF& b);
  void move_end(int gate, int end, const QPointF& to);
  void choose(int gate);
  int chosen() const { return chosen_; }
  void remove_chosen();

  // The steps of the pilot's gate changes, for the Edit menu.
  QUndoStack* undo_stack() const { return undo_; }
  // Changes made since the course was taken or last saved.
  bool unsaved() const;
  // The course as it is now is kept in `file`.
  void mark_saved(const QString& file);
  QString file() const { return file_; }

 signals:
  void gates_changed();
  void tool_changed(skyvane::review::GateLayer::Tool tool);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Course {
    std::optional<Gate> start;
    std::vector<Gate> splits;
  };
  friend class GateEdit;
  // One step of the pilot's: from the course as it is to `after`, with `chosen` chosen.
  void edit(const QString& what, Course after, int chosen);
  void show_course(const Course& course, int chosen);
  Gate* gate_at(int place);
  const Gate* gate_at(int place) const;
  void paint(QPainter& painter, const MapFrame& frame) const;
  bool on_press(const QPointF& at);
  bool on_move(const QPointF& at);
  bool on_release(const QPointF& at);

  TrackMap* map_;
  QUndoStack* undo_;
  QString file_;
  Tool tool_ = Tool::Choose;
  std::optional<Gate> start_;
  std::vector<Gate> splits_;
  int chosen_ = NO_GATE;
  // A drag under way: the gate being drawn from `drag_from_`, or the end being moved.
  std::optional<QPointF> drag_from_;  // screen
  QPointF drag_to_;                   // screen
  int drag_gate_ = NO_GATE;
  int drag_end_ = 0;
};

}  // namespace skyvane::review
