/*
 * Sockets pass from callers' threads to one worker thread, which alone reads them while the gate
 * holds them. Callers queue a socket under the mutex and write to an eventfd; the worker wakes,
 * takes the queue and keeps connections in a map local to `run()`, so the map needs no lock. A
 * connection leaves the map when it is handed to `ready_` or closed. Each round reads the sockets
 * with news, then admits new ones, then closes the overdue.
 */
#include "header_gate.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace vorlane {

// A CRLF blank line does not contain two adjacent LFs, so each line ending needs its own search.
bool has_whole_head(std::string_view bytes) {
  return bytes.find("\r\n\r\n") != std::string_view::npos || bytes.find("\n\n") != std::string_view::npos;
}

namespace {

using Clock = std::chrono::steady_clock;

// A short answer sent without waiting: the socket is non-blocking and the client may be gone.
void send_quietly(int socket, std::string_view text) {
  // Without MSG_NOSIGNAL, a send to a client that has gone would raise SIGPIPE, which by default
  // ends the process.
  [[maybe_unused]] ssize_t sent = ::send(socket, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

constexpr std::string_view kTimedOut =
    "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kTooLarge =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// After an answer to a request whose rest is not read (a 431, a refused write) what the client
// still sends is read and dropped for this long, so that closing with unread bytes (which resets
// the connection) does not destroy the answer.
constexpr std::chrono::milliseconds kDrainTime{1000};
// And at most this much of it: a client that sends faster than that is closed on.
constexpr std::size_t kMaxDrainBytes = 16 * 1024 * 1024;

}  // namespace

// The deadline is fixed at admission and arriving bytes do not extend it, so a client sending one
// byte at a time is still cut off; only the switch to draining sets a new one.
struct HeaderGate::Held {
  std::string bytes;
  Clock::time_point deadline;
  std::size_t requests_served = 0;
  bool draining = false;  ///< answered: what arrives is dropped until the client closes
  std::size_t drained = 0;  ///< bytes dropped so far
};

HeaderGate::HeaderGate(HeaderGateLimits limits, Ready ready)
    : limits_(limits), ready_(std::move(ready)) {
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = wake_;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
  // Started last, because `run()` uses both descriptors from its first round.
  thread_ = std::thread([this] { run(); });
}

HeaderGate::~HeaderGate() {
  stop();
  ::close(epoll_);
  ::close(wake_);
}

void HeaderGate::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);
  // The mutex is released by now: `run()` locks it in each round, so joining while holding it
  // would never finish.
  thread_.join();
}

void HeaderGate::take(int socket, std::string unread, std::size_t requests_served) {
  hand_in({socket, std::move(unread), requests_served});
}

void HeaderGate::drain(int socket) { hand_in({socket, {}, 0, true}); }

void HeaderGate::hand_in(Waiting waiting) {
  const int socket = waiting.socket;
  {
    std::lock_guard lock(mutex_);
    // Checked under the same lock that sets `stopping_`: a socket is either queued in time for the
    // final cleanup in `run()` or closed here, so none is lost in between.
    if (!stopping_) {
      incoming_.push_back(std::move(waiting));
      const std::uint64_t one = 1;
      [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);
      return;
    }
  }
  ::close(socket);
}

std::size_t HeaderGate::held() const {
  std::lock_guard lock(mutex_);
  return held_count_;
}

