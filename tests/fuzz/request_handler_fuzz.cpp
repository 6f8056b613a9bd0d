// Fuzz target: any request URI through the shell's request handler, over the shell tests' small
// asset set (one file of each content type, an index fallback, a folder with its own index).
// Besides the sanitizers' checks, the answer must keep the handler's promises: 200 with a
// content type, or 500 naming what was asked for; always the page origin in CORS.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "request_handler.h"

namespace vorlane {
AssetSet fixture_assets();
}

namespace {

constexpr std::string_view kOrigin = "vorlane://localhost";

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vorlane::RequestHandler handler(vorlane::fixture_assets(), std::string(kOrigin));
  const std::string_view uri(reinterpret_cast<const char*>(data), size);
  const vorlane::Response response = handler.handle(uri);
  require(response.header("Access-Control-Allow-Origin") == kOrigin);
  require(!response.header("Content-Type").empty());
  // The index fallback answers every path, so only a damaged set could fail.
  require(response.status == 200);
  return 0;
}
