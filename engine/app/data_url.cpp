/*
 * Decodes the base64 payload of a data URL into bytes; each failure returns an empty vector with
 * the reason in `why`, which success leaves untouched.
 */
#include "engine/app/data_url.h"

namespace vl {
namespace {

int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  // Both the standard and the URL-safe alphabets are accepted, even mixed.
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

}  // namespace

std::vector<uint8_t> decodeDataUrl(std::string_view url, std::string& why) {
  if (!url.starts_with("data:")) {
    why = "not a data URL";
    return {};
  }
  auto comma = url.find(',');
  if (comma == std::string_view::npos) {
    why = "data URL without a ',' before its payload";
    return {};
  }
  std::string_view header = url.substr(5, comma - 5), payload = url.substr(comma + 1);
  if (!header.ends_with(";base64")) {
    why = "data URL is not base64-encoded";
    return {};
  }
  std::vector<uint8_t> out;
  out.reserve(payload.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : payload) {
    if (c == '=') break;
    if (c == '\n' || c == '\r' || c == ' ') continue;
    int d = base64Digit(c);
    if (d < 0) {
      why = "data URL payload has a character outside base64";
      return {};
    }
    // Each digit adds 6 bits, and a byte leaves once 8 are held. "TW" is 19 and 22: 12 bits, 1238,
    // shifted right by 4 gives 77, 'M'. Older bits overflow harmlessly out of the unsigned
    // accumulator.
    acc = (acc << 6) | static_cast<uint32_t>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
    }
  }
  if (out.empty()) why = "data URL has an empty payload";
  return out;
}

}  // namespace vl
