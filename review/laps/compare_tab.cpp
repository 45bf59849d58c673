// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/laps/compare_tab.h"

#include <QResizeEvent>
#include <algorithm>

namespace skyvane::review {

namespace {
// The findings' height at first below the plots: a sentence and a few places.
constexpr int FINDINGS_HEIGHT = 150;
}  // namespace

CompareTab::CompareTab(int plots_width, int findings_width, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent),
      plots_width_(plots_width),
      findings_width_(findings_width) {
  setObjectName(QStringLiteral("compare_tab"));
  // A pane dragged to the edge would be gone with no sign of where.
  setChildrenCollapsible(false);
}

void CompareTab::set_panes(QWidget* plots, QWidget* findings) {
  addWidget(plots);
  addWidget(findings);
  setStretchFactor(0, 1);
  setStretchFactor(1, 0);
  setSizes({std::max(plots_width_, 3 * findings_width_), findings_width_});
}

void CompareTab::resizeEvent(QResizeEvent* event) {
  lay_out(event->size().width());
  QSplitter::resizeEvent(event);
}

void CompareTab::lay_out(int width) {
  if (count() < 2) return;
  const int beside = plots_width_ + widget(1)->minimumWidth() + handleWidth();
  const Qt::Orientation wanted = width >= beside ? Qt::Horizontal : Qt::Vertical;
  if (wanted == orientation()) return;
  setOrientation(wanted);
  if (wanted == Qt::Horizontal) {
    setSizes({std::max(plots_width_, width - findings_width_), findings_width_});
  } else {
    setSizes({std::max(1, height() - FINDINGS_HEIGHT), FINDINGS_HEIGHT});
  }
}

}  // namespace skyvane::review
