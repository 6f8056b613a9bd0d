/*
 * A prefix test, then a check of the character after it, so longer host names fail.
 */
#include "navigation_policy.h"

namespace vorlane {

bool is_app_uri(std::string_view uri, std::string_view origin) {
  if (origin.empty() || !uri.starts_with(origin)) return false;
  if (uri.size() == origin.size()) return true;
  char next = uri[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

}  // namespace vorlane
