// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/sim_runner.h"

#include <chrono>
#include <memory>
#include <vector>

#include "platform/utf8_path.h"
#include "tools/common/progress_line.h"
#include "tools/sim/csv_replay.h"
#include "tools/sim/datagram_sender.h"
#include "tools/sim/flight_model.h"
#include "tools/sim/pacer.h"
#include "tools/sim/progress_line.h"
#include "tools/sim/replay_fit.h"

namespace skyvane::sim {
namespace {

// Sends telemetry datagrams at their due times, either from the flight model or from the rows of a
// recorded file. run_sim opens the sender and picks fly or replay, which share one loop: test the
// limits, wait for the due time, send, then update the progress. Limits are tested before sending,
// with the number already sent, so a count of 3 stops at index 3 after three datagrams. When both
// a count and a duration are set, whichever is reached first ends the run.
bool limit_reached(const SimOptions& o, std::uint64_t sent, double seconds) {
  return (o.count && sent >= *o.count) || (o.duration && seconds >= *o.duration);
}

int fly(const SimOptions& o, RunContext& c, DatagramSender& sender) {
  FlightModel model(o.seed);
  Pacer pacer;
  ProgressLine line(c.err, c.progress, stderr_line_rewrite(c.progress));
  Progress p;
  const double period = 1.0 / o.rate;
  for (std::uint64_t k = 0;; ++k) {
    // Computed from the index instead of summed up, so rounding errors do not pile up over a long
    // flight. At 100 per second, datagram 250 is due at 2.5 s.
    const double due = static_cast<double>(k) * period;
    if (limit_reached(o, k, due) || !pacer.wait_until(Pacer::Seconds(due), c.stop)) break;
    if (auto error = sender.send(model.sample())) {
      line.finish(progress_text(p));
      c.err << "skyvane-sim: " << *error << '\n';
      return exit_code::NETWORK;
    }
    // Set only after a successful send, so a failure reports the datagrams before it. It must also
    // come before advance, so that the run and time shown belong to the sample just sent.
    p = {k + 1, pacer.elapsed(), model.run(), model.time(), 0, 0};
    if (line.due(p.elapsed)) line.show(progress_text(p));
    model.advance(period);
  }
  p.elapsed = pacer.elapsed();
  line.finish(progress_text(p));
  return exit_code::DONE;
}

// The notes are printed before the result is examined, so they appear even when reading fails. A
// file without rows is no failure and ends with DONE.
int replay(const SimOptions& o, RunContext& c, DatagramSender& sender) {
  std::vector<std::string> notes;
  auto read = read_replay_csv(utf8_path(*o.replay), &notes);
  for (const std::string& note : notes) c.err << "skyvane-sim: " << note << '\n';
  if (auto* error = std::get_if<ReplayError>(&read)) {
    c.err << "skyvane-sim: " << error->message << '\n';
    return error->kind == ReplayError::Kind::Unreadable ? exit_code::UNREADABLE
                                                        : exit_code::NOT_SKYVANE_CSV;
  }
  const auto& rows = std::get<std::vector<ReplayRow>>(read);
  if (rows.empty()) {
    c.err << "skyvane-sim: " << *o.replay << ": no rows to replay\n";
    return exit_code::DONE;
  }
  const ReplayFit fit = fit_replay(rows);
  if (c.progress && fit.rows_off > 0) {
    c.err << "skyvane-sim: note: " << fit.rows_off << " of " << rows.size()
          << " rows will record other start point, distance or speed cells than the file"
             " holds (the listener computes those anew, and the file lacks what it took them"
             " from)\n";
  }

  Pacer pacer;
  ProgressLine line(c.err, c.progress, stderr_line_rewrite(c.progress));
  Progress p;
  p.rows = rows.size();
  double due = 0.0;  // seconds after the first row, at the chosen speed
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // The first row goes out at 0. After that each gap is scaled: 0.5 s between two rows adds 0.25
    // s at speed 2. Without a speed `due` stays 0, so no row is held back.
    if (k > 0 && o.speed) {
      due += replay_gap(rows[k - 1].sample.time, rows[k].sample.time) / *o.speed;
    }
    // With `due` stuck at 0 a duration would never be reached, so at full speed the real clock is
    // used for the limit.
    const double now = o.speed ? due : pacer.elapsed();
    if (limit_reached(o, k, now) || !pacer.wait_until(Pacer::Seconds(due), c.stop)) break;
    if (auto error = sender.send(fit.samples[k])) {
      line.finish(progress_text(p));
      c.err << "skyvane-sim: " << *error << '\n';
      return exit_code::NETWORK;
    }
    p.sent = k + 1;
    p.line = rows[k].line;
    p.elapsed = pacer.elapsed();
    if (line.due(p.elapsed)) line.show(progress_text(p));
  }
  p.elapsed = pacer.elapsed();
  line.finish(progress_text(p));
  return exit_code::DONE;
}

}  // namespace

// The sender is opened before the replay file is read, so an unusable host gives NETWORK even if
// the file is bad too.
int run_sim(const SimOptions& options, RunContext& context) {
  auto opened = DatagramSender::open(options.host, options.port);
  if (auto* error = std::get_if<std::string>(&opened)) {
    context.err << "skyvane-sim: " << *error << '\n';
    return exit_code::NETWORK;
  }
  // `opened` keeps ownership; the reference is good only until this function returns, which covers
  // the whole run.
  auto& sender = *std::get<std::unique_ptr<DatagramSender>>(opened);
  return options.replay ? replay(options, context, sender) : fly(options, context, sender);
}

}  // namespace skyvane::sim
