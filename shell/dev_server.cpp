#include "dev_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <utility>

#include "accept_encoding.h"
#include "buffered_socket_stream.h"

namespace vorlane {
namespace {

// httplib's accept loop gives each accepted socket to a task queue; this one runs the task at
// once, on the accept thread: the task only hands the socket to the gate.
class RunAtOnce final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> task) override { task(); }
  void shutdown() override {}
};

// A write's path is at most "/scenes/" + a 64-character name + ".json"; a longer one is refused
// before the body is read, which also bounds the route pattern's match below.
constexpr std::size_t kMaxSceneWritePath = 128;

// The headers a scene route reads, held for the string views of a SceneRequest.
struct SceneHeaders {
  std::string host, origin, token, fetch_site;
  explicit SceneHeaders(const httplib::Request& request)
      : host(request.get_header_value("Host")),
        origin(request.get_header_value("Origin")),
        token(request.get_header_value(kSceneTokenHeader)),
        fetch_site(request.get_header_value("Sec-Fetch-Site")) {}
  SceneRequest of(const httplib::Request& request) const {
    return {request.method, request.path, host, origin, token, fetch_site, request.body};
  }
};

// `reply` as `response` says. httplib counts the body of a reply that was routed or that the
// pre-routing handler marked handled; one the pre-routing handler leaves unhandled goes out as it
// stands, so that one says its length (`with_length`).
void fill(httplib::Response& reply, const Response& response, bool with_length) {
  reply.status = response.status;
  std::string type;
  for (const auto& [name, value] : response.headers) {
    if (name == "Content-Type") type = value;
    else reply.set_header(name.c_str(), value);
  }
  if (with_length) reply.set_header("Content-Length", std::to_string(response.body.size()));
  reply.set_content(response.body, type);
}

}  // namespace

DevServer::DevServer(const RequestHandler& handler, AssetSet assets, DevServerLimits limits)
    : handler_(handler),
      bodies_(assets),
      limits_(limits),
      workers_(limits.workers),
      gate_(limits.gate, [this](ReadyConnection connection) {
        workers_.enqueue([this, c = std::move(connection)]() mutable { serve(std::move(c)); });
      }) {
  new_task_queue = [] { return new RunAtOnce; };
  set_keep_alive_max_count(limits.requests_per_connection);
  // What the Keep-Alive header announces: an idle connection is closed when its next head is due.
  set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits.gate.deadline).count());
  // Headers and body go out as two writes; without this the body waits for the client's delayed
  // ACK of the headers (about 40 ms on loopback). Accepted sockets inherit it from the listener.
  set_tcp_nodelay(true);

  // Every request is answered in the pre-routing handler; no routes are registered, so httplib's
  // regex routing (whose std::regex matching recurses per character of the path) never runs.
  // "Unhandled" with the reply filled in makes httplib write it as it stands. A 405 has no body,
  // and "Handled" keeps httplib from reading the request's body.
  set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& reply) {
    if (scenes_ != nullptr && is_scene_path(request.path)) {
      return answer_scenes(request, reply) ? HandlerResponse::Handled : HandlerResponse::Unhandled;
    }
    answer(request, reply);
    return reply.status == 405 ? HandlerResponse::Handled : HandlerResponse::Unhandled;
  });
  // A scene write whose head passed answer_scenes(): httplib has read its body (refusing one beyond
  // the payload limit with 413) and routes it here. The pattern is bounded, so its match is too.
  // Only scene writes have their bodies read.
  set_payload_max_length(kMaxSceneBytes);
  Put(R"(/scenes/.{1,128})", [this](const httplib::Request& request, httplib::Response& reply) {
    if (scenes_ == nullptr) return;  // not reached: without scenes every PUT is refused unread
    const SceneHeaders headers(request);
    fill(reply, scenes_->answer(headers.of(request)), false);
  });
  // httplib refuses a Range header it cannot parse (another unit, a reversed span) with 416
  // before routing; ignoring Range means ignoring those too. Every other error reply stays. All
  // of them end their connection: a request refused before it was read whole leaves the rest of
  // it unread (serve() closes), and "Connection: close" tells the client so.
  set_error_handler(HandlerWithResponse([this](const httplib::Request& request, httplib::Response& reply) {
    if (reply.status == 416) answer(request, reply);
    // httplib itself says so when the request asked for it (serve() does for one with a body).
    if (request.get_header_value("Connection") != "close") reply.set_header("Connection", "close");
    return HandlerResponse::Unhandled;
  }));
}

DevServer::~DevServer() {
  stop();
  gate_.stop();         // later hand-backs from the workers close their sockets
  workers_.shutdown();  // finishes the replies under way
}

int DevServer::bind_with_backlog(const std::string& host, int port) {
  if (port == 0) {
    port = bind_to_any_port(host);
  } else if (!bind_to_port(host, port)) {
    port = -1;
  }
  if (port <= 0) return -1;
  // httplib listens with a backlog of 5: a burst of connections beyond that waits for the
  // handshake to be retried, seconds later. Listening again only deepens the queue.
  ::listen(svr_sock_, SOMAXCONN);
  return port;
}

bool DevServer::process_and_close_socket(socket_t socket) {
  gate_.take(socket);
  return true;
}

