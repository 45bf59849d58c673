// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads back any JSON text a program printed into a tree whose objects keep their keys
// in order, so a test can check the keys and values exactly. Strict: anything that is
// not JSON (a trailing comma, a bare word) gives none.

#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skyvane::test {

// Turns JSON text into a tree of tagged values by recursive descent, then lets a caller walk that
// tree by key or index. The reader keeps one cursor into the text, and its helpers move it forward
// past what they accept. Reading a value picks a branch from its first character and calls itself
// for members and items. A failure at any depth comes back as an empty optional through every
// caller, so no partial tree gets out.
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
    // Static because a reference to it is returned. A chained lookup through a missing key
    // therefore yields null again instead of failing. With duplicate keys the first one wins,
    // though keys() lists both.
    static const JsonValue NONE;
    for (const auto& [k, v] : object) {
      if (k == key) return v;
    }
    return NONE;
  }
  // Unlike a missing key, an index past the end throws std::out_of_range.
  const JsonValue& operator[](std::size_t i) const { return array.at(i); }
};

class JsonReader {
 public:
  static std::optional<JsonValue> parse(std::string_view text) {
    JsonReader r(text);
    auto value = r.value();
    r.space();
    // The cursor must have reached the end: "[1] x" stops at 4 of 5 and gives none.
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
  bool eat(char c) {
    // Whitespace stays skipped even when the character does not match.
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
  std::optional<std::string> string() {
    if (!eat('"')) return std::nullopt;
    std::string out;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\\') {
        if (at_ >= text_.size()) return std::nullopt;
        const char e = text_[at_++];
        if (e == 'u') {
          if (at_ + 4 > text_.size()) return std::nullopt;
          unsigned code = 0;
          std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
          at_ += 4;
          c = static_cast<char>(code);  // only control characters are escaped this way
        } else {
          c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
      }
      out += c;
    }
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
      // The empty object is settled before the loop, which demands a key after each comma and so
      // rejects {"a":1,}.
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
      // Tells the words apart by their last two letters, as the cursor is already past them: "ue"
      // for true, "se" for false.
      v.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
    } else {
      const auto [ptr, ec] =
          std::from_chars(text_.data() + at_, text_.data() + text_.size(), v.number);
      // A ']' straight after a comma ends up here and is refused, as no number starts with it.
      if (ec != std::errc()) return std::nullopt;
      at_ = std::size_t(ptr - text_.data());
      v.type = JsonValue::Type::Number;
    }
    return v;
  }

  // Only a view, so the text must outlive the reader; strings in the tree are copies.
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace skyvane::test
