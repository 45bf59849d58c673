// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/skyvane_csv.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "analysis/quoted_excerpt.h"
#include "platform/memory_hint.h"
#include "platform/utf8_path.h"

namespace skyvane {
namespace {

constexpr std::size_t COLUMNS = LOG_COLUMN_COUNT;
// Big enough that the read calls cost nothing beside the parsing, small enough that
// a block is still in the core's cache when it is parsed after the read.
constexpr std::size_t BLOCK_SIZE = std::size_t{256} << 10;
// The shortest possible row: 31 one-character cells, their commas and the LF.
constexpr std::size_t MIN_ROW_CHARS = 2 * COLUMNS;
constexpr std::size_t ROW_STEP = 16384;

const std::array<std::string_view, COLUMNS>& header_names() {
  static const auto names = [] {
    std::array<std::string_view, COLUMNS> out{};
    std::size_t c = 0;
    for (const LogColumnGroup& group : LOG_COLUMNS) {
      for (std::string_view name : group.headers) out[c++] = name;
    }
    return out;
  }();
  return names;
}

// Parses one number at `p`; the end of what it took, or nullptr when nothing or not
// all of a number is there.
template <typename T>
const char* parse_number(const char* p, const char* end, double& out) {
  T value{};
  const auto [ptr, ec] = std::from_chars(p, end, value, std::chars_format::general);
  if (ec != std::errc{}) return nullptr;
  out = static_cast<double>(value);
  return ptr;
}

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> EXACT_POWERS = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The recorder's own form, "-123.4567" with at most 15 digits, read as from_chars
// would but without its generality: the digits make a whole number a double holds
// exactly, and one division by an exact power of ten rounds correctly, so the result
// is the nearest double all the same. Anything else (exponents, nan, long numbers,
// a stray character) is left to from_chars: nullptr.
inline const char* parse_plain_decimal(const char* p, const char* end, double& out) {
  const bool negative = p != end && *p == '-';
  const char* q = p + (negative ? 1 : 0);
  std::uint64_t whole = 0;
  int digits = 0;
  const char* const first_digit = q;
  while (q != end && static_cast<unsigned>(*q - '0') < 10) {
    whole = whole * 10 + static_cast<unsigned>(*q - '0');
    ++digits;
    ++q;
  }
  if (q == first_digit) return nullptr;
  int decimals = 0;
  if (q != end && *q == '.') {
    ++q;
    const char* const first_decimal = q;
    while (q != end && static_cast<unsigned>(*q - '0') < 10) {
      whole = whole * 10 + static_cast<unsigned>(*q - '0');
      ++digits;
      ++q;
    }
    decimals = static_cast<int>(q - first_decimal);
    if (decimals == 0) return nullptr;
  }
  if (digits > 15 || (q != end && *q != ',')) return nullptr;
  const double value = static_cast<double>(whole) / EXACT_POWERS[decimals];
  out = negative ? -value : value;
  return q;
}

// The end of the number at `p`, checked as parse_number<double> would take it but not
// converted where it is in the recorder's form: only its characters are looked at.
inline const char* skip_number(const char* p, const char* end) {
  const char* q = p + (p != end && *p == '-' ? 1 : 0);
  const char* const first_digit = q;
  while (q != end && static_cast<unsigned>(*q - '0') < 10) ++q;
  std::ptrdiff_t digits = q - first_digit;
  if (digits > 0 && q != end && *q == '.') {
    const char* const first_decimal = ++q;
    while (q != end && static_cast<unsigned>(*q - '0') < 10) ++q;
    digits = q == first_decimal ? 0 : digits + (q - first_decimal);
  }
  if (digits > 0 && digits <= 15 && (q == end || *q == ',' || *q == '\n' || *q == '\r')) {
    return q;
  }
  double ignored = 0.0;
  return parse_number<double>(p, end, ignored);
}

constexpr std::uint64_t ONES = 0x0101010101010101;
constexpr std::uint64_t LOW7 = 0x7F7F7F7F7F7F7F7F;

// The top bit of each byte of `word` that equals `ch`, and no other bit.
constexpr std::uint64_t bytes_equal(std::uint64_t word, char ch) noexcept {
  const std::uint64_t x = word ^ (ONES * static_cast<unsigned char>(ch));
  return ~(((x & LOW7) + LOW7) | x | LOW7);
}

// The bytes marked in `marks` (bytes_equal), counted without a popcount instruction,
// which the portable build lacks.
constexpr std::size_t marked_bytes(std::uint64_t marks) noexcept {
  return static_cast<std::size_t>(((marks >> 7) * ONES) >> 56);
}

// The commas in [p, end), eight bytes at a time.
std::size_t count_commas(const char* p, const char* end) noexcept {
  std::size_t count = 0;
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    count += marked_bytes(bytes_equal(word, ','));
  }
  for (; p != end; ++p) count += *p == ',' ? 1 : 0;
  return count;
}

// The commas in [p, end), sixteen bytes at a time: GCC's vector types become SSE2
// compares on x86-64 and plain code elsewhere. Each byte lane counts the commas it
// saw, for at most 255 chunks so that none wraps, and the lanes are summed then.
std::size_t count_commas_fast(const char* p, const char* end) noexcept {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  std::size_t count = 0;
  while (end - p >= 16) {
    Bytes lanes{};
    for (int k = 0; k < 255 && end - p >= 16; ++k, p += 16) {
      Bytes chunk;
      std::memcpy(&chunk, p, 16);
      lanes -= reinterpret_cast<Bytes>(chunk == ',');  // a match is all ones, -1
    }
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, 16);
    for (std::uint64_t half : halves) {
      // Pairs of lanes into 16-bit sums first: eight lanes of up to 255 would
      // overflow a byte.
      half = (half & 0x00FF00FF00FF00FF) + ((half >> 8) & 0x00FF00FF00FF00FF);
      count += static_cast<std::size_t>((half * 0x0001000100010001) >> 48);
    }
  }
  return count + count_commas(p, end);
}

