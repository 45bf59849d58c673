// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Items stacked along one axis, each at the size it asks for, the rest of the room to
// the items that expand. When the room is too small, items are served in the order
// they were added: the last ones give up their room first, down to nothing, while the
// first keep theirs. An item that expands fills what room is left to it, however
// little; any other item keeps the length it asks for and is cut off at the parent's
// edge, so what it holds is never squeezed. A box layout instead squeezes every item
// alike and makes the window refuse to get smaller than all minimums together.

#include <QLayout>
#include <QList>

namespace skyvane {

class PackLayout : public QLayout {
 public:
  explicit PackLayout(Qt::Orientation orientation, QWidget* parent = nullptr);
  ~PackLayout() override;
  PackLayout(const PackLayout&) = delete;
  PackLayout& operator=(const PackLayout&) = delete;

  // `expand`: takes a share of the room beyond what all items ask for.
  void add_widget(QWidget* widget, bool expand = false);
  void add_spacing(int pixels);
  void add_stretch();

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override;
  void setGeometry(const QRect& rect) override;
  void invalidate() override;

 private:
  struct Entry {
    QLayoutItem* item;
    bool expand;
  };
  static bool skipped(const Entry& e);
  int along(const QSize& size) const;
  int across(const QSize& size) const;

  Qt::Orientation orientation_;
  QList<Entry> entries_;
  // The size hint until the next invalidate(): nested packs ask each other for it many
  // times while a window is first laid out.
  mutable QSize hint_;
};

}  // namespace skyvane
