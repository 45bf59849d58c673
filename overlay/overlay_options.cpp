// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_options.h"

#include <charconv>

#include "analysis/gates_file.h"
#include "platform/utf8_path.h"

namespace skyvane {

// Recognises the options that go with --overlay and turns the text typed for a port or a gates
// file into a value, with failure reported in the return value.
bool needs_overlay_switch(std::string_view option) {
  return option == OVERLAY_PORT_OPTION || option == OVERLAY_LAN_SWITCH ||
         option == OVERLAY_GATES_OPTION || option == OVERLAY_NEW_TOKEN_SWITCH;
}

std::optional<std::uint16_t> overlay_port_number(std::string_view text) {
  std::uint16_t port = 0;
  const char* const end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, port);
  // Stopping before the end refuses "80x"; "65536" overflows the 16 bits and "-1" has a sign an
  // unsigned type does not take, so both set ec. "0" passes.
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  return port;
}

std::variant<GateSet, std::string> read_overlay_gates(std::string_view file) {
  auto read = read_gates_file(utf8_path(file));
  // The error's text is moved out of `read`, a local that is not used again on this path.
  if (auto* error = std::get_if<GateError>(&read)) return std::move(error->message);
  return std::get<GateSet>(std::move(read));
}

}  // namespace skyvane
