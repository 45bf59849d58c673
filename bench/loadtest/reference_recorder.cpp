// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/reference_recorder.h"

#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bench/loadtest/plain_number.h"
#include "bench/loadtest/plain_socket.h"

namespace skyvane::loadtest {

namespace {

// The datagram: 20 float32 (time, position, attitude, velocity, gyro, input, battery
// voltage and charge), one byte of motor count, four float32 motor speeds.
constexpr long DATAGRAM_BYTES = 97;
// The 20 floats fill bytes 0 to 79 and the motor count sits at byte 80, so the four speeds run
// from 81 to 96, the last of the 97 bytes.
constexpr std::size_t MOTOR_OFFSET = 81;

// Copies the bytes because the motor speeds start at an odd offset, where reading through a float
// pointer would be misaligned.
double float_at(const unsigned char* p, std::size_t offset) {
  float f = 0;
  std::memcpy(&f, p + offset, sizeof f);
  return f;
}

// Ends each number with a comma and returns the new end of the text, so calls chain; the caller's
// buffer must have room for all n cells.
char* cells(char* out, const double* v, int n, int decimals) {
  for (int i = 0; i < n; ++i) {
    out = plain_fixed(out, v[i], decimals);
    *out++ = ',';
  }
  return out;
}

}  // namespace

std::uint16_t ReferenceRecorder::start(const std::string& csv_path) {
  stop();
  file_ = create_plain_csv("reference", csv_path);
  const PlainSocket socket = open_plain_socket("reference", receive_queue_bytes_);
  sock_ = socket.fd;
  // Reset before the thread exists: an earlier stop leaves the flag true, and the loop would then
  // end at its first datagram.
  stopping_.store(false);
  accepted_.store(0);
  thread_ = std::thread([this] { receive_loop(); });
  return socket.port;
}

// Joins before closing, so the loop never uses a closed descriptor; with no thread running it goes
// straight to the closes.
void ReferenceRecorder::stop() {
  if (thread_.joinable()) {
    // Set before the shutdown: the woken loop would otherwise take the 0 for a datagram of the
    // wrong length and call recv again.
    stopping_.store(true);
    shutdown(sock_, SHUT_RD);  // the blocking recv returns 0 at once
    thread_.join();
  }
  close_plain(sock_);
  close_plain(file_);
}

void ReferenceRecorder::receive_loop() {
  // Must match thread_name(), by which run_trial finds the thread; Linux allows 15 characters at
  // most.
  pthread_setname_np(pthread_self(), "reference-recv");
  // Larger than a datagram: with only 97 bytes, a longer one would be cut to 97 and pass the
  // length check.
  unsigned char packet[512];
  char row[31 * 340];
  bool started = false;
  double prev_time = 0;
  double start[3] = {0, 0, 0};
  while (true) {
    const ssize_t length = recv(sock_, packet, sizeof packet, 0);
    if (stopping_.load(std::memory_order_relaxed)) {
      break;
    }
    if (length < 0 && errno == EINTR) {
      continue;
    }
    if (length < 0) {
      break;
    }
    if (length != DATAGRAM_BYTES) {
      continue;
    }
    double f[20];
    for (std::size_t i = 0; i < 20; ++i) {
      f[i] = float_at(packet, 4 * i);
    }
    double motors[4];
    for (std::size_t i = 0; i < 4; ++i) {
      motors[i] = float_at(packet, MOTOR_OFFSET + 4 * i);
    }
    const double time = f[0];
    const double* position = f + 1;
    const double* attitude = f + 4;
    const double* velocity = f + 8;
    const double* gyro = f + 11;
    const double* input = f + 14;
    // A new flight at the first datagram and whenever the time goes back.
    if (!started || time < prev_time) {
      std::memcpy(start, position, sizeof start);
      started = true;
    }
    prev_time = time;
    const double dx = position[0] - start[0];
    const double dy = position[1] - start[1];
    const double dz = position[2] - start[2];
    double place[4] = {start[0], start[1], start[2], std::sqrt(dx * dx + dy * dy + dz * dz)};
    double speed[2];
    speed[0] = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] +
                         velocity[2] * velocity[2]);
    speed[1] = speed[0] * 3.6;

    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char* out = row;
    // Whole milliseconds, below 2^53 for millennia: exact as a double.
    const auto ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    out = plain_fixed(out, static_cast<double>(ms), 0);
    *out++ = ',';
    out = cells(out, &time, 1, 4);
    out = cells(out, position, 3, 4);
    out = cells(out, place, 4, 4);
    out = cells(out, velocity, 3, 4);
    out = cells(out, speed, 2, 4);
    out = cells(out, attitude, 4, 4);
    out = cells(out, gyro, 3, 4);
    out = cells(out, input, 4, 4);
    out = cells(out, f + 18, 2, 4);
    out = cells(out, motors, 4, 1);
    // Turns the comma that cells left after the last motor speed into the line end.
    out[-1] = '\n';
    (void)write_all(file_, std::string_view(row, static_cast<std::size_t>(out - row)));
    // Counted after the write, because run_trial takes a count of 1 as the sign that datagram 0
    // has its row.
    accepted_.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace skyvane::loadtest
