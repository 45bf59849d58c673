// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_timer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "recording/csv_format.h"
#include "recording/number_text.h"

namespace skyvane {
namespace {

std::vector<Gate> all_gates(const GateSet& gates) {
  std::vector<Gate> all{gates.start_finish};
  all.insert(all.end(), gates.splits.begin(), gates.splits.end());
  return all;
}

const LogColumnGroup& column_group(std::string_view name) {
  for (const LogColumnGroup& group : LOG_COLUMNS) {
    if (group.name == name) return group;
  }
  std::abort();  // the recording's own table lacks a group it always had
}

// The value as a recording's cell holds it: its text with the group's decimals, read
// back as the review reads it.
double as_recorded(double value, int decimals) noexcept {
  char text[NUMBER_TEXT_MAX_CHARS];
  char* end = write_fixed(text, text + sizeof text, value, decimals);
  if (end == nullptr) return value;
  double back = 0.0;
  std::from_chars(text, end, back);
  return back;
}

}  // namespace

LapTimer::LapTimer(const GateSet& gates)
    : gate_count_(1 + gates.splits.size()),
      walk_(all_gates(gates)),
      ways_(gate_count_),
      counted_(gate_count_) {}

void LapTimer::start_flight() noexcept {
  ++flight_;
  starts_ = 0;
  start_.reset();
  stepped_back_at_.reset();
  drop_row_.reset();
  prev_time_.reset();
  walk_.restart();
}

void LapTimer::add(std::size_t row, double t, double x, double z) noexcept {
  for (auto& c : counted_) c.reset();
  finished_.reset();
  if (std::isfinite(t)) {
    if (prev_time_ && std::isfinite(*prev_time_) && t < *prev_time_) drop_row_ = row;
    if (start_) {
      if (t < latest_time_) {
        if (!stepped_back_at_) stepped_back_at_ = row;
      } else {
        latest_time_ = t;
      }
    }
  }
  prev_time_ = t;

  walk_.add(row, t, x, z);
  for (std::size_t g = 0; g < gate_count_; ++g) {
    const auto& found = walk_.found(g);
    if (found && ways_[g].counts(*found)) counted_[g] = found;
  }
  if (!counted_[0]) return;
  const Crossing& c = *counted_[0];
  // A lap in which SimTime stepped back has no true time: it is left out and its
  // number stays unused.
  if (start_ && !(stepped_back_at_ && *stepped_back_at_ <= c.row)) {
    finished_ = TimedLap{flight_, starts_, *start_, c};
  }
  ++starts_;
  start_ = c;
  // The new lap's time is watched from the row before its crossing: the rows from
  // there to this one are all finite (a crossing needs them), so a drop among them is
  // the latest drop, if that lies at or after the crossing's row.
  stepped_back_at_.reset();
  if (drop_row_ && *drop_row_ >= c.row) stepped_back_at_ = drop_row_;
  latest_time_ = t;
}

std::optional<std::size_t> LapTimer::lap() const noexcept {
  if (starts_ == 0) return std::nullopt;
  return starts_;
}

LiveLapTimer::LiveLapTimer(const GateSet& gates)
    : timer_(gates), splits_(gates.splits.size()), best_splits_(gates.splits.size()) {}

const LiveLaps& LiveLapTimer::add(const TelemetryUpdate& update) noexcept {
  static const LogColumnGroup& time_group = column_group("Sim Time");
  static const LogColumnGroup& position_group = column_group("Position");
  double time = 0.0;
  double position[3] = {};
  time_group.values(update, &time);
  position_group.values(update, position);
  time = as_recorded(time, time_group.decimals);
  const double x = as_recorded(position[0], position_group.decimals);
  const double z = as_recorded(position[2], position_group.decimals);

  if (starts_new_flight(prev_time_, time)) {
    timer_.start_flight();
    next_split_ = splits_.size();  // no lap in progress
    laps_.delta_to_best.reset();
    laps_.split.reset();
    laps_.split_time.reset();
  }
  prev_time_ = time;
  timer_.add(row_++, time, x, z);

  if (const auto& lap = timer_.finished()) {
    on_lap(lap->end.sim_time - lap->start.sim_time);
    laps_.last_lap_number = lap->number;
  }
  if (timer_.counted(0)) {
    std::fill(splits_.begin(), splits_.end(), std::nullopt);
    next_split_ = 0;
    laps_.split.reset();
    laps_.split_time.reset();
  }
  const auto& start = timer_.lap_start();
  for (std::size_t k = 0; k < splits_.size(); ++k) {
    const auto& c = timer_.counted(k + 1);
    if (c && start && k >= next_split_ && before(*start, *c)) {
      on_split(k, c->sim_time - start->sim_time);
    }
  }
  laps_.lap = timer_.lap();
  laps_.lap_time =
      start && std::isfinite(time) ? std::optional<double>(time - start->sim_time) : std::nullopt;
  return laps_;
}

void LiveLapTimer::on_split(std::size_t split, double time_s) noexcept {
  splits_[split] = time_s;
  next_split_ = split + 1;
  laps_.split = split + 1;
  laps_.split_time = time_s;
  if (!laps_.best_lap) return;
  laps_.delta_to_best =
      best_splits_[split] ? std::optional<double>(time_s - *best_splits_[split]) : std::nullopt;
}

void LiveLapTimer::on_lap(double time_s) noexcept {
  ++laps_.laps_done;
  laps_.last_lap = time_s;
  laps_.delta_to_best =
      laps_.best_lap ? std::optional<double>(time_s - *laps_.best_lap) : std::nullopt;
  if (!laps_.best_lap || time_s < *laps_.best_lap) {
    laps_.best_lap = time_s;
    best_splits_ = splits_;
  }
}

}  // namespace skyvane
