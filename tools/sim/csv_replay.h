#pragma once
// Reads a CSV file that Skyvane recorded, for replaying it.
//
// The file must be what the recorder writes: the header line of the 31 columns,
// then rows of 31 numbers. Line ends may be LF or CR LF, a UTF-8 byte-order mark
// before the header and empty lines at the very end are let through (a spreadsheet
// may add them); anything else that differs is an error that names the line.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "telemetry/packet.h"

namespace skyvane::sim {

// One data row. The sample's cells are read as the nearest 32-bit float, as the
// datagram carries them; n_motors is 4. The listener's own columns are kept as
// written, for comparison.
struct ReplayRow {
  std::size_t line = 0;  // 1 is the header
  TelemetrySample sample;
  Vec3 start_pos{};
  double distance = 0.0;
  double speed_mps = 0.0;
  double speed_kmh = 0.0;
};

struct ReplayError {
  enum class Kind { Unreadable, NotSkyvaneCsv };
  Kind kind = Kind::NotSkyvaneCsv;
  std::string message;  // "NAME:LINE: what is wrong", or "NAME: what is wrong"
};

using ReplayRead = std::variant<std::vector<ReplayRow>, ReplayError>;

// The rows of `text`; `name` is the file name used in error messages.
ReplayRead parse_replay_csv(std::string_view text, std::string_view name);

// Reads the file at `path` whole and parses it.
ReplayRead read_replay_csv(const std::filesystem::path& path);

}  // namespace skyvane::sim
