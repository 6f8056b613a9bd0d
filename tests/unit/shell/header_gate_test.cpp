// The header gate with socket pairs: what it hands on, when, and what it closes.
#include "header_gate.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorlane {
namespace {

using namespace std::chrono_literals;

// Collects what the gate hands on; the sockets it hands on are closed at the end.
struct Handed {
  // Guards the list, which the gate's callback fills while the test waits.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<ReadyConnection> connections;

  // The callback keeps a pointer to this object, so it must outlive the gate. The tests declare it
  // before the gate, and reverse destruction order then removes the gate first.
  HeaderGate::Ready sink() {
    return [this](ReadyConnection c) {
      std::lock_guard lock(mutex);
      connections.push_back(std::move(c));
      changed.notify_all();
    };
  }
  bool wait_for(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    // The predicate is tested before sleeping, so a connection handed on before this call is not
    // missed, and a spurious wakeup does not count as success.
    return changed.wait_for(lock, timeout, [&] { return connections.size() >= count; });
  }
  ~Handed() {
    for (const ReadyConnection& c : connections) ::close(c.socket);
  }
};

// Owns only the client end. The server end is passed to the gate, so closing it here as well could
// hit a descriptor number already reused.
struct Pair {
  int client = -1, server = -1;
  Pair() {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    client = fds[0];
    server = fds[1];
  }
  ~Pair() { ::close(client); }
  void send(std::string_view text) const {
    // MSG_NOSIGNAL turns a send to a closed peer into an error return; otherwise SIGPIPE could end
    // the whole test run.
    ASSERT_EQ(::send(client, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
  }
  // What the gate wrote back before closing, or "" once closed without a word; "open" when
  // nothing arrives within `timeout`.
  std::string reply(std::chrono::milliseconds timeout) const {
    const auto us = std::chrono::microseconds(timeout).count();
    // Splits the timeout into whole seconds and the remaining microseconds: 150 ms becomes 0 and
    // 150000, 2000 ms becomes 2 and 0.
    timeval tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buffer[512];
    const ssize_t n = ::read(client, buffer, sizeof buffer);
    // A negative result is taken as the timeout, while 0 means the peer closed and yields the
    // empty string.
    if (n < 0) return "open";
    return std::string(buffer, static_cast<std::size_t>(n));
  }
};

TEST(HeaderGate, HandsOnAWholeHeadWithEverythingReadAndNothingBefore) {
  Handed handed;
  HeaderGate gate({.deadline = 2000ms}, handed.sink());
  Pair pair;
  gate.take(pair.server);
  pair.send("GET / HTTP/1.1\r\nHost: a\r\n");
  // The wait is far shorter than the 2000 ms deadline, so the head is still held and not yet
  // overdue.
  EXPECT_FALSE(handed.wait_for(1, 150ms)) << "an unfinished head is held";
  EXPECT_EQ(gate.held(), 1u);
  // The first CRLF is the blank line that completes the head. The start of the next request comes
  // in the same send and must be passed along, since it can no longer be read from the socket.
  pair.send("\r\nGET /next");
  ASSERT_TRUE(handed.wait_for(1, 1000ms));
  EXPECT_EQ(handed.connections[0].socket, pair.server);
  EXPECT_EQ(handed.connections[0].bytes, "GET / HTTP/1.1\r\nHost: a\r\n\r\nGET /next");
}

TEST(HeaderGate, AKeptConnectionWhoseNextHeadHasArrivedGoesOnAtOnce) {
  Handed handed;
  HeaderGate gate({}, handed.sink());
  Pair pair;
  // Nothing is sent through the socket here: the bytes passed in already hold a whole head, ended
  // by bare line feeds. The served count of 7 must travel with the connection.
  gate.take(pair.server, "GET /b HTTP/1.1\n\n", 7);
  ASSERT_TRUE(handed.wait_for(1, 500ms));
  EXPECT_EQ(handed.connections[0].requests_served, 7u);
  EXPECT_EQ(handed.connections[0].bytes, "GET /b HTTP/1.1\n\n");
}

TEST(HeaderGate, OverdueTrickledAndOversizedHeadsAreClosed) {
  Handed handed;
  HeaderGate gate({.deadline = 400ms, .max_head_bytes = 64}, handed.sink());
  Pair silent, trickling, oversized;
  for (const Pair* pair : {&silent, &trickling, &oversized}) gate.take(pair->server);
  // 105 bytes without a line end exceed the limit of 64, so this one is refused for size before
  // its deadline matters.
  oversized.send("GET /" + std::string(100, 'a'));
  trickling.send("GET / HTTP/1.1\r\n");
  for (int i = 0; i < 3; ++i) {  // never silent for long, never done
    std::this_thread::sleep_for(100ms);
    trickling.send("X");
  }
  // The first 12 characters cover the protocol version and the status code. The answer may have
  // been waiting in the socket since before the sleeps ended.
  EXPECT_EQ(oversized.reply(200ms).substr(0, 12), "HTTP/1.1 431");
  EXPECT_EQ(trickling.reply(1000ms).substr(0, 12), "HTTP/1.1 408");
  EXPECT_EQ(silent.reply(1000ms), "") << "a silent connection is closed without a word";
  EXPECT_TRUE(handed.connections.empty());
  // The 431 connection is read and dropped until its client stops sending.
  ::shutdown(oversized.client, SHUT_WR);
  // Closing happens on the gate's side, so the count is polled for up to about 400 ms instead of
  // being read once.
  for (int i = 0; i < 20 && gate.held() > 0; ++i) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(gate.held(), 0u);
}

TEST(HeaderGate, ADrainedConnectionDropsWhatArrivesUntilItsClientStopsOrTheDrainTimeIsUp) {
  Handed handed;
  HeaderGate gate({}, handed.sink());
  Pair finishing, lingering;
  gate.drain(finishing.server);
  gate.drain(lingering.server);
  // The rest of a refused body, with what looks like a request head in it: dropped, not served.
  const auto started = std::chrono::steady_clock::now();
  finishing.send(std::string(100000, 'x') + "\r\n\r\nGET / HTTP/1.1\r\n\r\n");
  ::shutdown(finishing.client, SHUT_WR);
  // An empty reply means that the gate closed without answering, although the dropped bytes
  // contained a complete request head.
  EXPECT_EQ(finishing.reply(900ms), "");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms) << "closed once its client stopped sending";
  // Still open after 100 ms, which shows that the later close comes from the drain time and not
  // from the start of draining.
  EXPECT_EQ(lingering.reply(100ms), "open");
  EXPECT_EQ(lingering.reply(2000ms), "") << "a client that neither sends nor closes is closed after the drain time";
  for (int i = 0; i < 50 && gate.held() > 0; ++i) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(gate.held(), 0u);
  EXPECT_TRUE(handed.connections.empty());
}

TEST(HeaderGate, AtItsLimitTheConnectionClosestToItsDeadlineMakesRoom) {
  Handed handed;
  HeaderGate gate({.deadline = 5000ms, .max_head_bytes = 1024, .max_held = 2}, handed.sink());
  Pair first, second, third;
  gate.take(first.server);
  // Gives the first connection a clearly earlier deadline than the second, so which one has to go
  // is not left to chance.
  std::this_thread::sleep_for(50ms);
  gate.take(second.server);
  gate.take(third.server);
  // With a 5000 ms deadline, a close within one second can only come from the limit of two held
  // connections being reached by the third.
  EXPECT_EQ(first.reply(1000ms), "") << "the oldest is closed";
  EXPECT_EQ(second.reply(100ms), "open");
  third.send("GET / HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(handed.wait_for(1, 1000ms));
  // The newcomer is not just admitted: its head is still read and handed on as usual.
  EXPECT_EQ(handed.connections[0].socket, third.server);
}

}  // namespace
}  // namespace vorlane
