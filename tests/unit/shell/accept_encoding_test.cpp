#include "accept_encoding.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(AcceptEncoding, BrotliOnlyWhenTheHeaderTakesIt) {
  const struct {
    const char* header;
    bool brotli;
  } cases[] = {
      {"gzip, deflate, br, zstd", true},  // Chromium
      {"br", true},
      {"BR", true},
      {" gzip ,\tbr ", true},
      {"br;q=1", true},
      {"br;q=0.001", true},
      {"br; q=0.5 ; x=y", true},
      {"br;level=3", true},  // a parameter that is not a weight
      {"*", true},
      {"gzip, *;q=0.1", true},
      {"", false},
      {"gzip, deflate", false},
      {"identity", false},
      {"br;q=0", false},
      {"br;q=0.000", false},
      {"br;Q=0", false},
      {"*, br;q=0", false},   // an explicit refusal beats the wildcard
      {"br;q=0, *", false},
      {"*;q=0", false},
      {"brotli", false},      // not the coding's name
      {"xbr", false},
      {"br;q=2", false},      // malformed weights accept nothing
      {"br;q=1.5", false},
      {"br;q=0.1234", false},
      {"br;q=", false},
      {"br;q=abc", false},
      {",,;,", false},
  };
  for (const auto& c : cases) EXPECT_EQ(accepts_brotli(c.header), c.brotli) << '"' << c.header << '"';
}

}  // namespace
}  // namespace vorlane
