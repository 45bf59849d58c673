// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/map/gate_layer.h"

#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>
#include <cmath>
#include <utility>

#include "review/map/map_frame.h"
#include "review/map/track_map.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// Lets the pilot draw, choose, move and delete gates on the map, with every change to the course
// undoable. The event filter passes the map's mouse events to on_press, on_move and on_release,
// which keep a drag in screen pixels and turn it into ground coordinates on release. The course
// then changes by one road: place_gate, move_end and remove_chosen alter a copy, edit() pushes it
// on the undo stack as a GateEdit, and the command calls show_course, which stores it and emits
// gates_changed.
constexpr double GRAB_PX = 8.0;      // how near an end or a gate a press must be
constexpr double SHORTEST_PX = 4.0;  // a shorter drag is a slip, not a gate
const QColor SPLIT_COLOUR(COLOR_AMBER);

// The nearest point of the segment, not of the endless line through it. For a (0,0), b (10,0) and
// p (13,4), t is 1.3 and is clamped to 1, so the distance is 5, measured to b. With both ends on
// one point t is 0, which avoids a division by zero.
double distance_to_segment(const QPointF& p, const QPointF& a, const QPointF& b) {
  const QPointF ab = b - a;
  const double len2 = QPointF::dotProduct(ab, ab);
  const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  return QLineF(p, a + t * ab).length();
}

}  // namespace

// A step of the pilot's on the course: the whole course before and after it, which for a
// handful of gates is smaller than any account of what changed.
class GateEdit : public QUndoCommand {
 public:
  GateEdit(GateLayer* layer, const QString& what, GateLayer::Course before, GateLayer::Course after,
           int chosen)
      : QUndoCommand(what),
        layer_(layer),
        before_(std::move(before)),
        after_(std::move(after)),
        chosen_(chosen) {}

  // QUndoStack::push calls redo at once, so this is also how a step is carried out the first time.
  void redo() override { layer_->show_course(after_, chosen_); }
  void undo() override { layer_->show_course(before_, GateLayer::NO_GATE); }

 private:
  GateLayer* layer_;
  GateLayer::Course before_;
  GateLayer::Course after_;
  int chosen_;
};

GateLayer::GateLayer(TrackMap* map) : QObject(map), map_(map), undo_(new QUndoStack(this)) {
  map_->add_overlay([this](QPainter& painter, const MapFrame& frame) { paint(painter, frame); });
  // The names go to the map's label placer, so they never cover each other or the scale.
  map_->add_labels([this](std::vector<MapLabel>& labels, const MapFrame& frame) {
    auto name = [&](const Gate& g, const QColor& colour, const QString& text) {
      const QPointF middle = (frame.to_screen(g.x1, g.z1) + frame.to_screen(g.x2, g.z2)) / 2;
      labels.push_back({middle, text, colour});
    };
    if (start_) name(*start_, QColor(COLOR_ACCENT), QStringLiteral("Start/finish"));
    for (std::size_t k = 0; k < splits_.size(); ++k) {
      name(splits_[k], SPLIT_COLOUR, QStringLiteral("S%1").arg(k + 1));
    }
  });
  map_->installEventFilter(this);
  // Without tracking, moves arrive only while a button is held, which is all that dragging needs.
  map_->setMouseTracking(false);
  // The whole track's view takes the gates in, so their ends are not cut at the edge.
  connect(this, &GateLayer::gates_changed, this, [this] {
    std::optional<QRectF> box;
    auto take = [&](const Gate& g) {
      // A gate can be drawn in any direction, so its corners need sorting: ends (5,8) and (2,1)
      // give a box from (2,1), 3 wide and 7 high.
      const QRectF ends = QRectF(QPointF(g.x1, g.z1), QPointF(g.x2, g.z2)).normalized();
      box = box ? box->united(ends) : ends;
    };
    if (start_) take(*start_);
    for (const Gate& g : splits_) take(g);
    // With no gates `box` is still empty, which takes the former gates out of the view's
    // reckoning.
    map_->set_also_fit(box);
  });
}

void GateLayer::set_tool(Tool tool) {
  if (tool == tool_) return;
  tool_ = tool;
  // A drag begun with one tool must not be finished by another.
  drag_from_.reset();
  map_->setCursor(tool == Tool::Choose ? Qt::ArrowCursor : Qt::CrossCursor);
  emit tool_changed(tool);
}

