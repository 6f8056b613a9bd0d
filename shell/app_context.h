// The application context: everything the shell needs, fixed at build time and built in one go
// (`generate_context`), then moved to the shell. It holds no toolkit types.
#pragma once

#include <string>
#include <vector>

#include "app_icon.h"
#include "asset_set.h"
#include "window_config.h"

namespace vorlane {

struct AppIdentity {
  std::string product_name = "vorlane";
  std::string version = "0.1.0";
  std::string identifier = "com.orbelin.vorlane";  ///< top-level label, maker, product
};

/// A set of permissions granted to pages in the named windows.
struct Capability {
  std::string identifier;
  std::string description;
  std::vector<std::string> windows;      ///< window labels the grant applies to
  std::vector<std::string> permissions;  ///< "<module>:default" = that module's default set
};

struct SecurityConfig {
  std::string content_security_policy;  ///< empty: none, and no CSP header is sent
  std::vector<Capability> capabilities;
};

struct AppContext {
  AppIdentity identity;
  std::vector<WindowConfig> windows;
  AssetSet assets;
  SecurityConfig security;
  RgbaImage default_icon;  ///< 32 x 32 RGBA, 4096 bytes
};

/// Builds the context from the build-time configuration and the embedded asset set.
AppContext generate_context();

/// The scheme and origin the GTK host serves the asset set from.
inline constexpr const char* kAppScheme = "vorlane";
inline constexpr const char* kAppOrigin = "vorlane://localhost";

}  // namespace vorlane
