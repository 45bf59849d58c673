// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which requests the overlay answers. Any web page in any browser can script a request
// to a local port, and a name the attacker controls can be made to point at 127.0.0.1,
// so the server answers only requests addressed to itself by a loopback name (or, on
// the LAN, by the address the request came in on, with the token), and refuses a
// WebSocket opened by another site's page.

#include <cstdint>
#include <string>
#include <string_view>

namespace skyvane {

struct OverlayAccess {
  std::uint16_t port = 0;
  bool lan = false;            // every interface: the machine's own address is a good Host too
  std::string token;           // with lan: every request carries ?token=TOKEN
  bool ipv6_loopback = false;  // [::1] is served too, so it is a good Host
};

// What the check reads of a request; views into the request.
struct RequestFacts {
  std::string_view method;
  std::string_view target;  // path and query, as sent
  std::string_view host;    // the Host header; empty when absent
  bool has_origin = false;
  std::string_view origin;
  bool upgrade = false;            // a WebSocket upgrade
  std::string_view local_address;  // the address the connection came in on, as text
};

enum class Answer {
  Page,        // 200 with the page named in Verdict::page
  Socket,      // accept the WebSocket upgrade
  Forbidden,   // 403: Host, Origin or token not allowed
  NotFound,    // 404
  BadMethod,   // 405: only GET is served
  NeedUpgrade  // 426: /ws without a WebSocket upgrade
};

struct Verdict {
  Answer answer = Answer::Forbidden;
  std::string_view page;  // "/", "/sticks", "/speed" or "/laps" for Answer::Page
};

Verdict check_request(const RequestFacts& request, const OverlayAccess& access);

// The value of the query parameter `name` in a target ("/?mode=2&token=ab"), raw; empty
// when absent.
std::string_view query_value(std::string_view target, std::string_view name);

}  // namespace skyvane
