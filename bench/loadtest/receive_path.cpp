// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/receive_path.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/loadtest/ceiling_receiver.h"
#include "bench/loadtest/flight_datagrams.h"
#include "bench/loadtest/forward_sinks.h"
#include "bench/loadtest/reference_recorder.h"
#include "bench/loadtest/report.h"
#include "bench/loadtest/skyvane_receiver.h"
#include "bench/loadtest/trial.h"

namespace skyvane::loadtest {

namespace {

// The loss-free rate of one receiver, found by halving the range between the highest
// rate known to lose nothing and the lowest known to lose something. One lost datagram
// counts as loss; a rate that loses is tried once more, after the other receivers'
// turns, so that a single stall of this shared machine does not decide it. A rate the
// sender did not deliver (twice) proves nothing about the receiver: it bounds the search
// from above like a loss, and the result says the sender was the limit.
struct Search {
  Receiver* receiver;
  double loss_free = 0;
  double lossy = 0;
  std::vector<TrialResult> trials;

  // The range from the fixed-rate trials of `receiver`: their loss, and the rows per
  // second when flooded as a guess at the top.
  Search(Receiver& r, const std::vector<TrialResult>& fixed) : receiver(&r) {
    double fastest = 0;
    for (const auto& t : fixed) {
      if (t.receiver != r.name()) {
        continue;
      }
      if (t.rate == 0) {
        fastest = t.row_rate();
      } else if (!t.sender_delivered()) {
        note_sender_limit(t.rate, t.sent_rate());
      } else if (t.lost() == 0) {
        loss_free = std::max(loss_free, t.rate);
      } else if (lossy == 0 || t.rate < lossy) {
        lossy = t.rate;
        lossy_by_sender = false;
        lossy_tried = true;
      }
    }
    if (lossy == 0) {
      lossy = fastest > 0 ? fastest * 1.2 : std::max(2 * loss_free, 100000.0);
    }
    if (lossy <= loss_free) {
      lossy = loss_free * 1.5;
    }
  }

  // The rate to try next: a rate that lost once is tried again (after the other
  // receivers' turns), else the middle of the range to the nearest 100; nothing once the
  // range is that narrow.
  std::optional<double> next_rate() const {
    if (retry) {
      return retry;
    }
    const double rate = std::round((loss_free + lossy) / 2 / 100) * 100;
    if (rate <= loss_free || rate >= lossy) {
      return std::nullopt;
    }
    return rate;
  }

  // A trial that lost or that the sender fell short in is tried once more before it
  // decides anything.
  void record(TrialResult trial) {
    const double rate = trial.rate;
    const bool lost = trial.lost() > 0;
    const bool short_sent = !trial.sender_delivered();
    const double sent_rate = trial.sent_rate();
    trials.push_back(std::move(trial));
    if ((lost || short_sent) && !retry) {
      retry = rate;
      return;
    }
    retry.reset();
    if (short_sent) {
      note_sender_limit(rate, sent_rate);
    } else if (lost) {
      lossy = rate;
      lossy_by_sender = false;
      lossy_tried = true;
    } else {
      loss_free = rate;
    }
    ++steps;
  }

  void note_sender_limit(double rate, double sent_rate) {
    if (lossy == 0 || rate <= lossy) {
      lossy = rate;
      lossy_by_sender = true;
      lossy_tried = true;
      sender_reached = sent_rate;
    }
  }

  // What stopped the search going higher.
  std::string limit_text() const {
    if (lossy_by_sender) {
      return "sender-limited: asked " + rate_text(lossy) + "/s, it sent " +
             rate_text(sender_reached) + "/s";
    }
    return lossy_tried ? "loss" : "none found: the top of the range is a guess, never tried";
  }

