// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the overlay reads a request with Boost.Beast: the parser's limits and what the
// checks read of the parsed request. For the overlay's own sources and its fuzz
// target; everything else sees no Boost.

// Boost 1.74's Asio uses std::exchange without including <utility>.
#include <utility>
// Then the rest.
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <cstdint>
#include <string_view>

#include "overlay/request_check.h"

namespace skyvane {

using BeastRequest = boost::beast::http::request<boost::beast::http::string_body>;
using BeastRequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// A request has 8 KiB for its request line and headers, and no use for a body.
inline constexpr std::uint32_t REQUEST_HEADER_LIMIT = 8 * 1024;
inline constexpr std::uint64_t REQUEST_BODY_LIMIT = 1024;

inline void limit_parser(BeastRequestParser& parser) {
  parser.header_limit(REQUEST_HEADER_LIMIT);
  parser.body_limit(REQUEST_BODY_LIMIT);
}

// Views into `request`, which must outlive them.
inline RequestFacts request_facts(const BeastRequest& request, std::string_view local_address) {
  namespace http = boost::beast::http;
  RequestFacts facts;
  facts.method = request.method_string();
  facts.target = request.target();
  facts.host = request[http::field::host];
  const auto origin = request.find(http::field::origin);
  facts.has_origin = origin != request.end();
  if (facts.has_origin) facts.origin = origin->value();
  facts.upgrade = boost::beast::websocket::is_upgrade(request);
  facts.local_address = local_address;
  return facts;
}

}  // namespace skyvane
