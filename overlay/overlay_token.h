// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlay's LAN token, kept from one start to the next: an OBS source on another
// machine holds it in its URL, and a token new at every start would break that source
// each session. It changes only when the pilot asks (--overlay-new-token).

#include <optional>
#include <string>

namespace skyvane {

inline constexpr const char* OVERLAY_TOKEN_FILE = "overlay-lan-token";

// 128 random bits as 32 hex digits: hard to guess for a page that would script the
// LAN address.
std::string random_overlay_token();

struct LanToken {
  std::string token;
  // For the pilot when the token is not the one kept: a new one, or one that cannot
  // be kept (then it lasts for this run only).
  std::optional<std::string> note;
};

// The token kept in the file at `path` (UTF-8), or a new one put there by safe
// replacement when the file holds none or `renew` is set. Without a path, or when the
// file cannot be written, a token for this run with a note saying so. The folder is
// made when missing.
LanToken overlay_lan_token(const std::optional<std::string>& path, bool renew);

// The file in the user's settings folder (user_settings_folder), none when unknown.
std::optional<std::string> overlay_token_path();

}  // namespace skyvane
