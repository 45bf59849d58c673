// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Export > Overlay video... and Subtitles...: what the review window's menu does
// with the recording shown.

#include <QString>

#include "review/overlay_video/overlay_export_dialog.h"

class QWidget;

namespace skyvane::review {

// Opens the export dialog beside the window (it deletes itself when closed; an export it
// runs stops with it).
OverlayExportDialog* open_overlay_export(QWidget* parent, OverlayExportSource source);

// Writes the laps as subtitles to `path`, on the video's clock when there is one; the
// failure's text, empty when written.
QString write_lap_subtitles(const OverlayExportSource& source, const QString& path);

// Asks where ("NAME.srt" beside the recording first) and writes them; a failure is said
// in a message box. False when cancelled or failed.
bool export_lap_subtitles(QWidget* parent, const OverlayExportSource& source);

}  // namespace skyvane::review
