// Widgets against the visible screen and resizes; labels through the native text stub.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "engine/ui/widget.h"
#include "tests/unit/ui/ui_scene_fixture.h"

using namespace vl;

namespace {

class UiComponents : public vl::testing::UiScene {
 protected:
  /// The scenes' root canvas: stored at (640, 360) with 1280 × 720, stretched by flags 45.
  Node& sceneCanvas() {
    auto& c = canvas();
    c.addComponent<Widget>()->setAlignFlags(45);
    return c;
  }
};

Widget* widget(Node& n, uint32_t flags, AlignMargins m) {
  auto* w = n.addComponent<Widget>();
  w->setAlignFlags(flags);
  w->_top = m.top;
  w->_bottom = m.bottom;
  w->_left = m.left;
  w->_right = m.right;
  w->_horizontalCenter = m.horizontalCenter;
  w->_verticalCenter = m.verticalCenter;
  return w;
}

}  // namespace

TEST_F(UiComponents, WidgetsAlignToTheCanvasAndStayPinnedAfterAResize) {
  struct Case {
    const char* name;
    uint32_t flags;
    AlignMargins margins;
    Size size;
    Vec2 at1280, at1440;  // local position in the canvas
  };
  const std::vector<Case> cases = {
      {"tips panel, top-left (9)", 9, {}, {610.747f, 83.422f}, {-334.6265f, 318.289f}, {-414.6265f, 318.289f}},
      {"debug switch, bottom-left (12)", 12, {.bottom = 93.849f, .left = 48.5535f}, {219.675f, 41.738f},
       {-481.609f, -245.282f}, {-561.609f, -245.282f}},
      {"menu button, centred (18)", 18, {.horizontalCenter = -489.665f, .verticalCenter = 17.486f}, {183.552f, 370.549f},
       {-489.665f, 17.486f}, {-489.665f, 17.486f}},
      {"top-right corner (33)", 33, {.top = 10, .right = 20}, {100, 50}, {570, 325}, {650, 325}},
  };
  Node& c = sceneCanvas();
  std::vector<Node*> nodes;
  for (const Case& k : cases) {
    auto n = child(c, k.name, Layers::UI_2D, {1, 2, 0});  // stored positions are overwritten
    box(*n, k.size);
    widget(*n, k.flags, k.margins);
    nodes.push_back(n.get());
  }
  // A label stretched over the tips panel (45 inside a nested target).
  auto stretched = child(*nodes[0], "Label");
  box(*stretched, {1, 1});
  widget(*stretched, 45, {});
  run();

  auto check = [&](bool wide) {
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].name);
      const Vec2 want = wide ? cases[i].at1440 : cases[i].at1280;
      EXPECT_NEAR(nodes[i]->position().x, want.x, 1e-3);
      EXPECT_NEAR(nodes[i]->position().y, want.y, 1e-3);
    }
    EXPECT_EQ(stretched->getComponent<UITransform>()->contentSize(), (Size{610.747f, 83.422f}));
    EXPECT_EQ(stretched->position(), (Vec3{0, 0, 0}));
  };
  check(false);
  EXPECT_EQ(c.position(), (Vec3{640, 360, 0}));

  engine.view().setCanvasSize(1440, 720);
  EXPECT_EQ(c.getComponent<UITransform>()->contentSize(), (Size{1440, 720}));
  EXPECT_EQ(c.position(), (Vec3{720, 360, 0}));
  check(true);
  // The tips panel's top-left corner is still the screen's top-left corner.
  const Vec3 corner = nodes[0]->getComponent<UITransform>()->convertToWorldSpace({-610.747f / 2, 83.422f / 2, 0});
  EXPECT_NEAR(corner.x, 0, 1e-3);
  EXPECT_NEAR(corner.y, 720, 1e-3);

  // A window twice as wide as high shows 1440 × 720 design units whatever its pixel size.
  engine.view().setCanvasSize(2880, 1440);
  EXPECT_EQ(engine.view().visibleSize(), (Size{1440, 720}));
  engine.view().setCanvasSize(1280, 720);
  check(false);
}

