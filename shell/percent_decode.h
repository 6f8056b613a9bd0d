// Percent-decoding of URI paths into UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace vorlane {

/// Decodes every "%XX" (two hex digits) into its byte; a "%" not followed by two hex digits is kept
/// as it is. The resulting bytes are read as UTF-8: each ill-formed sequence becomes U+FFFD
/// (the replacement character) instead of failing, so the result is always valid UTF-8.
std::string percent_decode_lossy(std::string_view text);

/// Replaces each maximal ill-formed UTF-8 subsequence of `bytes` with U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace vorlane
