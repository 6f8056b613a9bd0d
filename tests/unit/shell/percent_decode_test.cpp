#include "percent_decode.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlane {
namespace {

using namespace std::string_literals;
const std::string kFFFD = "\xEF\xBF\xBD";

TEST(PercentDecode, Table) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"/style%2Ecss", "/style.css"},
      {"/a%2fb", "/a/b"},
      {"plain", "plain"},
      {"%41%42%43", "ABC"},
      {"%zz%4", "%zz%4"},                     // not an escape: kept as written
      {"%", "%"},
      {"100%", "100%"},
      {"%00", "\0"s},                          // a NUL byte is data, not a terminator
      {"%E4%B8%AD%E6%96%87", "中文"},
      {"中文", "中文"},                        // raw UTF-8 passes through
      {"%F0%9F%98%80", "\xF0\x9F\x98\x80"},    // four-byte sequence
      {"%FF", kFFFD},
      {"a%80b", "a" + kFFFD + "b"},           // stray continuation byte
      {"%E4%B8", kFFFD},                       // truncated: one replacement for the prefix
      {"%E4%B8x", kFFFD + "x"},
      {"%C0%AF", kFFFD + kFFFD},               // overlong form
      {"%ED%A0%80", kFFFD + kFFFD + kFFFD},    // surrogate
      {"%F4%90%80%80", kFFFD + kFFFD + kFFFD + kFFFD},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(percent_decode_lossy(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vorlane
