// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/request_check.h"

#include <array>
#include <cctype>

namespace skyvane {
namespace {

// Judges one request from its facts and names the answer to give. check_request runs its tests in
// a fixed order, and the first that fails decides: Host, then the token when the LAN is served,
// then the path with its method and, for the socket, upgrade and origin. A wrong Host or token
// thus gets Forbidden even for an unknown path.
constexpr std::array<std::string_view, 4> PAGES = {"/", "/sticks", "/speed", "/laps"};
constexpr std::string_view SOCKET_PATH = "/ws";

bool same_text_any_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    // tolower is defined for the values of unsigned char; a negative char passed as it is would be
    // undefined behaviour.
    if (std::tolower(static_cast<unsigned char>(a[k])) !=
        std::tolower(static_cast<unsigned char>(b[k]))) {
      return false;
    }
  }
  return true;
}

// "NAME:PORT" with exactly this port; the name compared without regard to case.
bool is_host(std::string_view host, std::string_view name, std::uint16_t port) {
  // The port is part of the text, so a Host without one does not match: for port 8080 "localhost"
  // fails and "localhost:8080" passes.
  const std::string expected = std::string(name) + ':' + std::to_string(port);
  return same_text_any_case(host, expected);
}

bool host_allowed(const RequestFacts& r, const OverlayAccess& a) {
  for (std::string_view name : {"127.0.0.1", "localhost"}) {
    if (is_host(r.host, name, a.port)) return true;
  }
  if (a.ipv6_loopback && is_host(r.host, "[::1]", a.port)) return true;
  if (a.lan && !r.local_address.empty()) {
    // A colon marks an IPv6 address, which a Host header writes in brackets: "::1" becomes
    // "[::1]".
    const bool v6 = r.local_address.find(':') != std::string_view::npos;
    const std::string name =
        v6 ? '[' + std::string(r.local_address) + ']' : std::string(r.local_address);
    if (is_host(r.host, name, a.port)) return true;
  }
  return false;
}

}  // namespace

std::string_view query_value(std::string_view target, std::string_view name) {
  const auto question = target.find('?');
  if (question == std::string_view::npos) return {};
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    // Without '=' the whole pair is the name and its value is empty. The first pair of that name
    // decides: "/?token=a&token=b" gives "a".
    if (pair.substr(0, eq) == name) {
      return eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return {};
}

Verdict check_request(const RequestFacts& r, const OverlayAccess& a) {
  if (!host_allowed(r, a)) return {Answer::Forbidden, {}};
  // An absent parameter reads as empty and would equal an empty access token, so an empty one is
  // refused first.
  if (a.lan && (a.token.empty() || query_value(r.target, "token") != a.token)) {
    return {Answer::Forbidden, {}};
  }
  const std::string_view path = r.target.substr(0, r.target.find('?'));
  if (path == SOCKET_PATH) {
    if (r.method != "GET") return {Answer::BadMethod, {}};
    if (!r.upgrade) return {Answer::NeedUpgrade, {}};
    // A page of this server has the server's own origin; a browser sends none only
    // from outside any page. Everything else (other sites, "null") is refused.
    if (r.has_origin && !same_text_any_case(r.origin, "http://" + std::string(r.host))) {
      return {Answer::Forbidden, {}};
    }
    return {Answer::Socket, {}};
  }
  for (std::string_view page : PAGES) {
    if (path == page) {
      if (r.method != "GET") return {Answer::BadMethod, {}};
      // The view points into PAGES, not into the request, so it stays valid after the request's
      // text is gone.
      return {Answer::Page, page};
    }
  }
  return {Answer::NotFound, {}};
}

}  // namespace skyvane
