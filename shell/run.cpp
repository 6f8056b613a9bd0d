#include "run.h"

#include <optional>
#include <string>

#include "webview_host.h"

namespace vorlane {

int run() {
  AppContext context = build_context_on_thread(&generate_context);
  std::optional<std::string> error = run_webview_host(std::move(context));
  if (error) fatal("running the application failed: " + *error);
  return 0;
}

}  // namespace vorlane
