// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Export view...: the window's plots, map and tables as they are shown, as a PNG
// picture to post or send.

#include <QString>

class QWidget;

namespace skyvane::review {

// Where to write the picture of the recording at `recording`'s view: "NAME view.png"
// beside it to begin with; empty when the pilot cancels.
QString ask_view_path(QWidget* parent, const QString& recording);

// `view` as drawn on screen, written to `path` as PNG; what went wrong, empty when written.
QString write_view_picture(QWidget& view, const QString& path);

}  // namespace skyvane::review
