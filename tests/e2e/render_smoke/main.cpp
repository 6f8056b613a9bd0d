// A page that draws with the render device alone, to check the GL back end by eye and by pixels:
//   - a tinted, half-transparent sprite quad over a white one (sprite program, vertex colour);
//   - a wavy terrain strip with the terrain effect: a 64 × 32 texture whose frame leaves out the
//     bottom row (red, must never show), uv.x running to 8 with repeat wrap, the grass row on top;
//   - the same strip, short, with clamp-to-edge wrap (the last column smears);
//   - a counter-clockwise triangle (shown) beside a clockwise one (culled);
//   - a two-line Chinese label rasterised by the browser, and a shrink-to-fit one over its box;
//   - a second camera in the bottom-right quarter with its own clear colour.
// window.renderSmoke reports the draw-call count once the first frame is done.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/atlas_uv.h"
#include "engine/render/gl/webgl_device.h"
#include "engine/render/screen_adapt.h"
#include "engine/render/text_raster.h"

// clang-format off
EM_JS(void, reportFirstFrames, (int drawCalls, int frames), {
  window.renderSmoke = { drawCalls: drawCalls, frames: frames };
  console.log('render smoke: ' + drawCalls + ' draw calls per frame');
});
// clang-format on

namespace {

using namespace vl;
using namespace vl::gfx;

struct Smoke {
  std::unique_ptr<RenderDevice> device;
  TextureId ground, clampedGround, checker, label, shrunk;
  MeshId strip, shortStrip, ccw, cw;
  AtlasUV groundUV;
  Size labelSize, shrunkSize;
  int frames = 0;
};
Smoke* smoke = nullptr;

Image groundImage() {
  // Row 0 … 5 grass, 6 … 30 earth with vertical stripes every 16 px, row 31 red (outside the frame).
  Image img{64, 32, std::vector<uint8_t>(64 * 32 * 4)};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &img.rgba[size_t(y * 64 + x) * 4];
      Color c = y < 6 ? Color{60, 190, 60} : Color{uint8_t(140 - y * 2), uint8_t(90 - y), 40};
      if (y >= 6 && x % 16 < 2) c = Color{230, 200, 120};
      if (x == 63 && y >= 6) c = Color{40, 120, 255};  // last column blue: shows the clamp smear
      if (y == 31) c = Color{255, 0, 0};
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
  return img;
}

Image checkerImage() {
  Image img{16, 16, std::vector<uint8_t>(16 * 16 * 4)};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint8_t v = ((x / 4 + y / 4) % 2) ? 255 : 150;
      uint8_t* p = &img.rgba[size_t(y * 16 + x) * 4];
      p[0] = p[1] = p[2] = v, p[3] = 255;
    }
  return img;
}

// A strip along y = base + amp·sin, `thickness` high, v = 0 on the upper edge, u in texture lengths.
MeshData stripMesh(float x0, float x1, float base, float amp, float thickness, float uPerPixel) {
  MeshData m;
  const int segments = 40;
  for (int i = 0; i <= segments; ++i) {
    const float x = x0 + (x1 - x0) * float(i) / segments;
    const float y = base + amp * std::sin(x / 90.0f);
    const float u = (x - x0) * uPerPixel;
    m.positions.push_back({x, y, 0});  // upper
    m.uvs.push_back({u, 0});
    m.positions.push_back({x, y - thickness, 0});  // lower
    m.uvs.push_back({u, 1});
  }
  for (int i = 0; i < segments; ++i) {
    const uint16_t a = uint16_t(2 * i);  // upper i, lower i, upper i+1, lower i+1: CCW in y-up
    m.indices16.insert(m.indices16.end(), {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 3)});
  }
  return m;
}

MeshData triangle(Vec3 a, Vec3 b, Vec3 c) {
  MeshData m;
  m.positions = {a, b, c};
  m.uvs = {{0, 0}, {1, 0}, {0, 1}};
  m.indices16 = {0, 1, 2};
  return m;
}

std::vector<SpriteVertex> quad(Rect r, Color c, Rect uv = {0, 0, 1, 1}) {
  // bottom-left, bottom-right, top-left, top-right; image top is uv.y
  return {{{r.x, r.y, 0}, {uv.x, uv.y + uv.height}, c},
          {{r.x + r.width, r.y, 0}, {uv.x + uv.width, uv.y + uv.height}, c},
          {{r.x, r.y + r.height, 0}, {uv.x, uv.y}, c},
          {{r.x + r.width, r.y + r.height, 0}, {uv.x + uv.width, uv.y}, c}};
}

