/*
 * Picks the MIME type of a served body by comparing its bytes with fixed signatures, falling back
 * to the path's extension and then to text/html. The signature tests run in order and the first
 * match wins, with the looser text checks after the binary formats. Nothing here keeps state, and
 * the returned views point at string literals, so they outlive the body and path they were worked
 * out from.
 */
#include "content_type.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

namespace vorlane {
namespace {

// The size test must come first: substr throws std::out_of_range when `at` lies past the end,
// whereas a short body should simply not match.
bool starts_with_bytes(std::string_view body, std::size_t at, std::string_view magic) {
  return body.size() >= at + magic.size() && body.substr(at, magic.size()) == magic;
}

// Case-insensitive ASCII prefix test.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is upper-cased, so `prefix` must be written in capitals. The cast is needed
    // because toupper is undefined for negative char values.
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// HTML is recognised the way browsers sniff it: after leading white space, one of the usual
// opening tags (case-insensitive) followed by a space or ">".
bool is_html(std::string_view body) {
  std::size_t start = 0;
  while (start < body.size() && (body[start] == ' ' || body[start] == '\t' || body[start] == '\n' ||
                                 body[start] == '\r' || body[start] == '\f')) {
    ++start;
  }
  std::string_view text = body.substr(start);
  static constexpr std::array<std::string_view, 17> kTags = {
      "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE",
      "<A", "<STYLE", "<TITLE", "<B", "<BODY", "<BR", "<P", "<!--"};
  for (std::string_view tag : kTags) {
    // Some tags are prefixes of others: `<BODY>` matches `<B` first, but the next character is O,
    // so the loop goes on until `<BODY` is followed by `>`.
    if (!starts_with_nocase(text, tag)) continue;
    // A tag that ends the body has no next character to test; a body of just `<P` is not HTML.
    if (text.size() == tag.size()) continue;
    char next = text[tag.size()];
    if (next == ' ' || next == '>') return true;
  }
  return false;
}

bool is_mp4_family(std::string_view body) {
  // ISO base media: a box size, then "ftyp" and a brand.
  if (!starts_with_bytes(body, 4, "ftyp") || body.size() < 12) return false;
  std::string_view brand = body.substr(8, 4);
  return brand == "isom" || brand == "iso2" || brand == "mp41" || brand == "mp42" ||
         brand == "avc1" || brand == "dash" || brand == "MSNV";
}

}  // namespace

std::optional<std::string_view> sniff_content_type(std::string_view b) {
  using namespace std::string_view_literals;
  // Images.
  if (starts_with_bytes(b, 0, "\x89PNG\r\n\x1A\n"sv)) return "image/png";
  if (starts_with_bytes(b, 0, "\xFF\xD8\xFF"sv)) return "image/jpeg";
  if (starts_with_bytes(b, 0, "GIF87a"sv) || starts_with_bytes(b, 0, "GIF89a"sv)) return "image/gif";
  // RIFF is a container shared with WAVE below: bytes 4 to 7 hold a size, and the name at offset 8
  // tells the two apart.
  if (starts_with_bytes(b, 0, "RIFF"sv) && starts_with_bytes(b, 8, "WEBP"sv)) return "image/webp";
  // "BM" alone is too weak (plain text may begin with it): also require the zero reserved words.
  if (starts_with_bytes(b, 0, "BM"sv) && b.size() >= 14 && b.substr(6, 4) == "\0\0\0\0"sv) {
    return "image/bmp";
  }
  // The sv suffix keeps the embedded zeros. A plain literal would be cut at its first NUL, leaving
  // an empty signature here that matches every body.
  if (starts_with_bytes(b, 0, "\0\0\1\0"sv) && b.size() >= 6) return "image/vnd.microsoft.icon";
  if (starts_with_bytes(b, 0, "II*\0"sv) || starts_with_bytes(b, 0, "MM\0*"sv)) return "image/tiff";
  // Audio and video.
  if (starts_with_bytes(b, 0, "OggS"sv)) return "audio/ogg";
  if (starts_with_bytes(b, 0, "fLaC"sv)) return "audio/x-flac";
  if (starts_with_bytes(b, 0, "ID3"sv)) return "audio/mpeg";
  if (starts_with_bytes(b, 0, "RIFF"sv) && starts_with_bytes(b, 8, "WAVE"sv)) return "audio/x-wav";
  if (starts_with_bytes(b, 0, "\x1A\x45\xDF\xA3"sv)) return "video/webm";
  if (is_mp4_family(b)) return "video/mp4";
  // Fonts.
  if (starts_with_bytes(b, 0, "wOFF"sv)) return "font/woff";
  if (starts_with_bytes(b, 0, "wOF2"sv)) return "font/woff2";
  // Archives and documents.
  if (starts_with_bytes(b, 0, "PK\x03\x04"sv) || starts_with_bytes(b, 0, "PK\x05\x06"sv)) {
    return "application/zip";
  }
  if (starts_with_bytes(b, 0, "\x1F\x8B\x08"sv)) return "application/gzip";
  if (starts_with_bytes(b, 0, "7z\xBC\xAF\x27\x1C"sv)) return "application/x-7z-compressed";
  // The tar mark lies at offset 257, so a body needs at least 262 bytes to match.
  if (starts_with_bytes(b, 257, "ustar"sv)) return "application/x-tar";
  if (starts_with_bytes(b, 0, "%PDF-"sv)) return "application/pdf";
  if (starts_with_bytes(b, 0, "{\\rtf"sv)) return "application/rtf";
  // Executables.
  if (starts_with_bytes(b, 0, "\0asm"sv)) return "application/wasm";
  // The literal is split because \x takes every hex digit that follows and would swallow the E.
  if (starts_with_bytes(b, 0, "\x7F" "ELF"sv)) return "application/x-executable";
  // Text with a recognisable start.
  if (starts_with_bytes(b, 0, "#!"sv)) return "text/x-shellscript";
  if (starts_with_bytes(b, 0, "<?xml "sv)) return "text/xml";
  if (is_html(b)) return "text/html";
  if (starts_with_bytes(b, 0, "\xEF\xBB\xBF"sv)) return "text/plain";
  return std::nullopt;
}

std::optional<std::string_view> content_type_for_extension(std::string_view path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  // The last dot may belong to a directory: `a.b/c` gives `b/c`, which matches no entry. Case
  // counts too, so `JSON` is not found.
  std::string_view ext = path.substr(dot + 1);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTable = {{
      {"bin", "application/octet-stream"},
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  }};
  for (const auto& [known, type] : kTable) {
    if (ext == known) return type;
  }
  return std::nullopt;
}

std::string_view content_type(std::string_view body, std::string_view path) {
  // An SVG that opens with an XML declaration would be sniffed as text/xml, so its extension
  // decides alone.
  if (!path.ends_with(".svg")) {
    std::optional<std::string_view> sniffed = sniff_content_type(body);
    if (sniffed && *sniffed != "text/plain") return *sniffed;
  }
  return content_type_for_extension(path).value_or("text/html");
}

}  // namespace vorlane
