// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/personal_best_lookup.h"

#include <memory>
#include <variant>

#include "library/library_index.h"
#include "platform/utf8_path.h"

namespace skyvane::review {

// Looks up the personal best on a reader thread, one lookup at a time, and queues the answer back
// to this object's thread. The destructor waits for the reader, which uses `this` to deliver.
PersonalBestLookup::~PersonalBestLookup() {
  if (reader_.joinable()) reader_.join();
}

bool PersonalBestLookup::find(const QString& folder, const std::filesystem::path& recording,
                              const GateSet& gates, Then then) {
  // A refused call returns false and its `then` is never run.
  if (busy_) return false;
  busy_ = true;
  // Quick: busy_ clears only once the answer was queued, the reader's last step.
  if (reader_.joinable()) reader_.join();
  const std::filesystem::path library = utf8_path(folder.toStdString());
  reader_ = std::jthread([this, library, recording, gates, then = std::move(then)] {
    auto answer = std::make_shared<PersonalBestAnswer>();
    auto opened = LibraryIndex::open(library);
    if (auto* error = std::get_if<LibraryError>(&opened)) {
      answer->error = error->message;
    } else {
      auto& index = *std::get<std::unique_ptr<LibraryIndex>>(opened);
      auto updated = index.update();
      if (auto* error = std::get_if<LibraryError>(&updated)) {
        answer->error = error->message;
      } else {
        answer->best = course_best(index, recording, gates);
      }
    }
    // Queued to this object: an answer that arrives after it is gone is dropped with it.
    QMetaObject::invokeMethod(
        this,
        [this, answer, then] {
          // Cleared before `then`, so the callback may start the next lookup.
          busy_ = false;
          then(*answer);
        },
        Qt::QueuedConnection);
  });
  return true;
}

}  // namespace skyvane::review
