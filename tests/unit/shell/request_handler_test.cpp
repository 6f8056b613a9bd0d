/*
 * Drives RequestHandler from an address to a finished response and checks status, body and
 * headers. An address is first reduced to a path, the path picks an entry of an asset table, and
 * an unmatched path ends at /index.html or, when the table has no such entry, at a 500. Some tests
 * run over the packed fixture folder; those that need a missing page, a damaged stream or chosen
 * content build a small MemoryAssets table instead. Each test builds its own handler, so no
 * handler state passes between them.
 */
#include "request_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "test_assets.h"

namespace vorlane {
namespace {

constexpr const char* kOrigin = "vorlane://localhost";

// Expected bodies are read from the same table the handler serves, so a case names a key and does
// not repeat the content.
std::string fixture(std::string_view key) { return fixture_assets().load(key).value(); }

struct ServeCase {
  // Becomes the last part of the test's name, so GoogleTest needs it unique within the table and
  // made of letters, digits and underscores.
  const char* name;
  std::string uri;
  const char* served_key;  ///< the entry whose content must be the body
  const char* type;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ServeCase; without it a failure would dump the struct's raw bytes.
void PrintTo(const ServeCase& c, std::ostream* os) { *os << c.uri; }

class ServeTest : public ::testing::TestWithParam<ServeCase> {};

TEST_P(ServeTest, AnswersFromTheTable) {
  const ServeCase& c = GetParam();
  RequestHandler handler(fixture_assets(), kOrigin);
  Response r = handler.handle(c.uri);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, fixture(c.served_key));
  EXPECT_EQ(r.header("Content-Type"), c.type);
  EXPECT_EQ(r.header("Access-Control-Allow-Origin"), kOrigin);
  EXPECT_EQ(r.header("Content-Security-Policy"), "");
}

const std::string kO = kOrigin;
// The rows trace the lookup: /about is not a key, so /about.html is served; /docs ends at
// /docs/index.html; /src/missing.js matches nothing and gets the page. The two rows with both "?"
// and "#" show that the cut falls at whichever mark comes first, leaving /src/settings.json in
// either order.
INSTANTIATE_TEST_SUITE_P(
    Requests, ServeTest,
    ::testing::Values(
        ServeCase{"BareOrigin", kO, "/index.html", "text/html"},
        ServeCase{"BareOriginWithSlash", kO + "/", "/index.html", "text/html"},
        ServeCase{"PathOnly", "/style.css", "/style.css", "text/css"},
        ServeCase{"QueryAndFragmentCut", kO + "/src/settings.json?x#y", "/src/settings.json",
                  "application/json"},
        ServeCase{"FragmentBeforeQuestionMark", kO + "/src/settings.json#y?x",
                  "/src/settings.json", "application/json"},
        ServeCase{"FolderFallsBackToPage", kO + "/assets/main/", "/index.html", "text/html"},
        ServeCase{"EscapedDot", kO + "/style%2Ecss", "/style.css", "text/css"},
        ServeCase{"EscapedSlashIsJustAKeyByte", kO + "/src%2Fsettings.json", "/src/settings.json",
                  "application/json"},
        ServeCase{"UnknownScriptGetsThePage", kO + "/src/missing.js", "/index.html", "text/html"},
        ServeCase{"UnknownSvgGetsThePageAsHtml", kO + "/missing.svg", "/index.html", "text/html"},
        ServeCase{"KeysAreCaseSensitive", kO + "/Style.css", "/index.html", "text/html"},
        ServeCase{"HtmlAppended", kO + "/about", "/about.html", "text/html"},
        ServeCase{"FolderIndex", kO + "/docs", "/docs/index.html", "text/html"},
        ServeCase{"FolderIndexWithSlash", kO + "/docs/", "/docs/index.html", "text/html"},
        ServeCase{"WasmBySignature", kO + "/app.wasm", "/app.wasm", "application/wasm"},
        ServeCase{"PngBySignature", kO + "/image.png", "/image.png", "image/png"},
        ServeCase{"Bin", kO + "/data.bin", "/data.bin", "application/octet-stream"},
        ServeCase{"CompactAssetHasNoRule", kO + "/asset.cconb", "/asset.cconb", "text/html"},
        ServeCase{"SvgSkipsSniffing", kO + "/pic.svg", "/pic.svg", "image/svg+xml"}),
    [](const auto& info) { return std::string(info.param.name); });

// Hostile addresses must end at a table entry (here: the page), never anywhere else.
TEST(RequestHandler, HostileUrisServeOnlyTableEntries) {
  RequestHandler handler(fixture_assets(), kOrigin);
  const std::string page = fixture("/index.html");
  // The string of raw bytes is given its length of 4 because it holds a NUL, which would otherwise
  // end it after two bytes.
  const std::vector<std::string> uris = {
      kO + "/../index.html",
      kO + "/../../etc/passwd",
      kO + "/..%2F..%2Fetc%2Fpasswd",
      kO + "/%2e%2e/%2e%2e/etc/passwd",
      kO + "/index.html%00.png",
      kO + "/%00",
      kO + "/%FF%FE%C0%AF",
      kO + "/%",
      kO + "/%%%%zz",
      kO + "//etc/passwd",
      "file:///etc/passwd",
      "https://example.com/src/settings.json",
      kO + "/" + std::string(100 * 1024, 'a'),
      kO + "/" + std::string(100 * 1024, '%'),
      kO + "/" + [] { std::string s; for (int i = 0; i < 30000; ++i) s += "%FF"; return s; }(),
      std::string("\xFF\xFE\x00\x01", 4),
      "",
  };
  // Messages quote at most 80 bytes, since some of these addresses are about 100 KiB long.
  for (const std::string& uri : uris) {
    Response r = handler.handle(uri);
    EXPECT_EQ(r.status, 200) << uri.substr(0, 80);
    EXPECT_EQ(r.body, page) << uri.substr(0, 80);
    EXPECT_EQ(r.header("Content-Type"), "text/html") << uri.substr(0, 80);
  }
}

// Traced for "/a/b/?q#f" after the origin: the cut at "?" leaves "/a/b/", the leading slash and
// one trailing slash go, and "a/b" remains. A path that ends up empty becomes "index.html".
// Swapping the slash removal and the decoding would turn "a%2F" into "a" instead of "a/".
TEST(RequestHandler, RequestPathFollowsTheSteps) {
  EXPECT_EQ(request_path("vorlane://localhost", kOrigin), "index.html");
  EXPECT_EQ(request_path("vorlane://localhost/", kOrigin), "index.html");
  EXPECT_EQ(request_path("vorlane://localhost/?q", kOrigin), "index.html");
  EXPECT_EQ(request_path("vorlane://localhost/a/b/?q#f", kOrigin), "a/b");
  EXPECT_EQ(request_path("vorlane://localhost/a//", kOrigin), "a/");  // only one "/" removed
  EXPECT_EQ(request_path("vorlane://localhost/a%2F", kOrigin), "a/");  // removed before decoding
  EXPECT_EQ(request_path("vorlane://localhost/%E4%B8%AD.json", kOrigin), "\xE4\xB8\xAD.json");
  EXPECT_EQ(request_path("vorlane://localhost/%FF", kOrigin), "\xEF\xBF\xBD");
  EXPECT_EQ(request_path("/x.js", kOrigin), "x.js");
}

// The type comes from the entry served, not from the name asked for. The page here does not sniff
// as HTML, so only its key can say what it is.
TEST(RequestHandler, FallbacksAreLabelledByTheEntryServed) {
  // The entries hold pointers into strings that this object owns, so it is declared before the
  // handler and outlives it.
  MemoryAssets assets({{"/guide.svg.html", "Guide"},
                       {"/index.html", "Welcome"},
                       {"/pic.svg", "<?xml version=\"1.0\"?><svg/>"}});
  RequestHandler handler(assets.set(), kOrigin);
  const struct {
    std::string uri;
    const char* body;
    const char* type;
  } cases[] = {
      {kO + "/missing.svg", "Welcome", "text/html"},
      {kO + "/missing.json", "Welcome", "text/html"},
      {kO + "/missing.css?v=2", "Welcome", "text/html"},
      {kO + "/guide.svg", "Guide", "text/html"},  // served as "/guide.svg.html"
      {kO + "/pic.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
  };
  for (const auto& c : cases) {
    Response r = handler.handle(c.uri);
    EXPECT_EQ(r.status, 200) << c.uri;
    EXPECT_EQ(r.body, c.body) << c.uri;
    EXPECT_EQ(r.header("Content-Type"), c.type) << c.uri;
  }
}

// A client that takes Brotli gets the packed stream itself, labelled with the type its content
// has; the fallback rules pick the same entry either way.
TEST(RequestHandler, BrotliClientsGetTheStoredStream) {
  AssetSet assets = fixture_assets();
  RequestHandler handler(assets, kOrigin);
  for (const std::string& uri : {kO, kO + "/style.css?v=1", kO + "/app.wasm", kO + "/src/missing.js",
                                 kO + "/asset.cconb", kO + "/src/empty.txt"}) {
    Response plain = handler.handle(uri);
    Response encoded = handler.handle(uri, BodyEncoding::Brotli);
    // A response does not say which entry it came from, so the entry is found again by matching
    // the decoded body together with the content type. The fixture needs that pair to be distinct
    // for the addresses used here, because the loop keeps the last match.
    const AssetEntry* served = nullptr;
    for (const AssetEntry& e : assets.entries()) {
      if (assets.load(e.key) == plain.body && e.content_type == plain.header("Content-Type")) served = &e;
    }
    // Has to stop the test here, as the pointer is dereferenced below.
    ASSERT_NE(served, nullptr) << uri;
    EXPECT_EQ(encoded.status, 200) << uri;
    EXPECT_EQ(encoded.body, std::string(reinterpret_cast<const char*>(served->stored), served->stored_size)) << uri;
    EXPECT_EQ(encoded.header("Content-Encoding"), "br") << uri;
    EXPECT_EQ(encoded.header("Content-Type"), plain.header("Content-Type")) << uri;
    EXPECT_EQ(encoded.header("Access-Control-Allow-Origin"), kOrigin) << uri;
    EXPECT_EQ(plain.header("Content-Encoding"), "") << uri;
  }
  // Nothing found is the same plain-text error whatever the client takes.
  MemoryAssets empty({{"/style.css", "body{}"}});
  // This table has no /index.html, so the fallbacks run out and the error is reached.
  Response missing = RequestHandler(empty.set(), kOrigin).handle(kO + "/x.js", BodyEncoding::Brotli);
  EXPECT_EQ(missing.status, 500);
  EXPECT_EQ(missing.body, "asset not found: x.js");
  EXPECT_EQ(missing.header("Content-Encoding"), "");
}

TEST(RequestHandler, NothingFoundIs500WithThePath) {
  MemoryAssets assets({{"/style.css", "body{}"}});
  RequestHandler handler(assets.set(), kOrigin);
  Response r = handler.handle(kO + "/missing.js?v=1");
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, "asset not found: missing.js");
  EXPECT_EQ(r.header("Access-Control-Allow-Origin"), kOrigin);
  // The bare origin asks for index.html, so the error names that path although the address shows
  // none.
  EXPECT_EQ(handler.handle(kO).body, "asset not found: index.html");
  EXPECT_EQ(handler.handle(kO + "/style.css").status, 200);
}

TEST(RequestHandler, DamagedEntryIsAnErrorNotACrash) {
  MemoryAssets assets({{"/index.html", "<html><body>x</body></html>"}});
  // The stream is replaced before set() is called, so the entry handed to the handler carries the
  // new pointer and size. The key is still found; it is the decoding that fails.
  assets.replace_stored(0, "not brotli at all");
  RequestHandler handler(assets.set(), kOrigin);
  EXPECT_EQ(handler.handle(kO).status, 500);
}

// Uses an origin other than kOrigin, so a handler with a fixed origin, or one that cut off the
// wrong prefix, would fail.
TEST(RequestHandler, OriginIsNamedInEveryAnswer) {
  const std::string dev = "http://127.0.0.1:8765";
  RequestHandler handler(fixture_assets(), dev);
  Response r = handler.handle(dev + "/style.css");
  EXPECT_EQ(r.body, fixture("/style.css"));
  EXPECT_EQ(r.header("Access-Control-Allow-Origin"), dev);
}

}  // namespace
}  // namespace vorlane
