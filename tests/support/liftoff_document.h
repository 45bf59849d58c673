// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The configuration document the game is given, as the tests expect it byte for byte.

#include <string>
#include <string_view>

namespace skyvane::test {

// The document for IP "127.0.0.1" and port 9001 with line-feed line ends.
inline constexpr std::string_view DEFAULT_DOCUMENT =
    "{\n"
    "  \"EndPoint\": \"127.0.0.1:9001\",\n"
    "  \"StreamFormat\": [\n"
    "    \"Timestamp\",\n"
    "    \"Position\",\n"
    "    \"Attitude\",\n"
    "    \"Velocity\",\n"
    "    \"Gyro\",\n"
    "    \"Input\",\n"
    "    \"Battery\",\n"
    "    \"MotorRPM\"\n"
    "  ]\n"
    "}";

// The same document with `endpoint` (as it stands between the quotation marks in
// the file) and `newline` in place of the default ones.
inline std::string document_with(std::string_view endpoint, std::string_view newline = "\n") {
  std::string doc;
  for (const char c : DEFAULT_DOCUMENT) {
    if (c == '\n') {
      doc += newline;
    } else {
      doc += c;
    }
  }
  const std::string_view default_endpoint = "127.0.0.1:9001";
  doc.replace(doc.find(default_endpoint), default_endpoint.size(), endpoint);
  return doc;
}

}  // namespace skyvane::test
