// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the pilot is asked before a course is lost or written somewhere new. GUI thread.

#include <QString>

class QWidget;

namespace skyvane::review {

enum class UnsavedGates { Save, Discard, Cancel };

// "Save the gates of NAME?" with Save, Discard and Cancel; Escape or the box closed is
// Cancel, so nothing goes without the pilot saying so.
UnsavedGates ask_unsaved_gates(QWidget* parent, const QString& title, const QString& name);

// Where a course that has no gates file yet goes, starting at `suggested`; empty when the
// pilot cancelled.
QString ask_gates_path(QWidget* parent, const QString& suggested);

}  // namespace skyvane::review
