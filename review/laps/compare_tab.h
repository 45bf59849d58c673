// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Compare tab: the compared laps' plots with the findings beside them, or below them
// when the tab is too narrow for both side by side (the plots' legends need their width
// more than the findings do). GUI thread only.

#include <QSplitter>

namespace skyvane::review {

class CompareTab : public QSplitter {
  Q_OBJECT

 public:
  // `plots_width`: the least width the plots are read at; `findings_width`: the findings'
  // width at first beside them.
  CompareTab(int plots_width, int findings_width, QWidget* parent = nullptr);

  // The plots first, then the findings; both are the tab's children from then on.
  void set_panes(QWidget* plots, QWidget* findings);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void lay_out(int width);

  int plots_width_;
  int findings_width_;
};

}  // namespace skyvane::review
