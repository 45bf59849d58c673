#include "tools/sim/csv_replay.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "recording/csv_format.h"

namespace skyvane::sim {
namespace {

constexpr std::size_t COLUMNS = LOG_COLUMN_COUNT;

// The header names the recorder writes, in its column order.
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

// Columns (0-based) that carry a field of the datagram, and are read as float32.
// The others (Timestamp, start point, distance, speeds) are the recorder's and the
// listener's own, read as double.
bool is_sample_column(std::size_t c) {
  return (c >= 1 && c <= 4) || (c >= 9 && c != 12 && c != 13);
}

// A cell as it can be shown in a message: at most 40 characters, no control bytes.
std::string shown(std::string_view cell) {
  std::string out;
  for (char ch : cell.substr(0, 40)) {
    const auto u = static_cast<unsigned char>(ch);
    out += (u < 0x20 || u == 0x7F) ? '?' : ch;
  }
  if (cell.size() > 40) out += "...";
  return out;
}

std::vector<std::string_view> split_cells(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      cells.push_back(line.substr(start));
      return cells;
    }
    cells.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

template <typename T>
bool parse_number(std::string_view cell, T& out) {
  if (cell.empty()) return false;
  const char* end = cell.data() + cell.size();
  const auto [ptr, ec] = std::from_chars(cell.data(), end, out, std::chars_format::general);
  return ec == std::errc{} && ptr == end;
}

class Parser {
 public:
  explicit Parser(std::string_view name) : name_(name) {}

  ReplayError error(std::size_t line, const std::string& what) const {
    std::ostringstream m;
    m << name_ << ':' << line << ": " << what;
    return {ReplayError::Kind::NotSkyvaneCsv, m.str()};
  }

  std::optional<ReplayError> check_header(std::string_view line) const {
    const auto cells = split_cells(line);
    for (std::size_t c = 0; c < std::min(cells.size(), COLUMNS); ++c) {
      if (cells[c] != header_names()[c]) {
        return error(1, "not a Skyvane CSV: header column " + std::to_string(c + 1) + " is \"" +
                            shown(cells[c]) + "\", expected \"" + std::string(header_names()[c]) +
                            "\"");
      }
    }
    if (cells.size() != COLUMNS) {
      return error(1, "not a Skyvane CSV: the header has " + std::to_string(cells.size()) +
                          " columns, expected " + std::to_string(COLUMNS));
    }
    return std::nullopt;
  }

  std::variant<ReplayRow, ReplayError> row(std::string_view line, std::size_t number) const {
    if (line.empty()) {
      return error(number, "empty line, expected a row of " + std::to_string(COLUMNS) + " cells");
    }
    const auto cells = split_cells(line);
    if (cells.size() != COLUMNS) {
      return error(number, std::string(cells.size() < COLUMNS ? "short" : "long") +
                               " row: " + std::to_string(cells.size()) + " cells, expected " +
                               std::to_string(COLUMNS));
    }
    std::array<double, COLUMNS> value{};
    for (std::size_t c = 0; c < COLUMNS; ++c) {
      bool ok = false;
      if (is_sample_column(c)) {
        // The datagram carries float32: the nearest float to the text is what the
        // game sent, or one that prints the same.
        float f = 0.0F;
        ok = parse_number(cells[c], f);
        value[c] = static_cast<double>(f);
      } else {
        ok = parse_number(cells[c], value[c]);
      }
      if (!ok) {
        const std::string why =
            is_sample_column(c) ? " is not a number that a datagram can carry" : " is not a number";
        return error(number, "column " + std::to_string(c + 1) + " (" +
                                 std::string(header_names()[c]) + "): \"" + shown(cells[c]) + "\"" +
                                 why);
      }
    }
    ReplayRow r;
    r.line = number;
    auto& s = r.sample;
    s.time = value[1];
    s.position = {value[2], value[3], value[4]};
    r.start_pos = {value[5], value[6], value[7]};
    r.distance = value[8];
    s.velocity = {value[9], value[10], value[11]};
    r.speed_mps = value[12];
    r.speed_kmh = value[13];
    s.attitude = {value[14], value[15], value[16], value[17]};
    s.gyro = {value[18], value[19], value[20]};
    s.input = {value[21], value[22], value[23], value[24]};
    s.battery_voltage = value[25];
    s.charge_percent = value[26];
    s.n_motors = 4;
    s.motor_rpm = {value[27], value[28], value[29], value[30]};
    return r;
  }

 private:
  std::string name_;
};

}  // namespace

ReplayRead parse_replay_csv(std::string_view text, std::string_view name) {
  const Parser parser(name);
  constexpr std::string_view BOM = "\xEF\xBB\xBF";
  if (text.substr(0, BOM.size()) == BOM) {
    text.remove_prefix(BOM.size());
  }
  // Empty lines at the very end are no rows.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  if (text.empty()) {
    return ReplayError{ReplayError::Kind::NotSkyvaneCsv,
                       std::string(name) + ": empty file, not a Skyvane CSV"};
  }

  std::vector<ReplayRow> rows;
  std::size_t number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    if (number == 1) {
      if (auto bad = parser.check_header(line)) return *bad;
    } else {
      auto parsed = parser.row(line, number);
      if (auto* bad = std::get_if<ReplayError>(&parsed)) return std::move(*bad);
      rows.push_back(std::get<ReplayRow>(parsed));
    }
    start = end + 1;
  }
  return rows;
}

ReplayRead read_replay_csv(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    return ReplayError{ReplayError::Kind::Unreadable, name + ": is a directory, not a CSV file"};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return ReplayError{ReplayError::Kind::Unreadable,
                       name + ": cannot open: " + std::generic_category().message(errno)};
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    return ReplayError{ReplayError::Kind::Unreadable,
                       name + ": cannot read: " + std::generic_category().message(errno)};
  }
  return parse_replay_csv(content.str(), name);
}

}  // namespace skyvane::sim
