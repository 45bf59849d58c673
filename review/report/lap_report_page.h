// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's laps: a table of laps with their sectors (per flight on its page, all of
// them on the laps page), and the best lap set against another on the laps page.

#include <QPen>
#include <QRectF>
#include <optional>
#include <utility>

#include "analysis/laps.h"
#include "review/recording.h"
#include "review/report/paper_plot.h"

class QPainter;
class QCPPainter;

namespace skyvane::review {

class LapCompareView;

// The lap the report sets against the best: the pilot's chosen lap when there is one
// other than the best; else the fastest lap more than 0.05 s slower than the best, so
// the two lines do not lie on each other; else the second best. None with one lap.
const Lap* report_other_lap(const LapTable& laps, const std::optional<LapId>& chosen);

// The table's height for `rows` laps, in `painter`'s units.
double lap_rows_height(const QPainter& painter, std::size_t rows);

// Lap, time, gap to the best, the sectors and the top speed of the laps of `flight`
// (1-based; none for every flight) in `area`: the best lap and each best sector in
// bold. Laps that do not fit are counted in a last line.
void paint_lap_rows(QPainter& painter, const QRectF& area, const LapTable& laps,
                    std::optional<std::size_t> flight, const ReportLook& look);

// Gives the compared laps' lines of `view` the report's strokes, after put_on_paper for
// paper: the other lap dashed as well as in its own colour, so it shows where the lines
// cross and on a printer without colour. Returns the reference's pen and the other's.
std::pair<QPen, QPen> report_lap_lines(LapCompareView& view);

// The page of every lap, and the best lap against report_other_lap with both lines
// in their own colour and stroke, named above the plot.
void paint_laps_page(QCPPainter& painter, const QRectF& page, const Recording& recording,
                     const LapTable& laps, const std::optional<LapId>& chosen,
                     const ReportLook& look);

// The heading every report page starts with: `title` on the left, the recording's
// file and when it was recorded on the right. Returns the room left under it.
QRectF paint_page_heading(QPainter& painter, const QRectF& page, const Recording& recording,
                          const QString& title, const ReportLook& look);

// "2026-05-14 18:02:31", the wall-clock time of the recording's first row with a
// Timestamp, in the computer's time zone; empty without one.
QString recorded_at(const Recording& recording, std::size_t from_row = 0);

}  // namespace skyvane::review
