// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/forwarder.h"

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <system_error>

#include "platform/datagram_batch.h"
#include "platform/error_text.h"
#include "platform/thread_name.h"
#include "platform/thread_priority.h"
#include "telemetry/telemetry_json.h"

namespace skyvane {

using asio::ip::udp;

struct Forwarder::Sockets {
  asio::io_context io;  // only for opening the sockets: nothing ever runs on it
};

struct Forwarder::Target {
  explicit Target(asio::io_context& io) : sock(io) {}
  ForwardTarget given;
  udp::endpoint endpoint;
  udp::socket sock;
  // Written by the forwarding thread alone (a load and a store, no locked add), read by
  // anyone.
  std::atomic<std::uint64_t> sent{0};
  std::atomic<std::uint64_t> failed{0};
  std::atomic<int> last_error{0};

  // Sends the batch in order. Non-blocking: a send the system cannot take at once fails
  // rather than waits, so that one slow target never holds up the others; each refused
  // datagram is counted and the rest still go.
  void send(std::span<const std::span<const std::byte>> batch) noexcept {
    std::size_t done = 0;
    std::uint64_t went = 0;
    std::uint64_t refused = 0;
    while (done < batch.size()) {
      int error = 0;
      const std::size_t n = send_datagrams(static_cast<NativeSocket>(sock.native_handle()),
                                           batch.subspan(done), error);
      went += n;
      done += n;
      if (done < batch.size()) {
        ++refused;
        ++done;
        last_error.store(error, std::memory_order_relaxed);
      }
    }
    sent.store(sent.load(std::memory_order_relaxed) + went, std::memory_order_relaxed);
    failed.store(failed.load(std::memory_order_relaxed) + refused, std::memory_order_relaxed);
  }
};

namespace {

std::string failure(const ForwardTarget& target, const std::string& why) {
  return std::string(target.kind == ForwardKind::Json ? FORWARD_JSON_OPTION : FORWARD_OPTION) +
         " " + target.text() + ": " + why;
}

std::optional<udp::endpoint> resolve(asio::io_context& io, const ForwardTarget& target,
                                     asio::error_code& ec) {
  const auto address = asio::ip::make_address(target.host, ec);
  if (!ec) return udp::endpoint(address, target.port);
  ec.clear();
  udp::resolver resolver(io);
  const auto results = resolver.resolve(target.host, std::to_string(target.port),
                                        udp::resolver::numeric_service, ec);
  if (ec) return std::nullopt;
  std::optional<udp::endpoint> found;
  for (const auto& entry : results) {
    if (entry.endpoint().address().is_v4()) return entry.endpoint();
    if (!found) found = entry.endpoint();
  }
  if (!found) ec = asio::error::host_not_found;
  return found;
}

}  // namespace

Forwarder::Forwarder() : sockets_(std::make_unique<Sockets>()), texts_(BATCH) {
  for (std::string& text : texts_) text.reserve(512);
}

Forwarder::~Forwarder() { finish(); }

std::variant<std::unique_ptr<Forwarder>, std::string> Forwarder::open(
    const std::vector<ForwardTarget>& targets) {
  std::unique_ptr<Forwarder> f(new Forwarder());
  for (const ForwardTarget& given : targets) {
    auto target = std::make_unique<Target>(f->sockets_->io);
    target->given = given;
    asio::error_code ec;
    const auto endpoint = resolve(f->sockets_->io, given, ec);
    if (!endpoint) return failure(given, "cannot resolve the host: " + error_text(ec));
    target->endpoint = *endpoint;
    target->sock.open(endpoint->protocol(), ec);
    // Connected, so that the system tells this socket, and only it, that the target
    // refused (an ICMP "port unreachable").
    if (!ec) target->sock.connect(*endpoint, ec);
    if (!ec) target->sock.non_blocking(true, ec);
    if (ec) return failure(given, "cannot send there: " + error_text(ec));
    f->in_order_.push_back(target.get());
    (given.kind == ForwardKind::Json ? f->json_ : f->raw_).push_back(std::move(target));
  }
  try {
    f->thread_ = std::thread([p = f.get()] { p->run(); });
  } catch (const std::system_error& e) {
    return "cannot start the forwarding thread: " + error_text(e.code());
  }
  return f;
}

std::optional<std::string> Forwarder::loops_back_to(const std::string& address,
                                                    std::uint16_t port) const {
  asio::error_code ec;
  const auto bound = asio::ip::make_address(address, ec);
  if (ec) return std::nullopt;
  for (const Target* t : in_order_) {
    const auto& to = t->endpoint.address();
    const bool same =
        to == bound || to.is_unspecified() || (bound.is_unspecified() && to.is_loopback());
    if (t->endpoint.port() == port && same) {
      return "Not listening on " + address + ":" + std::to_string(port) + ": " +
             failure(t->given,
                     "this is the address Skyvane listens on, and every datagram "
                     "would come back to it");
    }
  }
  return std::nullopt;
}

void Forwarder::forward(std::span<const std::byte> datagram, const TelemetryUpdate* update) {
  if (raw_.empty() && (update == nullptr || json_.empty())) return;
  if (!queue_.push(datagram, update)) {
    dropped_.store(dropped_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (update) {
      dropped_telemetry_.store(dropped_telemetry_.load(std::memory_order_relaxed) + 1,
                               std::memory_order_relaxed);
    }
  }
}

void Forwarder::run() {
  name_this_thread("skyvane-fwd");
  // Receiving and recording come first when the machine is short of CPU: forwarding
  // that falls behind loses only forwarded datagrams, and counts them.
  lower_this_thread_priority();
  std::vector<std::span<const std::byte>> raw;
  std::vector<std::span<const std::byte>> json;
  raw.reserve(BATCH);
  json.reserve(BATCH);
  while (true) {
    const std::size_t n = std::min(queue_.size(), BATCH);
    if (n == 0) {
      if (stop_.load()) return;  // everything queued before finish() is sent
      queue_.wait();
      continue;
    }
    // A batch of what is queued, sent to each target in as few system calls as the
    // system allows: under load the forwarding thread keeps up with more datagrams.
    raw.clear();
    json.clear();
    for (std::size_t k = 0; k < n; ++k) {
      const ForwardItem& item = queue_.at(k);
      raw.emplace_back(item.bytes);
      if (item.has_update && !json_.empty()) {
        std::string& text = texts_[json.size()];
        text.clear();  // keeps its capacity: no allocation once warmed up
        text += '{';
        append_telemetry_members(text, item.update);
        text += '}';
        json.push_back(std::as_bytes(std::span(text.data(), text.size())));
      }
    }
    for (const auto& target : raw_) target->send(raw);
    if (!json.empty()) {
      for (const auto& target : json_) target->send(json);
    }
    queue_.pop(n);
  }
}

void Forwarder::finish() {
  stop_.store(true);
  queue_.wake();
  if (thread_.joinable()) thread_.join();
}

std::vector<ForwardCount> Forwarder::counts() const {
  std::vector<ForwardCount> out;
  for (const Target* t : in_order_) {
    const std::uint64_t dropped =
        t->given.kind == ForwardKind::Json ? dropped_telemetry_.load() : dropped_.load();
    ForwardCount c{t->given.text(), t->given.kind, t->sent.load(), t->failed.load() + dropped, {}};
    if (const int e = t->last_error.load(); e != 0) {
      c.last_failure = error_text(std::error_code(e, asio::error::get_system_category()));
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::string forward_targets_line(const std::vector<ForwardTarget>& targets) {
  std::string line = "Forwarding to ";
  for (std::size_t k = 0; k < targets.size(); ++k) {
    if (k > 0) line += ", ";
    line += targets[k].text() + " (" + std::string(forward_kind_name(targets[k].kind)) + ")";
  }
  return line;
}

std::string forward_count_line(const ForwardCount& count) {
  std::string line = count.target + " (" + std::string(forward_kind_name(count.kind)) +
                     "): " + std::to_string(count.sent) + " sent, " + std::to_string(count.failed) +
                     " failed";
  if (!count.last_failure.empty()) line += " (last: " + count.last_failure + ")";
  return line;
}

}  // namespace skyvane
