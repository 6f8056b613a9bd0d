// data_url.h — the bytes of a "data:<type>;base64,<payload>" URL, as the settings carry the
// splash logo.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

/// The decoded payload; empty with `why` set when `url` is not a base64 data URL or carries
/// nothing. Both base64 alphabets are read ("+/" and "-_"); line breaks and spaces are skipped.
std::vector<uint8_t> decodeDataUrl(std::string_view url, std::string& why);

}  // namespace vl