// The first cells of a line, as many as a row has, and how many cells it has in all.
// The cells past a row's are only counted: a broken line of a hundred million commas
// costs no more than a row to look at.
struct FirstCells {
  std::array<std::string_view, COLUMNS> cells{};
  std::size_t count = 0;  // every cell of the line
  std::size_t taken() const { return std::min(count, COLUMNS); }
};

FirstCells first_cells(std::string_view line) {
  FirstCells out;
  std::size_t start = 0;
  while (out.count < COLUMNS) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      out.cells[out.count++] = line.substr(start);
      return out;
    }
    out.cells[out.count++] = line.substr(start, comma - start);
    start = comma + 1;
  }
  // A comma ended the last cell taken: one cell more, and one for each comma after it.
  out.count += 1 + count_commas_fast(line.data() + start, line.data() + line.size());
  return out;
}

// Whether a Timestamp cell, milliseconds since the Unix epoch, converts to a 64-bit
// count, as every reader of the times does. NaN is no time at all, and let through.
bool timestamp_fits(double ms) noexcept {
  constexpr double LIMIT = 0x1p63;
  return std::isnan(ms) || (ms >= -LIMIT && ms < LIMIT);
}

// What is wrong with a line that did not parse, found the slow way for its message.
struct RowFault {
  enum class Kind { None, Empty, CellCount, Cell } kind = Kind::None;
  std::size_t cells = 0;
  std::size_t column = 0;  // 0-based, for Kind::Cell
  std::string_view cell;
};

