// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a request to the overlay, read as the server reads it (Boost.Beast's
// parser with the server's limits) and then checked. A request the checks let through
// must be addressed to the server by a loopback name with its port, must ask for a
// page or, as a WebSocket upgrade, for /ws from no other site's page; on the LAN it
// must also carry the token.

#include "overlay/beast_request.h"
// The rest after Boost, which needs <utility> first.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"

namespace {

using namespace skyvane;
using fuzz::check;

constexpr std::uint16_t PORT = 8765;

bool lower_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[k]) != lower(b[k])) return false;
  }
  return true;
}

void check_verdict(const RequestFacts& facts, const OverlayAccess& access, std::string_view text) {
  const Verdict v = check_request(facts, access);
  if (v.answer != Answer::Page && v.answer != Answer::Socket) return;
  bool loopback = false;
  for (std::string_view name : {"127.0.0.1:8765", "localhost:8765", "[::1]:8765"}) {
    loopback = loopback || lower_equal(facts.host, name);
  }
  const bool own_address = access.lan && lower_equal(facts.host, "192.168.1.5:8765");
  check(loopback || own_address, "a request for another host was let through", text);
  check(facts.method == "GET", "a method other than GET was let through", text);
  const std::string_view path = facts.target.substr(0, facts.target.find('?'));
  if (access.lan) {
    check(query_value(facts.target, "token") == access.token, "no token on the LAN", text);
  }
  if (v.answer == Answer::Page) {
    check(path == v.page, "a page other than the one asked for", text);
    check(path == "/" || path == "/sticks" || path == "/speed" || path == "/laps",
          "a page that does not exist", text);
  } else {
    check(path == "/ws" && facts.upgrade, "a socket without an upgrade to /ws", text);
    check(!facts.has_origin ||
              lower_equal(facts.origin, std::string("http://") + std::string(facts.host)),
          "a socket opened from another origin", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  BeastRequestParser parser;
  limit_parser(parser);
  boost::beast::error_code ec;
  parser.put(boost::asio::buffer(text.data(), text.size()), ec);
  if (ec || !parser.is_header_done()) return 0;
  const RequestFacts facts = request_facts(parser.get(), "192.168.1.5");
  check_verdict(facts, {PORT, false, ""}, text);
  check_verdict(facts, {PORT, true, "0123456789abcdef0123456789abcdef"}, text);
  return 0;
}