TEST_F(UiComponents, LabelOverflowModesThroughTheTextStub) {
  // The stub measures 0.6 em per ASCII character and 1 em per other character.
  struct Case {
    const char* name;
    int overflow;
    std::string text;
    Size box;
    float wantFont;
    Size wantBox;
  };
  const std::vector<Case> cases = {
      {"shrink: 10 letters into 100 wide", Label::SHRINK, "ABCDEFGHIJ", {100, 40}, 100.0f / 6, {100, 40}},
      {"shrink: fits already", Label::SHRINK, "基础\n地形", {183.552f, 370.549f}, 40, {183.552f, 370.549f}},
      {"shrink: too many lines", Label::SHRINK, "a\nb\nc\nd", {400, 80}, 20, {400, 80}},
      {"clamp keeps the size", Label::CLAMP, "ABCDEFGHIJ", {100, 40}, 40, {100, 40}},
      {"none: box takes the text", Label::NONE, "ABCDEFGHIJ", {100, 40}, 40, {240, 40}},
      {"resize height follows the lines", Label::RESIZE_HEIGHT, "a\nb\nc", {300, 10}, 40, {300, 120}},
  };
  Node& c = canvas();
  run();  // a label asks its engine's text service for its size
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto n = child(c, "label");
    box(*n, k.box);
    auto* l = n->addComponent<Label>();
    l->setString(k.text);
    l->setFontSize(40);
    l->setLineHeight(40);
    l->setOverflow(k.overflow);
    EXPECT_NEAR(l->actualFontSize(), k.wantFont, 0.05);
    const Size got = n->getComponent<UITransform>()->contentSize();
    EXPECT_NEAR(got.width, k.wantBox.width, 1e-3);
    EXPECT_NEAR(got.height, k.wantBox.height, 1e-3);
  }
}

TEST_F(UiComponents, LabelRasterisesOnlyWhenItsTextOrBoxChanges) {
  Node& c = canvas();
  auto n = child(c, "label");
  box(*n, {200, 60});
  auto* l = n->addComponent<Label>();
  l->setString("回到主场景");
  l->setOverflow(Label::SHRINK);
  l->setColor({244, 255, 184, 255});
  render();
  render();
  EXPECT_EQ(l->rasterCount(), 1u);
  l->setColor({10, 20, 30, 255});  // a pressed button re-tints its caption
  const auto draws = render().draws();
  EXPECT_EQ(l->rasterCount(), 1u);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->colors[0], (Color{10, 20, 30, 255}));
  // The quad covers the label's box.
  EXPECT_NEAR(draws[0]->worldPositions[0].x, 640 - 100, 1e-3);
  EXPECT_NEAR(draws[0]->worldPositions[3].y, 360 + 30, 1e-3);

  l->setString("显示/隐藏物理组件");
  render();
  EXPECT_EQ(l->rasterCount(), 2u);
  n->getComponent<UITransform>()->setContentSize(300, 60);
  render();
  EXPECT_EQ(l->rasterCount(), 3u);
}

TEST_F(UiComponents, SpriteSizeModesSetTheContentSize) {
  Node& c = canvas();
  auto f = frame(64, 64);
  f->rect = {1, 1, 62, 62};  // the tyre: trimmed by one pixel all round
  struct Case {
    int mode;
    Size want;
  };
  for (const Case& k : {Case{Sprite::CUSTOM, {80, 80}}, Case{Sprite::TRIMMED, {62, 62}}, Case{Sprite::RAW, {64, 64}}}) {
    auto n = child(c, "s");
    box(*n, {80, 80});
    auto* s = n->addComponent<Sprite>();
    s->setSizeMode(k.mode);
    s->setSpriteFrame(f);
    EXPECT_EQ(n->getComponent<UITransform>()->contentSize(), k.want) << "size mode " << k.mode;
  }
}

TEST_F(UiComponents, ARootCanvasFitsItsCameraToTheVisibleArea) {
  // The start scene stores its cameras at ortho height 361.723; drawn like that the picture would
  // shrink by half a percent around the centre while touches land at scale 1.
  Node& c = canvas(Layers::UI_2D, 361.723f);
  run();
  auto* camera = c.getChildByName("Camera")->getComponent<Camera>();
  EXPECT_FLOAT_EQ(camera->orthoHeight(), 360);
  engine.view().setCanvasSize(1440, 720);
  EXPECT_FLOAT_EQ(camera->orthoHeight(), 360) << "fixed height: 720 design units at any width";
}
