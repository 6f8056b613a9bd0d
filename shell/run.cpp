#include "run.h"

#include <optional>
#include <string>

namespace vorlane {

int run(const HostTrace* trace) {
  AppContext context = build_context_on_thread(&generate_context);
  if (trace != nullptr && trace->step) trace->step("context");
  std::optional<std::string> error = run_webview_host(std::move(context), trace);
  if (error) fatal("running the application failed: " + *error);
  return 0;
}

}  // namespace vorlane
