// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamelink/liftoff_config.h"

#include <initializer_list>

#include "gamelink/json_text.h"
#include "platform/file_replace.h"

namespace skyvane {
namespace {

// Finds Liftoff's data directory for a given host and writes the telemetry configuration there.
// write_liftoff_config checks the system, then the directory, then builds the text and hands it to
// replace_file, and turns each failure into a message for the user. Paths follow the host passed
// in and not the build, so the Windows branch also works on other systems.
bool is_windows(const HostSystem& host) { return host.platform == "win32"; }

// `base` and the levels joined with the system's separator. An empty base leaves the
// path relative; a base that already ends in a separator gets no second one.
std::string join(std::string base, std::initializer_list<std::string_view> levels, bool windows) {
  const char sep = windows ? '\\' : '/';
  for (const auto level : levels) {
    // On Windows a trailing '/' counts as a separator too: "C:/" with "AppData" gives
    // "C:/AppData", and "C:\Users\a" gives "C:\Users\a\AppData".
    const bool ends_in_sep =
        !base.empty() && (base.back() == sep || (windows && base.back() == '/'));
    if (!base.empty() && !ends_in_sep) {
      base += sep;
    }
    base += level;
  }
  return base;
}

}  // namespace

std::optional<std::string> get_liftoff_config_dir(const HostSystem& host) {
  if (is_windows(host)) {
    // USERPROFILE wins when it is set, and the home directory is the fallback.
    const auto& base = host.userprofile ? host.userprofile : host.home;
    if (!base) {
      return std::nullopt;
    }
    return join(*base, {"AppData", "LocalLow", "LuGus Studios", "Liftoff"}, true);
  }
  if (!host.home || (host.platform != "linux" && host.platform != "darwin")) {
    return std::nullopt;
  }
  if (host.platform == "darwin") {
    return join(*host.home, {"Library", "Application Support", "LuGus Studios", "Liftoff"}, false);
  }
  auto native = join(*host.home, {".config", "unity3d", "LuGus Studios", "Liftoff"}, false);
  // The native directory is preferred if both exist. Without it the Flatpak path is returned
  // unchecked, and write_liftoff_config tests it before writing.
  if (path_exists(native)) {
    return native;
  }
  return join(
      *host.home,
      {".var", "app", "com.valvesoftware.Steam", ".config", "unity3d", "LuGus Studios", "Liftoff"},
      false);
}

std::string liftoff_config_document(std::string_view ip, const WholeNumber& port,
                                    std::string_view newline) {
  std::string endpoint(ip);
  endpoint += ':';
  endpoint += port.to_string();

  std::string doc = "{";
  doc += newline;
  doc += "  \"EndPoint\": " + json_ascii_string(endpoint) + ",";
  doc += newline;
  doc += "  \"StreamFormat\": [";
  doc += newline;
  const std::size_t count = std::size(STREAM_FORMAT);
  for (std::size_t i = 0; i < count; ++i) {
    doc += "    " + json_ascii_string(STREAM_FORMAT[i]);
    // JSON allows no comma after the last element, so the last name goes without one.
    if (i + 1 < count) {
      doc += ',';
    }
    doc += newline;
  }
  doc += "  ]";
  doc += newline;
  doc += "}";
  return doc;
}

LiftoffConfigResult write_liftoff_config(std::string_view ip, const WholeNumber& port,
                                         const HostSystem& host) {
  // Tested before the directory is looked up, so that an empty result below can only mean an
  // unknown home directory.
  const bool supported = is_windows(host) || host.platform == "linux" || host.platform == "darwin";
  if (!supported) {
    return {false, "Unsupported OS: " + host.platform + ". Please configure Liftoff manually."};
  }
  const auto dir = get_liftoff_config_dir(host);
  if (!dir) {
    return {false, "Could not determine your home directory. Please configure Liftoff manually."};
  }
  if (!path_exists(*dir)) {
    return {false, "Liftoff folder not found at:\n" + *dir + "\nRun Liftoff at least once."};
  }
  const std::string file = join(*dir, {CONFIG_FILE_NAME}, is_windows(host));
  const auto document = liftoff_config_document(ip, port, is_windows(host) ? "\r\n" : "\n");
  // replace_file returns an error text on failure and nothing on success.
  if (const auto error = replace_file(file, document)) {
    return {false, "Error writing file: " + file + ": " + *error};
  }
  return {true, "Successfully configured Liftoff at:\n" + file};
}

}  // namespace skyvane
