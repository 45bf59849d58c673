// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/report.h"

#include <cmath>
#include <cstdio>

namespace skyvane::loadtest {

namespace {

// Turns finished trials into Markdown tables on stdout, plus plain lines for failed row checks.
// The print functions only read the results, so they can run in any order, and they share the
// helpers for number texts. Counts and rates are rounded to whole numbers and grouped in threes,
// and a rate of 0 becomes "max". The ratio table pairs each Skyvane trial with the other
// receiver's trial at the same rate, so both must be in the one list.
std::string thousands(double value) {
  const std::string digits = std::to_string(std::llround(value));
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Places a comma where a multiple of three digits is left: 1234567 gets one at i = 1 (6 left)
    // and at i = 4 (3 left), giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      text += ',';
    }
    text += digits[i];
  }
  return text;
}

// Rates are compared exactly, which works because run_trial copies the asked rate unchanged into
// the result. The first match wins, and the pointer leads into the caller's vector.
const TrialResult* find(const std::vector<TrialResult>& trials, const std::string& receiver,
                        double rate) {
  for (const auto& t : trials) {
    if (t.receiver == receiver && t.rate == rate) {
      return &t;
    }
  }
  return nullptr;
}

// The rate the sender reached, marked when it fell short of the rate asked.
std::string sent_rate_text(const TrialResult& t) {
  return thousands(t.sent_rate()) + (t.sender_delivered() ? "" : " (sender-limited)");
}

}  // namespace

std::string rate_text(double rate) { return rate > 0 ? thousands(rate) : "max"; }

void print_trials(const std::vector<TrialResult>& trials) {
  std::printf(
      "| rate/s | receiver | s | sent | rows | lost | kernel drops | sent/s | rows/s | "
      "recv CPU µs/dgram | recv thread busy | sender busy | rows ok |\n"
      "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n");
  for (const auto& t : trials) {
    const double sender_share =
        t.send_seconds > 0 ? static_cast<double>(t.sender_cpu_ns) / 1e9 / t.send_seconds : 0.0;
    std::printf("| %s | %s | %.1f | %s | %s | %s | %s | %s | %s | %.2f | %.1f%% | %.1f%% | %s |\n",
                rate_text(t.rate).c_str(), t.receiver.c_str(), t.send_seconds,
                thousands(static_cast<double>(t.sent)).c_str(),
                thousands(static_cast<double>(t.rows)).c_str(),
                thousands(static_cast<double>(t.lost())).c_str(),
                t.kernel_drops < 0 ? "?" : thousands(static_cast<double>(t.kernel_drops)).c_str(),
                sent_rate_text(t).c_str(), thousands(t.row_rate()).c_str(), t.cpu_us_per_datagram(),
                100.0 * t.receive_share(), 100.0 * sender_share, t.check.ok() ? "yes" : "NO");
  }
  std::fflush(stdout);
}

void print_ratios(const std::vector<TrialResult>& trials, const std::string& against) {
  std::printf(
      "| rate/s | Skyvane rows/s ÷ %s rows/s | Skyvane CPU/dgram ÷ %s CPU/dgram | "
      "lost (%s / Skyvane) |\n|---:|---:|---:|---|\n",
      against.c_str(), against.c_str(), against.c_str());
  for (const auto& sky : trials) {
    // The exact name leaves out the forwarding receiver, which calls itself "Skyvane forwarding".
    if (sky.receiver != "Skyvane") {
      continue;
    }
    const TrialResult* other = find(trials, against, sky.rate);
    // Both figures are divisors below, and they come out as 0 when too few rows or no CPU time was
    // measured; such a pair gets no table row.
    if (other == nullptr || other->row_rate() <= 0 || other->cpu_us_per_datagram() <= 0) {
      continue;
    }
    std::printf("| %s | %.2f | %.2f | %s / %s |\n", rate_text(sky.rate).c_str(),
                sky.row_rate() / other->row_rate(),
                sky.cpu_us_per_datagram() / other->cpu_us_per_datagram(),
                thousands(static_cast<double>(other->lost())).c_str(),
                thousands(static_cast<double>(sky.lost())).c_str());
  }
  std::fflush(stdout);
}

void print_problems(const std::vector<TrialResult>& trials) {
  for (const auto& t : trials) {
    if (!t.check.ok()) {
      std::printf("ROWS WRONG: %s at %s/s: %llu out of order, %llu differ; %s\n",
                  t.receiver.c_str(), rate_text(t.rate).c_str(),
                  static_cast<unsigned long long>(t.check.out_of_order),
                  static_cast<unsigned long long>(t.check.wrong), t.check.first_problem.c_str());
    }
  }
  std::fflush(stdout);
}

}  // namespace skyvane::loadtest
