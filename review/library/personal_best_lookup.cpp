// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/library/personal_best_lookup.h"

#include <memory>
#include <variant>

#include "library/library_index.h"
#include "platform/utf8_path.h"

namespace skyvane::review {

// Runs three steps as one job on `reader_`: open the library's index, bring it up to date, then
// look up the recording's course. Each step can give a LibraryError instead of a result; the first
// to do so ends the job with its message in `error` and leaves `best` empty.
bool PersonalBestLookup::find(const QString& folder, const std::filesystem::path& recording,
                              const GateSet& gates, Then then) {
  const std::filesystem::path library = utf8_path(folder.toStdString());
  // Captured by value, since the job can outlive this call and the caller's own path and gates.
  return reader_.run(
      [library, recording, gates] {
        PersonalBestAnswer answer;
        auto opened = LibraryIndex::open(library);
        if (auto* error = std::get_if<LibraryError>(&opened)) {
          answer.error = error->message;
          return answer;
        }
        // `opened` still owns the index, so it has to stay in scope as long as `index` is used.
        auto& index = *std::get<std::unique_ptr<LibraryIndex>>(opened);
        auto updated = index.update();
        if (auto* error = std::get_if<LibraryError>(&updated)) {
          answer.error = error->message;
          return answer;
        }
        auto best = course_best(index, recording, gates);
        if (auto* error = std::get_if<LibraryError>(&best)) {
          answer.error = error->message;
        } else {
          answer.best = std::move(std::get<std::optional<CourseBest>>(best));
        }
        return answer;
      },
      std::move(then));
}

}  // namespace skyvane::review
