// vorlane-serve [--port N] [--test-bundle]: serves the embedded asset set over HTTP on 127.0.0.1
// only, through the same request handler as the desktop app, so the page can be opened in a
// browser and tested. --port 0 takes a free port. --test-bundle adds the page tests' bundle
// "tests" (/assets/tests/..., the engine's test and benchmark scenes), which is not part of the
// app; the page reads it only when a test asks. The first line on standard output is the
// page's address.
//
// Slow clients: httplib gives each open connection a worker thread until it closes, and it has no
// deadline for a whole request, only a timeout per read. Silent connections are therefore dropped
// after kReadTimeout, and the pool is large enough that a few dozen clients trickling headers
// (each keeps its worker) leave workers for everyone else.
//
// Range: every answer is the whole asset with 200 and "Accept-Ranges: none", as the desktop app's
// scheme answers it; a server may ignore Range, and the assets are small enough to be loaded whole.
// Encoding: a client whose Accept-Encoding takes "br" gets the stored Brotli stream as it is
// ("Content-Encoding: br"); any other gets the decompressed bytes. Nothing is compressed at request
// time. Replies go out exactly as the handler made them: httplib neither cuts nor compresses them
// (it would only for replies of a registered route).
//
// Isolation: every reply says the page keeps to its own origin (it loads nothing from any other),
// so the browser makes it cross-origin isolated and its clock (performance.now) reads in
// microseconds instead of tenths of a millisecond: the engine's frame statistics need that.
//
// Small replies are not held back: headers and body leave as soon as they are written
// (TCP_NODELAY), and a connection serves many requests before httplib closes it.
#include <httplib.h>

#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "accept_encoding.h"
#include "asset_set.h"
#include "request_handler.h"

namespace vorlane {
/// The page tests' bundle, packed from the build's test-bundle folder (shell/CMakeLists.txt).
AssetSet test_bundle_assets();
}  // namespace vorlane

namespace {

constexpr int kDefaultPort = 8765;
constexpr const char* kHost = "127.0.0.1";
constexpr std::size_t kWorkerThreads = 64;
constexpr std::chrono::seconds kReadTimeout{3};
constexpr std::chrono::seconds kKeepAliveTimeout{3};
// httplib closes a connection after 5 requests by default; the page makes about 20 at start.
constexpr std::size_t kRequestsPerConnection = 1000;

// Fills `reply` with the handler's answer to a GET or HEAD (the whole asset, whatever Range
// asked for, with its exact Content-Length), or with 405 for any other method.
void answer(const vorlane::RequestHandler& handler, const httplib::Request& request,
            httplib::Response& reply) {
  if (request.method != "GET" && request.method != "HEAD") {
    reply.status = 405;
    reply.set_header("Allow", "GET, HEAD");
    return;
  }
  // The raw target, not httplib's decoded path: decoding is the handler's job.
  const auto encoding = vorlane::accepts_brotli(request.get_header_value("Accept-Encoding"))
                            ? vorlane::BodyEncoding::Brotli
                            : vorlane::BodyEncoding::Identity;
  vorlane::Response response = handler.handle(request.target, encoding);
  reply.status = response.status;
  std::string type;
  for (const auto& [name, value] : response.headers) {
    if (name == "Content-Type") {
      type = value;
    } else {
      reply.set_header(name.c_str(), value);
    }
  }
  reply.set_header("Accept-Ranges", "none");
  reply.set_header("Vary", "Accept-Encoding");
  reply.set_header("Cross-Origin-Opener-Policy", "same-origin");
  reply.set_header("Cross-Origin-Embedder-Policy", "require-corp");
  reply.set_header("Content-Length", std::to_string(response.body.size()));
  reply.set_content(response.body, type);
}

int usage() {
  std::fprintf(stderr,
               "usage: vorlane-serve [--port N] [--test-bundle]   (N in 0..65535, 0 = any free port)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = kDefaultPort;
  bool test_bundle = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--test-bundle") {
      test_bundle = true;
    } else if (arg == "--port" && i + 1 < argc) {
      std::string_view value = argv[++i];
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
        return usage();
      }
    } else {
      return usage();
    }
  }

  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  server.set_read_timeout(kReadTimeout);
  server.set_keep_alive_timeout(kKeepAliveTimeout.count());
  server.set_keep_alive_max_count(kRequestsPerConnection);
  // Headers and body go out as two writes; without this the body waits for the client's delayed
  // ACK of the headers (about 40 ms on loopback). Accepted sockets inherit it from the listener.
  server.set_tcp_nodelay(true);
  if (port == 0) {
    port = server.bind_to_any_port(kHost);
  } else if (!server.bind_to_port(kHost, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "vorlane-serve: cannot listen on %s (port taken?)\n", kHost);
    return 1;
  }

  const std::string origin = "http://" + std::string(kHost) + ":" + std::to_string(port);
  // The app's entries win over the test bundle's, which only adds paths under /assets/tests/.
  const std::vector<vorlane::AssetEntry> with_tests =
      vorlane::merge_entries(vorlane::embedded_assets(), vorlane::test_bundle_assets());
  const vorlane::AssetSet assets =
      test_bundle ? vorlane::AssetSet(with_tests) : vorlane::embedded_assets();
  const vorlane::RequestHandler handler(assets, origin);

  // Every request is answered in the pre-routing handler; no routes are registered, so httplib's
  // regex routing (whose std::regex matching recurses per character of the path) never runs.
  // Returning "Unhandled" with the reply filled in makes httplib write it as it stands: a handled
  // reply would be cut to the request's Range while keeping our status (200 with part of the
  // body). A 405 has no body to cut, and "Handled" keeps httplib from reading the request's body.
  server.set_pre_routing_handler([&handler](const httplib::Request& request,
                                            httplib::Response& reply) {
    answer(handler, request, reply);
    return reply.status == 405 ? httplib::Server::HandlerResponse::Handled
                               : httplib::Server::HandlerResponse::Unhandled;
  });
  // httplib refuses a Range header it cannot parse (another unit, a reversed span) with 416
  // before routing; ignoring Range means ignoring those too. "Unhandled" again writes the reply
  // as filled in. Every other error reply is left as it is.
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [&handler](const httplib::Request& request, httplib::Response& reply) {
        if (reply.status == 416) answer(handler, request, reply);
        return httplib::Server::HandlerResponse::Unhandled;
      }));

  std::printf("%s/\n", origin.c_str());
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