class Reader {
 public:
  Reader(std::string_view name, const CsvReadOptions& options, const CsvRowSink* sink = nullptr)
      : name_(name), options_(options), sink_(sink) {
    keep_ = options_.columns;
    keep_.set(0);
    for (std::size_t c = 0; c < COLUMNS; ++c) {
      float_[c] = options_.datagram_floats && is_datagram_column(c);
      if (keep_[c]) last_kept_ = c;
    }
    check_all_ = options_.check_every_cell && !keep_.all();
    last_read_ = check_all_ ? COLUMNS - 1 : last_kept_;
  }

  // Room for `rows` rows at once; columns that grew by doubling would for a moment
  // need twice the memory. Room never touched costs none.
  void reserve(std::size_t rows) {
    for (std::size_t c = 0; c < COLUMNS; ++c) {
      if (!keep_[c]) continue;
      auto& column = csv_.columns[c];
      column.reserve(rows);
      prefer_large_pages(column.data(), column.capacity() * sizeof(double));
    }
  }

  // `text` holds whole lines only, each with its LF.
  std::optional<CsvError> lines(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool lean = !keep_.all() && (check_all_ || last_kept_ + 1 < COLUMNS);
    while (p < end) {
      if (lean && header_seen_ && pending_empty_ == 0) {
        if (const char* lf = check_all_ ? checked_row(p, end) : kept_row(p, end)) {
          if (timestamp_fits(column_[0][rows_ - 1])) {
            ++number_;
            p = lf + 1;
            continue;
          }
          --rows_;  // the general way below says what is wrong
        }
      }
      const auto* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
      if (auto bad = line(std::string_view(p, nl - p))) return bad;
      p = nl + 1;
    }
    hand_over();
    return std::nullopt;
  }

  bool streaming() const noexcept { return sink_ != nullptr; }

  // `tail` is what follows the last LF.
  std::variant<SkyvaneCsv, CsvError> finish(std::string_view tail) {
    while (!tail.empty() && tail.back() == '\r') tail.remove_suffix(1);
    if (!tail.empty()) {
      if (header_seen_ && pending_empty_ == 0) {
        if (auto cut = cut_last_line(tail)) {
          csv_.notes.push_back(*cut);
          hand_over();
          return take();
        }
      }
      if (auto bad = line(tail)) return *bad;
    }
    if (!header_seen_) {
      return CsvError{CsvError::Kind::NotSkyvaneCsv,
                      std::string(name_) + ": empty file, not a Skyvane CSV"};
    }
    hand_over();
    return take();
  }

  // Rows handed to the sink so far.
  std::size_t handed() const noexcept { return handed_; }

 private:
  // When streaming, the rows read since the last hand-over go to the sink and their
  // room is used again for the next block's.
  void hand_over() {
    if (!streaming() || rows_ == 0) return;
    for (std::size_t c = 0; c < COLUMNS; ++c) {
      if (keep_[c]) csv_.columns[c].resize(rows_);
    }
    (*sink_)(csv_, handed_);
    handed_ += rows_;
    rows_ = 0;
    room_ = 0;
  }

  SkyvaneCsv take() {
    for (std::size_t c = 0; c < COLUMNS; ++c) {
      if (keep_[c]) csv_.columns[c].resize(rows_);
    }
    return std::move(csv_);
  }

  // Rows are written in place, column by column; the columns are sized ahead in steps
  // (within the room reserved, so nothing moves) and cut to the rows read at the end.
  void make_room() {
    const std::size_t reserved = csv_.columns[0].capacity() - rows_;
    const std::size_t step =
        reserved > 0 ? std::min(reserved, ROW_STEP) : std::max<std::size_t>(rows_ / 2, 64);
    for (std::size_t c = 0; c < COLUMNS; ++c) {
      if (!keep_[c]) continue;
      csv_.columns[c].resize(rows_ + step);
      column_[c] = csv_.columns[c].data();
    }
    room_ = csv_.columns[0].size();
  }

  CsvError error(std::size_t line, const std::string& what) const {
    return {CsvError::Kind::NotSkyvaneCsv,
            std::string(name_) + ':' + std::to_string(line) + ": " + what};
  }

