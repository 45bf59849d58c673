// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything skyvane-review remembers, in one place: the store it keeps it in and each
// setting's stored name and the value read back while none was stored. The names and
// their values stay as they are, or a pilot's saved settings would be lost. GUI thread.

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace skyvane::review {

inline const QString SETTINGS_ORGANISATION = QStringLiteral("Skyvane");
inline const QString SETTINGS_APPLICATION = QStringLiteral("skyvane-review");

// The system's own store unless the default format was changed (the registry on Windows,
// a file elsewhere); the tests change it to keep settings in a folder of their own.
QSettings review_settings();

template <typename T>
struct Setting {
  QString name;
  T fallback{};
};

namespace setting {
// The window's geometry and its panes as the pilot left them.
inline const Setting<QByteArray> GEOMETRY{QStringLiteral("geometry")};
inline const Setting<QByteArray> COLUMNS{QStringLiteral("columns")};
inline const Setting<QByteArray> LEFT_COLUMN{QStringLiteral("left_column")};
inline const Setting<QByteArray> MIDDLE_COLUMN{QStringLiteral("middle_column")};
// The plots and the video beside them.
inline const Setting<QByteArray> PLOTS_ROW{QStringLiteral("plots_row")};
// The recordings opened last, newest first, as the system writes paths.
inline const Setting<QStringList> RECENT_FILES{QStringLiteral("recent_files")};
inline const Setting<QString> LIBRARY_FOLDER{QStringLiteral("library_folder")};
// Where the pilot's recorder writes its videos, looked in for one as a recording opens.
inline const Setting<QString> VIDEOS_FOLDER{QStringLiteral("videos_folder")};
// The plots' boxes by id (none stored: the default boxes) and their cells, 0 for automatic.
inline const Setting<QStringList> PLOT_BOXES{QStringLiteral("plots/boxes")};
inline const Setting<int> PLOT_CELLS{QStringLiteral("plots/cells"), 0};
// The same for the compared laps' boxes, which lie along the reference lap's distance.
inline const Setting<QStringList> COMPARE_BOXES{QStringLiteral("compare/boxes")};
inline const Setting<int> COMPARE_CELLS{QStringLiteral("compare/cells"), 0};
// What the track map's colours show, as map_colour_key writes it.
inline const Setting<QString> MAP_COLOUR{QStringLiteral("map_colour")};
}  // namespace setting

QByteArray read_setting(const Setting<QByteArray>& key);
QStringList read_setting(const Setting<QStringList>& key);
QString read_setting(const Setting<QString>& key);
int read_setting(const Setting<int>& key);
void write_setting(const Setting<QByteArray>& key, const QByteArray& value);
void write_setting(const Setting<QStringList>& key, const QStringList& value);
void write_setting(const Setting<QString>& key, const QString& value);
void write_setting(const Setting<int>& key, int value);

}  // namespace skyvane::review
