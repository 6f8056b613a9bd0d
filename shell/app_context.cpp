/*
 * Gathers the window settings, permissions, embedded assets and drawn icon into one context value;
 * the identity keeps the defaults declared in its struct.
 */
#include "app_context.h"

namespace vorlane {

WindowConfig main_window_config() {
  WindowConfig window;
  window.label = "main";
  window.page = "index.html";
  window.title = "Kirrow2d(Vorlane2d)";
  window.inner_width = 1280;
  window.inner_height = 720;
  return window;
}

namespace {

SecurityConfig security_config() {
  Capability main;
  main.identifier = "default";
  main.description = "Default permissions of the core modules, for the main window only";
  // Must equal the label set in main_window_config, because grants are matched to windows by
  // label. Renaming one without the other would leave the window without these permissions.
  main.windows = {"main"};
  main.permissions = {"app:default",       "event:default", "image:default",
                      "menu:default",      "path:default",  "resources:default",
                      "tray:default",      "webview:default", "window:default"};
  return SecurityConfig{"", {main}};
}

}  // namespace

AppContext generate_context() {
  AppContext context;
  context.windows.push_back(main_window_config());
  context.assets = embedded_assets();
  context.security = security_config();
  context.default_icon = render_app_icon(32);
  return context;
}

}  // namespace vorlane
