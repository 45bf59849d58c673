// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/library/personal_best_lookup.h"

#include <QCoreApplication>
#include <QEvent>
#include <memory>
#include <variant>

#include "library/library_index.h"
#include "platform/utf8_path.h"

namespace skyvane::review {
namespace {

// The reader's answer, posted to the lookup. The event is made on the reader's thread and
// then belongs to Qt's queue: it is read and deleted on the GUI thread, so nothing of the
// answer is touched by the reader once it is posted.
class AnswerEvent : public QEvent {
 public:
  static QEvent::Type type_id() {
    static const auto id = static_cast<QEvent::Type>(QEvent::registerEventType());
    return id;
  }
  explicit AnswerEvent(PersonalBestAnswer a) : QEvent(type_id()), answer(std::move(a)) {}
  PersonalBestAnswer answer;
};

}  // namespace

PersonalBestLookup::~PersonalBestLookup() {
  if (reader_.joinable()) reader_.join();
}

bool PersonalBestLookup::find(const QString& folder, const std::filesystem::path& recording,
                              const GateSet& gates, Then then) {
  if (busy_) return false;
  busy_ = true;
  if (reader_.joinable()) reader_.join();
  const std::filesystem::path library = utf8_path(folder.toStdString());
  then_ = std::move(then);
  (void)AnswerEvent::type_id();  // registered here, before any reader asks for it
  reader_ = std::jthread([this, library, recording, gates] {
    PersonalBestAnswer answer;
    auto opened = LibraryIndex::open(library);
    if (auto* error = std::get_if<LibraryError>(&opened)) {
      answer.error = error->message;
    } else {
      auto& index = *std::get<std::unique_ptr<LibraryIndex>>(opened);
      auto updated = index.update();
      if (auto* error = std::get_if<LibraryError>(&updated)) {
        answer.error = error->message;
      } else {
        answer.best = course_best(index, recording, gates);
      }
    }
    // Posted to this object: an answer that arrives after it is gone is dropped with it
    // (the destructor joins this thread first).
    QCoreApplication::postEvent(this, new AnswerEvent(std::move(answer)));
  });
  return true;
}

bool PersonalBestLookup::event(QEvent* event) {
  if (event->type() != AnswerEvent::type_id()) return QObject::event(event);
  busy_ = false;
  // A copy: the answer may start the next lookup, which replaces then_.
  const Then then = then_;
  if (then) then(static_cast<AnswerEvent*>(event)->answer);
  return true;
}

}  // namespace skyvane::review