void frame() {
  Smoke& s = *smoke;
  int w = 0, h = 0;
  webglDrawableSize(w, h);
  RenderDevice& d = *s.device;
  d.beginFrame(w, h);

  // World camera: fixed height 720, centred on the design area.
  const float aspect = float(w) / float(h);
  const Mat4 view = Mat4::fromTRS({640, 360, 1000}, 0, {1, 1, 1}).affineInverse();
  d.beginCamera({{0, 0, 1, 1}, Color{40, 44, 52, 255}, view, orthoProjection(360, aspect, 1, 2000), "World"});

  d.drawMesh(MeshDraw::terrain(s.strip, Mat4::identity(), s.ground, s.groundUV));
  d.drawMesh(MeshDraw::terrain(s.shortStrip, Mat4::identity(), s.clampedGround, s.groundUV));
  d.drawMesh(MeshDraw::terrain(s.ccw, Mat4::identity(), s.checker, {0, 1, 1, -1}));
  d.drawMesh(MeshDraw::terrain(s.cw, Mat4::identity(), s.checker, {0, 1, 1, -1}));

  const auto white = quad({80, 480, 160, 160}, Color::white());
  d.drawDynamic(DynamicDraw::sprite(white, kQuadIndices, s.checker));
  const auto tinted = quad({160, 420, 160, 160}, Color{255, 140, 0, 160});
  d.drawDynamic(DynamicDraw::sprite(tinted, kQuadIndices, {}));

  // Label on a dark button, rotated slightly through the world matrix.
  const auto button = quad({-170, -70, 340, 140}, Color{30, 60, 120, 255});
  const auto text = quad({-s.labelSize.width / 2, -s.labelSize.height / 2, s.labelSize.width, s.labelSize.height},
                         Color::white());
  const Mat4 labelWorld = Mat4::fromTRS({900, 560, 0}, 5, {1, 1, 1});
  d.drawDynamic(DynamicDraw::sprite(button, kQuadIndices, {}, labelWorld));
  d.drawDynamic(DynamicDraw::sprite(text, kQuadIndices, s.label, labelWorld));

  // Shrink-to-fit label: 40 px asked, box 150 × 36, drawn over its box.
  const auto box = quad({1000, 380, s.shrunkSize.width, s.shrunkSize.height}, Color{0, 0, 0, 255});
  const auto shrunk = quad({1000, 380, s.shrunkSize.width, s.shrunkSize.height}, Color::white());
  d.drawDynamic(DynamicDraw::sprite(box, kQuadIndices, {}));
  d.drawDynamic(DynamicDraw::sprite(shrunk, kQuadIndices, s.shrunk));

  // Second camera: bottom-right quarter, its own clear, sees a 4× zoomed sprite.
  const Mat4 view2 = Mat4::fromTRS({0, 0, 1000}, 0, {1, 1, 1}).affineInverse();
  d.beginCamera({{0.75f, 0, 0.25f, 0.25f}, Color{90, 20, 60, 255}, view2, orthoProjection(40, aspect, 1, 2000), "Mini"});
  const auto mini = quad({-20, -20, 40, 40}, Color{255, 255, 0, 255});
  d.drawDynamic(DynamicDraw::sprite(mini, kQuadIndices, s.checker));
  d.endFrame();

  if (++s.frames == 2) reportFirstFrames(int(d.lastFrameDrawCalls()), s.frames);
}

}  // namespace

int main() {
  smoke = new Smoke;
  smoke->device = createWebGLDevice("#GameCanvas");
  if (!smoke->device) {
    vl::error("render smoke: no device");
    return 1;
  }
  RenderDevice& d = *smoke->device;
  const SamplerState repeat{Filter::Linear, Filter::Linear, Wrap::Repeat, Wrap::Repeat};
  smoke->ground = d.createTexture(groundImage());  // created clamped, switched to repeat below
  smoke->groundUV = altlasUVFromRect({0, 0, 64, 31}, {64, 32});
  smoke->checker = d.createTexture(checkerImage(), {Filter::Nearest, Filter::Nearest, Wrap::ClampToEdge, Wrap::ClampToEdge});

  smoke->strip = d.createMesh(stripMesh(0, 1280, 250, 40, 90, 1.0f / 160));
  // Clamp test mesh: its own texture copy so the shared one can repeat.
  smoke->clampedGround = d.createTexture(groundImage());
  smoke->shortStrip = d.createMesh(stripMesh(60, 380, 80, 0, 50, 1.0f / 128));
  d.setSampler(smoke->ground, repeat);

  smoke->ccw = d.createMesh(triangle({480, 420, 0}, {600, 420, 0}, {480, 540, 0}));
  smoke->cw = d.createMesh(triangle({640, 420, 0}, {640, 540, 0}, {760, 420, 0}));

  TextRequest label;
  label.text = "基础地形1\n回到主场景";
  label.fontSize = 40;
  label.lineHeight = 52;
  label.boxWidth = 300;
  label.boxHeight = 120;
  label.color = Color::white();
  const RasterizedText t = rasterizeText(label);
  smoke->label = d.createTexture(t.image);
  smoke->labelSize = {float(t.image.width), float(t.image.height)};

  TextRequest small;
  small.text = "回到主场景";
  small.fontSize = 40;
  small.lineHeight = 40;
  small.boxWidth = 150;
  small.boxHeight = 36;
  small.color = Color{255, 220, 0, 255};
  small.shrinkToFit = true;
  const RasterizedText st = rasterizeText(small);
  smoke->shrunk = d.createTexture(st.image);
  smoke->shrunkSize = {float(st.image.width), float(st.image.height)};
  vl::log("render smoke: shrink-to-fit label uses ", st.fontSize, " px");

  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
