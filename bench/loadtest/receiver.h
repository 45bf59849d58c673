// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A receiving side under load: it listens on 127.0.0.1 and writes one CSV row per
// accepted datagram into a file.

#include <cstdint>
#include <string>
#include <string_view>

namespace skyvane::loadtest {

class Receiver {
 public:
  virtual ~Receiver() = default;

  // What the tables call it.
  virtual std::string_view name() const = 0;
  // The name its receive thread carries, to find the thread's CPU time by.
  virtual std::string_view thread_name() const = 0;

  // Creates the file with its header, binds 127.0.0.1 on a port of the system's choice
  // and starts receiving; returns the port. Throws std::runtime_error on failure.
  virtual std::uint16_t start(const std::string& csv_path) = 0;
  // Stops receiving and closes the file.
  virtual void stop() = 0;

  // Datagrams accepted so far (each has had its row written); any thread may ask.
  virtual std::uint64_t accepted() const = 0;
};

}  // namespace skyvane::loadtest
