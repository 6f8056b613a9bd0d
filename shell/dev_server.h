// The dev server's HTTP side: httplib's accept loop, parser and reply writer, with connections
// held by a HeaderGate (one thread for all of them) until a whole request head has arrived, and
// only then served by a worker. A client that trickles its request holds no worker and is dropped
// when its head is overdue, so any number of them leave other requests answered. A kept-alive
// connection goes back to the gate between requests.
//
// Replies: every answer is the whole asset with 200 and "Accept-Ranges: none" (Range is ignored),
// sent from where it lies: the stored Brotli stream from read-only data, or the decompressed
// content shared by all replies (SharedBodies); no reply copies its body.
//
// Scenes (with SceneRoutes): /scenes/... is answered by the routes (scene_routes.h). A write is
// checked (Host, Origin, token, declared size) before its body is read, so a refused one costs
// nothing; its body is read only then, up to the store's size limit. What a refused write's client
// still sends is dropped by the gate before the connection closes (HeaderGate::drain), so that the
// client reads the refusal instead of a reset.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "header_gate.h"
#include "request_handler.h"
#include "scene_routes.h"
#include "shared_bodies.h"

namespace vorlane {

struct DevServerLimits {
  std::size_t workers = 64;
  HeaderGateLimits gate;  ///< a request's head must arrive within gate.deadline
  std::chrono::milliseconds read_timeout{3000};
  std::chrono::milliseconds write_timeout{5000};    ///< longest wait for a client to read on
  std::chrono::milliseconds reply_deadline{30000};  ///< longest time to send one reply
  std::size_t requests_per_connection = 1000;
};

class DevServer : public httplib::Server {
 public:
  /// `handler` must outlive the server.
  DevServer(const RequestHandler& handler, AssetSet assets, DevServerLimits limits = {});

  /// Serves /scenes/... from `scenes` (which must outlive the server); before listening.
  void set_scene_routes(const SceneRoutes* scenes) { scenes_ = scenes; }
  ~DevServer() override;

  /// Binds to `host`:`port` (0: any free port) with a listen backlog deep enough for a burst of
  /// connections. Returns the port, or -1 when it cannot listen there.
  int bind_with_backlog(const std::string& host, int port);

 private:
  bool process_and_close_socket(socket_t socket) override;  ///< hands the socket to the gate
  void serve(ReadyConnection connection);
  void answer(const httplib::Request& request, httplib::Response& reply) const;
  /// Answers a scene route from the request's head: true when that is the whole answer (the
  /// body, if any, is never read), false when httplib is to go on: a read's reply is filled in,
  /// a write that may be taken still has its body to be read.
  bool answer_scenes(const httplib::Request& request, httplib::Response& reply) const;

  const RequestHandler& handler_;
  const SceneRoutes* scenes_ = nullptr;
  SharedBodies bodies_;
  DevServerLimits limits_;
  httplib::ThreadPool workers_;
  HeaderGate gate_;
};

}  // namespace vorlane
