// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads back a JSON array of flat objects whose values are numbers or null, keeping
// the keys in their order: enough to check what a program printed, strictly.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skyvane::test {

using JsonObject = std::vector<std::pair<std::string, std::optional<double>>>;

class FlatJson {
 public:
  // The objects, or none when `text` is not such an array (trailing whitespace allowed).
  static std::optional<std::vector<JsonObject>> parse(std::string_view text) {
    FlatJson p(text);
    std::vector<JsonObject> out;
    if (!p.eat('[')) return std::nullopt;
    if (!p.eat(']')) {
      do {
        auto object = p.object();
        if (!object) return std::nullopt;
        out.push_back(std::move(*object));
      } while (p.eat(','));
      if (!p.eat(']')) return std::nullopt;
    }
    p.space();
    if (p.at_ != p.text_.size()) return std::nullopt;
    return out;
  }

 private:
  explicit FlatJson(std::string_view text) : text_(text) {}

  void space() {
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos)
      ++at_;
  }
  bool eat(char c) {
    space();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  std::optional<JsonObject> object() {
    JsonObject out;
    if (!eat('{')) return std::nullopt;
    do {
      if (!eat('"')) return std::nullopt;
      const std::size_t end = text_.find('"', at_);
      if (end == std::string_view::npos) return std::nullopt;
      std::string key(text_.substr(at_, end - at_));
      at_ = end + 1;
      if (!eat(':')) return std::nullopt;
      space();
      if (text_.substr(at_, 4) == "null") {
        at_ += 4;
        out.emplace_back(std::move(key), std::nullopt);
        continue;
      }
      double value = 0.0;
      const char* begin = text_.data() + at_;
      const auto [ptr, ec] = std::from_chars(begin, text_.data() + text_.size(), value);
      // JSON numbers: no "inf", "nan", leading '+' or bare '.'.
      if (ec != std::errc{} || ptr == begin || *begin == 'i' || *begin == 'n' || *begin == '.') {
        return std::nullopt;
      }
      at_ += static_cast<std::size_t>(ptr - begin);
      out.emplace_back(std::move(key), value);
    } while (eat(','));
    if (!eat('}')) return std::nullopt;
    return out;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace skyvane::test
