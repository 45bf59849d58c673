// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port a program prints after a fixed text, once the whole line is out.

#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/wait.h"

namespace skyvane::test {

inline std::optional<std::uint16_t> printed_port(ProgramRun& run, const std::string& prefix) {
  std::optional<std::uint16_t> port;
  wait_until([&] {
    const std::string out = run.out();
    const auto at = out.find(prefix);
    if (at == std::string::npos || out.find('\n', at) == std::string::npos) return false;
    port = static_cast<std::uint16_t>(std::stoi(out.substr(at + prefix.size())));
    return true;
  });
  return port;
}

}  // namespace skyvane::test
