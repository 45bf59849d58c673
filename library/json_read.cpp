// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/json_read.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "library/utf8_check.h"

namespace skyvane {
namespace {

// Reads a JSON text by recursive descent, in one pass from left to right. document() parses one
// value and refuses anything but white space after it; parse() picks the kind from the first
// character and calls itself for members and items. All methods share the position at_, which
// moves forward as text is consumed and also gives a fault its line. Any fault is thrown as a
// JsonFault, which read_json turns into a returned value.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  Json document() {
    Json value = parse(0);
    space();
    if (at_ != text_.size()) fault("text after the end of the document");
    return value;
  }

 private:
  // The outermost value has depth 0, so a value may sit inside 32 arrays or objects; one more
  // level is a fault.
  static constexpr int DEEPEST = 32;

  [[noreturn]] void fault(const std::string& what) const {
    // Lines count from 1: the newlines before the current position, plus one.
    const auto line = std::size_t(std::count(text_.begin(), text_.begin() + long(at_), '\n')) + 1;
    throw JsonFault{line, what};
  }
  void space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  // White space is skipped even when the character then does not match, so a failed take can still
  // move at_.
  bool take(char c) {
    space();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!take(c)) fault(std::string("expected '") + c + "'");
  }
  // Skips no white space and consumes nothing unless the whole word matches. Near the end substr
  // gives a shorter piece, which simply fails to match.
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  Json parse(int depth) {
    if (depth > DEEPEST) fault("nested too deeply");
    space();
    if (at_ >= text_.size()) fault("unexpected end of the text");
    Json value;
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      value.kind = Json::Kind::object;
      // The empty object is settled here, so the loop can demand a name after each comma and
      // {"a":1,} is a fault.
      if (take('}')) return value;
      do {
        space();
        if (at_ >= text_.size() || text_[at_] != '"') fault("expected a member's name");
        std::string key = string();
        expect(':');
        // Keys and values grow in step, as Json::member pairs them by index. A repeated name is
        // kept, and member finds the first.
        value.keys.push_back(std::move(key));
        value.values.push_back(parse(depth + 1));
      } while (take(','));
      expect('}');
    } else if (c == '[') {
      ++at_;
      value.kind = Json::Kind::array;
      if (take(']')) return value;
      do {
        value.items.push_back(parse(depth + 1));
      } while (take(','));
      expect(']');
    } else if (c == '"') {
      value.kind = Json::Kind::string;
      value.text = string();
    } else if (word("null")) {
      value.kind = Json::Kind::null;
    } else if (word("true") || word("false")) {
      value.kind = Json::Kind::boolean;
    } else {
      // Whatever matched nothing above is tried as a number, so a stray letter ends as "expected a
      // value".
      value.kind = Json::Kind::number;
      value.number = number();
    }
    return value;
  }

  // Gathers every character a number could contain, then requires from_chars to use them all:
  // "1-2" is taken as one cell, conversion stops after the 1, and that is a fault. A number too
  // large for a double, such as 1e999, is a fault too.
  double number() {
    const std::size_t from = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    while (at_ < text_.size() &&
           std::string_view("0123456789.eE+-").find(text_[at_]) != std::string_view::npos) {
      ++at_;
    }
    const std::string cell(text_.substr(from, at_ - from));
    if (cell.empty() || cell == "-") fault("expected a value");
    double v = 0.0;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
    if (ec != std::errc() || end != cell.data() + cell.size()) {
      fault("\"" + cell.substr(0, 40) + "\" is not a number");
    }
    return v;
  }

  // Expects a code point with surrogates already ruled out. U+00E9 takes two bytes: 0xC0 | 3 is
  // 0xC3, and 0x80 | 0x29 is 0xA9.
  static void put_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xC0 | (code >> 6));
      out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += char(0xE0 | (code >> 12));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    } else {
      out += char(0xF0 | (code >> 18));
      out += char(0x80 | ((code >> 12) & 0x3F));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    }
  }

  std::uint32_t hex4() {
    // Checked once for all four digits, so the loop can read without testing for the end.
    if (at_ + 4 > text_.size()) fault("a \\u escape needs four hex digits");
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[at_++];
      const int d = h >= '0' && h <= '9'   ? h - '0'
                    : h >= 'a' && h <= 'f' ? h - 'a' + 10
                    : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                           : -1;
      if (d < 0) fault("a \\u escape needs four hex digits");
      code = code * 16 + std::uint32_t(d);
    }
    return code;
  }

  // Must be called with at_ on the opening quote, which it skips unchecked; it leaves at_ just
  // past the closing one.
  std::string string() {
    ++at_;  // the opening quote
    std::string out;
    while (true) {
      if (at_ >= text_.size()) fault("a string without its closing quote");
      const char c = text_[at_++];
      if (c == '"') break;
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) fault("a control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) fault("a string without its closing quote");
      const char e = text_[at_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::uint32_t code = hex4();
          if (code >= 0xD800 && code <= 0xDBFF && word("\\u")) {
            const std::uint32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fault("a broken surrogate pair");
            // Each half carries 10 bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xD800 && code <= 0xDFFF) {
            fault("a broken surrogate pair");
          }
          put_utf8(out, code);
          break;
        }
        default:
          fault(std::string("an unknown escape \\") + e);
      }
    }
    // Checked over the finished string, because raw bytes are copied one at a time and a sequence
    // is only complete afterwards.
    if (!is_utf8(out)) fault("a string that is not UTF-8");
    return out;
  }

  // A view, so the text must outlive the parser; strings in the resulting Json are copies.
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// Only a JsonFault becomes a result; other exceptions, such as running out of memory, pass through
// to the caller.
std::variant<Json, JsonFault> read_json(std::string_view text) {
  try {
    return JsonParser(text).document();
  } catch (const JsonFault& fault) {
    return fault;
  }
}

}  // namespace skyvane