  std::optional<double> retry;
  int steps = 0;                 // rates decided
  bool lossy_by_sender = false;  // `lossy` is a rate the sender did not deliver
  bool lossy_tried = false;      // `lossy` came from a trial, not from a guess
  double sender_reached = 0;     // what it sent then
};

bool all_ok(const std::vector<TrialResult>& trials) {
  for (const auto& t : trials) {
    if (!t.check.ok()) {
      return false;
    }
  }
  return true;
}

// The loss-free rate of each receiver, what stopped it, and Skyvane's against the
// ceiling's and the reference's, whose searches come before Skyvane's (the third).
void print_loss_free(const std::vector<Search>& searches) {
  std::printf(
      "| receiver | loss-free rate/s | lowest lossy or undelivered rate/s | limit |\n"
      "|---|---:|---:|---|\n");
  for (const auto& search : searches) {
    std::printf("| %s | %s | %s | %s |\n", std::string(search.receiver->name()).c_str(),
                rate_text(search.loss_free).c_str(), rate_text(search.lossy).c_str(),
                search.limit_text().c_str());
  }
  const Search& sky = searches[2];
  for (std::size_t i = 0; i < 2; ++i) {
    const Search& other = searches[i];
    if (other.loss_free <= 0) {
      continue;
    }
    const char* caveat = "";
    if (sky.lossy_by_sender || other.lossy_by_sender) {
      caveat = " (the sender, not only the receivers, set a limit)";
    } else if (!sky.lossy_tried || !other.lossy_tried) {
      caveat = " (a search found no lossy rate: not the receivers' limit)";
    }
    std::printf("\nSkyvane's loss-free rate ÷ the %s's: %.2f%s\n",
                std::string(other.receiver->name()).c_str(), sky.loss_free / other.loss_free,
                caveat);
  }
}

}  // namespace

int run_receive_path(const LoadOptions& options, const std::string& dir) {
  const FlightDatagrams flight;
  // The ceiling and the reference get the receive queue the listener has, so that only
  // the work per datagram differs between them.
  CeilingReceiver ceiling(UdpListener::RECEIVE_QUEUE_BYTES);
  ReferenceRecorder reference(UdpListener::RECEIVE_QUEUE_BYTES);
  SkyvaneReceiver skyvane;
  std::vector<Receiver*> receivers{&ceiling, &reference, &skyvane};
  // With --forward, Skyvane once more, passing everything on to two raw targets and a
  // JSON one, in the same run and under the same load.
  std::unique_ptr<ForwardSinks> sinks;
  std::unique_ptr<SkyvaneReceiver> forwarding;
  if (options.forward) {
    sinks = std::make_unique<ForwardSinks>();
    forwarding = std::make_unique<SkyvaneReceiver>(sinks->forwarder());
    receivers.push_back(forwarding.get());
  }
  auto path = [&](const Receiver& r) { return dir + "/" + std::string(r.name()) + ".csv"; };

  std::printf("\n## Fixed rates, %.1f s each\n\n", options.seconds);
  std::vector<TrialResult> fixed;
  for (const double rate : options.rates) {
    // One receiver at a time, the ceiling and the reference first, then Skyvane under
    // the same load.
    for (Receiver* r : receivers) {
      fixed.push_back(
          run_trial(*r, flight, path(*r), {rate, options.seconds, options.check_every}));
    }
  }
  std::printf("Receive queue (SO_RCVBUF as granted): ceiling %d bytes, Skyvane %d bytes.\n\n",
              ceiling.granted_queue_bytes(), skyvane.granted_queue_bytes());
  print_trials(fixed);
  std::printf("\n");
  print_ratios(fixed, "reference");
  std::printf("\n");
  print_ratios(fixed, "ceiling");
  std::vector<TrialResult> all = fixed;

  if (options.search_steps > 0) {
    std::printf("\n## Loss-free rate (%d steps of %.1f s, a lossy step tried twice)\n\n",
                options.search_steps, options.search_seconds);
    std::vector<Search> searches;
    searches.reserve(receivers.size());
    for (Receiver* r : receivers) {
      searches.emplace_back(*r, fixed);
    }
    // The searches take turns, one trial each, until each has decided its steps.
    for (bool ran = true; ran;) {
      ran = false;
      for (auto& search : searches) {
        const auto rate = search.next_rate();
        if (search.steps < options.search_steps && rate) {
          search.record(run_trial(*search.receiver, flight, path(*search.receiver),
                                  {*rate, options.search_seconds, options.check_every}));
          ran = true;
        }
      }
    }
    for (const auto& search : searches) {
      all.insert(all.end(), search.trials.begin(), search.trials.end());
    }
    print_loss_free(searches);
    if (forwarding && searches[2].loss_free > 0) {
      std::printf("Skyvane forwarding's loss-free rate ÷ Skyvane's: %.2f\n",
                  searches[3].loss_free / searches[2].loss_free);
    }
    std::printf("\nSearch trials:\n\n");
    std::vector<TrialResult> search_trials;
    for (const auto& s : searches) {
      search_trials.insert(search_trials.end(), s.trials.begin(), s.trials.end());
    }
    print_trials(search_trials);
  }

  if (options.soak_seconds > 0) {
    std::printf("\n## Long run: Skyvane at %s/s for %.0f s\n\n",
                rate_text(options.soak_rate).c_str(), options.soak_seconds);
    all.push_back(run_trial(skyvane, flight, path(skyvane),
                            {options.soak_rate, options.soak_seconds, options.check_every}));
    print_trials({all.back()});
  }

  if (forwarding) {
    sinks->forwarder()->finish();
    std::printf("\nForwarded (the sinks read %llu datagrams):\n",
                static_cast<unsigned long long>(sinks->received()));
    for (const ForwardCount& count : sinks->forwarder()->counts()) {
      std::printf("- %s\n", forward_count_line(count).c_str());
    }
  }
  std::printf("\n");
  print_problems(all);
  const bool ok = all_ok(all);
  std::printf("rows: %s\n", ok ? "every row in order and as sent" : "WRONG ROWS (see above)");
  return ok ? 0 : 1;
}

}  // namespace skyvane::loadtest
