// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
#include <winsock2.h>

#include <asio/error.hpp>

#include "platform/error_text.h"
#include "platform/utf16.h"

namespace skyvane {
namespace {

// Some systems (Wine among them) carry no texts for Winsock's codes; these are the
// ones a listener meets, in Windows' own words.
const char* winsock_text(int code) {
  // These texts have no closing full stop, to match what system_text() leaves after trimming. A
  // null result sends it on to its numbered fallback.
  switch (code) {
    case WSAEACCES:
      return "An attempt was made to access a socket in a way forbidden by its access "
             "permissions";
    case WSAEADDRINUSE:
      return "Only one usage of each socket address (protocol/network address/port) is "
             "normally permitted";
    case WSAEADDRNOTAVAIL:
      return "The requested address is not valid in its context";
    case WSAEMSGSIZE:
      return "A message sent on a datagram socket was larger than the internal message buffer "
             "or some other network limit, or the buffer used to receive a datagram into was "
             "smaller than the datagram itself";
    case WSAENETDOWN:
      return "A socket operation encountered a dead network";
    case WSAHOST_NOT_FOUND:
      return "No such host is known";
    case WSATRY_AGAIN:
      return "This is usually a temporary error during hostname resolution";
    default:
      return nullptr;
  }
}

// Takes the text from Windows, then from winsock_text(), then falls back to the bare number, so
// the result is never empty: a code 12345 without any text gives "system error 12345".
std::string system_text(int code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text itself and stores its address in `buffer`,
  // hence the cast of a pointer to a pointer and the LocalFree afterwards. IGNORE_INSERTS leaves
  // placeholders such as %1 alone, as no arguments are passed for them.
  const DWORD size = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::string text;
  if (size > 0 && buffer != nullptr) {
    text = native::narrow(std::wstring_view(buffer, size));
  }
  ::LocalFree(buffer);
  // One line without the closing full stop, like the other systems' texts.
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  // Reached when Windows has no text for the code, and also when trimming left nothing.
  if (text.empty()) {
    const char* known = winsock_text(code);
    text = known != nullptr ? known : "system error " + std::to_string(code);
  }
  return text;
}

}  // namespace

std::string error_text(const std::error_code& error) {
  // Categories compare by identity, so asio's is tested beside the standard one. Codes of other
  // categories keep their own message, because their numbers are not Windows error codes.
  if (error.category() == std::system_category() || error.category() == asio::system_category()) {
    return system_text(error.value());
  }
  return error.message();
}

}  // namespace skyvane
