// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a CSV file that Skyvane recorded: the one reader behind the review and the
// simulator's replay.
//
// The file must be what the recorder writes: the header line of the 31 columns,
// then rows of 31 numbers. Line ends may be LF or CR LF, a UTF-8 byte-order mark
// before the header and empty lines at the very end are let through (a spreadsheet
// may add them); anything else that differs is an error that names the line and the
// column. One exception: a last line without its LF that stops short (the recording
// was killed mid-row) is left out with a note, since every row before it is whole.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "analysis/analysis_error.h"
#include "recording/csv_format.h"

namespace skyvane {

// The columns (0-based), in the recorder's order.
namespace csv_column {
inline constexpr std::size_t TIMESTAMP = 0;
inline constexpr std::size_t SIM_TIME = 1;
inline constexpr std::size_t POS_X = 2;
inline constexpr std::size_t POS_Y = 3;
inline constexpr std::size_t POS_Z = 4;
inline constexpr std::size_t START_POS_X = 5;
inline constexpr std::size_t DISTANCE_TO_START = 8;
inline constexpr std::size_t VEL_X = 9;
inline constexpr std::size_t SPEED_MPS = 12;
inline constexpr std::size_t SPEED_KMH = 13;
inline constexpr std::size_t QUAT_X = 14;
inline constexpr std::size_t GYRO_ROLL = 18;
inline constexpr std::size_t GYRO_PITCH = 19;
inline constexpr std::size_t GYRO_YAW = 20;
inline constexpr std::size_t INPUT_THROTTLE = 21;
inline constexpr std::size_t BATTERY_VOLTAGE = 25;
inline constexpr std::size_t CHARGE_PERCENT = 26;
inline constexpr std::size_t M1_RPM = 27;
}  // namespace csv_column

// Whether column `c` holds a field of the game's datagram (a float32 there), rather
// than the recorder's or the listener's own (Timestamp, start point, distance, speeds).
bool is_datagram_column(std::size_t c) noexcept;

// Room for numbers that is not zeroed when a column grows: the reader writes every
// cell at once, and zeroing hundreds of megabytes first would cost a tenth of the load.
template <typename T>
struct UnzeroedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnzeroedAllocator<U>;
  };
  UnzeroedAllocator() = default;
  template <typename U>
  UnzeroedAllocator(const UnzeroedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using CsvColumn = std::vector<double, UnzeroedAllocator<double>>;

// The file's rows, one vector per column: a plot or a summary walks one column.
// Row r came from line r + 2 (line 1 is the header).
struct SkyvaneCsv {
  std::array<CsvColumn, LOG_COLUMN_COUNT> columns;
  // Things the caller may tell the user, e.g. "NAME:LINE: note: ..." for a cut last line.
  std::vector<std::string> notes;

  std::size_t rows() const noexcept { return columns[0].size(); }
  double cell(std::size_t row, std::size_t column) const noexcept { return columns[column][row]; }
};

using CsvRead = std::variant<SkyvaneCsv, CsvError>;

using CsvColumnSet = std::bitset<LOG_COLUMN_COUNT>;

struct CsvReadOptions {
  // Read the datagram's columns as the nearest float32, as the game sent them, and
  // refuse numbers a float32 cannot hold; the others stay exact doubles. For a replay.
  bool datagram_floats = false;
  // The columns to read; the others stay empty. A reader that needs a few columns of
  // many files (the library) takes only those: every row must still have its 31 cells,
  // but a cell outside the set is only counted, never read as a number. Timestamp
  // (column 0) is always read, since it gives the number of rows.
  CsvColumnSet columns{(std::uint64_t{1} << LOG_COLUMN_COUNT) - 1};
  // Check that every cell outside `columns` is a number too, so that the file is refused
  // exactly where and as reading every column refuses it; such a cell is still not kept.
  bool check_every_cell = false;
};

// The rows of `text`; `name` is the file name used in messages.
CsvRead parse_skyvane_csv(std::string_view text, std::string_view name,
                          const CsvReadOptions& options = {});

// Reads the file at `path` in large blocks and parses it as it goes, so the file's
// text and its numbers are never in memory at once.
CsvRead read_skyvane_csv(const std::filesystem::path& path, const CsvReadOptions& options = {});

// What a streamed read leaves once every row went to the sink: the rows in all, and
// the notes a full read would have.
struct CsvStreamEnd {
  std::size_t rows = 0;
  std::vector<std::string> notes;
};

using CsvStreamed = std::variant<CsvStreamEnd, CsvError>;

// Takes the rows of one block: `rows` holds a few of the file's rows (its columns not
// read stay empty), the first of them row `first` of the file.
using CsvRowSink = std::function<void(const SkyvaneCsv& rows, std::size_t first)>;

// Reads the file at `path` as read_skyvane_csv does, with the same checks and messages,
// but hands its rows to `sink` a block at a time instead of keeping them: memory stays
// that of a block however long the file. The sink is called on the caller's thread, in
// row order; on an error it has seen the rows before it, and the caller should drop
// what it made of them.
CsvStreamed stream_skyvane_csv(const std::filesystem::path& path, const CsvReadOptions& options,
                               const CsvRowSink& sink);

}  // namespace skyvane
