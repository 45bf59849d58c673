// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pack_layout.h"

#include <QSpacerItem>
#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

namespace skyvane {

PackLayout::PackLayout(Qt::Orientation orientation, QWidget* parent)
    : QLayout(parent), orientation_(orientation) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
  // The window may be made smaller than its content: no minimum is passed up.
  setSizeConstraint(QLayout::SetNoConstraint);
}

PackLayout::~PackLayout() {
  // This class's own takeAt, by name: during destruction a call could reach no other.
  while (QLayoutItem* item = PackLayout::takeAt(0)) {
    delete item;
  }
}

void PackLayout::add_widget(QWidget* widget, bool expand) {
  // Gives the widget the layout's parent widget as its parent, if there is one, and takes it out
  // of any layout it was in before.
  addChildWidget(widget);
  entries_.append({new QWidgetItem(widget), expand});
  invalidate();
}

void PackLayout::add_spacing(int pixels) {
  const bool vertical = orientation_ == Qt::Vertical;
  // The spacer has no size across the stack, so it never adds to the breadth the pack asks for.
  entries_.append({new QSpacerItem(vertical ? 0 : pixels, vertical ? pixels : 0, QSizePolicy::Fixed,
                                   QSizePolicy::Fixed),
                   false});
  invalidate();
}

void PackLayout::add_stretch() {
  // It asks for no length of its own: whatever it gets is its share of the surplus.
  entries_.append({new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), true});
  invalidate();
}

// The pack owns the item from here on, and an item added this way does not expand.
void PackLayout::addItem(QLayoutItem* item) {
  entries_.append({item, false});
  invalidate();
}

QLayoutItem* PackLayout::itemAt(int index) const {
  return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* PackLayout::takeAt(int index) {
  if (index < 0 || index >= entries_.size()) {
    return nullptr;
  }
  // The cached hint still counts the item. Ownership passes to the caller, as the destructor
  // relies on.
  hint_ = QSize();
  return entries_.takeAt(index).item;
}

int PackLayout::count() const { return static_cast<int>(entries_.size()); }

// A hidden widget takes no room; a spacer always does (it counts as empty).
bool PackLayout::skipped(const Entry& e) {
  return e.item->isEmpty() && e.item->spacerItem() == nullptr;
}

int PackLayout::along(const QSize& size) const {
  return orientation_ == Qt::Vertical ? size.height() : size.width();
}

int PackLayout::across(const QSize& size) const {
  return orientation_ == Qt::Vertical ? size.width() : size.height();
}

QSize PackLayout::sizeHint() const {
  // A default QSize is invalid and so means "not worked out yet"; an empty pack's 0 by 0 is valid
  // and is kept.
  if (hint_.isValid()) {
    return hint_;
  }
  int length = 0;
  int breadth = 0;
  for (const Entry& e : entries_) {
    if (skipped(e)) continue;
    const QSize hint = e.item->sizeHint();
    length += along(hint);
    breadth = std::max(breadth, across(hint));
  }
  const QMargins m = contentsMargins();
  const QSize inner =
      orientation_ == Qt::Vertical ? QSize(breadth, length) : QSize(length, breadth);
  hint_ = inner.grownBy(m);
  return hint_;
}

void PackLayout::invalidate() {
  hint_ = QSize();
  QLayout::invalidate();
}

QSize PackLayout::minimumSize() const { return {0, 0}; }

Qt::Orientations PackLayout::expandingDirections() const {
  for (const Entry& e : entries_) {
    if (e.expand) return orientation_;
  }
  return {};
}

// Two passes: the first adds up what the visible items ask for, the second places them in order.
// With room for 101 and items asking 30, 20 and 20, the last two expanding, the surplus of 31 is
// split into 15 and 16.
void PackLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect inner = contentsRect();
  const int room = along(inner.size());
  int asked = 0;
  int expanding = 0;
  for (const Entry& e : entries_) {
    if (skipped(e)) continue;
    asked += along(e.item->sizeHint());
    expanding += e.expand ? 1 : 0;
  }
  int surplus = std::max(0, room - asked);
  int left = room;
  int pos = orientation_ == Qt::Vertical ? inner.top() : inner.left();
  for (const Entry& e : entries_) {
    if (skipped(e)) continue;
    const int asks = along(e.item->sizeHint());
    int length = asks;
    if (e.expand && expanding > 0) {
      // Dividing what is left of the surplus by the expanding items still to come hands the
      // rounding remainder to the later ones, so no pixel is lost.
      const int share = surplus / expanding;
      // The minimum matters only when there is no surplus: in a room of 50, after a fixed 30, an
      // expanding item asking 40 gets 20.
      length = std::min(asks, left) + share;
      surplus -= share;
      --expanding;
    }
    // A fixed item may overrun the room; stopping at zero keeps a later expanding item from
    // getting a negative length.
    left = std::max(0, left - length);
    const QRect cell = orientation_ == Qt::Vertical
                           ? QRect(inner.left(), pos, inner.width(), length)
                           : QRect(pos, inner.top(), length, inner.height());
    e.item->setGeometry(cell);
    pos += length;
  }
}

}  // namespace skyvane
