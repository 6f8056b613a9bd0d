// Holds open connections until each has sent a whole request head, so that no thread waits on a
// client that sends its request slowly or not at all.
//
// One thread watches every held socket (epoll, non-blocking reads) and gathers what arrives. As
// soon as the bytes hold a blank line (the end of a request's head) the connection goes to
// `ready` with everything read so far; the gate forgets it. A connection whose head is not
// complete `deadline` after the gate took it is closed (with 408 when it had sent something);
// one whose head grows beyond `max_head_bytes` is answered 431 and closed (after what the client
// still sends has been read and dropped, as for drain()). With `max_held`
// connections held, taking one more closes the one closest to its deadline.
//
// Linux only (epoll, eventfd): the dev server is the only user.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vorlane {

struct HeaderGateLimits {
  std::chrono::milliseconds deadline{5000};
  std::size_t max_head_bytes = 16 * 1024;
  std::size_t max_held = 4096;
};

/// A connection whose request head has arrived: the socket (now the receiver's) and every byte
/// read from it, the head first. `requests_served` is what the caller handed to take().
struct ReadyConnection {
  int socket = -1;
  std::string bytes;
  std::size_t requests_served = 0;
};

/// Whether `bytes` hold a whole request head: a blank line ends it (CRLF, or lenient LF).
bool has_whole_head(std::string_view bytes);

class HeaderGate {
 public:
  using Ready = std::function<void(ReadyConnection)>;

  /// `ready` runs on the gate's thread; it should only hand the connection on.
  HeaderGate(HeaderGateLimits limits, Ready ready);
  ~HeaderGate();  ///< stop()

  HeaderGate(const HeaderGate&) = delete;
  HeaderGate& operator=(const HeaderGate&) = delete;

  /// Takes ownership of `socket`; `unread` are bytes already read from it (the next request of a
  /// kept-alive connection may have arrived with the previous one). Thread-safe.
  void take(int socket, std::string unread = {}, std::size_t requests_served = 0);

  /// Takes ownership of `socket`, whose answer has been sent in full and whose sending side is
  /// shut: what the client still sends (the body of a request refused unread) is read and dropped
  /// until it closes, for at most the drain time, and then the socket is closed. Closing at once
  /// with bytes unread would reset the connection, and the client, still sending, would lose the
  /// answer. Thread-safe.
  void drain(int socket);

  /// Closes every socket still held and ends the thread; later take() calls close theirs.
  void stop();

  /// Connections held now (waiting for their head). Thread-safe.
  std::size_t held() const;

 private:
  struct Waiting {
    int socket;
    std::string bytes;
    std::size_t requests_served;
    bool drain = false;
  };
  struct Held;

  void hand_in(Waiting waiting);
  void run();

  HeaderGateLimits limits_;
  Ready ready_;
  int epoll_ = -1;
  int wake_ = -1;
  mutable std::mutex mutex_;
  std::vector<Waiting> incoming_;
  std::size_t held_count_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace vorlane
