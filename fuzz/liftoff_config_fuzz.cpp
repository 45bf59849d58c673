// SPDX-License-Identifier: GPL-3.0-or-later
// The game's configuration for any IP text and port text: the port parses as the
// window parses it, the document is ASCII, reads as strict JSON with exactly the two
// members, and its EndPoint holds the IP text exactly (bytes that are not UTF-8 read
// as U+FFFD, one for each maximal ill-formed run), then ":" and the port. Now and
// then the document also goes to a file through write_liftoff_config.
//
// Input: one byte with the length of the IP text, the IP text, then the port text.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/json_check.h"
#include "gamelink/liftoff_config.h"
#include "telemetry/whole_number.h"
#include "tests/support/liftoff_document.h"

namespace {

using namespace skyvane;
using fuzz::check;

// UTF-8 decoded as Unicode's table of well-formed byte sequences says; an ill-formed
// run becomes one U+FFFD: the longest start of some well-formed sequence, at least
// one byte.
std::u32string decode_utf8(std::string_view bytes) {
  struct Form {
    std::size_t length;
    std::uint8_t lo[4];
    std::uint8_t hi[4];
  };
  static constexpr Form FORMS[] = {
      {1, {0x00}, {0x7F}},
      {2, {0xC2, 0x80}, {0xDF, 0xBF}},
      {3, {0xE0, 0xA0, 0x80}, {0xE0, 0xBF, 0xBF}},
      {3, {0xE1, 0x80, 0x80}, {0xEC, 0xBF, 0xBF}},
      {3, {0xED, 0x80, 0x80}, {0xED, 0x9F, 0xBF}},
      {3, {0xEE, 0x80, 0x80}, {0xEF, 0xBF, 0xBF}},
      {4, {0xF0, 0x90, 0x80, 0x80}, {0xF0, 0xBF, 0xBF, 0xBF}},
      {4, {0xF1, 0x80, 0x80, 0x80}, {0xF3, 0xBF, 0xBF, 0xBF}},
      {4, {0xF4, 0x80, 0x80, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF}},
  };
  std::u32string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t longest = 0;
    const Form* whole = nullptr;
    for (const auto& form : FORMS) {
      std::size_t k = 0;
      while (k < form.length && i + k < bytes.size() &&
             static_cast<std::uint8_t>(bytes[i + k]) >= form.lo[k] &&
             static_cast<std::uint8_t>(bytes[i + k]) <= form.hi[k]) {
        ++k;
      }
      longest = std::max(longest, k);
      if (k == form.length) {
        whole = &form;
      }
    }
    if (whole == nullptr) {
      out += U'\uFFFD';
      i += std::max<std::size_t>(longest, 1);
      continue;
    }
    static constexpr std::uint8_t LEAD_MASK[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = static_cast<std::uint8_t>(bytes[i]) & LEAD_MASK[whole->length];
    for (std::size_t k = 1; k < whole->length; ++k) {
      c = (c << 6) | (static_cast<std::uint8_t>(bytes[i + k]) & 0x3F);
    }
    out += c;
    i += whole->length;
  }
  return out;
}

// The only text JSON's ASCII-only escaping gives for `s`, between its quotation marks.
std::string canonical_json(const std::u32string& s) {
  std::string out;
  auto u = [&out](unsigned unit) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
      out += HEX[(unit >> shift) & 0xF];
    }
  };
  for (const char32_t c : s) {
    if (c == U'"' || c == U'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == U'\b') {
      out += "\\b";
    } else if (c == U'\f') {
      out += "\\f";
    } else if (c == U'\n') {
      out += "\\n";
    } else if (c == U'\r') {
      out += "\\r";
    } else if (c == U'\t') {
      out += "\\t";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c <= 0xFFFF) {
      u(c);
    } else {
      u(0xD800 + ((c - 0x10000) >> 10));
      u(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::u32string ascii32(std::string_view s) { return {s.begin(), s.end()}; }

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The port text as a whole number in canonical decimal, or "" when it is none.
std::string expected_port(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return {};
  }
  text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
  if (text.empty()) {
    return "0";
  }
  return (negative ? "-" : "") + std::string(text);
}

void check_document(const std::string& doc, std::string_view newline,
                    const std::u32string& endpoint) {
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const auto c = static_cast<unsigned char>(doc[i]);
    check((c >= 0x20 && c < 0x7F) || c == '\n' || (c == '\r' && newline == "\r\n"),
          "ASCII only, with the chosen line ends", doc);
    if (c == '\n' || c == '\r') {
      check(i == 0 || doc[i - 1] != ' ', "no line ends in a space", doc);
    }
  }
  // The exact layout, with the EndPoint in its one escaped form.
  check(doc == test::document_with(canonical_json(endpoint), newline), "layout", doc);

  const auto json = fuzz::JsonReader(doc).document();
  check(json.has_value(), "parses as JSON", doc);
  check(json->kind == fuzz::JsonValue::Kind::Object && json->members.size() == 2,
        "an object of two members", doc);
  check(json->keys[0] == U"EndPoint" && json->keys[1] == U"StreamFormat", "the two keys in order",
        doc);
  check(json->members[0].string == endpoint, "EndPoint holds the IP text and port", doc);
  const auto& list = json->members[1];
  check(list.kind == fuzz::JsonValue::Kind::Array && list.items.size() == std::size(STREAM_FORMAT),
        "StreamFormat lists eight groups", doc);
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    check(list.items[i].string == ascii32(STREAM_FORMAT[i]), "StreamFormat entry", doc);
  }
}