  std::optional<CsvError> line(std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    ++number_;
    if (number_ == 1) {
      constexpr std::string_view BOM = "\xEF\xBB\xBF";
      if (text.substr(0, BOM.size()) == BOM) text.remove_prefix(BOM.size());
    }
    // Empty lines are let through at the very end only; until another line comes,
    // they may be that.
    if (text.empty()) {
      if (pending_empty_ == 0) pending_empty_ = number_;
      return std::nullopt;
    }
    if (pending_empty_ != 0) {
      if (pending_empty_ == 1) return check_header("");
      return error(pending_empty_,
                   "empty line, expected a row of " + std::to_string(COLUMNS) + " cells");
    }
    if (!header_seen_) {
      header_seen_ = true;
      return check_header(text);
    }
    if (keep_.all() ? row(text) : row_of_kept(text)) {
      if (timestamp_fits(column_[0][rows_ - 1])) return std::nullopt;
      --rows_;
      return error(number_,
                   "column 1 (Timestamp): " + quoted_excerpt(text.substr(0, text.find(','))) +
                       " is outside the range of a time in milliseconds");
    }
    return row_error(fault_of(text));
  }

  std::optional<CsvError> check_header(std::string_view line) const {
    const FirstCells cells = first_cells(line);
    for (std::size_t c = 0; c < cells.taken(); ++c) {
      if (cells.cells[c] != header_names()[c]) {
        return error(1, "not a Skyvane CSV: header column " + std::to_string(c + 1) + " is " +
                            quoted_excerpt(cells.cells[c]) + ", expected \"" +
                            std::string(header_names()[c]) + "\"");
      }
    }
    if (cells.count != COLUMNS) {
      return error(1, "not a Skyvane CSV: the header has " + std::to_string(cells.count) +
                          " columns, expected " + std::to_string(COLUMNS));
    }
    return std::nullopt;
  }

  // The common case, kept lean: every cell parsed in place, straight into its column.
  bool row(std::string_view text) {
    if (rows_ == room_) make_room();
    double value;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (std::size_t c = 0; c < COLUMNS; ++c) {
      if (float_[c]) {
        p = parse_number<float>(p, end, value);
      } else if (const char* plain = parse_plain_decimal(p, end, value)) {
        p = plain;
      } else {
        p = parse_number<double>(p, end, value);
      }
      if (p == nullptr) return false;
      column_[c][rows_] = value;
      if (c + 1 < COLUMNS) {
        if (p == end || *p != ',') return false;
        ++p;
      } else if (p != end) {
        return false;
      }
    }
    ++rows_;
    return true;
  }

  // The row when only some columns are kept: those cells are read as row() reads them,
  // the others only counted. Fails on what row() fails on in a kept cell and on a
  // wrong number of cells.
  bool row_of_kept(std::string_view text) {
    if (rows_ == room_) make_room();
    double value = 0.0;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (std::size_t c = 0; c <= last_read_; ++c) {
      if (!keep_[c] && check_all_) {
        p = float_[c] ? parse_number<float>(p, end, value) : skip_number(p, end);
      } else if (!keep_[c]) {
        p = static_cast<const char*>(std::memchr(p, ',', end - p));
        if (p == nullptr) return false;
      } else if (float_[c]) {
        p = parse_number<float>(p, end, value);
      } else if (const char* plain = parse_plain_decimal(p, end, value)) {
        p = plain;
      } else {
        p = parse_number<double>(p, end, value);
      }
      if (p == nullptr) return false;
      if (keep_[c]) column_[c][rows_] = value;
      if (c + 1 < COLUMNS) {
        if (p == end || *p != ',') return false;
        ++p;
      } else if (p != end) {
        return false;
      }
    }
    if (count_commas_fast(p, end) != COLUMNS - 1 - std::min(last_read_ + 1, COLUMNS - 1)) {
      return false;
    }
    ++rows_;
    return true;
  }

