// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/laps/findings_list.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/findings_words.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// Puts a lap comparison into words in one panel: a sentence, a line of sectors, a list of costly
// places and a line on consistency. Showing new findings first clears the old, then fills the
// places, their times and the list's rows in step, so that one row number serves all three.
// Choosing a row sends out both laps' times at that place and then its index, while clearing sends
// -1 for no place.
QString q(const std::string& text) { return QString::fromStdString(text); }

QLabel* wrapped_label(QWidget* parent, bool bold) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setFont(ui_font(9, bold));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

FindingsList::FindingsList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("findings_list"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  sentence_ = wrapped_label(this, true);
  sentence_->setObjectName(QStringLiteral("findings_sentence"));
  sectors_ = wrapped_label(this, false);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("findings_places"));
  list_->setWordWrap(true);
  list_->setFont(ui_font(9));
  list_->setAccessibleName(QStringLiteral("Where the time went"));
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  consistency_ = wrapped_label(this, false);
  layout->addWidget(sentence_);
  layout->addWidget(sectors_);
  layout->addWidget(list_, 1);
  layout->addWidget(consistency_);
  // Narrow enough to leave the plots their room on a laptop, wide enough for a sentence
  // to wrap into a few lines rather than many.
  setMinimumWidth(180);
  // The current row changes by key or by mouse, but a click on the row already current changes
  // nothing. The second connection catches that click, so the cursor can be brought back to the
  // same place. A click on a new row reaches choose by both ways, with the same values.
  connect(list_, &QListWidget::currentRowChanged, this, &FindingsList::choose);
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { choose(list_->row(item)); });
  clear();
}

void FindingsList::show_findings(const LapFindings& findings, const LapComparison& comparison,
                                 const QString& reference, const QString& consistency) {
  clear();
  shown_ = true;
  sentence_->setText(q(lap_sentence(findings, reference.toStdString())));
  QStringList sectors;
  for (const SectorDelta& s : findings.sectors) sectors << q(sector_delta_text(s));
  sectors_->setText(sectors.join(QStringLiteral("   ")));
  consistency_->setText(consistency);
  // Copied, so that places() and later choices do not depend on the caller's findings.
  places_ = findings.places;
  const auto& d = comparison.distance_m;
  for (const LossPlace& place : places_) {
    // The comparison's point at the place's worst point: both laps' times there.
    std::size_t k = 0;
    if (!d.empty()) {
      // The first sample at or past the place, held to the last one. With samples at 0, 10 and 20
      // m, a place at 12 m takes index 2, and one at 25 m would take 3 and is held to 2. This
      // needs distances in rising order.
      k = std::min<std::size_t>(std::lower_bound(d.begin(), d.end(), place.distance_m) - d.begin(),
                                d.size() - 1);
    }
    // A pair is added even when there are no samples, or later rows would read another place's
    // times.
    times_.emplace_back(d.empty() ? 0.0 : comparison.reference_time_s[k],
                        d.empty() ? 0.0 : comparison.other_time_s[k]);
    list_->addItem(
        QStringLiteral("%1. %2").arg(place.rank).arg(q(place_sentence(findings, place))));
  }
  if (places_.empty()) {
    auto* none = new QListWidgetItem(
        QStringLiteral("No place lost time faster than the lap's average."), list_);
    // A row to read, not to choose. It has no entry in places_, so choose would turn it away as
    // well.
    none->setFlags(Qt::NoItemFlags);
  }
}

void FindingsList::clear() {
  shown_ = false;
  places_.clear();
  times_.clear();
  // Emptying the list moves its current row; with its signals held back, listeners hear only the
  // one -1 sent below.
  list_->blockSignals(true);
  list_->clear();
  list_->blockSignals(false);
  sentence_->setText(QStringLiteral("Where the time went shows here once two laps are compared."));
  sectors_->clear();
  consistency_->clear();
  emit place_chosen(-1);
}

// The label holds a placeholder while nothing is shown, which must not pass for a finding.
QString FindingsList::sentence() const { return shown_ ? sentence_->text() : QString(); }

QStringList FindingsList::texts() const {
  QStringList out;
  if (sentence().isEmpty()) return out;
  out << sentence_->text() << sectors_->text();
  // Counted by places_, not by the list's rows, which leaves the "No place" row out of the report.
  for (int row = 0; row < int(places_.size()); ++row) out << list_->item(row)->text();
  if (!consistency_->text().isEmpty()) out << consistency_->text();
  return out;
}

void FindingsList::choose(int row) {
  // Row -1 comes when the list has no current row.
  if (row < 0 || row >= int(places_.size())) return;
  emit cursor_requested(times_[std::size_t(row)].first, times_[std::size_t(row)].second);
  emit place_chosen(row);
}

}  // namespace skyvane::review
