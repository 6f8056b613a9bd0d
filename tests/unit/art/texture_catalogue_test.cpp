// Checks the committed textures against their catalogue: every image is there at its size, and
// the properties that drawing relies on hold (opaque fills, clear strip edges, seamless tiling).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

const std::filesystem::path kTextures = "resources/textures";  // tests run from the source root
constexpr const char* kBundlePrefix = "assets/main/native/";

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  int alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
  int channel(int x, int y, int c) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + c]; }
};

nlohmann::json loadCatalogue() {
  std::ifstream in(kTextures / "catalogue.json");
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, false);
}

const nlohmann::json& catalogue() {
  static const nlohmann::json doc = loadCatalogue();
  return doc;
}

const nlohmann::json* frame(const std::string& name) {
  for (const auto& f : catalogue()["frames"]) {
    if (f["name"] == name) return &f;
  }
  return nullptr;
}

std::filesystem::path pngPath(const nlohmann::json& f) {
  std::string file = f["file"].get<std::string>();
  return kTextures / file.substr(std::string(kBundlePrefix).size());
}

Image load(const std::string& name) {
  Image img;
  const nlohmann::json* f = frame(name);
  if (f == nullptr) return img;
  int channels = 0;
  unsigned char* data = stbi_load(pngPath(*f).string().c_str(), &img.width, &img.height, &channels, 4);
  if (data != nullptr) {
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
  }
  return img;
}

int rowMaxAlpha(const Image& img, int y) {
  int m = 0;
  for (int x = 0; x < img.width; ++x) m = std::max(m, img.alpha(x, y));
  return m;
}
int rowMinAlpha(const Image& img, int y) {
  int m = 255;
  for (int x = 0; x < img.width; ++x) m = std::min(m, img.alpha(x, y));
  return m;
}

/// Mean absolute difference of the visible colour (premultiplied by alpha) and alpha between two
/// pixel lines, given as functions of the index. Colours of invisible pixels do not count.
template <typename A, typename B>
double lineDifference(const Image& img, int count, A first, B second) {
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    auto [x0, y0] = first(i);
    auto [x1, y1] = second(i);
    const double a0 = img.alpha(x0, y0) / 255.0, a1 = img.alpha(x1, y1) / 255.0;
    for (int c = 0; c < 3; ++c) sum += std::abs(img.channel(x0, y0, c) * a0 - img.channel(x1, y1, c) * a1);
    sum += std::abs(img.alpha(x0, y0) - img.alpha(x1, y1));
  }
  return sum / count;
}

/// Difference across the wrap seam (last column next to the first) against the typical
/// difference between neighbouring columns inside the image.
void expectSeamlessAcrossX(const std::string& name) {
  Image img = load(name);
  ASSERT_GT(img.width, 2) << name;
  auto column = [&](int x) { return [x](int i) { return std::pair{x, i}; }; };
  double seam = lineDifference(img, img.height, column(img.width - 1), column(0));
  double inside = 0;
  for (int x = 0; x + 1 < img.width; ++x) inside += lineDifference(img, img.height, column(x), column(x + 1));
  inside /= img.width - 1;
  EXPECT_LT(seam, 2.0 * inside + 2.0) << name << ": the right edge does not continue into the left";
}

void expectSeamlessAcrossY(const std::string& name) {
  Image img = load(name);
  ASSERT_GT(img.height, 2) << name;
  auto row = [&](int y) { return [y](int i) { return std::pair{i, y}; }; };
  double seam = lineDifference(img, img.width, row(img.height - 1), row(0));
  double inside = 0;
  for (int y = 0; y + 1 < img.height; ++y) inside += lineDifference(img, img.width, row(y), row(y + 1));
  inside /= img.height - 1;
  EXPECT_LT(seam, 2.0 * inside + 2.0) << name << ": the bottom edge does not continue into the top";
}

TEST(TextureCatalogue, ListsEveryFrameOnceWithItsBundleFile) {
  ASSERT_FALSE(catalogue().is_discarded()) << "catalogue.json does not parse";
  ASSERT_TRUE(catalogue()["frames"].is_array());
  EXPECT_EQ(catalogue()["frames"].size(), 26u);
  std::set<std::string> names, uuids;
  for (const auto& f : catalogue()["frames"]) {
    names.insert(f["name"].get<std::string>());
    std::string uuid = f["uuid"].get<std::string>();
    uuids.insert(uuid);
    EXPECT_EQ(f["file"], kBundlePrefix + uuid.substr(0, 2) + "/" + uuid + ".png");
  }
  EXPECT_EQ(names.size(), 26u);
  EXPECT_EQ(uuids.size(), 26u);
}