  // The fast form of row_of_kept() for a row at `p` within whole lines that end before
  // `end`, when the last kept column is not the last column: it finds the row's LF
  // while it counts the cells after the kept ones. The row's LF, or nullptr when the
  // row is not plain (a fault, a CR or an empty line): then the caller takes the line
  // the general way, which finds what is wrong.
  const char* kept_row(const char* p, const char* end) {
    if (rows_ == room_) make_room();
    double value;
    for (std::size_t c = 0; c <= last_kept_; ++c) {
      if (!keep_[c]) {
        while (*p != ',' && *p != '\n') ++p;
      } else {
        if (float_[c]) {
          p = parse_number<float>(p, end, value);
        } else if (const char* plain = parse_plain_decimal(p, end, value)) {
          p = plain;
        } else {
          p = parse_number<double>(p, end, value);
        }
        if (p == nullptr) return nullptr;
        column_[c][rows_] = value;
      }
      if (*p != ',') return nullptr;
      ++p;
    }
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
    if (count_commas_fast(p, lf) != COLUMNS - 2 - last_kept_ || lf[-1] == '\r') return nullptr;
    ++rows_;
    return lf;
  }

  // kept_row() for a reader that checks every cell: a cell outside the set is checked
  // to be a number and dropped, so the row goes the general way wherever a whole read
  // would refuse it.
  const char* checked_row(const char* p, const char* end) {
    if (rows_ == room_) make_room();
    double value;
    for (std::size_t c = 0; c < COLUMNS; ++c) {
      if (!keep_[c]) {
        p = float_[c] ? parse_number<float>(p, end, value) : skip_number(p, end);
      } else {
        if (float_[c]) {
          p = parse_number<float>(p, end, value);
        } else if (const char* plain = parse_plain_decimal(p, end, value)) {
          p = plain;
        } else {
          p = parse_number<double>(p, end, value);
        }
        if (p != nullptr) column_[c][rows_] = value;
      }
      if (p == nullptr || *p != (c + 1 < COLUMNS ? ',' : '\n')) return nullptr;
      ++p;
    }
    ++rows_;
    return p - 1;
  }

  RowFault fault_of(std::string_view text) const {
    if (text.empty()) return {RowFault::Kind::Empty, 0, 0, {}};
    const FirstCells line = first_cells(text);
    for (std::size_t c = 0; c < line.taken(); ++c) {
      const std::string_view cell = line.cells[c];
      const char* end = cell.data() + cell.size();
      double ignored = 0.0;
      const char* p = float_[c] ? parse_number<float>(cell.data(), end, ignored)
                                : parse_number<double>(cell.data(), end, ignored);
      if (p != end || cell.empty()) {
        if (line.count != COLUMNS) return {RowFault::Kind::CellCount, line.count, c, cell};
        return {RowFault::Kind::Cell, line.count, c, cell};
      }
    }
    if (line.count != COLUMNS) return {RowFault::Kind::CellCount, line.count, COLUMNS, {}};
    return {};
  }

  CsvError row_error(const RowFault& f) const {
    switch (f.kind) {
      case RowFault::Kind::Empty:
      case RowFault::Kind::None:
        return error(number_,
                     "empty line, expected a row of " + std::to_string(COLUMNS) + " cells");
      case RowFault::Kind::CellCount:
        return error(number_, std::string(f.cells < COLUMNS ? "short" : "long") +
                                  " row: " + std::to_string(f.cells) + " cells, expected " +
                                  std::to_string(COLUMNS));
      case RowFault::Kind::Cell:
        break;
    }
    const std::string why =
        float_[f.column] ? " is not a number that a datagram can carry" : " is not a number";
    return error(number_, "column " + std::to_string(f.column + 1) + " (" +
                              std::string(header_names()[f.column]) +
                              "): " + quoted_excerpt(f.cell) + why);
  }