// A home directory for a Linux user whose game has run once, removed again afterwards
// (libFuzzer ends without running exit handlers, so nothing may wait for the end).
class GameHome {
 public:
  GameHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skyvane-fuzz-XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr, "temporary directory");
    home_ = pattern;
    std::filesystem::create_directories(dir());
  }
  ~GameHome() {
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
  GameHome(const GameHome&) = delete;
  GameHome& operator=(const GameHome&) = delete;

  std::string home() const { return home_.string(); }
  std::filesystem::path dir() const { return home_ / ".config/unity3d/LuGus Studios/Liftoff"; }

 private:
  std::filesystem::path home_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t ip_length = std::min<std::size_t>(data[0], input.size());
  const std::string_view ip_text = input.substr(0, ip_length);
  const std::string_view port_text = input.substr(ip_length);

  const auto port = parse_whole_number(port_text);
  const std::string canonical = expected_port(port_text);
  if (!port) {
    check(canonical.empty(), "a whole number refused", port_text);
    return 0;  // the window shows "Invalid Input"; nothing is written
  }
  check(port->to_string() == canonical, "port in canonical decimal", port->to_string());
  const bool small =
      !port->negative && port->digits.size() <= 5 && std::stol(port->digits) <= 65535;
  const auto bindable = port->in_range(0, 65535);
  check(bindable.has_value() == small && (!small || *bindable == std::stol(port->digits)),
        "port range for binding", canonical);

  const std::string_view ip = trim(ip_text);
  const std::u32string endpoint = decode_utf8(ip) + U':' + ascii32(canonical);
  check_document(liftoff_config_document(ip, *port, "\n"), "\n", endpoint);
  check_document(liftoff_config_document(ip, *port, "\r\n"), "\r\n", endpoint);

  // Writing the file costs a flush to the disk: one input in 64 does it.
  const unsigned sum = std::accumulate(data, data + size, 0U);
  if (sum % 64 == 0) {
    const GameHome game;
    const auto result = write_liftoff_config(ip, *port, {"linux", game.home(), std::nullopt});
    check(result.success, "write_liftoff_config", result.message);
    std::ifstream in(game.dir() / "TelemetryConfiguration.json", std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    check(written == liftoff_config_document(ip, *port, "\n"), "the file holds the document");
  }
  return 0;
}
