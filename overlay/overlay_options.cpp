// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_options.h"

#include <charconv>

namespace skyvane {

std::optional<std::uint16_t> overlay_port_number(std::string_view text) {
  std::uint16_t port = 0;
  const char* const end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, port);
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  return port;
}

}  // namespace skyvane
