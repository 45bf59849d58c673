// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small strict JSON reader for the configuration fuzzer: objects, arrays and strings
// only (all the configuration holds), each string decoded to code points. Anything
// else, a lone surrogate escape or trailing text is an error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skyvane::fuzz {

// Reads a text in one forward pass by recursive descent, into a tree of values that own their
// decoded strings. The reader keeps a view of the text, which must outlive it, and one position
// that its methods share and move forward. A failure comes back as an empty optional through the
// callers up to document(), with no recovery. The kind says which of a value's fields are filled;
// in an object, keys and members run in parallel, and a repeated key is kept as a further entry.
struct JsonValue {
  enum class Kind { String, Array, Object } kind = Kind::String;
  std::u32string string;
  std::vector<JsonValue> items;      // Array
  std::vector<std::u32string> keys;  // Object: its keys in order
  std::vector<JsonValue> members;    // Object: the value of each key
};

// One reader serves one call of document(): the position is not reset, so a second call after a
// success starts at the end of the text and returns nothing.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // The one value the text holds, with nothing but white space around it.
  std::optional<JsonValue> document() {
    auto value = read_value(0);
    skip_space();
    // A value alone is not enough: for `[] x` the read succeeds, but the position stops at the x,
    // short of the end.
    if (!value || pos_ != text_.size()) {
      return std::nullopt;
    }
    return value;
  }

 private:
  // document() starts at depth 0, so 17 nested arrays are read and a value inside the 17th is
  // refused. This bounds the recursion.
  static constexpr int MAX_DEPTH = 16;

  void skip_space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // On a mismatch the white space stays skipped, but the character is left for the next test.
  bool eat(char c) {
    skip_space();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  std::optional<JsonValue> read_value(int depth) {
    if (depth > MAX_DEPTH) {
      return std::nullopt;
    }
    skip_space();
    if (pos_ >= text_.size()) {
      return std::nullopt;
    }
    JsonValue value;
    if (text_[pos_] == '"') {
      auto s = read_string();
      if (!s) {
        return std::nullopt;
      }
      value.string = std::move(*s);
      return value;
    }
    if (eat('[')) {
      value.kind = JsonValue::Kind::Array;
      if (eat(']')) {
        return value;
      }
      // A comma commits the loop to another value, so `["a",]` fails when read_value() meets the
      // bracket.
      do {
        auto item = read_value(depth + 1);
        if (!item) {
          return std::nullopt;
        }
        value.items.push_back(std::move(*item));
      } while (eat(','));
      return eat(']') ? std::optional(std::move(value)) : std::nullopt;
    }
    if (eat('{')) {
      value.kind = JsonValue::Kind::Object;
      if (eat('}')) {
        return value;
      }
      do {
        skip_space();
        auto key = pos_ < text_.size() && text_[pos_] == '"' ? read_string() : std::nullopt;
        if (!key || !eat(':')) {
          return std::nullopt;
        }
        auto member = read_value(depth + 1);
        if (!member) {
          return std::nullopt;
        }
        // Both are stored only once the value has been read, which keeps the two lists the same
        // length.
        value.keys.push_back(std::move(*key));
        value.members.push_back(std::move(*member));
      } while (eat(','));
      return eat('}') ? std::optional(std::move(value)) : std::nullopt;
    }
    return std::nullopt;
  }

  std::optional<unsigned> read_hex4() {
    // The subtraction can't wrap, because the position never passes the end of the text.
    if (text_.size() - pos_ < 4) {
      return std::nullopt;
    }
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      // The first digit is the most significant: "00e9" goes 0, 0, 0xE, 0xE9.
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    return v;
  }

  // At the opening quotation mark.
  std::optional<std::u32string> read_string() {
    ++pos_;
    std::u32string out;
    while (true) {
      if (pos_ >= text_.size()) {
        return std::nullopt;
      }
      // Unsigned, so that a byte from 0x80 up compares as 128 to 255 even where char is signed.
      const auto c = static_cast<unsigned char>(text_[pos_++]);
      if (c == '"') {
        return out;
      }
      if (c < 0x20) {
        return std::nullopt;  // control characters must be escaped
      }
      if (c >= 0x80) {
        return std::nullopt;  // the reader takes ASCII only
      }
      if (c != '\\') {
        out += static_cast<char32_t>(c);
        continue;
      }
      if (pos_ >= text_.size()) {
        return std::nullopt;
      }
      const char e = text_[pos_++];
      switch (e) {
        case '"':
          out += U'"';
          break;
        case '\\':
          out += U'\\';
          break;
        case '/':
          out += U'/';
          break;
        case 'b':
          out += U'\b';
          break;
        case 'f':
          out += U'\f';
          break;
        case 'n':
          out += U'\n';
          break;
        case 'r':
          out += U'\r';
          break;
        case 't':
          out += U'\t';
          break;
        case 'u': {
          const auto unit = read_hex4();
          if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) {
            return std::nullopt;  // not hex, or a low surrogate alone
          }
          if (*unit < 0xD800 || *unit > 0xDBFF) {
            out += static_cast<char32_t>(*unit);
            break;
          }
          if (text_.substr(pos_, 2) != "\\u") {
            return std::nullopt;  // a high surrogate alone
          }
          pos_ += 2;
          const auto low = read_hex4();
          if (!low || *low < 0xDC00 || *low > 0xDFFF) {
            return std::nullopt;
          }
          out += static_cast<char32_t>(0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
          break;
        }
        default:
          return std::nullopt;
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace skyvane::fuzz
