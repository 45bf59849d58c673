#include "bench/loadtest/receive_path.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/loadtest/ceiling_receiver.h"
#include "bench/loadtest/flight_datagrams.h"
#include "bench/loadtest/report.h"
#include "bench/loadtest/skyvane_receiver.h"
#include "bench/loadtest/trial.h"

namespace skyvane::loadtest {

namespace {

struct Search {
  double loss_free = 0;  // the highest rate that lost nothing
  double lossy = 0;      // the lowest rate that lost something
  std::vector<TrialResult> trials;
};

// Halves the range between the highest loss-free rate and the lowest lossy one known
// from the fixed-rate trials, a few times over. One lost datagram counts as loss, so
// a stall of the machine during a trial pulls the figure down, never up.
Search search_loss_free(Receiver& receiver, const FlightDatagrams& flight, const std::string& path,
                        const std::vector<TrialResult>& fixed, const LoadOptions& options) {
  Search search;
  double fastest = 0;  // rows per second when flooded
  for (const auto& t : fixed) {
    if (t.receiver != receiver.name()) {
      continue;
    }
    if (t.rate == 0) {
      fastest = t.row_rate();
    } else if (t.lost() == 0) {
      search.loss_free = std::max(search.loss_free, t.rate);
    } else if (search.lossy == 0 || t.rate < search.lossy) {
      search.lossy = t.rate;
    }
  }
  if (search.lossy == 0) {
    search.lossy = fastest > 0 ? fastest * 1.2 : std::max(2 * search.loss_free, 100000.0);
  }
  if (search.lossy <= search.loss_free) {
    search.lossy = search.loss_free * 1.5;
  }
  for (int step = 0; step < options.search_steps; ++step) {
    const double rate = std::round((search.loss_free + search.lossy) / 2 / 100) * 100;
    if (rate <= search.loss_free || rate >= search.lossy) {
      break;
    }
    TrialResult t =
        run_trial(receiver, flight, path, {rate, options.search_seconds, options.check_every});
    (t.lost() == 0 ? search.loss_free : search.lossy) = rate;
    search.trials.push_back(std::move(t));
  }
  return search;
}

bool all_ok(const std::vector<TrialResult>& trials) {
  for (const auto& t : trials) {
    if (!t.check.ok()) {
      return false;
    }
  }
  return true;
}

}  // namespace

int run_receive_path(const LoadOptions& options, const std::string& dir) {
  const FlightDatagrams flight;
  // The ceiling gets the receive queue the listener has, so that only the work per
  // datagram differs between the two.
  CeilingReceiver ceiling(UdpListener::RECEIVE_QUEUE_BYTES);
  SkyvaneReceiver skyvane;
  Receiver* const receivers[] = {&ceiling, &skyvane};
  auto path = [&](const Receiver& r) { return dir + "/" + std::string(r.name()) + ".csv"; };

  std::printf("\n## Fixed rates, %.1f s each\n\n", options.seconds);
  std::vector<TrialResult> fixed;
  for (const double rate : options.rates) {
    // One receiver at a time, the ceiling first, then Skyvane under the same load.
    for (Receiver* r : receivers) {
      fixed.push_back(
          run_trial(*r, flight, path(*r), {rate, options.seconds, options.check_every}));
    }
  }
  std::printf("Receive queue (SO_RCVBUF as granted): ceiling %d bytes, Skyvane %d bytes.\n\n",
              ceiling.granted_queue_bytes(), skyvane.granted_queue_bytes());
  print_trials(fixed);
  std::printf("\n");
  print_ratios(fixed);
  std::vector<TrialResult> all = fixed;

  if (options.search_steps > 0) {
    std::printf("\n## Loss-free rate (%d trials of %.1f s each)\n\n", options.search_steps,
                options.search_seconds);
    std::vector<Search> searches;
    for (Receiver* r : receivers) {
      searches.push_back(search_loss_free(*r, flight, path(*r), fixed, options));
      all.insert(all.end(), searches.back().trials.begin(), searches.back().trials.end());
    }
    std::printf("| receiver | loss-free rate/s | lowest lossy rate/s |\n|---|---:|---:|\n");
    for (std::size_t i = 0; i < searches.size(); ++i) {
      std::printf("| %s | %s | %s |\n", std::string(receivers[i]->name()).c_str(),
                  rate_text(searches[i].loss_free).c_str(), rate_text(searches[i].lossy).c_str());
    }
    if (searches[0].loss_free > 0) {
      std::printf("\nSkyvane's loss-free rate ÷ the ceiling's: %.2f\n",
                  searches[1].loss_free / searches[0].loss_free);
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

  std::printf("\n");
  print_problems(all);
  const bool ok = all_ok(all);
  std::printf("rows: %s\n", ok ? "every row in order and as sent" : "WRONG ROWS (see above)");
  return ok ? 0 : 1;
}

}  // namespace skyvane::loadtest
