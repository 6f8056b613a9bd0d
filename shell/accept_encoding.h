// Whether an HTTP client takes a Brotli-encoded body, from its Accept-Encoding header.
#pragma once

#include <string_view>

namespace vorlane {

/// True when `accept_encoding` (the header's value) accepts "br": listed with a weight above 0, or
/// covered by "*" with a weight above 0 while "br" itself is not listed. Names are compared
/// without regard to case; an element whose weight does not parse accepts nothing. An empty or
/// missing header accepts no encoding: the answer is then sent decompressed.
bool accepts_brotli(std::string_view accept_encoding);

}  // namespace vorlane
