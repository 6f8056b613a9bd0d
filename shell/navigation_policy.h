// Which addresses the web view may navigate to: only the app's own origin. Everything else
// (links to the web, a dropped file's file:// address, ...) is refused, so the page stays put.
#pragma once

#include <string_view>

namespace vorlane {

/// True when `uri` is `origin` itself or an address under it ("origin/...", "origin?...",
/// "origin#..."); "vorlane://localhost.example/" is not under "vorlane://localhost".
bool is_app_uri(std::string_view uri, std::string_view origin);

}  // namespace vorlane
