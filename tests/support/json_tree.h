// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads back any JSON text a program printed into a tree whose objects keep their keys
// in order, so a test can check the keys and values exactly. Strict: anything that is
// not JSON (a trailing comma, a bare word, a byte that is not UTF-8, a control
// character or a lone surrogate in a string) gives none. Strings come back in UTF-8.

#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skyvane::test {

// Parses JSON text by recursive descent into a tree of values that owns its strings. The text
// passes a UTF-8 check first, then one reader walks it with a single shared position. Each parsing
// step advances that position past what it accepted, and a refusal at any depth is handed up until
// the whole parse gives none. In the tree, the type tells which of the other fields carries the
// value; the rest keep their defaults.
struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  double number = 0.0;
  std::string string;
  std::vector<JsonValue> array;
  std::vector<std::pair<std::string, JsonValue>> object;  // in the order written

  bool is_null() const { return type == Type::Null; }
  std::vector<std::string> keys() const {
    std::vector<std::string> k;
    for (const auto& [key, value] : object) k.push_back(key);
    return k;
  }
  // The member `key` of an object; a null value when there is none.
  const JsonValue& operator[](std::string_view key) const {
    static const JsonValue NONE;
    for (const auto& [k, v] : object) {
      if (k == key) return v;
    }
    return NONE;
  }
  // An index past the end throws std::out_of_range; unlike a missing key, it gives no null value.
  const JsonValue& operator[](std::size_t i) const { return array.at(i); }
};

// Whether `text` is well-formed UTF-8 as Unicode defines it: no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut short.
inline bool is_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    // The range allowed for the first continuation byte. Some lead bytes narrow it below: E0 and
    // F0 to shut out overlong forms, ED the surrogates, F4 what lies above U+10FFFF. Later
    // continuation bytes take the full 80 to BF.
    unsigned lo = 0x80, hi = 0xBF;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      if (i + k >= text.size()) return false;
      const auto c = static_cast<unsigned char>(text[i + k]);
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return false;
    }
    i += n + 1;
  }
  return true;
}

class JsonReader {
 public:
  static std::optional<JsonValue> parse(std::string_view text) {
    // Checked once for the whole text, so string() can copy bytes from 0x80 up without looking at
    // them.
    if (!is_utf8(text)) return std::nullopt;
    JsonReader r(text);
    auto value = r.value();
    r.space();
    // Anything but whitespace after the value refuses the text, so "1 2" gives none.
    if (!value || r.at_ != r.text_.size()) return std::nullopt;
    return value;
  }

 private:
  explicit JsonReader(std::string_view text) : text_(text) {}

  void space() {
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
      ++at_;
    }
  }
  // Skips whitespace even when `c` does not follow, so it serves only between tokens, not inside a
  // string.
  bool eat(char c) {
    space();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool word(std::string_view w) {
    space();
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  std::optional<unsigned> hex4() {
    if (at_ + 4 > text_.size()) return std::nullopt;
    unsigned code = 0;
    const auto [end, ec] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
    // from_chars stops at the first character that is no hex digit, so the end must be compared
    // too: "12G4" would otherwise pass as 0x12.
    if (ec != std::errc{} || end != text_.data() + at_ + 4) return std::nullopt;
    at_ += 4;
    return code;
  }
  // `c` must not be a surrogate; string() sees to that. U+20AC, for example, becomes E2 82 AC.
  static void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  std::optional<std::string> string() {
    if (!eat('"')) return std::nullopt;
    std::string out;
    while (at_ < text_.size() && text_[at_] != '"') {
      const char c = text_[at_++];
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and be
      // refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return std::nullopt;
      const char e = text_[at_++];
      if (e == 'u') {
        auto code = hex4();
        if (!code || (*code >= 0xDC00 && *code <= 0xDFFF)) return std::nullopt;
        char32_t ch = *code;
        if (*code >= 0xD800 && *code <= 0xDBFF) {
          if (text_.substr(at_, 2) != "\\u") return std::nullopt;
          at_ += 2;
          const auto low = hex4();
          if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
          // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          ch = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
        }
        append_utf8(out, ch);
      } else {
        // Paired by position: 'n' is at index 5 of `from`, and the line feed at index 5 of `to`.
        const std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
        const auto k = from.find(e);
        if (k == std::string_view::npos) return std::nullopt;
        out += to[k];
      }
    }
    // The loop also ends when the text runs out; then the closing quote is missing.
    if (at_ >= text_.size()) return std::nullopt;
    ++at_;
    return out;
  }
  std::optional<JsonValue> value() {
    space();
    JsonValue v;
    if (at_ >= text_.size()) return std::nullopt;
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      v.type = JsonValue::Type::Object;
      // The empty object is settled here because the loop demands a key on every turn, which is
      // also what refuses a comma before the '}'.
      if (eat('}')) return v;
      do {
        auto key = string();
        if (!key || !eat(':')) return std::nullopt;
        auto member = value();
        if (!member) return std::nullopt;
        v.object.emplace_back(std::move(*key), std::move(*member));
      } while (eat(','));
      if (!eat('}')) return std::nullopt;
    } else if (c == '[') {
      ++at_;
      v.type = JsonValue::Type::Array;
      if (eat(']')) return v;
      do {
        auto item = value();
        if (!item) return std::nullopt;
        v.array.push_back(std::move(*item));
      } while (eat(','));
      if (!eat(']')) return std::nullopt;
    } else if (c == '"') {
      auto s = string();
      if (!s) return std::nullopt;
      v.type = JsonValue::Type::String;
      v.string = std::move(*s);
    } else if (word("null")) {
    } else if (word("true") || word("false")) {
      v.type = JsonValue::Type::Bool;
      // The word has just been passed, so the two characters before the position tell which it
      // was: "ue" for true, "se" for false.
      v.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
    } else {
      const auto [ptr, ec] =
          std::from_chars(text_.data() + at_, text_.data() + text_.size(), v.number);
      // A number too large for a double, such as 1e999, ends here as well.
      if (ec != std::errc()) return std::nullopt;
      at_ = std::size_t(ptr - text_.data());
      v.type = JsonValue::Type::Number;
    }
    return v;
  }

  std::string_view text_;
  // Never beyond text_.size(), as substr would throw there.
  std::size_t at_ = 0;
};

}  // namespace skyvane::test
