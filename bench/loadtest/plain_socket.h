// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the load tool's own receivers share: a blocking UDP socket on 127.0.0.1, a CSV
// file with its header, and a write(2) that writes it all.

#include <cstdint>
#include <string>
#include <string_view>

namespace skyvane::loadtest {

// A socket bound to 127.0.0.1 on a port of the system's choice.
struct PlainSocket {
  int fd = -1;
  std::uint16_t port = 0;
  int granted_queue_bytes = 0;  // SO_RCVBUF as asio reports it
};

// `queue_bytes` > 0 asks for that SO_RCVBUF. Throws std::runtime_error naming `who`.
PlainSocket open_plain_socket(const std::string& who, int queue_bytes);

// Creates the file at `path` with the CSV header; returns its descriptor. Throws
// std::runtime_error naming `who`.
int create_plain_csv(const std::string& who, const std::string& path);

// Writes all of `text`, retrying after a signal; false on an error.
bool write_all(int fd, std::string_view text);

// Closes the descriptor if open and marks it closed.
void close_plain(int& fd);

}  // namespace skyvane::loadtest
