// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_token.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/file_replace.h"
#include "platform/settings_folder.h"
#include "platform/utf8_path.h"

namespace skyvane {
namespace {

// Supplies the overlay's LAN token, 32 lowercase hex digits, read back from a file or drawn anew
// and written there. overlay_token_path names the file in the settings folder; overlay_lan_token
// takes a path, tries kept_token first unless renewal is asked for, and otherwise replaces the
// file. A token comes back in either case, and a failure to keep it shows in the note alone.
bool is_token(const std::string& text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The token in the file, none when it is missing or holds anything else.
std::optional<std::string> kept_token(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Longer than a token, so that a line end after the 32 digits is read too and can be cut off. A
  // file that cannot be opened gives a count of 0, hence an empty text, which is no token.
  std::string text(64, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (!is_token(text)) return std::nullopt;
  return text;
}

}  // namespace

std::string random_overlay_token() {
  std::random_device device;
  std::string token;
  constexpr char DIGITS[] = "0123456789abcdef";
  for (int k = 0; k < 4; ++k) {
    // Four words of 32 bits give 8 digits each, the lowest 4 bits first: 0x1234abcd becomes
    // "dcba4321".
    std::uint32_t word = device();
    for (int d = 0; d < 8; ++d) {
      token += DIGITS[word & 15];
      word >>= 4;
    }
  }
  return token;
}

LanToken overlay_lan_token(const std::optional<std::string>& path, bool renew) {
  if (!path) {
    return {random_overlay_token(),
            "no settings folder is known, so the LAN token is new at every start"};
  }
  const std::filesystem::path file = utf8_path(*path);
  std::error_code ec;
  // Asked before the file is written, since afterwards it would be there anyway; the last note
  // below depends on it.
  const bool exists = std::filesystem::exists(file, ec);
  if (!renew) {
    if (auto token = kept_token(file)) return {*token, std::nullopt};
  }
  LanToken out{random_overlay_token(), std::nullopt};
  // The result is not looked at here: without the folder replace_file fails, and its error goes
  // into the note.
  std::filesystem::create_directories(file.parent_path(), ec);
  const auto error = replace_file(*path, out.token + "\n");
  // The token is what keeps other machines out: readable by the pilot's account alone
  // (on Windows the profile's folder already is).
  if (!error) {
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace, ec);
  }
  if (error) {
    out.note =
        "cannot keep the LAN token in " + *path + ": " + *error + "; it is new at every start";
  } else if (renew) {
    out.note = "a new LAN token: every URL on another machine needs it";
  } else if (exists) {
    out.note = *path + " held no token; a new one is kept there";
  }
  return out;
}

std::optional<std::string> overlay_token_path() {
  const auto folder = user_settings_folder();
  if (!folder) return std::nullopt;
  return utf8_name(utf8_path(*folder) / OVERLAY_TOKEN_FILE);
}

}  // namespace skyvane
