// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/csv_recorder.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "platform/error_text.h"
#include "platform/row_file.h"

namespace skyvane {

std::optional<RateSetting> RateSetting::parse(std::string_view rate_text) {
  if (rate_text == RATE_UNLIMITED) {
    return RateSetting{std::string(rate_text), std::nullopt};
  }
  double rate = 0.0;
  const char* const end = rate_text.data() + rate_text.size();
  const auto [ptr, ec] = std::from_chars(rate_text.data(), end, rate);
  if (ec != std::errc{} || ptr != end || !std::isfinite(rate) || rate <= 0.0) {
    return std::nullopt;
  }
  // A row may come 1 ms before the interval is over, so that updates that arrive a
  // little early are not pushed back a whole interval.
  const double interval_ns = std::round(1e9 / rate);
  const auto gap = std::chrono::nanoseconds(static_cast<std::int64_t>(interval_ns)) -
                   std::chrono::milliseconds(1);
  return RateSetting{std::string(rate_text), gap};
}

CsvRecorder::CsvRecorder(WallClock clock)
    : clock_(std::move(clock)), hz_setting(*RateSetting::parse(DEFAULT_RATE)) {}

CsvRecorder::~CsvRecorder() { close(); }

std::optional<RecordingError> CsvRecorder::start_logging(const std::string& path) {
  const std::string header = make_csv_header();
  std::error_code error;
  {
    std::lock_guard lock(csv_lock);
    error = csv_file.open(path);
    if (!error) {
      error = csv_file.write_line(header);
    }
    if (error) {
      csv_file.close();
    } else {
      path_ = path;
      last_log_time = WallTime{};
      rows_written_.store(0);
      write_failure_.reset();
      has_write_failure_.store(false);
    }
  }
  if (error) {
    return RecordingError{RecordingError::Kind::CannotCreate,
                          "Could not create CSV file: " + path + ": " + error_text(error)};
  }
  // The header is in the file before the receive thread may write a row.
  is_logging.store(true);
  return std::nullopt;
}

void CsvRecorder::stop_logging() {
  is_logging.store(false);
  close();
}

void CsvRecorder::close() {
  std::lock_guard lock(csv_lock);
  csv_file.close();
}

bool CsvRecorder::set_rate(std::string_view rate_text) {
  auto setting = RateSetting::parse(rate_text);
  if (!setting) {
    return false;
  }
  std::lock_guard lock(csv_lock);
  hz_setting = std::move(*setting);
  return true;
}

void CsvRecorder::log_to_csv_handler(const TelemetryUpdate& update) {
  std::lock_guard lock(csv_lock);
  if (!csv_file.is_open()) {
    return;
  }
  // The rate check comes first: an update without a row costs one clock reading.
  const WallTime now = clock_();
  if (hz_setting.min_gap && now - last_log_time < *hz_setting.min_gap) {
    return;
  }
  last_log_time = now;
  // The Timestamp is when the row is formed: a reading of its own.
  const auto line = make_csv_row(update, clock_(), row_buffer_);
  // The file keeps whole lines only: a row that does not get in whole is taken out.
  const std::error_code error = csv_file.write_line(line);
  if (!error) {
    rows_written_.fetch_add(1);
    return;
  }
  if (native::write_failure_may_pass(error)) {
    return;
  }
  // Every later row would be lost as well: the recording ends here, on its last whole
  // row, and the window or the program says so. Nothing here may throw: a failure
  // without its text is still a failure.
  csv_file.close();
  const std::uint64_t rows = rows_written_.load();
  try {
    write_failure_ =
        RecordingError{RecordingError::Kind::CannotWrite,
                       "Could not write CSV file: " + path_ + ": " + error_text(error) +
                           ". Recording stopped with " + std::to_string(rows) +
                           (rows == 1 ? " row" : " rows") + " written."};
  } catch (...) {
    write_failure_ = RecordingError{RecordingError::Kind::CannotWrite, {}};
  }
  has_write_failure_.store(true);
}

std::optional<RecordingError> CsvRecorder::take_write_failure() {
  if (!has_write_failure_.load()) {
    return std::nullopt;
  }
  std::lock_guard lock(csv_lock);
  has_write_failure_.store(false);
  return std::exchange(write_failure_, std::nullopt);
}

bool CsvRecorder::has_file() const {
  std::lock_guard lock(csv_lock);
  return csv_file.is_open();
}

std::string CsvRecorder::rate_text() const {
  std::lock_guard lock(csv_lock);
  return hz_setting.text;
}

}  // namespace skyvane
