// An httplib stream over a connection whose first bytes were already read (by the header gate):
// reads take those bytes first, then the socket. The socket is non-blocking; every read and
// write waits at most its timeout for the socket and never past the stream's deadline, so one
// reply cannot hold a worker longer than that, however slowly the client reads.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace vorlane {

struct StreamTimeouts {
  std::chrono::milliseconds read{3000};   ///< longest wait for the next bytes of a request
  std::chrono::milliseconds write{5000};  ///< longest wait for the client to take more bytes
  std::chrono::steady_clock::time_point deadline;  ///< nothing is read or written after it
};

class BufferedSocketStream final : public httplib::Stream {
 public:
  BufferedSocketStream(int socket, std::string already_read, StreamTimeouts timeouts);

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

  /// The bytes read from the socket that no read() has taken yet (a pipelined next request).
  std::string take_unread();
  /// False once a read or write failed or ran out of time: the connection is not to be reused.
  bool healthy() const { return healthy_; }

 private:
  /// Waits up to `timeout` (and not past the deadline) for `events` on the socket.
  bool wait_for(short events, std::chrono::milliseconds timeout) const;

  int socket_;
  std::string buffer_;
  std::size_t offset_ = 0;
  StreamTimeouts timeouts_;
  bool healthy_ = true;
};

}  // namespace vorlane
