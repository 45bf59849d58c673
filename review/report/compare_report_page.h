// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's page of the two laps the pilot set side by side on the Compare tab: a lap
// of another recording or the course's personal best as well, which the laps page, made
// from this recording alone, cannot show.

#include <QRectF>
#include <QString>
#include <QStringList>

#include "review/laps/lap_comparer.h"
#include "review/plots/channel_choice.h"
#include "review/recording.h"
#include "review/report/paper_plot.h"

class QCPPainter;

namespace skyvane::review {

// The laps on the Compare tab, with the words the tab says of them: a comparison with the
// personal best names it so, which the laps alone do not tell.
struct ReportComparison {
  ComparedLaps laps;
  QString words;
  // The tab's channels, so the page shows what the pilot was looking at.
  ChannelChoice channels = default_compare_choice();
  // Where the time went, line by line as the list beside the plots says it.
  QStringList findings;
};

// The laps named as the Compare tab names them, its words, and their chosen channels and
// delta along the reference lap.
void paint_compare_page(QCPPainter& painter, const QRectF& page, const Recording& recording,
                        const ReportComparison& compared, const ReportLook& look);

}  // namespace skyvane::review
