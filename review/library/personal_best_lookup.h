// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds the personal best of a recording's course in the library at a folder, on a
// thread of its own: the library's index is brought up to date first, which reads every
// changed recording (quick on a library already indexed, long on a new one), so the
// window keeps answering meanwhile. One lookup at a time. GUI thread only, but for that
// one reader, which touches no widget and hands its answer back on the GUI thread.

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "analysis/gate.h"
#include "library/course_best.h"
#include "review/library/off_thread.h"

namespace skyvane::review {

struct PersonalBestAnswer {
  std::optional<std::string> error;  // the library could not be read
  std::optional<CourseBest> best;    // none: the course is not in the library
};

class PersonalBestLookup : public QObject {
  Q_OBJECT

 public:
  using Then = std::function<void(const PersonalBestAnswer&)>;

  explicit PersonalBestLookup(QObject* parent = nullptr) : QObject(parent) {}

  // Starts a lookup; `then` runs on the GUI thread with its answer. False while one runs.
  bool find(const QString& folder, const std::filesystem::path& recording, const GateSet& gates,
            Then then);
  bool busy() const { return reader_.busy(); }

 private:
  OffThread reader_;
};

}  // namespace skyvane::review
