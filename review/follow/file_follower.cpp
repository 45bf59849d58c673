// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/follow/file_follower.h"

#include <QFileInfo>

#include "review/follow/recording_growth.h"

namespace skyvane::review {

FileFollower::FileFollower(QObject* parent) : QObject(parent), reader_(this) {
  timer_.setInterval(CHECK_MS);
  connect(&timer_, &QTimer::timeout, this, &FileFollower::check);
}

void FileFollower::follow(std::shared_ptr<const Recording> recording) {
  recording_ = std::move(recording);
  read_to_.reset();
  seen_size_.reset();
  stopped_ = false;
  ++generation_;
  if (recording_ && on_) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

void FileFollower::set_on(bool on) {
  on_ = on;
  if (on_ && recording_) {
    timer_.start();
    check();  // what came while it was off, at once
  } else {
    timer_.stop();
  }
}

void FileFollower::check() {
  if (!recording_ || !on_ || stopped_ || reader_.busy()) return;
  // A look at the size costs a stat; a file that kept its size needs no thread.
  if (seen_size_ && QFileInfo(recording_->path).size() == qint64(*seen_size_)) return;
  reader_.run([recording = recording_,
               read_to = read_to_] { return read_growth(recording, read_to, CHUNK_BYTES); },
              [this, generation = generation_](RecordingGrowth& growth) {
                if (generation != generation_ || !on_) return;
                read_to_ = growth.read_to;
                seen_size_ = growth.size;
                switch (growth.kind) {
                  case RecordingGrowth::Kind::Same:
                    break;
                  case RecordingGrowth::Kind::Grown:
                    recording_ = growth.recording;
                    emit grown(std::move(growth.recording));
                    break;
                  case RecordingGrowth::Kind::Shrunk:
                    stopped_ = true;  // until the window reads the file again and follows that
                    emit shrunk();
                    break;
                  case RecordingGrowth::Kind::Failed:
                    stopped_ = true;
                    emit failed(QString::fromStdString(growth.error));
                    break;
                }
              });
}

}  // namespace skyvane::review
