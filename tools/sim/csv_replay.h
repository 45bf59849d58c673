// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows of a Skyvane CSV as the replay sends them again. The file is read by the
// one reader of recordings (analysis/skyvane_csv.h), with the datagram's cells as
// float32, so each comes back as the float the game sent (or one that prints the same).

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/skyvane_csv.h"
#include "telemetry/packet.h"

namespace skyvane::sim {

// One data row; n_motors is 4. The listener's own columns are kept as written, for
// comparison.
struct ReplayRow {
  std::size_t line = 0;  // 1 is the header
  TelemetrySample sample;
  Vec3 start_pos{};
  double distance = 0.0;
  double speed_mps = 0.0;
  double speed_kmh = 0.0;
};

using ReplayError = CsvError;

using ReplayRead = std::variant<std::vector<ReplayRow>, ReplayError>;

// The rows of `text`; `name` is the file name used in error messages. The reader's
// notes (a cut last line left out) are added to `notes` when given.
ReplayRead parse_replay_csv(std::string_view text, std::string_view name,
                            std::vector<std::string>* notes = nullptr);

// Reads the file at `path` and parses it.
ReplayRead read_replay_csv(const std::filesystem::path& path,
                           std::vector<std::string>* notes = nullptr);

}  // namespace skyvane::sim
