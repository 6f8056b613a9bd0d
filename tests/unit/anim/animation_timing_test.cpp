// Which key is in effect when: the driver clip's step keys, loop wrap, speed, the Normal wrap's
// end, and play-on-load from a scene document.
#include "engine/assets/scene_loader.h"
#include "tests/unit/anim/anim_fixture.h"

using namespace vl;

namespace {

class AnimationTiming : public vl::testing::AnimScene {};

std::string together(int k) { return "together_0" + std::to_string(k); }

struct TimedFrame {
  double time;  // seconds of play since play()
  std::string frame;
};

/// Frames of a clip whose keys sit at i / 12 s (i = 0 … 8) played at `speed`, around each key and
/// across the loop's end (duration 41/60 s at speed 1).
std::vector<TimedFrame> driverTimeline(double speed) {
  const double e = 1e-4;
  std::vector<TimedFrame> out;
  for (int i = 0; i < 9; ++i) {
    const double key = i / 12.0 / speed;
    if (i > 0) out.push_back({key - e, together(i)});
    out.push_back({key, together(i + 1)});
    out.push_back({key + e, together(i + 1)});
  }
  const double loop = 41.0 / 60.0 / speed;
  out.push_back({loop - e, together(9)});
  out.push_back({loop + e, together(1)});
  out.push_back({loop + 1 / 12.0 / speed + e, together(2)});
  out.push_back({3 * loop + 8 / 12.0 / speed + e, together(9)});
  return out;
}

}  // namespace

TEST_F(AnimationTiming, DriverClipShowsTheKeyInEffectAtEachTime) {
  for (double speed : {1.0, 2.0}) {
    auto clip = driverClip();
    ASSERT_TRUE(clip);
    clip->speed = speed;
    Animation* a = animatedSprite(clip);
    for (const TimedFrame& c : driverTimeline(speed)) {
      SCOPED_TRACE("speed " + std::to_string(speed) + ", t " + std::to_string(c.time));
      ASSERT_TRUE(a->play());
      advance(*a, c.time);  // one update of the whole time
      EXPECT_EQ(frameName(*a), c.frame);
      EXPECT_TRUE(a->isPlaying());
    }
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(AnimationTiming, AtSixtyFramesPerSecondTheLastFrameShowsForOneFrameEachLoop) {
  auto clip = driverClip();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sample, 60);
  EXPECT_NEAR(clip->duration, 41.0 / 60.0, 1e-12);
  EXPECT_EQ(clip->wrapMode, ClipWrapMode::Loop);
  Animation* a = animatedSprite(clip);
  a->play();
  std::vector<int> framesShowing(10, 0);
  for (int step = 0; step < 3 * 41; ++step) {
    advance(*a, 1 / 60.0);
    const std::string name = frameName(*a);
    ASSERT_EQ(name.size(), 11u) << name;
    ++framesShowing[name.back() - '0'];
  }
  // Three loops: frames 1 to 8 show for 5 frames each, frame 9 for one.
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(framesShowing[k], 15) << together(k);
  EXPECT_EQ(framesShowing[9], 3);
}

TEST_F(AnimationTiming, NormalWrapHoldsTheLastKeyAndStops) {
  auto clip = driverClip();
  ASSERT_TRUE(clip);
  clip->wrapMode = ClipWrapMode::Normal;
  Animation* a = animatedSprite(clip);
  a->play();
  advance(*a, 0.5);
  EXPECT_EQ(frameName(*a), together(7));
  EXPECT_TRUE(a->isPlaying());
  advance(*a, 0.5);
  EXPECT_EQ(frameName(*a), together(9));
  EXPECT_FALSE(a->isPlaying());
  EXPECT_NEAR(a->currentTime(), clip->duration, 1e-9);
  advance(*a, 0.3);  // a stopped clip writes nothing more
  EXPECT_EQ(frameName(*a), together(9));
  a->play();  // and plays again from its start
  EXPECT_EQ(frameName(*a), together(1));
  EXPECT_TRUE(a->isPlaying());
}

TEST_F(AnimationTiming, PauseHoldsTimeAndResumeGoesOn) {
  auto clip = driverClip();
  ASSERT_TRUE(clip);
  Animation* a = animatedSprite(clip);
  a->play();
  advance(*a, 0.1);
  a->pause();
  EXPECT_FALSE(a->isPlaying());
  advance(*a, 0.3);
  EXPECT_NEAR(a->currentTime(), 0.1, 1e-6);
  EXPECT_EQ(frameName(*a), together(2));
  a->resume();
  advance(*a, 0.1);
  EXPECT_EQ(frameName(*a), together(3));
  a->stop();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(a->currentTime(), 0);
}

TEST_F(AnimationTiming, PlayOnLoadFromASceneDocumentStartsWithTheFirstKey) {
  // The driver as a scene stores it: a stored frame (here the 5th, to see it replaced), the clip as
  // default clip by uuid, played on load.
  auto clip = driverClip();
  ASSERT_TRUE(clip);
  clip->uuid = vl::testing::kDriverClipUuid;
  engine.assets().add(clip);
  const std::string doc = R"({"name": "anim_test", "nodes": [{"name": "together_01", "id": "n1", "components": [
      {"type": "cc.Sprite", "id": "n1/sprite", "props": {"_spriteFrame": {"asset": ")" +
                          vl::testing::kDriverFrames[4] + R"(@f9941"}}},
      {"type": "cc.Animation", "id": "n1/anim", "props": {"_defaultClip": {"asset": ")" +
                          vl::testing::kDriverClipUuid + R"("}, "_playOnLoad": true}}]}]})";
  auto loaded = loadSceneDocument(doc, "anim_test", engine.classes(), engine.assets());
  ASSERT_TRUE(loaded);
  engine.director().runSceneImmediate(loaded);
  Node* n = loaded->getChildByName("together_01");
  ASSERT_TRUE(n);
  auto* a = n->getComponent<Animation>();
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_EQ(a->clips().size(), 1u);
  EXPECT_EQ(frameName(*a), together(1));
  for (int i = 0; i < 6; ++i) engine.director().tick(1 / 60.0f);
  EXPECT_EQ(frameName(*a), together(2));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(AnimationTiming, WithoutPlayOnLoadNothingPlaysAndAnUnknownClipIsRefused) {
  auto clip = driverClip();
  ASSERT_TRUE(clip);
  Animation* a = animatedSprite(clip);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(frameName(*a), "(none)");
  EXPECT_FALSE(a->play("no-such-clip"));
  EXPECT_EQ(messagesContaining("no-such-clip"), 1u);
  EXPECT_TRUE(a->play("animation"));
  EXPECT_EQ(frameName(*a), together(1));
}
