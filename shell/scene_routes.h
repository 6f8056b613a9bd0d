// The scene store over HTTP, for the page: answered by the dev server (`--scenes DIR`) and by the
// desktop app's URI scheme, both through this one table. Platform-free.
//
//   GET  /scenes/            {"scenes": ["my_hills", …]}   the stored names
//   GET  /scenes/NAME.json   the document
//   PUT  /scenes/NAME.json   stores the body: 204, or 400 (name, not JSON, too deep), 413 (size)
//   GET  /scenes/token       the write token, for the server's own page only
//   GET  /scenes/launch      the document the app was started with (--scene FILE), or 204
//
// Who may write: the page's own, and no other page open in the same browser. A write needs an
// Origin header naming the server's origin and the token (header X-Vorlane-Token) that the
// server made at its start; anything else is 403. A foreign page cannot read the token: no
// answer here carries Access-Control-Allow-Origin, and Cross-Origin-Resource-Policy same-origin
// keeps it from being loaded as a script or image. Every route also checks that the Host is the
// server's own, so a name that a foreign site points at 127.0.0.1 (DNS rebinding) gets nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "request_handler.h"
#include "scene_store.h"

namespace vorlane {

inline constexpr std::string_view kScenesPrefix = "/scenes";
inline constexpr const char* kSceneTokenHeader = "X-Vorlane-Token";

/// The request as the routes read it. Absent headers are empty.
struct SceneRequest {
  std::string_view method;
  std::string_view path;   ///< decoded, from the origin's root: "/scenes/my_hills.json"
  std::string_view host;   ///< the Host header (the dev server), or the URI's authority (the app)
  std::string_view origin;
  std::string_view token;
  std::string_view fetch_site;  ///< Sec-Fetch-Site
  std::string_view body;
};

/// Whether `path` (decoded, from the root) is one of the routes' paths.
bool is_scene_path(std::string_view path);

/// A token of 32 random bytes in hexadecimal, from the system's random source; nothing when that
/// cannot be read (then no write is taken at all).
std::optional<std::string> make_scene_token();

class SceneRoutes {
 public:
  /// `origin` and `host` are the server's own ("http://127.0.0.1:8765" and "127.0.0.1:8765");
  /// `launch` is the document GET /scenes/launch answers, when there is one. The store must
  /// outlive the routes.
  SceneRoutes(SceneStore& store, std::string origin, std::string host, std::string token,
              std::optional<std::string> launch = std::nullopt);

  /// Whether a write would be taken from this request: Host, Origin, token. The reason when not.
  std::optional<std::string> refuse_write(const SceneRequest& request) const;

  Response answer(const SceneRequest& request) const;

  const std::string& token() const { return token_; }

 private:
  Response reply(int status, std::string body, std::string_view type = "text/plain; charset=utf-8") const;

  SceneStore& store_;
  std::string origin_;
  std::string host_;
  std::string token_;
  std::optional<std::string> launch_;
};

}  // namespace vorlane
