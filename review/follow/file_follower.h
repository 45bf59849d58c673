// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follows the recording shown while the recorder still writes it: a few times a second
// it looks at the file's size and, when the file grew, reads the whole lines added on a
// thread of its own (RecordingGrowth), so a long backlog never holds up the window.
// GUI thread only; the reading touches only the file and the recording it was handed.

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "review/library/off_thread.h"
#include "review/recording.h"

namespace skyvane::review {

class FileFollower : public QObject {
  Q_OBJECT

 public:
  // Often enough that a flight being flown shows as it goes, seldom enough to cost nothing.
  static constexpr int CHECK_MS = 400;
  // The most read at one look: a recording far behind catches up over a few looks.
  static constexpr std::size_t CHUNK_BYTES = std::size_t{16} << 20;

  explicit FileFollower(QObject* parent = nullptr);

  // The recording shown, followed from its last whole row; none follows nothing. An
  // answer about the recording before is dropped.
  void follow(std::shared_ptr<const Recording> recording);
  void set_on(bool on);
  bool on() const { return on_; }

 signals:
  // The recording with the rows added: the one to show now, and to follow on from.
  void grown(std::shared_ptr<const skyvane::review::Recording> recording);
  // The file is shorter than what was read of it (cut, or another file in its place).
  void shrunk();
  // The lines added are no rows of a recording; following stops until the next file.
  void failed(const QString& message);

 private:
  void check();

  QTimer timer_;
  OffThread reader_;
  std::shared_ptr<const Recording> recording_;
  std::optional<std::uint64_t> read_to_;    // none until a look places it
  std::optional<std::uint64_t> seen_size_;  // the file's size at the last look
  std::uint64_t generation_ = 0;            // of the recording followed
  bool on_ = true;
  bool stopped_ = false;  // after a failure
};

}  // namespace skyvane::review
