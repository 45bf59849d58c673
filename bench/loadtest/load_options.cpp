#include "bench/loadtest/load_options.h"

#include <charconv>
#include <iostream>
#include <string_view>

namespace skyvane::loadtest {

namespace {

constexpr const char* USAGE = R"usage(usage: skyvane-loadtest [options]

Sends numbered telemetry datagrams over 127.0.0.1 to a minimal receive loop (the
ceiling) and to Skyvane's listener and recorder at "Max (Unlimited)", one after the
other, and checks every row written against the datagram sent.

  --quick               a smoke run of a few seconds (short trials, no long run)
  --rates=LIST          rates per second, comma separated; "max" is as fast as
                        possible (default 500,1000,10000,50000,max)
  --seconds=S           length of each fixed-rate trial (default 5)
  --search-steps=N      trials in each loss-free rate search, 0 for none (default 6)
  --search-seconds=S    length of each search trial (default 2)
  --soak-rate=R         rate of the long run on Skyvane (default 10000)
  --soak-seconds=S      length of the long run, 0 for none (default 60)
  --check-every=K       compare every K-th row cell by cell (default 1: all)
  --dir=PATH            write the CSV files there (default: a temporary directory)
  --keep-files          leave the CSV files behind
  --window              the window's figures instead: the real window on the
                        offscreen platform, idle and receiving while recording
  --window-seconds=S    length of each window measurement (default 10)
  --window-rate=R       datagrams per second while recording (default 500)
)usage";

bool number(std::string_view text, double& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size() && out >= 0;
}

bool rate_list(std::string_view text, std::vector<double>& out) {
  out.clear();
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    double rate = 0;
    if (item == "max") {
      rate = 0;
    } else if (!number(item, rate) || rate <= 0) {
      return false;
    }
    out.push_back(rate);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return !out.empty();
}

}  // namespace

const char* load_usage() { return USAGE; }

std::optional<LoadOptions> parse_load_options(const std::vector<std::string>& args) {
  LoadOptions options;
  // --quick first, so that the options after it can change what it sets.
  for (const auto& arg : args) {
    if (arg == "--quick") {
      options.rates = {1000, 10000, 0};
      options.seconds = 0.5;
      options.search_steps = 2;
      options.search_seconds = 0.3;
      options.soak_seconds = 0;
      options.window_seconds = 1.0;
    }
  }
  for (const auto& arg : args) {
    const auto eq = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, eq);
    const std::string_view value =
        eq == std::string::npos ? std::string_view() : std::string_view(arg).substr(eq + 1);
    double n = 0;
    bool ok = true;
    if (name == "--quick") {
    } else if (name == "--keep-files") {
      options.keep_files = true;
    } else if (name == "--window") {
      options.window = true;
    } else if (name == "--rates") {
      ok = rate_list(value, options.rates);
    } else if (name == "--dir") {
      options.dir = std::string(value);
      ok = !value.empty();
    } else if (!number(value, n)) {
      ok = false;
    } else if (name == "--seconds") {
      options.seconds = n;
    } else if (name == "--search-steps") {
      options.search_steps = static_cast<int>(n);
    } else if (name == "--search-seconds") {
      options.search_seconds = n;
    } else if (name == "--soak-rate") {
      options.soak_rate = n;
    } else if (name == "--soak-seconds") {
      options.soak_seconds = n;
    } else if (name == "--check-every") {
      options.check_every = static_cast<std::uint64_t>(n);
    } else if (name == "--window-seconds") {
      options.window_seconds = n;
    } else if (name == "--window-rate") {
      options.window_rate = n;
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << "skyvane-loadtest: bad option " << arg << "\n\n" << USAGE;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace skyvane::loadtest
