// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/forward_target.h"

#include <algorithm>
#include <charconv>

namespace skyvane {
namespace {

// Turns HOST:PORT text into checked targets and back into text. add_forward_option has
// parse_forward_address split and check the value, then sets the kind itself, because the parser
// always returns Raw. Every rejection in the parser goes through refuse, whose reason ends up in
// the option's message. Hosts are checked for shape only, and no state is kept between calls.
bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Port 0 names no program: a datagram cannot be sent there.
std::optional<std::uint16_t> target_port(std::string_view text) {
  if (!all_digits(text)) return std::nullopt;
  unsigned long value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for unsigned long sets ec; 65536 parses but fails the range test, so the
  // cast below cannot truncate. Leading zeros pass: "00080" gives 80.
  if (ec != std::errc{} || ptr != text.data() + text.size() || value == 0 || value > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

std::optional<ForwardTarget> refuse(ForwardAddressError* error, std::string reason) {
  if (error) error->reason = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::string ForwardTarget::text() const {
  // A colon in the host marks IPv6: "::1" with port 20777 gives "[::1]:20777", which
  // parse_forward_address reads back.
  const std::string shown = host.find(':') == std::string::npos ? host : "[" + host + "]";
  return shown + ":" + std::to_string(port);
}

std::optional<ForwardTarget> parse_forward_address(std::string_view text,
                                                   ForwardAddressError* error) {
  if (text.empty()) return refuse(error, "nothing given");
  std::string_view host;
  std::string_view rest;
  if (text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string_view::npos) return refuse(error, "no closing bracket");
    // For "[::1]:20777" close is 4, so host is "::1" and rest is ":20777", its colon still to be
    // checked.
    host = text.substr(1, close - 1);
    rest = text.substr(close + 1);
    if (host.empty()) return refuse(error, "no host before the port");
    if (host.find(':') == std::string_view::npos) {
      return refuse(error, "brackets hold an IPv6 address only");
    }
    if (rest.empty()) return refuse(error, "no port after the host");
    if (rest.front() != ':') return refuse(error, "a colon must follow the bracket");
    rest.remove_prefix(1);
  } else {
    // The last colon splits off the port, so an unbracketed "::1:20777" leaves "::1" as host, and
    // the colon left in it gives the bracket message.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return refuse(error, "no port after the host");
    host = text.substr(0, colon);
    rest = text.substr(colon + 1);
    if (host.find(':') != std::string_view::npos) {
      return refuse(error, "an IPv6 address goes in brackets, as [::1]:20777");
    }
    if (host.empty()) return refuse(error, "no host before the port");
  }
  if (rest.empty()) return refuse(error, "no port after the colon");
  const auto port = target_port(rest);
  if (!port) return refuse(error, "the port must be a number from 1 to 65535");
  return ForwardTarget{ForwardKind::Raw, std::string(host), *port};
}

std::optional<std::string> add_forward_option(std::vector<ForwardTarget>& targets,
                                              std::string_view name, std::string_view value) {
  // An ignored name and an accepted option both return nullopt; only the latter adds to targets.
  if (name != FORWARD_OPTION && name != FORWARD_JSON_OPTION) return std::nullopt;
  ForwardAddressError error;
  auto target = parse_forward_address(value, &error);
  if (!target) {
    return std::string(name) + ": \"" + std::string(value) + "\" is not HOST:PORT (" +
           error.reason + ")";
  }
  target->kind = name == FORWARD_JSON_OPTION ? ForwardKind::Json : ForwardKind::Raw;
  targets.push_back(std::move(*target));
  return std::nullopt;
}

std::string_view forward_kind_name(ForwardKind kind) {
  return kind == ForwardKind::Json ? "JSON" : "raw";
}

}  // namespace skyvane
