// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/review_settings.h"

namespace skyvane::review {

QSettings review_settings() {
  return QSettings(QSettings::defaultFormat(), QSettings::UserScope, SETTINGS_ORGANISATION,
                   SETTINGS_APPLICATION);
}

// Each read names the type it converts to: a list of one is stored in a text file as a
// plain string, which toStringList() takes back as that list.
QByteArray read_setting(const Setting<QByteArray>& key) {
  return review_settings().value(key.name, key.fallback).toByteArray();
}

QStringList read_setting(const Setting<QStringList>& key) {
  return review_settings().value(key.name, key.fallback).toStringList();
}

QString read_setting(const Setting<QString>& key) {
  return review_settings().value(key.name, key.fallback).toString();
}

int read_setting(const Setting<int>& key) {
  return review_settings().value(key.name, key.fallback).toInt();
}

void write_setting(const Setting<QByteArray>& key, const QByteArray& value) {
  review_settings().setValue(key.name, value);
}

void write_setting(const Setting<QStringList>& key, const QStringList& value) {
  review_settings().setValue(key.name, value);
}

void write_setting(const Setting<QString>& key, const QString& value) {
  review_settings().setValue(key.name, value);
}

void write_setting(const Setting<int>& key, int value) {
  review_settings().setValue(key.name, value);
}

}  // namespace skyvane::review
