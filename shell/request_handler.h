// Turns a request URI of the page into a response from the embedded asset set. Platform-free:
// the GTK web view's URI scheme and the loopback dev server both call it.
//
//   1. cut the URI at the first "?" or "#"
//   2. remove the page origin ("vorlane://localhost"), leaving the path
//   3. remove one trailing "/"
//   4. percent-decode as UTF-8 (ill-formed bytes become U+FFFD)
//   5. empty -> "index.html", otherwise drop the leading "/"
//   6. first existing key of: "/" + path, "/" + path + ".html", "/" + path + "/index.html",
//      "/index.html" (the set's keys start with "/", asset_set.h)
//   7. the body: that entry's stored Brotli stream as it is, with "Content-Encoding: br", when the
//      client takes it; otherwise that entry decompressed. Nothing is compressed here.
//   8. the content type the entry was packed with (from its content, then its key's extension,
//      content_type.h), so a fallback to the page is always labelled as the HTML it is
//   9. 200 with Content-Type and Access-Control-Allow-Origin (the page origin); no CSP header
// Nothing found at all -> 500 with "asset not found: " + path. The asset set is the only source:
// no URI can reach the file system.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "asset_set.h"

namespace vorlane {

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  /// Value of the first header with this name (exact case), or "" when absent.
  std::string_view header(std::string_view name) const;
};

/// What the client takes as a body: only the decompressed content, or the stored Brotli stream.
enum class BodyEncoding { Identity, Brotli };

/// An answer before its body is filled in: the status and headers, and the entry whose content
/// (the stored stream when `brotli`, else the decompressed bytes) is the body. Without an entry
/// the answer is an error whose whole body is `head.body`.
struct ResolvedResponse {
  Response head;
  const AssetEntry* entry = nullptr;
  bool brotli = false;
};

/// Result of steps 1 to 5: the decoded path without its leading "/" ("index.html" when empty).
std::string request_path(std::string_view uri, std::string_view origin);

class RequestHandler {
 public:
  /// `origin` is the page's origin without a trailing "/", e.g. "vorlane://localhost" or
  /// "http://127.0.0.1:8765"; it is stripped from URIs and named in Access-Control-Allow-Origin.
  RequestHandler(AssetSet assets, std::string origin)
      : assets_(assets), origin_(std::move(origin)) {}

  Response handle(std::string_view uri, BodyEncoding accepted = BodyEncoding::Identity) const;

  /// handle() without the body copied or decompressed, for a caller that sends it from where it
  /// lies (the dev server). A damaged entry is found only when its content is decompressed.
  ResolvedResponse resolve(std::string_view uri, BodyEncoding accepted = BodyEncoding::Identity) const;

  const std::string& origin() const { return origin_; }

 private:
  AssetSet assets_;
  std::string origin_;
};

}  // namespace vorlane
