// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Beside the compared laps' plots, where the time went in words (analysis/findings_words.h):
// the lap's sentence, what each sector added, the places that cost most, and how evenly
// the session was flown. Choosing a place asks for the cursor at its worst point and
// names it for the map. GUI thread only.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>
#include <vector>

#include "analysis/lap_compare.h"
#include "analysis/lap_findings.h"

class QLabel;
class QListWidget;

namespace skyvane::review {

class FindingsList : public QWidget {
  Q_OBJECT

 public:
  explicit FindingsList(QWidget* parent = nullptr);

  // The findings of the lap against `reference` (named so in the words), laid along
  // `comparison`, and the session's consistency in words.
  void show_findings(const LapFindings& findings, const LapComparison& comparison,
                     const QString& reference, const QString& consistency);
  void clear();

  // The lap's sentence, empty without findings.
  QString sentence() const;
  // The lines a report prints: the sentence, the sectors, each place, the consistency.
  QStringList texts() const;
  // The places in the order listed, the costliest first.
  const std::vector<LossPlace>& places() const { return places_; }
  QListWidget* place_list() const { return list_; }

 signals:
  // Each lap's time since its start at the place chosen.
  void cursor_requested(double reference_time_s, double other_time_s);
  // The place chosen, by its index in places(); -1: none.
  void place_chosen(int index);

 private:
  void choose(int row);

  QLabel* sentence_ = nullptr;
  QLabel* sectors_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* consistency_ = nullptr;
  bool shown_ = false;
  std::vector<LossPlace> places_;
  std::vector<std::pair<double, double>> times_;  // per place: reference, other
};

}  // namespace skyvane::review
