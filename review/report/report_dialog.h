// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Export report...: where to write the report, as a PDF of every flight or a PNG
// of the flight shown.

#include <QString>

class QWidget;

namespace skyvane::review {

// The file chosen, with the suffix of the kind chosen when it has none; empty when the
// pilot cancels.
QString ask_report_path(QWidget* parent);

}  // namespace skyvane::review
