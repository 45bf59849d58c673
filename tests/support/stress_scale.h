// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long the stress and crash tests run: a count from the environment, so that a
// developer can run them far longer than CI does.

#include <cstdlib>
#include <string>

namespace skyvane::test {

// The positive whole number in environment variable `name`, else `fallback`.
inline int count_from_env(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr) {
    return fallback;
  }
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 && value < 100'000'000 ? static_cast<int>(value)
                                                                         : fallback;
}

}  // namespace skyvane::test