void GateLayer::set_gates(const std::optional<GateSet>& gates, const QString& file) {
  // An emptied stack counts as clean, so a course just taken in is not unsaved.
  undo_->clear();
  file_ = file;
  show_course(gates ? Course{gates->start_finish, gates->splits} : Course{}, NO_GATE);
}

bool GateLayer::unsaved() const { return !undo_->isClean(); }

void GateLayer::mark_saved(const QString& file) {
  file_ = file;
  undo_->setClean();
}

// The state before the step is read from the fields here, so callers must pass their change in
// `after` and leave `start_` and `splits_` alone. The stack takes ownership of the command.
void GateLayer::edit(const QString& what, Course after, int chosen) {
  undo_->push(new GateEdit(this, what, Course{start_, splits_}, std::move(after), chosen));
}

void GateLayer::show_course(const Course& course, int chosen) {
  start_ = course.start;
  splits_ = course.splits;
  // Checked after the new course is in, since `chosen` is a place in that one; a place it lacks
  // becomes NO_GATE.
  chosen_ = gate_at(chosen) != nullptr ? chosen : NO_GATE;
  map_->update();
  emit gates_changed();
}

std::optional<GateSet> GateLayer::gates() const {
  if (!start_) return std::nullopt;
  return GateSet{*start_, splits_};
}

// Null for a place without a gate, NO_GATE included, so callers use it as their test for whether a
// place exists. The pointer is into the layer's own course and does not outlast a change to it.
const Gate* GateLayer::gate_at(int place) const {
  if (place == START_FINISH) return start_ ? &*start_ : nullptr;
  return place >= 0 && place < int(splits_.size()) ? &splits_[std::size_t(place)] : nullptr;
}

Gate* GateLayer::gate_at(int place) {
  return const_cast<Gate*>(std::as_const(*this).gate_at(place));
}

void GateLayer::place_gate(const QPointF& a, const QPointF& b) {
  const Gate gate{a.x(), a.y(), b.x(), b.y()};
  // A refused gate returns before the tool is changed, so the pilot can simply drag again.
  if (tool_ == Tool::Choose || !gate_problem(gate).empty()) return;
  Course after{start_, splits_};
  const bool start = tool_ == Tool::StartFinish;
  if (start) {
    after.start = gate;
  } else {
    after.splits.push_back(gate);
  }
  set_tool(Tool::Choose);
  // Taken before `after` is moved from. With two splits already there, the new one is at place 2
  // and is labelled S3.
  const int chosen = start ? START_FINISH : int(after.splits.size()) - 1;
  edit(start ? QStringLiteral("place start/finish") : QStringLiteral("add split"), std::move(after),
       chosen);
}

void GateLayer::move_end(int place, int end, const QPointF& to) {
  if (gate_at(place) == nullptr) return;
  Course after{start_, splits_};
  // The gate_at test above makes both the dereference and the index valid, as `after` is a copy of
  // the same course.
  Gate& moved = place == START_FINISH ? *after.start : after.splits[std::size_t(place)];
  (end == 0 ? moved.x1 : moved.x2) = to.x();
  (end == 0 ? moved.z1 : moved.z2) = to.y();
  if (!gate_problem(moved).empty()) return;  // both ends on one point is no gate
  edit(place == START_FINISH ? QStringLiteral("move start/finish")
                             : QStringLiteral("move split %1").arg(place + 1),
       std::move(after), place);
}

void GateLayer::choose(int place) {
  chosen_ = gate_at(place) != nullptr ? place : NO_GATE;
  map_->update();
}

void GateLayer::remove_chosen() {
  if (gate_at(chosen_) == nullptr) return;
  Course after{start_, splits_};
  if (chosen_ == START_FINISH) {
    after.start.reset();
  } else {
    // The later splits move down a place: with S1, S2 and S3, deleting place 1 makes the old S3
    // the new S2.
    after.splits.erase(after.splits.begin() + chosen_);
  }
  edit(chosen_ == START_FINISH ? QStringLiteral("delete start/finish")
                               : QStringLiteral("delete split %1").arg(chosen_ + 1),
       std::move(after), NO_GATE);
}

