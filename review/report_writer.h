// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review as a file: a PDF page per flight, or one flight as a PNG image.

#include <QString>
#include <optional>

#include "analysis/gate.h"
#include "review/recording.h"

class QPainter;
class QRectF;

namespace skyvane::review {

// Writes `path` by its suffix: ".pdf" one page per flight, ".png" flight `png_flight`
// (0-based). Each page holds the flight's figures as --summary prints them, its track
// map (with the gates) and its plots. With gates, a PDF ends with a page of the laps
// and, where there are two or more, the best lap against the second best; a PNG, one
// image, keeps to its flight. Returns what went wrong, empty when the file was written.
QString write_report(const Recording& recording, const QString& path, int png_flight = 0,
                     const std::optional<GateSet>& gates = std::nullopt);

// Whether `path` names a kind of report write_report can make.
bool is_report_path(const QString& path);

// Draws one flight's page into `page`.
void paint_report_page(QPainter& painter, const QRectF& page, const Recording& recording,
                       int flight, const std::optional<GateSet>& gates = std::nullopt);

}  // namespace skyvane::review