void HeaderGate::run() {
  std::unordered_map<int, Held> held;
  auto forget = [&](int socket) {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, socket, nullptr);
    held.erase(socket);
  };
  auto close_held = [&](int socket) {
    forget(socket);
    ::close(socket);
  };
  auto hand_on = [&](int socket, Held connection) {
    ready_(ReadyConnection{socket, std::move(connection.bytes), connection.requests_served});
  };
  auto admit = [&](Waiting waiting) {
    ::fcntl(waiting.socket, F_SETFL, ::fcntl(waiting.socket, F_GETFL) | O_NONBLOCK);
    Held connection{std::move(waiting.bytes), Clock::now() + limits_.deadline, waiting.requests_served};
    if (waiting.drain) {
      connection.draining = true;
      connection.deadline = Clock::now() + kDrainTime;
    } else if (has_whole_head(connection.bytes)) {
      return hand_on(waiting.socket, std::move(connection));
    }
    // The empty test protects the dereference of `oldest` when `max_held` is 0. Draining
    // connections count too, and with at most 1000 ms left they tend to go before a fresh one with
    // the default 5000 ms.
    if (!held.empty() && held.size() >= limits_.max_held) {
      auto oldest = std::min_element(held.begin(), held.end(), [](const auto& a, const auto& b) {
        return a.second.deadline < b.second.deadline;
      });
      close_held(oldest->first);
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = waiting.socket;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, waiting.socket, &event) != 0) {
      ::close(waiting.socket);
      return;
    }
    held.emplace(waiting.socket, std::move(connection));
  };
  auto on_readable = [&](int socket) {
    auto found = held.find(socket);
    if (found == held.end()) return;
    Held& connection = found->second;
    std::array<char, 4096> buffer;
    for (;;) {
      const ssize_t n = ::recv(socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        return close_held(socket);  // the client closed, or the connection failed
      }
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (connection.draining) {
        connection.drained += static_cast<std::size_t>(n);
        if (connection.drained > kMaxDrainBytes) return close_held(socket);
        continue;
      }
      connection.bytes.append(buffer.data(), static_cast<std::size_t>(n));
      // Keeps a fast sender from growing the buffer without end: at the default limit, a buffer of
      // 16384 bytes can reach 20480 with one more read, and then the loop ends. Bytes left in the
      // socket are reported again, as this epoll registration is level-triggered.
      if (connection.bytes.size() > limits_.max_head_bytes) break;
    }
    if (connection.draining) return;
    // Tested before the size, so a head completed by the read that crossed the limit is still
    // handed on.
    if (has_whole_head(connection.bytes)) {
      // Moved out first, because `forget` erases the map entry that `connection` refers to.
      Held taken = std::move(connection);
      forget(socket);
      return hand_on(socket, std::move(taken));
    }
    if (connection.bytes.size() > limits_.max_head_bytes) {
      send_quietly(socket, kTooLarge);
      ::shutdown(socket, SHUT_WR);
      connection.bytes = std::string();
      connection.draining = true;
      connection.deadline = Clock::now() + kDrainTime;
    }
  };
  auto sweep = [&] {
    const auto now = Clock::now();
    // Collected first, since `close_held` erases from the map being walked.
    std::vector<int> overdue;
    for (const auto& [socket, connection] : held) {
      if (connection.deadline <= now) overdue.push_back(socket);
    }
    for (int socket : overdue) {
      const Held& connection = held.at(socket);
      if (!connection.draining && !connection.bytes.empty()) send_quietly(socket, kTimedOut);
      close_held(socket);
    }
  };

  std::array<epoll_event, 256> events;
  for (;;) {
    // Deadlines are checked at least every 100 ms: a few thousand entries at most.
    const int count = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 100);
    std::vector<Waiting> taken;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      taken.swap(incoming_);
    }
    // When the wait fails or is interrupted, `count` is -1: no event is read, but admissions and
    // deadlines are still handled.
    for (int i = 0; i < count; ++i) {
      if (events[static_cast<std::size_t>(i)].data.fd == wake_) {
        std::uint64_t value = 0;
        [[maybe_unused]] ssize_t read = ::read(wake_, &value, sizeof value);
      } else {
        on_readable(events[static_cast<std::size_t>(i)].data.fd);
      }
    }
    for (Waiting& waiting : taken) admit(std::move(waiting));
    sweep();
    std::lock_guard lock(mutex_);
    held_count_ = held.size();
  }

  for (auto& [socket, connection] : held) ::close(socket);
  std::lock_guard lock(mutex_);
  for (Waiting& waiting : incoming_) ::close(waiting.socket);
  incoming_.clear();
  held_count_ = 0;
}

}  // namespace vorlane