TEST(TextureCatalogue, EveryImageDecodesAtItsCatalogueSizeAndHoldsItsRect) {
  for (const auto& f : catalogue()["frames"]) {
    const std::string name = f["name"];
    Image img = load(name);
    ASSERT_FALSE(img.rgba.empty()) << name << ": " << pngPath(f) << " missing or not a PNG";
    EXPECT_EQ(img.width, f["width"].get<int>()) << name;
    EXPECT_EQ(img.height, f["height"].get<int>()) << name;
    EXPECT_EQ(f["originalSize"]["width"], f["width"]) << name;
    EXPECT_EQ(f["originalSize"]["height"], f["height"]) << name;
    const auto& r = f["rect"];
    int x = r["x"], y = r["y"], w = r["width"], h = r["height"];
    EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= img.width && y + h <= img.height) << name;
    // The trim offset is where the rect's centre sits relative to the image centre, y up.
    EXPECT_DOUBLE_EQ(f["offset"]["x"].get<double>(), x + w / 2.0 - img.width / 2.0) << name;
    EXPECT_DOUBLE_EQ(f["offset"]["y"].get<double>(), img.height / 2.0 - (y + h / 2.0)) << name;
  }
}

TEST(TextureCatalogue, FramesKeepTheirDrawingValues) {
  struct Case {
    const char* name;
    const char* filter;
    const char* wrap;
    std::array<int, 4> insets;
    bool packable;
  };
  const Case cases[] = {
      {"terrain-surface", "nearest", "repeat", {0, 0, 0, 0}, true},
      {"terrain-surface2", "linear", "repeat", {0, 0, 0, 0}, true},
      {"terrain-test1", "linear", "repeat", {0, 0, 0, 0}, true},
      {"vine", "nearest", "clamp-to-edge", {0, 0, 0, 0}, true},
      {"headtailfix1", "nearest", "clamp-to-edge", {0, 0, 0, 0}, false},
      {"gizmotag", "linear", "clamp-to-edge", {13, 13, 13, 13}, true},
      {"gizmotagline", "linear", "clamp-to-edge", {22, 14, 18, 13}, true},
      {"Car", "linear", "clamp-to-edge", {0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    const nlohmann::json* f = frame(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    const auto& s = (*f)["sampler"];
    EXPECT_EQ(s["minFilter"], c.filter) << c.name;
    EXPECT_EQ(s["magFilter"], c.filter) << c.name;
    EXPECT_EQ(s["wrapU"], c.wrap) << c.name;
    EXPECT_EQ(s["wrapV"], c.wrap) << c.name;
    const auto& i = (*f)["capInsets"];
    EXPECT_EQ((std::array<int, 4>{i["left"], i["top"], i["right"], i["bottom"]}), c.insets) << c.name;
    EXPECT_EQ((*f)["packable"], c.packable) << c.name;
  }
  const nlohmann::json* lumpy = frame("terrain-surface3");
  ASSERT_NE(lumpy, nullptr);
  EXPECT_EQ((*lumpy)["rect"]["height"], 31);
  EXPECT_DOUBLE_EQ((*lumpy)["offset"]["y"].get<double>(), 0.5);
}

TEST(TextureArt, FillsCatsAndPlainSquareAreFullyOpaque) {
  std::vector<std::string> names = {"terrain-ground", "terrain-ground2", "terrain-seasons-summer", "terrain-test1",
                                    "default_sprite_splash"};
  for (int i = 1; i <= 9; ++i) names.push_back("together_0" + std::to_string(i));
  for (const std::string& name : names) {
    Image img = load(name);
    ASSERT_FALSE(img.rgba.empty()) << name;
    int minAlpha = 255;
    for (int y = 0; y < img.height; ++y) minAlpha = std::min(minAlpha, rowMinAlpha(img, y));
    EXPECT_EQ(minAlpha, 255) << name;
  }
}

TEST(TextureArt, StripsHaveClearOuterRowsAndASolidMiddle) {
  struct Case {
    const char* name;
    bool clearTop, clearBottom;
    int solidFrom, solidTo;  // rows that must be opaque everywhere
  };
  const Case cases[] = {
      {"terrain-surface", true, true, 14, 17},
      {"lowres-terrain-seasons-summer-surface", true, true, 14, 17},
      {"terrain-surface2", true, false, 20, 21},  // the ground line
      {"terrain-surface3", true, false, 16, 30},
      {"vine", true, true, -1, -1},
  };
  for (const Case& c : cases) {
    Image img = load(c.name);
    ASSERT_FALSE(img.rgba.empty()) << c.name;
    if (c.clearTop) {
      EXPECT_EQ(rowMaxAlpha(img, 0), 0) << c.name << ": top row";
    }
    if (c.clearBottom) {
      EXPECT_EQ(rowMaxAlpha(img, img.height - 1), 0) << c.name << ": bottom row";
    }
    for (int y = c.solidFrom; y >= 0 && y <= c.solidTo; ++y) {
      EXPECT_EQ(rowMinAlpha(img, y), 255) << c.name << " row " << y;
    }
  }
}

TEST(TextureArt, DrawnContentStaysInsideTrimmedRects) {
  // Frames whose rect leaves a margin: nothing visible may lie in it.
  for (const char* name : {"vineheadtail", "gizmotagstar", "tire"}) {
    const nlohmann::json* f = frame(name);
    ASSERT_NE(f, nullptr);
    Image img = load(name);
    ASSERT_FALSE(img.rgba.empty()) << name;
    int rx = (*f)["rect"]["x"], ry = (*f)["rect"]["y"], rw = (*f)["rect"]["width"], rh = (*f)["rect"]["height"];
    int outside = 0;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        bool inRect = x >= rx && x < rx + rw && y >= ry && y < ry + rh;
        if (!inRect && img.alpha(x, y) > 0) ++outside;
      }
    }
    EXPECT_EQ(outside, 0) << name;
  }
}

TEST(TextureArt, FillsAndStripsTileWithoutSeams) {
  for (const char* name : {"terrain-ground", "terrain-ground2", "terrain-seasons-summer"}) {
    expectSeamlessAcrossX(name);
    expectSeamlessAcrossY(name);
  }
  for (const char* name : {"terrain-surface", "terrain-surface2", "terrain-surface3",
                           "lowres-terrain-seasons-summer-surface", "vine"}) {
    expectSeamlessAcrossX(name);
  }
}

TEST(TextureArt, MarkersAreLightDiscsWithClearCorners) {
  // Tinted at run time, so the disc itself must be white or nearly so.
  for (const char* name : {"gizmotag", "gizmotagstar"}) {
    Image img = load(name);
    ASSERT_FALSE(img.rgba.empty()) << name;
    EXPECT_EQ(img.alpha(0, 0), 0) << name;
    EXPECT_EQ(img.alpha(img.width - 1, img.height - 1), 0) << name;
    int x = 20, y = img.height / 2;  // inside the disc, left of the symbol
    EXPECT_EQ(img.alpha(x, y), 255) << name;
    for (int c = 0; c < 3; ++c) EXPECT_GT(img.channel(x, y, c), 225) << name;
  }
}

}  // namespace

TEST(TextureArt, CapImagesMeetTheStripOnTheirRightEdge) {
  // A cap quad has u = 0 at its outer end and u = 1 where it joins the strip, so the column that
  // touches the strip is the image's last: it must be covered where the strip is (a flat end, a
  // stem), and the first column, the outer tip, much less. Painted the other way round, a cap
  // turns its rounded tip to the strip and stands apart from it.
  for (const char* name : {"headtailfix1", "vineheadtail"}) {
    Image img = load(name);
    ASSERT_FALSE(img.rgba.empty()) << name;
    const auto opaqueRows = [&](int x) {
      int n = 0;
      for (int y = 0; y < img.height; ++y) n += img.alpha(x, y) > 200;
      return n;
    };
    const int joint = opaqueRows(img.width - 1), tip = opaqueRows(0);
    EXPECT_GE(joint, 2) << name << ": nothing meets the strip";
    EXPECT_GT(joint, 2 * tip) << name << ": opaque rows at the joint " << joint << ", at the tip " << tip;
  }
}