  // A last line that stops short where a writer killed mid-row would stop it: every
  // cell before its last is whole, and it lacks cells or its last cell is no number.
  // The note to keep, or none when the line is whole or wrong in another way.
  std::optional<std::string> cut_last_line(std::string_view text) {
    if (row_would_parse(text)) return std::nullopt;
    const RowFault f = fault_of(text);
    const bool cut = f.cells <= COLUMNS && f.column + 1 >= std::min(f.cells, COLUMNS) &&
                     (f.kind == RowFault::Kind::CellCount || f.kind == RowFault::Kind::Cell);
    if (!cut) return std::nullopt;
    return std::string(name_) + ':' + std::to_string(number_ + 1) +
           ": note: the last line stops short (" + std::to_string(f.cells) + " of " +
           std::to_string(COLUMNS) +
           " cells, no line end), as when the recording ended mid-row; it is left out";
  }

  bool row_would_parse(std::string_view text) const {
    return fault_of(text).kind == RowFault::Kind::None;
  }

  std::string_view name_;
  CsvReadOptions options_;
  const CsvRowSink* sink_ = nullptr;
  std::size_t handed_ = 0;  // rows handed to the sink
  std::array<bool, COLUMNS> float_{};
  CsvColumnSet keep_;
  std::size_t last_kept_ = 0;
  bool check_all_ = false;     // the cells outside keep_ are checked as numbers
  std::size_t last_read_ = 0;  // the last column whose cells are looked at one by one
  SkyvaneCsv csv_;
  std::array<double*, COLUMNS> column_{};
  std::size_t rows_ = 0;           // rows read
  std::size_t room_ = 0;           // rows the columns are sized for
  std::size_t number_ = 0;         // lines seen
  std::size_t pending_empty_ = 0;  // the first of the empty lines just seen, or 0
  bool header_seen_ = false;
};

// Reads a stream's next block on a thread of its own while the caller parses the block
// before, so that copying the file out of the system's cache overlaps the parsing.
// Threading: the caller calls start() and wait() by turns; between them only the worker
// touches the stream and the room given, and the mutex hands both over.
class ReadAhead {
 public:
  explicit ReadAhead(std::istream& in) : in_(in), worker_([this] { run(); }) {}
  ~ReadAhead() {
    {
      const std::lock_guard lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    worker_.join();  // after the read under way, if any: its room must outlive it
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Reads up to `size` bytes into `at`.
  void start(char* at, std::size_t size) {
    {
      const std::lock_guard lock(mutex_);
      at_ = at;
      size_ = size;
      asked_ = true;
      done_ = false;
    }
    changed_.notify_all();
  }
  // The bytes the read started last got (0 at the end), none when the stream failed.
  std::optional<std::size_t> wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
    if (bad_) return std::nullopt;
    return got_;
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return asked_ || quit_; });
      if (quit_) return;
      asked_ = false;
      char* const at = at_;
      const std::size_t size = size_;
      lock.unlock();
      in_.read(at, static_cast<std::streamsize>(size));
      const auto got = static_cast<std::size_t>(in_.gcount());
      const bool bad = in_.bad();
      lock.lock();
      got_ = got;
      bad_ = bad;
      done_ = true;
      changed_.notify_all();
    }
  }

  std::istream& in_;
  std::mutex mutex_;
  std::condition_variable changed_;
  char* at_ = nullptr;
  std::size_t size_ = 0;
  std::size_t got_ = 0;
  bool asked_ = false;
  bool done_ = false;
  bool bad_ = false;
  bool quit_ = false;
  std::thread worker_;  // last: it starts once every field above is made
};

CsvError unreadable(const std::string& name, const char* what) {
  return {CsvError::Kind::Unreadable,
          name + ": " + what + ": " + std::generic_category().message(errno)};
}

}  // namespace

