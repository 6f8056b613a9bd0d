/*
 * Checks how a response's content type is chosen from its bytes and its path. An .svg extension
 * decides first; otherwise a recognised signature wins, unless it says only text/plain. What
 * remains goes to the extension table, with text/html as the fallback. The tests take these steps
 * apart by pairing bodies and paths that disagree.
 */
#include "content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlane {
namespace {

using namespace std::string_literals;

TEST(ContentType, SignaturesWinOverTheExtension) {
  struct Case {
    // A std::string with the s suffix carries its length, so signatures containing NUL bytes
    // arrive whole; a plain C string would be cut at the first NUL.
    std::string body;
    const char* type;
  };
  const Case cases[] = {
      {"\x89PNG\r\n\x1A\n...."s, "image/png"},
      {"\xFF\xD8\xFF\xE0"s, "image/jpeg"},
      {"GIF89a.."s, "image/gif"},
      {"RIFF\0\0\0\0WEBPVP8 "s, "image/webp"},
      {"BM\x36\0\0\0\0\0\0\0\x36\0\0\0"s, "image/bmp"},
      {"\0\0\1\0\1\0"s, "image/vnd.microsoft.icon"},
      {"\0asm\1\0\0\0"s, "application/wasm"},
      {"<!DOCTYPE html>\n<html>"s, "text/html"},
      {"  \n<html lang=\"en\">"s, "text/html"},
      {"<!-- comment -->"s, "text/html"},
      {"<?xml version=\"1.0\"?>"s, "text/xml"},
      {"#!/bin/sh\necho"s, "text/x-shellscript"},
      {"%PDF-1.7"s, "application/pdf"},
      {"PK\x03\x04rest"s, "application/zip"},
      {"\x1F\x8B\x08\0"s, "application/gzip"},
      {"OggS\0"s, "audio/ogg"},
      {"wOF2...."s, "font/woff2"},
  };
  for (const Case& c : cases) {
    // A ".js" name must not override what the bytes say.
    EXPECT_EQ(content_type(c.body, "file.js"), c.type) << c.type;
  }
}

// A few matching letters are not enough for a signature. When the bytes do not qualify, or the
// body is empty, the path decides as usual.
TEST(ContentType, TextThatOnlyLooksLikeASignatureIsNotSniffed) {
  EXPECT_EQ(content_type("BMX is a bike", "notes.txt"), "text/plain");   // not a bitmap header
  EXPECT_EQ(content_type("<htmlish>", "a.css"), "text/css");              // tag must end
  EXPECT_EQ(content_type("System.register([])", "index.js"), "text/javascript");
  EXPECT_EQ(content_type("{\"imports\":{}}", "import-map.json"), "application/json");
  EXPECT_EQ(content_type("CCON\1\0", "x.cconb"), "text/html");
  EXPECT_EQ(content_type("", "empty.bin"), "application/octet-stream");
}

TEST(ContentType, PlainTextFromASignatureIsNotTaken) {
  // A UTF-8 byte order mark is recognised as text/plain, which must fall through to the table.
  EXPECT_EQ(sniff_content_type("\xEF\xBB\xBF{}"), "text/plain");
  EXPECT_EQ(content_type("\xEF\xBB\xBF{}", "data.json"), "application/json");
  EXPECT_EQ(content_type("\xEF\xBB\xBF{}", "data.unknown"), "text/html");
}

TEST(ContentType, SvgIsNeverSniffed) {
  EXPECT_EQ(content_type("<?xml version=\"1.0\"?><svg/>", "icon.svg"), "image/svg+xml");
  EXPECT_EQ(content_type("<html>", "icon.svg"), "image/svg+xml");
  // Only the last extension counts: this path ends in .txt, so the signature is consulted and
  // gives text/xml.
  EXPECT_EQ(content_type("<?xml version=\"1.0\"?><svg/>", "icon.svg.txt"), "text/xml");
}

// Extensions are matched case-sensitively and only within the last path segment: "dir.v2/file" has
// none, although its folder name contains a dot. An empty extension, as in "a.", also takes the
// fallback.
TEST(ContentType, ExtensionTable) {
  struct Case {
    const char* path;
    const char* type;
  };
  const Case cases[] = {
      {"a.bin", "application/octet-stream"}, {"a.css", "text/css"},
      {"a.less", "text/css"},                {"a.sass", "text/css"},
      {"a.styl", "text/css"},                {"a.csv", "text/csv"},
      {"a.html", "text/html"},               {"a.ico", "image/vnd.microsoft.icon"},
      {"a.js", "text/javascript"},           {"a.mjs", "text/javascript"},
      {"a.json", "application/json"},        {"a.jsonld", "application/ld+json"},
      {"a.mp4", "video/mp4"},                {"a.rtf", "application/rtf"},
      {"a.svg", "image/svg+xml"},            {"a.txt", "text/plain"},
      {"dir.v2/file", "text/html"},          {"noext", "text/html"},
      {"a.wasm", "text/html"},  // only the signature makes WebAssembly
      {"a.JS", "text/html"},    {"a.", "text/html"},
  };
  // This body matches no signature, which leaves the path alone to decide.
  for (const Case& c : cases) EXPECT_EQ(content_type("plain words", c.path), c.type) << c.path;
}

}  // namespace
}  // namespace vorlane
