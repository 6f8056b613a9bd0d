/*
 * Serves reads from the bytes handed over at construction until they run out, then from the
 * socket, while writes go straight to the socket. Socket transfers are tried first, and poll is
 * used only when they would block. A failure or timeout in either direction clears healthy_, which
 * also stops later writes.
 */
#include "buffered_socket_stream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vorlane {
namespace {

void ip_and_port(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
  char host[NI_MAXHOST] = {};
  char service[NI_MAXSERV] = {};
  // The numeric flags avoid name lookups, which could block. On failure ip and port keep the
  // caller's values.
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(service);
  }
}

}  // namespace

BufferedSocketStream::BufferedSocketStream(int socket, std::string already_read, StreamTimeouts timeouts)
    : socket_(socket), buffer_(std::move(already_read)), timeouts_(timeouts) {}

bool BufferedSocketStream::wait_for(short events, std::chrono::milliseconds timeout) const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      timeouts_.deadline - std::chrono::steady_clock::now());
  // With a 5000 ms timeout and 1200 ms left to the deadline, the wait is 1200 ms.
  const auto wait = std::min(timeout, left);
  if (wait.count() < 0) return false;
  pollfd watched{socket_, events, 0};
  for (;;) {
    const int ready = ::poll(&watched, 1, static_cast<int>(wait.count()));
    if (ready < 0 && errno == EINTR) continue;
    // Hang-up and error count as ready, so that the next recv or send reports the actual outcome.
    return ready > 0 && (watched.revents & (events | POLLHUP | POLLERR)) != 0;
  }
}

bool BufferedSocketStream::is_readable() const {
  return offset_ < buffer_.size() || wait_for(POLLIN, timeouts_.read);
}

bool BufferedSocketStream::is_writable() const { return healthy_ && wait_for(POLLOUT, timeouts_.write); }

ssize_t BufferedSocketStream::read(char* ptr, size_t size) {
  if (offset_ < buffer_.size()) {
    // A read never mixes sources: it returns what is buffered, even if that is less than size.
    const std::size_t n = std::min(size, buffer_.size() - offset_);
    std::memcpy(ptr, buffer_.data() + offset_, n);
    offset_ += n;
    if (offset_ == buffer_.size()) {
      buffer_.clear();
      offset_ = 0;
    }
    return static_cast<ssize_t>(n);
  }
  for (;;) {
    const ssize_t n = ::recv(socket_, ptr, size, MSG_DONTWAIT);
    // Zero, the peer's orderly end of stream, is passed on and leaves healthy_ unchanged.
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait_for(POLLIN, timeouts_.read)) {
      healthy_ = false;
      return -1;
    }
  }
}

ssize_t BufferedSocketStream::write(const char* ptr, size_t size) {
  std::size_t sent = 0;
  while (healthy_ && sent < size) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE,
    // which by default ends the process.
    const ssize_t n = ::send(socket_, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !wait_for(POLLOUT, timeouts_.write)) {
      healthy_ = false;
    }
  }
  // All or nothing for the caller: -1 is returned even if some bytes had already gone out.
  return healthy_ ? static_cast<ssize_t>(size) : -1;
}

void BufferedSocketStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    ip_and_port(address, length, ip, port);
  }
}

void BufferedSocketStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    ip_and_port(address, length, ip, port);
  }
}

std::string BufferedSocketStream::take_unread() {
  // Copies only the part after offset_, then empties the buffer so the same bytes cannot be handed
  // out twice.
  std::string rest = buffer_.substr(offset_);
  buffer_.clear();
  offset_ = 0;
  return rest;
}

}  // namespace vorlane