bool is_datagram_column(std::size_t c) noexcept {
  return (c >= 1 && c <= 4) || (c >= 9 && c != 12 && c != 13);
}

CsvRead parse_skyvane_csv(std::string_view text, std::string_view name,
                          const CsvReadOptions& options) {
  Reader reader(name, options);
  reader.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  const std::size_t last_lf = text.rfind('\n');
  const std::size_t whole = last_lf == std::string_view::npos ? 0 : last_lf + 1;
  if (auto bad = reader.lines(text.substr(0, whole))) return *bad;
  return reader.finish(text.substr(whole));
}

namespace {

// Feeds the file at `path` to `reader` in blocks; what its finish() gives, or why the
// file could not be read.
CsvRead read_blocks(const std::filesystem::path& path, const std::string& name, Reader& reader) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    return CsvError{CsvError::Kind::Unreadable, name + ": is a directory, not a CSV file"};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return unreadable(name, "cannot open");
  const auto size = std::filesystem::file_size(path, ec);

  // Two buffers by turns: the next block is read into one while the other is parsed.
  std::array<std::vector<char>, 2> buffers{std::vector<char>(BLOCK_SIZE),
                                           std::vector<char>(BLOCK_SIZE)};
  std::size_t current = 0;
  std::size_t kept = 0;  // bytes of an unfinished line at the current buffer's start
  ReadAhead ahead(in);
  ahead.start(buffers[current].data(), BLOCK_SIZE);
  // A streaming reader keeps a block's rows only: there is nothing to size ahead.
  bool first = !reader.streaming();
  while (true) {
    const std::optional<std::size_t> got = ahead.wait();
    if (!got) return unreadable(name, "cannot read");
    std::vector<char>& buffer = buffers[current];
    const std::string_view text(buffer.data(), kept + *got);
    if (*got == 0) return reader.finish(text);
    const std::size_t last_lf = text.rfind('\n');
    const std::size_t whole = last_lf == std::string_view::npos ? 0 : last_lf + 1;
    // The unfinished line goes first into the other buffer, and the block after it is
    // read behind it while this one is parsed; one very long line doubles the room.
    std::vector<char>& next = buffers[1 - current];
    const std::size_t carry = text.size() - whole;
    if (next.size() < carry + BLOCK_SIZE / 2) next.resize(std::max(carry * 2, carry + BLOCK_SIZE));
    std::memcpy(next.data(), buffer.data() + whole, carry);
    ahead.start(next.data() + carry, next.size() - carry);
    if (first && whole > 0 && !ec) {
      // As many rows as the shortest line seen so far fits into the file.
      std::size_t shortest = whole;
      for (std::size_t at = 0; at < whole;) {
        const std::size_t nl = text.find('\n', at);
        shortest = std::min(shortest, nl + 1 - at);
        at = nl + 1;
      }
      reader.reserve(static_cast<std::size_t>(size) / std::max(shortest, MIN_ROW_CHARS) + 16);
      first = false;
    }
    if (auto bad = reader.lines(text.substr(0, whole))) return *bad;
    kept = carry;
    current = 1 - current;
  }
}

}  // namespace

CsvRead read_skyvane_csv(const std::filesystem::path& path, const CsvReadOptions& options) {
  const std::string name = utf8_name(path);
  Reader reader(name, options);
  return read_blocks(path, name, reader);
}

CsvStreamed stream_skyvane_csv(const std::filesystem::path& path, const CsvReadOptions& options,
                               const CsvRowSink& sink) {
  const std::string name = utf8_name(path);
  Reader reader(name, options, &sink);
  CsvRead read = read_blocks(path, name, reader);
  if (auto* error = std::get_if<CsvError>(&read)) return std::move(*error);
  return CsvStreamEnd{reader.handed(), std::move(std::get<SkyvaneCsv>(read).notes)};
}

}  // namespace skyvane
