// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review as a file: a printable PDF, or one flight as a dark PNG image for a phone.

#include <QImage>
#include <QPageSize>
#include <QString>
#include <optional>

#include "analysis/gate.h"
#include "analysis/laps.h"
#include "review/recording.h"
#include "review/report/compare_report_page.h"
#include "review/report/paper_plot.h"

class QCPPainter;
class QRectF;

namespace skyvane::review {

// Writes `path` by its suffix.
// ".pdf": white pages in the paper size of the system's locale (Letter where it
// measures in inches, else A4), landscape, drawn as lines and text: a page per flight
// (its figures, track map, its laps with sectors when there are gates, and its plots),
// and with gates a last page of every lap and the best lap against another (the
// pilot's `chosen_lap` if any, see report_other_lap); then, when given, a page of the
// `compared` laps, those the pilot set side by side.
// ".png": flight `png_flight` (0-based) as the same page in the window's dark colours,
// 1754 x 1240 pixels. Returns what went wrong, empty when the file was written.
QString write_report(const Recording& recording, const QString& path, int png_flight = 0,
                     const std::optional<GateSet>& gates = std::nullopt,
                     const std::optional<LapId>& chosen_lap = std::nullopt,
                     const std::optional<ReportComparison>& compared = std::nullopt);

// Whether `path` names a kind of report write_report can make.
bool is_report_path(const QString& path);

// The printed report's paper: Letter for a locale that measures in US units, else A4.
QPageSize report_page_size();

// Draws one flight's page into `page`; `laps` are those of `gates`, when given.
void paint_report_page(QCPPainter& painter, const QRectF& page, const Recording& recording,
                       int flight, const std::optional<GateSet>& gates, const LapTable* laps,
                       const ReportLook& look);

// Flight `flight`'s page as an image of `pixels`, as the PNG is made (and, in the
// paper look, as the PDF draws it).
QImage report_image(const Recording& recording, int flight, const std::optional<GateSet>& gates,
                    const ReportLook& look, QSize pixels = QSize(1754, 1240));

}  // namespace skyvane::review
