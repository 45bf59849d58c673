// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CSV log: the column groups, the header line and one data line per update.
//
// Lines end in a single LF on every platform; every character is ASCII, so the file
// is UTF-8 without a byte-order mark. No cell is quoted: none can hold a comma.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "recording/number_text.h"
#include "recording/wall_clock.h"
#include "telemetry/flight_tracker.h"

namespace skyvane {

// One column group: its name, the header names it expands to and how its cells are
// written. The Timestamp group has no `values`: its cell is the wall clock.
struct LogColumnGroup {
  std::string_view name;
  std::span<const std::string_view> headers;
  int decimals = 0;
  // Writes one value per header name into `out`, in header order.
  void (*values)(const TelemetryUpdate& update, double* out) = nullptr;
};

inline constexpr std::size_t LOG_COLUMN_GROUP_COUNT = 11;
inline constexpr std::size_t LOG_COLUMN_COUNT = 31;

// The eleven column groups, first to last. The header and every row walk this list,
// so both always have the same columns in the same order.
extern const std::array<LogColumnGroup, LOG_COLUMN_GROUP_COUNT> LOG_COLUMNS;

// The header line: the header names of all groups joined by ",", then LF.
std::string make_csv_header();

// Room for any data line: every cell at its longest, the commas and the LF.
inline constexpr std::size_t CSV_ROW_MAX_CHARS = LOG_COLUMN_COUNT * NUMBER_TEXT_MAX_CHARS + 32;
using CsvRowBuffer = std::array<char, CSV_ROW_MAX_CHARS>;

// The data line of one update, LF included, written into `out`; the view points into
// it. `row_time` is the wall-clock reading taken as the row is formed: the Timestamp
// cell is its count of whole milliseconds, cut toward zero. No allocation; cannot fail.
std::string_view make_csv_row(const TelemetryUpdate& update, WallTime row_time,
                              CsvRowBuffer& out) noexcept;

// The same line as a string.
std::string make_csv_row(const TelemetryUpdate& update, WallTime row_time);

}  // namespace skyvane
