// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths from the program's UTF-8 texts, and back. A std::string converts to a path in the
// system's narrow encoding, which on Windows is the ANSI code page, not UTF-8.

#include <filesystem>
#include <string>
#include <string_view>

namespace skyvane {

inline std::filesystem::path utf8_path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The reverse: a path's name as UTF-8 text, for messages that quote it.
inline std::string utf8_name(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace skyvane