void DevServer::serve(ReadyConnection connection) {
  const StreamTimeouts timeouts{limits_.read_timeout, limits_.write_timeout,
                                std::chrono::steady_clock::now() + limits_.reply_deadline};
  BufferedSocketStream stream(connection.socket, std::move(connection.bytes), timeouts);
  const bool last = connection.requests_served + 1 >= limits_.requests_per_connection;
  bool closed = false;
  // The connection is kept only after a request that was read whole: not after one httplib
  // refused before reading all of it, nor after one with a body (never read: every answer is
  // made from the target alone), whose bytes would be taken for the next request. A request
  // with a body is answered with "Connection: close" so the client knows.
  bool read_whole = false;
  const bool written = process_request(stream, last, closed, [&read_whole](httplib::Request& request) {
    const std::string length = request.get_header_value("Content-Length");
    read_whole = !request.has_header("Transfer-Encoding") && (length.empty() || length == "0");
    if (!read_whole) {
      request.headers.erase("Connection");
      request.set_header("Connection", "close");
    }
  });
  if (written && read_whole && stream.healthy() && !closed && !last) {
    gate_.take(connection.socket, stream.take_unread(), connection.requests_served + 1);
    return;
  }
  if (written && !read_whole && stream.healthy()) {
    // The body of a request answered from its head (a refused write) may still be on its way:
    // the gate drops it before closing, so that the client, still sending, gets the answer.
    ::shutdown(connection.socket, SHUT_WR);
    gate_.drain(connection.socket);
    return;
  }
  ::shutdown(connection.socket, SHUT_RDWR);
  ::close(connection.socket);
}

// Reads and refused writes are answered here, from the head alone; a write that may be taken is
// left to httplib to read its body (false).
bool DevServer::answer_scenes(const httplib::Request& request, httplib::Response& reply) const {
  const SceneHeaders headers(request);
  const SceneRequest scene = headers.of(request);
  if (request.method == "PUT") {
    if (scenes_->refuse_write(scene)) {
      fill(reply, scenes_->answer(scene), false);  // says why, as a refused write with a body would
      return true;
    }
    const std::string length = request.get_header_value("Content-Length");
    std::size_t declared = 0;
    const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), declared);
    if (length.empty() || error != std::errc() || end != length.data() + length.size()) {
      fill(reply, Response{411, {{"Content-Type", "text/plain; charset=utf-8"}}, "scene write: say the Content-Length\n"}, false);
      return true;
    }
    if (declared > kMaxSceneBytes) {
      fill(reply, Response{413, {{"Content-Type", "text/plain; charset=utf-8"}},
                           "scene write: the document has " + length + " bytes, more than the " +
                               std::to_string(kMaxSceneBytes) + " a scene may have\n"}, false);
      return true;
    }
    if (request.path.size() <= kMaxSceneWritePath) return false;
  }
  const bool reading = request.method == "GET" || request.method == "HEAD";
  fill(reply, scenes_->answer(scene), reading);
  return !reading;
}

// Fills `reply` with the handler's answer to a GET or HEAD (the whole asset, whatever Range
// asked for, with its exact Content-Length), or with 405 for any other method.
void DevServer::answer(const httplib::Request& request, httplib::Response& reply) const {
  if (request.method != "GET" && request.method != "HEAD") {
    reply.status = 405;
    reply.set_header("Allow", "GET, HEAD");
    return;
  }
  // The raw target, not httplib's decoded path: decoding is the handler's job.
  const BodyEncoding encoding = accepts_brotli(request.get_header_value("Accept-Encoding"))
                                    ? BodyEncoding::Brotli
                                    : BodyEncoding::Identity;
  ResolvedResponse resolved = handler_.resolve(request.target, encoding);
  std::string_view body = resolved.head.body;
  if (resolved.entry != nullptr && resolved.brotli) {
    body = {reinterpret_cast<const char*>(resolved.entry->stored), resolved.entry->stored_size};
  } else if (resolved.entry != nullptr) {
    const std::string* content = bodies_.get(*resolved.entry);
    if (content == nullptr) {
      resolved.head = handler_.handle(request.target, BodyEncoding::Identity);  // says it is damaged
      body = resolved.head.body;
    } else {
      body = *content;
    }
  }
  reply.status = resolved.head.status;
  std::string type;
  for (const auto& [name, value] : resolved.head.headers) {
    if (name == "Content-Type") {
      type = value;
    } else {
      reply.set_header(name.c_str(), value);
    }
  }
  reply.set_header("Accept-Ranges", "none");
  reply.set_header("Vary", "Accept-Encoding");
  // Isolation: the page loads nothing from any other origin, so the browser may make it
  // cross-origin isolated, and its clock (performance.now) reads in microseconds instead of
  // tenths of a millisecond: the engine's frame statistics need that.
  reply.set_header("Cross-Origin-Opener-Policy", "same-origin");
  reply.set_header("Cross-Origin-Embedder-Policy", "require-corp");
  reply.set_header("Content-Length", std::to_string(body.size()));
  if (!resolved.head.body.empty()) {
    reply.set_content(resolved.head.body, type);  // a short error text
    return;
  }
  // The body is written from where it lies. A provider without a length writes it whole, whatever
  // Range asked for (httplib would cut a reply with a length to the request's range).
  reply.set_content_provider(type, [body](size_t, httplib::DataSink& sink) {
    sink.write(body.data(), body.size());
    sink.done();
    return true;
  });
}

}  // namespace vorlane
