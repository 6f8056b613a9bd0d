/*
 * Gathers what the web-view host needs, then blocks in it until the window closes. A missing scene
 * folder or an unreadable launch scene is only reported, and the host starts without it; an error
 * returned by the host ends the process.
 */
#include "run.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "scene_store.h"

namespace vorlane {

int run(const HostTrace* trace, const LaunchOptions& options) {
  AppContext context = build_context_on_thread(&generate_context);
  // A trace may be given without a `step` callback, so both are tested.
  if (trace != nullptr && trace->step) trace->step("context");
  HostScenes scenes;
  scenes.folder = default_scene_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!scenes.folder) std::fprintf(stderr, "vorlane: neither XDG_DATA_HOME nor HOME is set; scenes cannot be saved\n");
  if (options.scene_file) {
    SceneResult opened = read_scene_file(*options.scene_file);
    if (opened.ok()) {
      scenes.launch = std::move(opened.text);
    } else {
      std::fprintf(stderr, "vorlane: --scene %s\n", opened.message.c_str());
    }
  }
  std::optional<std::string> error = run_webview_host(std::move(context), trace, std::move(scenes));
  if (error) fatal("running the application failed: " + *error);
  return 0;
}

}  // namespace vorlane
