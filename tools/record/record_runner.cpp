// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/record/record_runner.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

#include "overlay/overlay_options.h"
#include "overlay/overlay_server.h"
#include "overlay/overlay_token.h"
#include "recording/csv_recorder.h"
#include "telemetry/forwarder.h"
#include "telemetry/udp_listener.h"
#include "tools/common/progress_line.h"
#include "tools/record/record_progress.h"

namespace skyvane::record {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// How often the main thread looks at the stop flag, the count and the clock: short
// enough that Ctrl-C feels immediate and --duration ends close to its time.
constexpr Seconds POLL{0.02};

// A port that is no whole number is a mistyped command line; a port out of range or a
// failed bind is the network's answer; a refused thread is an unexpected failure.
int exit_code_of(const ListenError& error) {
  switch (error.kind) {
    case ListenError::Kind::PortNotNumber:
    case ListenError::Kind::ForwardLoop:
      return exit_code::USAGE;
    case ListenError::Kind::PortOutOfRange:
    case ListenError::Kind::CannotBind:
      return exit_code::CANNOT_BIND;
    case ListenError::Kind::NoThread:
      break;
  }
  return exit_code::INTERNAL;
}

std::string rate_words(const std::string& rate) {
  if (rate == RATE_UNLIMITED) return std::string(RATE_UNLIMITED) + ", a row for every datagram";
  return rate + " rows a second";
}

}  // namespace

int run_record(const RecordOptions& o, RunContext& c) {
  CsvRecorder recorder;
  if (!recorder.set_rate(o.rate)) {
    c.err << "skyvane-record: the recorder takes no rate \"" << o.rate << "\"\n";
    return exit_code::INTERNAL;
  }
  const std::uint64_t row_limit = o.count.value_or(std::numeric_limits<std::uint64_t>::max());
  std::atomic<std::uint64_t> datagrams{0};
  std::optional<GateSet> gates;
  if (o.gates_file) {
    // Read before anything is bound or created: a wrong file changes nothing.
    auto read = read_overlay_gates(*o.gates_file);
    if (const auto* error = std::get_if<std::string>(&read)) {
      c.err << "skyvane-record: " << *error << '\n';
      return exit_code::USAGE;
    }
    gates = std::get<GateSet>(std::move(read));
  }
  std::unique_ptr<Forwarder> forwarder;
  if (!o.forward.empty()) {
    // Resolved before anything is bound or created, as the gates file is read.
    auto opened = Forwarder::open(o.forward);
    if (auto* error = std::get_if<std::string>(&opened)) {
      c.err << "skyvane-record: " << *error << '\n';
      return exit_code::USAGE;
    }
    forwarder = std::get<std::unique_ptr<Forwarder>>(std::move(opened));
  }
  LanToken token;
  if (o.overlay && (o.overlay_lan || o.overlay_new_token)) {
    token = overlay_lan_token(overlay_token_path(), o.overlay_new_token);
    if (token.note) c.err << "skyvane-record: " << *token.note << '\n';
  }
  OverlayServer overlay(
      {.port = o.overlay_port, .lan = o.overlay_lan, .token = token.token, .gates = gates});
  // Declared after what it writes to: the receive thread is joined before those go.
  UdpListener listener([&](const TelemetryUpdate& update) {
    // The overlay takes the update without waiting, whatever its browsers do.
    if (o.overlay) overlay.publish(update);
    if (!recorder.is_logging.load()) {
      return;
    }
    datagrams.fetch_add(1, std::memory_order_relaxed);
    // This thread is the only one that adds rows, so the count read here is exact and
    // no row goes past the limit.
    if (recorder.rows_written() < row_limit) {
      recorder.log_to_csv_handler(update);
    }
  });

  listener.set_forwarder(forwarder.get());
  // Listening comes first: a port that cannot be had leaves the file untouched.
  if (const auto error = listener.start_listening(o.ip, o.port)) {
    c.err << "skyvane-record: " << error->message << '\n';
    return exit_code_of(*error);
  }
  if (o.overlay) {
    if (const auto error = overlay.start()) {
      listener.stop_listening();
      c.err << "skyvane-record: " << error->message << '\n';
      return exit_code::CANNOT_BIND;
    }
  }
  if (const auto error = recorder.start_logging(o.file)) {
    listener.stop_listening();
    c.err << "skyvane-record: " << error->message << '\n';
    return exit_code::CANNOT_CREATE;
  }
  const auto started = Clock::now();
  // Flushed at once: whoever started the program may wait for this line to send.
  c.out << "Listening on " << listener.bound_address() << ':' << listener.bound_port()
        << ", writing " << o.file << " at " << rate_words(o.rate) << '\n'
        << std::flush;
  if (forwarder) {
    c.out << forward_targets_line(o.forward) << '\n' << std::flush;
  }
  if (o.overlay) {
    c.out << "Overlay for OBS at " << overlay.url() << '\n';
    if (o.overlay_lan) {
      c.out << "On the LAN: http://<this machine's address>:" << overlay.port()
            << "/?token=" << overlay.token() << '\n';
    }
    c.out << std::flush;
  }

  ProgressLine line(c.err, c.progress, stderr_line_rewrite(c.progress));
  RecordProgress p;
  bool halted = false;
  std::optional<RecordingError> write_failure;
  while (true) {
    p = {recorder.rows_written(), datagrams.load(), Seconds(Clock::now() - started).count()};
    if (c.stop.load() || p.rows >= row_limit || (o.duration && p.elapsed >= *o.duration)) {
      break;
    }
    // No row can follow once the file stopped taking them: waiting for a count or a
    // duration would only lose the rest of the session without a word.
    write_failure = recorder.take_write_failure();
    if (write_failure) {
      break;
    }
    if (listener.halted()) {
      halted = true;
      break;
    }
    if (line.due(p.elapsed)) line.show(progress_text(p));
    auto nap = POLL;
    if (o.duration) nap = std::min(nap, Seconds(*o.duration - p.elapsed));
    std::this_thread::sleep_for(nap);
  }
  // As the window does: recording ends before listening. The recorder closes the file
  // under its lock, so a row being written is finished first.
  recorder.stop_logging();
  listener.stop_listening();
  overlay.stop();
  p = {recorder.rows_written(), datagrams.load(), Seconds(Clock::now() - started).count()};
  line.finish(progress_text(p));
  if (!write_failure) {
    write_failure = recorder.take_write_failure();  // the row that came with the end
  }
  if (write_failure) {
    c.err << "skyvane-record: " << write_failure->message << '\n';
  }
  if (halted) {
    c.err << "skyvane-record: the socket stopped receiving; " << o.file
          << " holds the rows up to then\n";
  }
  c.out << p.rows << (p.rows == 1 ? " row" : " rows") << " written to " << o.file << '\n';
  if (forwarder) {
    forwarder->finish();  // what was queued is sent: the counts are final
    for (const ForwardCount& count : forwarder->counts()) {
      c.out << "Forwarded to " << forward_count_line(count) << '\n';
    }
  }
  c.out << std::flush;
  if (write_failure) return exit_code::CANNOT_CREATE;
  return halted ? exit_code::INTERNAL : exit_code::DONE;
}

}  // namespace skyvane::record
