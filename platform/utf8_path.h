#pragma once
// Paths from the program's UTF-8 texts. A std::string converts to a path in the
// system's narrow encoding, which on Windows is the ANSI code page, not UTF-8.

#include <filesystem>
#include <string>
#include <string_view>

namespace skyvane {

inline std::filesystem::path utf8_path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace skyvane
