/*
 * Answers requests for stored scenes by narrowing them down in a fixed order: host, path prefix,
 * the fixed routes (list, token, launch), and then documents by name. Reads go to the store
 * directly, while a write must first pass `refuse_write`. The page fetches the token through one
 * route and sends it back with each write. Apart from the token and launch text held here, content
 * comes from the store, whose faults are turned into HTTP statuses.
 */
#include "scene_routes.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace vorlane {
namespace {

constexpr std::string_view kDocumentSuffix = ".json";

/// Equal contents, in a time that does not tell how much of `given` matched.
bool same_secret(std::string_view given, std::string_view expected) {
  // Only a different length ends the comparison early. After that every byte pair is folded into
  // `differ`, where a single mismatch at any position leaves a bit set.
  if (given.size() != expected.size()) return false;
  unsigned char differ = 0;
  for (std::size_t i = 0; i < given.size(); ++i) differ |= static_cast<unsigned char>(given[i] ^ expected[i]);
  return differ == 0;
}

// There is no default case, so a compiler can warn when a new fault is left unmapped; a value
// outside the enumerators ends as 500.
int status_of(SceneFault fault) {
  switch (fault) {
    case SceneFault::None: return 200;
    case SceneFault::BadName: return 400;
    case SceneFault::TooLarge: return 413;
    case SceneFault::BadDocument: return 400;
    case SceneFault::NotFound: return 404;
    case SceneFault::Io: return 500;
  }
  return 500;
}

}  // namespace

bool is_scene_path(std::string_view path) {
  // "/scenes" and "/scenes/x" match, "/scenesque" does not. Indexing one past the prefix stays in
  // range because the equal-length case was accepted before it.
  return path == kScenesPrefix || (path.starts_with(kScenesPrefix) && path[kScenesPrefix.size()] == '/');
}

std::optional<std::string> make_scene_token() {
  std::uint8_t bytes[32];
  std::size_t got = 0;
  // `getrandom` may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
  // on until all 32 are filled.
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (const std::uint8_t b : bytes) {
    // High half first: 0xA7 gives "a" and then "7", so 32 bytes make 64 characters.
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

SceneRoutes::SceneRoutes(SceneStore& store, std::string origin, std::string host, std::string token,
                         std::optional<std::string> launch)
    : store_(store), origin_(std::move(origin)), host_(std::move(host)), token_(std::move(token)),
      launch_(std::move(launch)) {}

Response SceneRoutes::reply(int status, std::string body, std::string_view type) const {
  Response response;
  response.status = status;
  response.headers.emplace_back("Content-Type", std::string(type));
  // No Access-Control-Allow-Origin: only the own origin may read these answers, and no page may
  // load them as a script, style or image either.
  response.headers.emplace_back("Cross-Origin-Resource-Policy", "same-origin");
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.headers.emplace_back("Cache-Control", "no-store");
  response.body = std::move(body);
  return response;
}

std::optional<std::string> SceneRoutes::refuse_write(const SceneRequest& request) const {
  if (request.host != host_) return "scene write refused: the request is not addressed to " + host_;
  if (request.origin != origin_) {
    return request.origin.empty() ? "scene write refused: the request names no Origin"
                                  : "scene write refused: Origin " + std::string(request.origin) + " is not this server's page";
  }
  // An empty server token refuses every write; without this test, a request with no token would
  // compare equal to it.
  if (token_.empty() || !same_secret(request.token, token_)) {
    return request.token.empty() ? "scene write refused: the request carries no token"
                                 : "scene write refused: the token is not this server's";
  }
  return std::nullopt;
}

Response SceneRoutes::answer(const SceneRequest& request) const {
  if (request.host != host_) return reply(403, "scene store: the request is not addressed to " + host_ + "\n");
  if (!is_scene_path(request.path)) return reply(404, "scene store: not a path of the store\n");
  // The path check above guarantees the prefix. "/scenes" and "/scenes/" both leave nothing, which
  // selects the list; "/scenes/my_hills.json" leaves "my_hills.json".
  std::string_view rest = request.path.substr(kScenesPrefix.size());
  if (rest.starts_with('/')) rest.remove_prefix(1);
  const bool reading = request.method == "GET" || request.method == "HEAD";

  if (rest.empty()) {
    if (!reading) return reply(405, "scene store: the list is only read\n");
    nlohmann::json names = store_.list();
    return reply(200, nlohmann::json{{"scenes", names}}.dump(), "application/json");
  }
  // The fixed names carry no ".json", so a scene called "token" stays reachable as
  // "/scenes/token.json".
  if (rest == "token") {
    if (!reading) return reply(405, "scene store: the token is only read\n");
    // A browser says where a request comes from; a page of another site gets no token even where
    // it could read the answer.
    if (!request.fetch_site.empty() && request.fetch_site != "same-origin")
      return reply(403, "scene store: the token is for this server's own page\n");
    // A missing Origin is accepted here, since browsers commonly omit it on same-origin GETs;
    // `refuse_write` insists on it.
    if (!request.origin.empty() && request.origin != origin_)
      return reply(403, "scene store: the token is for this server's own page\n");
    return reply(200, token_);
  }
  if (rest == "launch") {
    if (!reading) return reply(405, "scene store: the launch scene is only read\n");
    // Asked at every start: "none" is an answer, not an error a browser would log.
    if (!launch_) return reply(204, "");
    return reply(200, *launch_, "application/json");
  }

  if (!rest.ends_with(kDocumentSuffix)) {
    return reply(404, "scene store: no such route (documents are /scenes/NAME.json)\n");
  }
  const std::string_view name = rest.substr(0, rest.size() - kDocumentSuffix.size());
  if (reading) {
    SceneResult result = store_.read(name);
    if (!result.ok()) return reply(status_of(result.fault), result.message + "\n");
    return reply(200, std::move(result.text), "application/json");
  }
  if (request.method != "PUT") {
    return reply(405, "scene store: documents are read with GET and stored with PUT\n");
  }
  // Refused before the store is called, so a rejected request changes nothing.
  if (auto refused = refuse_write(request)) return reply(403, *refused + "\n");
  const SceneResult result = store_.write(name, request.body);
  if (!result.ok()) return reply(status_of(result.fault), result.message + "\n");
  return reply(204, "");
}

}  // namespace vorlane
