// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/report.h"

#include <cmath>
#include <cstdio>

namespace skyvane::loadtest {

namespace {

// Prints finished trials to standard output as Markdown tables, plus plain lines for failed row
// checks. Numbers are rounded and grouped in threes on the way out, so 12345 reads 12,345: a comma
// goes in wherever a multiple of three digits is left, except at the front. The ratio table pairs
// two trials of the same rate from one list, while the other printers take each trial by itself.
// Each printer flushes at its end, so finished tables show while a later trial is still running.
std::string thousands(double value) {
  const std::string digits = std::to_string(std::llround(value));
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      text += ',';
    }
    text += digits[i];
  }
  return text;
}

// Comparing doubles with == works because both receivers are run with the same value from the list
// of rates, not a recomputed one. The pointer leads into `trials` and lasts only as long as that
// vector is unchanged.
const TrialResult* find(const std::vector<TrialResult>& trials, const std::string& receiver,
                        double rate) {
  for (const auto& t : trials) {
    if (t.receiver == receiver && t.rate == rate) {
      return &t;
    }
  }
  return nullptr;
}

}  // namespace

std::string rate_text(double rate) { return rate > 0 ? thousands(rate) : "max"; }

void print_trials(const std::vector<TrialResult>& trials) {
  std::printf(
      "| rate/s | receiver | s | sent | rows | lost | kernel drops | sent/s | rows/s | "
      "recv CPU µs/dgram | recv thread busy | sender busy | rows ok |\n"
      "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n");
  for (const auto& t : trials) {
    // CPU seconds over elapsed seconds: 1.5e9 ns in a 3 s trial is 0.5, printed as 50.0%. A trial
    // without send time shows 0.
    const double sender_share =
        t.send_seconds > 0 ? static_cast<double>(t.sender_cpu_ns) / 1e9 / t.send_seconds : 0.0;
    // The strings made in the arguments live until the whole printf statement ends, so their
    // c_str() pointers hold. Negative kernel drops mean that the count is not known.
    std::printf("| %s | %s | %.1f | %s | %s | %s | %s | %s | %s | %.2f | %.1f%% | %.1f%% | %s |\n",
                rate_text(t.rate).c_str(), t.receiver.c_str(), t.send_seconds,
                thousands(static_cast<double>(t.sent)).c_str(),
                thousands(static_cast<double>(t.rows)).c_str(),
                thousands(static_cast<double>(t.lost())).c_str(),
                t.kernel_drops < 0 ? "?" : thousands(static_cast<double>(t.kernel_drops)).c_str(),
                thousands(t.sent_rate()).c_str(), thousands(t.row_rate()).c_str(),
                t.cpu_us_per_datagram(), 100.0 * t.receive_share(), 100.0 * sender_share,
                t.check.ok() ? "yes" : "NO");
  }
  std::fflush(stdout);
}

void print_ratios(const std::vector<TrialResult>& trials) {
  std::printf(
      "| rate/s | Skyvane rows/s ÷ ceiling rows/s | Skyvane CPU/dgram ÷ ceiling CPU/dgram | "
      "lost (ceiling / Skyvane) |\n|---:|---:|---:|---|\n");
  for (const auto& sky : trials) {
    if (sky.receiver != "Skyvane") {
      continue;
    }
    const TrialResult* ceiling = find(trials, "ceiling", sky.rate);
    // Both values are divisors below, so a rate without a ceiling trial, or with one that gave no
    // rows or no CPU time, gets no line. With 9,000 rows/s against 10,000 the first ratio is 0.90.
    if (ceiling == nullptr || ceiling->row_rate() <= 0 || ceiling->cpu_us_per_datagram() <= 0) {
      continue;
    }
    std::printf("| %s | %.2f | %.2f | %s / %s |\n", rate_text(sky.rate).c_str(),
                sky.row_rate() / ceiling->row_rate(),
                sky.cpu_us_per_datagram() / ceiling->cpu_us_per_datagram(),
                thousands(static_cast<double>(ceiling->lost())).c_str(),
                thousands(static_cast<double>(sky.lost())).c_str());
  }
  std::fflush(stdout);
}

void print_problems(const std::vector<TrialResult>& trials) {
  for (const auto& t : trials) {
    // A wrong header alone also fails ok(); both counts are then 0 and first_problem tells the
    // cause.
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
