// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/cursor/cursor_panel.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "review/cursor/attitude_label.h"
#include "review/cursor/cursor_values.h"
#include "review/cursor/playback.h"
#include "ui/palette.h"

namespace skyvane::review {

CursorPanel::CursorPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("review_side"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 4, 0, 4);
  // The live window's values, as a narrow list: the plots get the room.
  values_ = new CursorValues(this);
  column->addWidget(values_, 1);
  attitude_ = new AttitudeLabel(this);
  column->addWidget(attitude_);
  playback_ = new Playback(this);
  // The drop-down's list is a window of its own, which Fusion gives the colours of a
  // menu outside this window.
  share_palette_with_windows(playback_->speed_box());
  column->addWidget(playback_);
  connect(playback_, &Playback::advance, this, &CursorPanel::advance);
}

void CursorPanel::show_row(const TelemetryUpdate& row) {
  values_->show_update(row);
  attitude_->show_attitude(row.telemetry.attitude);
}

void CursorPanel::clear() {
  values_->show_no_row();
  values_->clear_band();
  attitude_->clear_attitude();
}

void CursorPanel::show_band(const BandFigures& band, const std::vector<BandLine>& lines) {
  values_->show_band(band, lines);
}

void CursorPanel::clear_band() { values_->clear_band(); }

void CursorPanel::pause() { playback_->pause(); }

void CursorPanel::toggle_playing() { playback_->toggle(); }

}  // namespace skyvane::review
