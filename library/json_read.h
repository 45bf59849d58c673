// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small strict JSON reader for the library's own files: every value JSON has, strings
// decoded and checked to be UTF-8, numbers read as doubles whatever the locale, nesting
// bounded so no file can exhaust the stack, and a fault named by its line.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace skyvane {

struct Json {
  enum class Kind { null, boolean, number, string, array, object };
  Kind kind = Kind::null;
  double number = 0.0;
  std::string text;
  std::vector<Json> items;        // an array's
  std::vector<std::string> keys;  // an object's, each with its value in values
  std::vector<Json> values;

  const Json* member(std::string_view name) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == name) return &values[i];
    }
    return nullptr;
  }
};

struct JsonFault {
  std::size_t line;
  std::string what;
};

// The one value `text` holds, with nothing but white space around it.
std::variant<Json, JsonFault> read_json(std::string_view text);

}  // namespace skyvane
