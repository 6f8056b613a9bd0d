/*
 * Decides from the header text in one pass, cutting views out of the caller's string without
 * copying it. The list is split at commas, each element's parameters at semicolons, and a weight
 * becomes an integer in thousandths, so the final test against zero is exact.
 */
#include "accept_encoding.h"

#include <cctype>
#include <optional>

namespace vorlane {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool equals_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter because std::tolower is undefined for negative char values other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A weight: "0" or "1", optionally followed by "." and up to three digits ("1" only with zeros).
// Returned in thousandths; nullopt when it is not one.
std::optional<int> parse_weight(std::string_view q) {
  if (q.empty() || (q[0] != '0' && q[0] != '1')) return std::nullopt;
  int value = (q[0] - '0') * 1000;
  if (q.size() == 1) return value;
  // Five characters is the longest form, as in "0.125"; a bare "1." passes and counts as 1000.
  if (q[1] != '.' || q.size() > 5) return std::nullopt;
  int scale = 100;
  for (char c : q.substr(2)) {
    if (c < '0' || c > '9') return std::nullopt;
    // "0.25" adds 2 * 100 and then 5 * 10, giving 250.
    value += (c - '0') * scale;
    scale /= 10;
  }
  // "1.001" has a valid shape but sums to 1001, so it is refused here.
  return value <= 1000 ? std::optional<int>(value) : std::nullopt;
}

// The weight of one list element "coding;param=value;...": 1000 unless a "q" parameter says
// otherwise, 0 when that parameter is malformed.
int element_weight(std::string_view params) {
  while (!params.empty()) {
    std::size_t end = params.find(';');
    std::string_view param = trim(params.substr(0, end));
    // Advances before the checks below, so that their continue statements cannot loop on the same
    // parameter.
    params = end == std::string_view::npos ? std::string_view() : params.substr(end + 1);
    std::size_t equals = param.find('=');
    if (equals == std::string_view::npos) continue;
    if (!equals_nocase(trim(param.substr(0, equals)), "q")) continue;
    // The first "q" decides; later ones are not read.
    return parse_weight(trim(param.substr(equals + 1))).value_or(0);
  }
  return 1000;
}

}  // namespace

bool accepts_brotli(std::string_view accept_encoding) {
  // Unset means not listed, which differs from listed with weight 0. If a name is repeated, its
  // last weight stands.
  std::optional<int> brotli, any;
  while (!accept_encoding.empty()) {
    std::size_t comma = accept_encoding.find(',');
    std::string_view element = accept_encoding.substr(0, comma);
    accept_encoding = comma == std::string_view::npos ? std::string_view() : accept_encoding.substr(comma + 1);
    std::size_t semicolon = element.find(';');
    std::string_view coding = trim(element.substr(0, semicolon));
    int weight = semicolon == std::string_view::npos ? 1000 : element_weight(element.substr(semicolon + 1));
    if (equals_nocase(coding, "br")) brotli = weight;
    if (coding == "*") any = weight;
  }
  // An explicit entry outranks the wildcard: "br;q=0, *" is refused, while "gzip, *;q=0.5" is
  // accepted through "*".
  if (brotli) return *brotli > 0;
  return any && *any > 0;
}

}  // namespace vorlane
