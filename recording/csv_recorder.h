// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CSV recorder: one file per recording, at most one row per interval of the
// chosen rate, written from the receive thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "recording/csv_file.h"
#include "recording/csv_format.h"
#include "recording/rates.h"
#include "recording/wall_clock.h"
#include "telemetry/flight_tracker.h"

namespace skyvane {

// The one shape of a failure in recording: its kind, and the finished text for the user.
struct RecordingError {
  enum class Kind {
    CannotCreate,  // the file cannot be created, emptied or given its header
    CannotWrite,   // a row could not be written whole, and recording stopped there
  };
  Kind kind = Kind::CannotCreate;
  std::string message;
};

// A chosen rate: its text, and the least time from one row to the next (the interval
// less 1 ms), or none for "Max (Unlimited)".
struct RateSetting {
  std::string text;
  std::optional<std::chrono::nanoseconds> min_gap;

  // The setting of a rate text: "Max (Unlimited)", or a decimal number of rows per
  // second greater than zero. Nothing for any other text.
  static std::optional<RateSetting> parse(std::string_view rate_text);
};

// Threading: start_logging(), stop_logging(), close() and set_rate() run on the GUI
// thread; log_to_csv_handler() runs on the receive thread. is_logging is an atomic flag
// that only the GUI thread changes. csv_file, last_log_time, hz_setting and the row
// buffer are guarded by csv_lock, which is held only while the file is created with its
// header or closed, while a rate is stored, and for one update's rate check and row;
// never while anything waits for a user, and no other lock is taken under it. The count
// of rows written changes only under csv_lock but is an atomic, read without the lock.
// A write failure is kept under csv_lock; an atomic flag tells the GUI thread, which
// polls it on its tick, that there is one to take.
class CsvRecorder {
 public:
  explicit CsvRecorder(WallClock clock = system_wall_clock);
  ~CsvRecorder();
  CsvRecorder(const CsvRecorder&) = delete;
  CsvRecorder& operator=(const CsvRecorder&) = delete;

  // Creates or empties the file at `path` (UTF-8), writes the header and sets is_logging.
  // On failure returns "Could not create CSV file: {path}: {reason}", holds no file and leaves
  // is_logging as it was; a file created before the failure stays on disk. An open
  // file is closed first. csv_lock is released before this returns.
  std::optional<RecordingError> start_logging(const std::string& path);

  // Clears is_logging and closes the file, if one is open.
  void stop_logging();

  // Closes the file, if one is open; no row reaches it afterwards.
  void close();

  // Stores the rate for the next updates. False, and nothing changes, for a text that
  // is no rate.
  bool set_rate(std::string_view rate_text);

  // One accepted update, on the receive thread: if a file is open and the rate allows,
  // writes one row and hands it to the system before returning. A row that fails for
  // a passing reason (the system short of memory for a moment) is lost and recording
  // goes on. Any other failure (no space, a size limit, an I/O error, the file gone)
  // closes the file after the last whole row and keeps the reason for
  // take_write_failure(); the updates after it get no row. Raises nothing and waits
  // for no other thread.
  void log_to_csv_handler(const TelemetryUpdate& update);

  // The failure that closed the file, once: "Could not write CSV file: {path}:
  // {reason}. Recording stopped with N rows written." Nothing when there is none.
  // From any thread; costs one atomic read when there is nothing to take. A start
  // forgets a failure nobody took.
  std::optional<RecordingError> take_write_failure();

  // Whether a file is open (takes csv_lock).
  bool has_file() const;
  // The rate text in force (takes csv_lock).
  std::string rate_text() const;
  // Rows the file took since the last start: a row lost to a full disk does not count.
  // Without csv_lock, from any thread; exact on the thread that calls
  // log_to_csv_handler(), which is the only one that adds to it.
  std::uint64_t rows_written() const { return rows_written_.load(); }

  std::atomic<bool> is_logging{false};

 private:
  WallClock clock_;
  mutable std::mutex csv_lock;
  CsvFile csv_file;
  std::string path_;         // the file's path as the user chose it, for messages
  WallTime last_log_time{};  // the Unix epoch: the first update after a start gets a row
  RateSetting hz_setting;
  CsvRowBuffer row_buffer_;
  std::atomic<std::uint64_t> rows_written_{0};
  std::optional<RecordingError> write_failure_;
  std::atomic<bool> has_write_failure_{false};
};

}  // namespace skyvane
