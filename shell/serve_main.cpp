// vorlane-serve [--port N] [--test-bundle] [--scenes DIR]: serves the embedded asset set over HTTP on 127.0.0.1
// only, through the same request handler as the desktop app, so the page can be opened in a
// browser and tested. --port 0 takes a free port. --test-bundle adds the page tests' bundle
// "tests" (/assets/tests/..., the engine's test and benchmark scenes), which is not part of the
// app; the page reads it only when a test asks. The first line on standard output is the
// page's address.
//
// --scenes DIR lists, serves and stores scene documents in DIR (made when missing) under
// /scenes/ (scene_routes.h): writes only from this server's own page, which asks /scenes/token
// for the token made here at the start.
//
// Slow and busy clients: connections wait in a gate, not in a worker, until their request head
// has arrived whole, and a head must arrive within a few seconds of the connection (or of the
// previous reply); replies are sent from the asset set without a copy per reply (dev_server.h).
//
// Range: every answer is the whole asset with 200 and "Accept-Ranges: none", as the desktop app's
// scheme answers it; a server may ignore Range, and the assets are small enough to be loaded whole.
// Encoding: a client whose Accept-Encoding takes "br" gets the stored Brotli stream as it is
// ("Content-Encoding: br"); any other gets the decompressed bytes. Nothing is compressed at request
// time.
//
// Small replies are not held back: headers and body leave as soon as they are written
// (TCP_NODELAY), and a connection serves many requests before it is closed.
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asset_set.h"
#include "dev_server.h"
#include "request_handler.h"
#include "scene_routes.h"
#include "scene_store.h"

namespace vorlane {
/// The page tests' bundle, packed from the build's test-bundle folder (shell/CMakeLists.txt).
AssetSet test_bundle_assets();
}  // namespace vorlane

namespace {

constexpr int kDefaultPort = 8765;
constexpr const char* kHost = "127.0.0.1";
// Descriptors kept free of held connections: the listener, epoll, the workers' replies.
constexpr rlim_t kSpareDescriptors = 128;

// Each held connection is a descriptor: take the hard limit the system allows, and hold no more
// connections than it leaves room for.
std::size_t connections_to_hold() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 512;
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  const rlim_t usable = limit.rlim_cur > 2 * kSpareDescriptors ? limit.rlim_cur - kSpareDescriptors
                                                               : limit.rlim_cur / 2;
  return static_cast<std::size_t>(std::min<rlim_t>(usable, 65536));
}

int usage() {
  std::fprintf(stderr,
               "usage: vorlane-serve [--port N] [--test-bundle] [--scenes DIR]   (N in 0..65535, 0 = any free port)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = kDefaultPort;
  bool test_bundle = false;
  std::optional<std::filesystem::path> scene_folder;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--test-bundle") {
      test_bundle = true;
    } else if (arg == "--scenes" && i + 1 < argc && argv[i + 1][0] != '\0') {
      scene_folder = std::filesystem::path(argv[++i]);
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

  const std::string origin = "http://" + std::string(kHost) + ":";
  // The app's entries win over the test bundle's, which only adds paths under /assets/tests/.
  const std::vector<vorlane::AssetEntry> with_tests =
      vorlane::merge_entries(vorlane::embedded_assets(), vorlane::test_bundle_assets());
  const vorlane::AssetSet assets =
      test_bundle ? vorlane::AssetSet(with_tests) : vorlane::embedded_assets();
  // The handler names the origin, which needs the port; it is made once the port is known.
  vorlane::RequestHandler handler(assets, origin);

  vorlane::DevServerLimits limits;
  limits.gate.max_held = connections_to_hold();
  vorlane::DevServer server(handler, assets, limits);
  port = server.bind_with_backlog(kHost, port);
  if (port <= 0) {
    std::fprintf(stderr, "vorlane-serve: cannot listen on %s (port taken?)\n", kHost);
    return 1;
  }
  handler = vorlane::RequestHandler(assets, origin + std::to_string(port));

  std::optional<vorlane::SceneStore> store;
  std::optional<vorlane::SceneRoutes> scenes;
  if (scene_folder) {
    std::error_code error;
    std::filesystem::create_directories(*scene_folder, error);
    if (error || !std::filesystem::is_directory(*scene_folder)) {
      std::fprintf(stderr, "vorlane-serve: --scenes %s is not a folder that can be made (%s)\n",
                   scene_folder->c_str(), error.message().c_str());
      return 1;
    }
    const std::optional<std::string> token = vorlane::make_scene_token();
    if (!token) {
      std::fprintf(stderr, "vorlane-serve: no random bytes for the scene token; not serving scenes\n");
      return 1;
    }
    store.emplace(*scene_folder);
    scenes.emplace(*store, handler.origin(), std::string(kHost) + ":" + std::to_string(port), *token);
    server.set_scene_routes(&*scenes);
  }

  std::printf("%s/\n", handler.origin().c_str());
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
