/*
 * Maps a URI to an embedded asset in two stages. `resolve` reduces the URI to a path, tries the
 * candidate keys and fills in status and headers; `handle` calls it and then adds the body, copied
 * as stored or decompressed. Decompression can still fail after `resolve` has reported 200, so
 * `handle` may replace the whole answer with a 500.
 */
#include "request_handler.h"

#include <array>

#include "percent_decode.h"

namespace vorlane {

std::string_view Response::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return {};
}

std::string request_path(std::string_view uri, std::string_view origin) {
  std::string_view path = uri.substr(0, uri.find_first_of("?#"));
  if (!origin.empty() && path.starts_with(origin)) path.remove_prefix(origin.size());
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = percent_decode_lossy(path);
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

ResolvedResponse RequestHandler::resolve(std::string_view uri, BodyEncoding accepted) const {
  const std::string path = request_path(uri, origin_);

  // Order is priority: "docs" tries "/docs", "/docs.html", "/docs/index.html" and last the start
  // page, so an unknown path gets that page with status 200.
  const std::array<std::string, 4> candidates = {
      "/" + path, "/" + path + ".html", "/" + path + "/index.html", std::string("/index.html")};
  const AssetEntry* entry = nullptr;
  for (const std::string& key : candidates) {
    entry = assets_.find(key);
    if (entry != nullptr) break;
  }

  ResolvedResponse resolved;
  Response& head = resolved.head;
  head.headers.emplace_back("Access-Control-Allow-Origin", origin_);
  if (entry == nullptr) {
    head.status = 500;
    head.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    head.body = "asset not found: " + path;
    return resolved;
  }
  // The type describes what is served: a fallback to the page is HTML whatever was asked for.
  head.headers.emplace_back("Content-Type", std::string(entry->content_type));
  resolved.entry = entry;
  resolved.brotli = accepted == BodyEncoding::Brotli;
  if (resolved.brotli) head.headers.emplace_back("Content-Encoding", "br");
  return resolved;
}

Response RequestHandler::handle(std::string_view uri, BodyEncoding accepted) const {
  ResolvedResponse resolved = resolve(uri, accepted);
  Response response = std::move(resolved.head);
  const AssetEntry* entry = resolved.entry;
  if (entry == nullptr) return response;
  if (resolved.brotli) {
    response.body.assign(reinterpret_cast<const char*>(entry->stored), entry->stored_size);
    return response;
  }
  std::optional<std::string> body = decompress(*entry);
  if (!body) {
    // Only a damaged build can get here; answer instead of crashing the web view's request.
    Response damaged;
    // Built afresh, because `response` already carries status 200 and the asset's own content
    // type.
    damaged.status = 500;
    damaged.headers.emplace_back("Access-Control-Allow-Origin", origin_);
    damaged.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    damaged.body = "asset damaged: " + std::string(entry->key);
    return damaged;
  }
  response.body = std::move(*body);
  return response;
}

}  // namespace vorlane