// True means the press was used and the map does not get it. A press that hits no gate clears the
// choice and gives false, so the map handles it as its own.
bool GateLayer::on_press(const QPointF& at) {
  const auto frame = map_->frame(map_->rect());
  if (!frame) return false;
  if (tool_ != Tool::Choose) {
    drag_from_ = at;
    drag_to_ = at;
    drag_gate_ = NO_GATE;
    return true;
  }
  // An end first, so a short gate's end can still be grabbed; then the nearest line.
  int nearest = NO_GATE;
  double nearest_px = GRAB_PX;
  // Starts at -1, the start/finish. The cast matters: compared with an unsigned size, -1 would be
  // huge and the loop would never run.
  for (int place = START_FINISH; place < int(splits_.size()); ++place) {
    const Gate* g = gate_at(place);
    if (g == nullptr) continue;
    const QPointF a = frame->to_screen(g->x1, g->z1), b = frame->to_screen(g->x2, g->z2);
    for (int end = 0; end < 2; ++end) {
      if (QLineF(at, end == 0 ? a : b).length() <= GRAB_PX) {
        choose(place);
        drag_from_ = at;
        drag_to_ = at;
        drag_gate_ = place;
        drag_end_ = end;
        return true;
      }
    }
    const double d = distance_to_segment(at, a, b);
    if (d <= nearest_px) {
      nearest_px = d;
      nearest = place;
    }
  }
  choose(nearest);
  return nearest != NO_GATE;
}

bool GateLayer::on_move(const QPointF& at) {
  if (!drag_from_) return false;
  drag_to_ = at;
  map_->update();
  return true;
}

bool GateLayer::on_release(const QPointF& at) {
  if (!drag_from_) return false;
  const QPointF from = *drag_from_;
  drag_from_.reset();
  const auto frame = map_->frame(map_->rect());
  if (!frame) return true;
  if (drag_gate_ != NO_GATE) {
    // The lap table follows once the end is let go, not at every step of the drag.
    if (QLineF(from, at).length() > 0) move_end(drag_gate_, drag_end_, frame->to_ground(at));
    drag_gate_ = NO_GATE;
  } else if (QLineF(from, at).length() >= SHORTEST_PX) {
    place_gate(frame->to_ground(from), frame->to_ground(at));
  }
  map_->update();
  return true;
}

bool GateLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != map_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      return mouse->button() == Qt::LeftButton && on_press(mouse->position());
    }
    case QEvent::MouseMove:
      return on_move(static_cast<QMouseEvent*>(event)->position());
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      return mouse->button() == Qt::LeftButton && on_release(mouse->position());
    }
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && gate_at(chosen_) != nullptr) {
        remove_chosen();
        return true;
      }
      // The drag is dropped here as well as in set_tool, which returns early when the tool is
      // already Choose, as it is while an end is being moved.
      if (key == Qt::Key_Escape && (tool_ != Tool::Choose || drag_from_)) {
        drag_from_.reset();
        set_tool(Tool::Choose);
        map_->update();
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

void GateLayer::paint(QPainter& painter, const MapFrame& frame) const {
  painter.save();
  auto draw = [&](const Gate& g, const QColor& colour, bool chosen) {
    const QPointF a = frame.to_screen(g.x1, g.z1), b = frame.to_screen(g.x2, g.z2);
    painter.setPen(QPen(colour, chosen ? 5.0 : 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(a, b);
    painter.setBrush(colour);
    painter.setPen(QPen(QColor(COLOR_BG), 1.0));
    const double r = chosen ? 5.0 : 3.0;
    painter.drawEllipse(a, r, r);
    painter.drawEllipse(b, r, r);
  };
  // The splits go first, so the start/finish lies on top where they cross.
  for (std::size_t k = 0; k < splits_.size(); ++k) {
    draw(splits_[k], SPLIT_COLOUR, chosen_ == int(k));
  }
  if (start_) {
    draw(*start_, QColor(COLOR_ACCENT), chosen_ == START_FINISH);
  }
  if (drag_from_ && drag_gate_ == NO_GATE) {
    painter.setPen(QPen(QColor(COLOR_TEXT_PRIMARY), 2.0, Qt::DashLine));
    painter.drawLine(*drag_from_, drag_to_);
  } else if (drag_from_) {
    painter.setPen(QPen(QColor(COLOR_TEXT_PRIMARY), 1.5, Qt::DashLine));
    // Looked up again at each painting, since the course can change during a drag and the place
    // may then be empty. The gate itself keeps its old line until release; the dashed one runs
    // from the end that stays put.
    const Gate* g = gate_at(drag_gate_);
    if (g != nullptr) {
      const QPointF fixed =
          drag_end_ == 0 ? frame.to_screen(g->x2, g->z2) : frame.to_screen(g->x1, g->z1);
      painter.drawLine(fixed, drag_to_);
    }
  }
  painter.restore();
}

}  // namespace skyvane::review
