// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_file.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "analysis/gate_crossing.h"
#include "analysis/gates_file.h"
#include "platform/file_replace.h"
#include "platform/utf8_path.h"

namespace skyvane {
namespace {

constexpr std::size_t BLOCK_SIZE = std::size_t{1} << 20;

// Keeps the header line and the lines of the rows asked for from text given in pieces,
// counting line ends, so a long recording never has to be in memory whole.
class RowsKeeper {
 public:
  explicit RowsKeeper(const RowSpan& rows)
      : first_line_(rows.first + 1), last_line_(rows.last + 1) {}

  // False once every line wanted is kept: the rest need not be read.
  bool take(std::string_view text) {
    while (!text.empty() && !done()) {
      const std::size_t lf = text.find('\n');
      const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
      if (line_ == 0 || (line_ >= first_line_ && line_ <= last_line_)) {
        kept_.append(text.substr(0, end));
      }
      if (lf == std::string_view::npos) {
        pending_ += end;
        return true;
      }
      pending_ = 0;
      ++line_;
      text.remove_prefix(end);
    }
    return !done();
  }

  // The lines kept, once the text is over; none when it ended before the last row. A
  // last row without its line end is whole: the reader took it as a row.
  std::optional<std::string> finish() && {
    if (line_ < last_line_ || (line_ == last_line_ && pending_ == 0)) return std::nullopt;
    return std::move(kept_);
  }

 private:
  bool done() const noexcept { return line_ > last_line_; }

  std::size_t first_line_;
  std::size_t last_line_;
  std::size_t line_ = 0;     // of the text's next byte, 0 the header
  std::size_t pending_ = 0;  // bytes of that line before it
  std::string kept_;
};

}  // namespace

RowSpan lap_file_rows(const SkyvaneCsv& csv, const std::vector<FlightRows>& flights, const Lap& lap,
                      const Gate& start_finish) {
  const std::size_t end = lap.end.row;
  RowSpan rows{lap.start.row == 0 ? 0 : lap.start.row - 1, end};
  const std::size_t flight_end = lap.id.flight >= 1 && lap.id.flight <= flights.size()
                                     ? flights[lap.id.flight - 1].end
                                     : csv.rows();
  if (end == 0 || end >= flight_end) return rows;
  // Walk the start/finish gate again from the row before the end crossing to the row
  // that brings it: the crossing's own row unless the track lay on the line there.
  const double* t = csv.columns[csv_column::SIM_TIME].data();
  const double* x = csv.columns[csv_column::POS_X].data();
  const double* z = csv.columns[csv_column::POS_Z].data();
  CrossingFinder finder(start_finish);
  finder.first(x[end - 1], z[end - 1]);
  for (std::size_t r = end; r < flight_end; ++r) {
    const auto crossing = finder.step(r, x[r - 1], z[r - 1], t[r - 1], x[r], z[r], t[r]);
    if (crossing && crossing->row == end) {
      rows.last = r;
      break;
    }
  }
  return rows;
}

std::optional<std::string> rows_text(std::string_view text, const RowSpan& rows) {
  RowsKeeper keeper(rows);
  keeper.take(text);
  return std::move(keeper).finish();
}

std::variant<std::string, AnalysisError> read_rows_text(const std::filesystem::path& path,
                                                        const RowSpan& rows) {
  const std::string name = utf8_name(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return AnalysisError{AnalysisError::Kind::Unreadable,
                         name + ": cannot open: " + std::generic_category().message(errno)};
  }
  RowsKeeper keeper(rows);
  std::vector<char> buffer(BLOCK_SIZE);
  while (true) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad()) {
      return AnalysisError{AnalysisError::Kind::Unreadable,
                           name + ": cannot read: " + std::generic_category().message(errno)};
    }
    if (got == 0 || !keeper.take(std::string_view(buffer.data(), got))) break;
  }
  auto kept = std::move(keeper).finish();
  if (!kept) {
    return AnalysisError{AnalysisError::Kind::NotSkyvaneCsv,
                         name + ": has no row " + std::to_string(rows.last + 1) +
                             " any more: it changed since it was read"};
  }
  return std::move(*kept);
}

std::optional<AnalysisError> write_lap_file(const std::filesystem::path& recording,
                                            const SkyvaneCsv& csv,
                                            const std::vector<FlightRows>& flights, const Lap& lap,
                                            const GateSet& gates,
                                            const std::filesystem::path& out) {
  const std::string name = utf8_name(out);
  std::error_code same_error;
  if (std::filesystem::equivalent(recording, out, same_error)) {
    return AnalysisError{AnalysisError::Kind::Unwritable,
                         name + ": is the recording the lap is taken from; choose another file"};
  }
  auto text = read_rows_text(recording, lap_file_rows(csv, flights, lap, gates.start_finish));
  if (auto* error = std::get_if<AnalysisError>(&text)) return std::move(*error);
  // The gates file beside `out` may be a course of the pilot's (a library keeps its
  // courses as NAME.gates.json): it is kept unless it already holds this very course.
  const std::filesystem::path gates_path = gates_file_path(out);
  std::error_code exists_error;
  const bool had_gates = std::filesystem::exists(gates_path, exists_error);
  if (had_gates) {
    auto held = read_gates_file(gates_path);
    const auto* held_gates = std::get_if<GateSet>(&held);
    if (held_gates == nullptr || !(*held_gates == gates)) {
      return AnalysisError{AnalysisError::Kind::Unwritable,
                           utf8_name(gates_path) +
                               ": already holds another course, which is kept; choose another "
                               "name for the lap"};
    }
  }
  const bool had_out = std::filesystem::exists(out, exists_error);
  if (auto failure = replace_file(name, std::get<std::string>(text))) {
    return AnalysisError{AnalysisError::Kind::Unwritable, name + ": cannot write: " + *failure};
  }
  if (had_gates) return std::nullopt;
  if (auto error = write_gates_file(gates_path, gates)) {
    // A new lap without its course would open with no laps at all: none rather than
    // that. A file the pilot had there before is already replaced and stays.
    std::error_code ignored;
    if (!had_out) std::filesystem::remove(out, ignored);
    error->kind = AnalysisError::Kind::Unwritable;
    return error;
  }
  return std::nullopt;
}

std::filesystem::path lap_file_path(const std::filesystem::path& recording, const LapId& id) {
  return recording.parent_path() /
         utf8_path(utf8_name(recording.stem()) + " lap " + lap_id_text(id) + ".csv");
}

}  // namespace skyvane
