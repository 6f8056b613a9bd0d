// Clip documents: broken ones are reported and give no clip; clips load from a bundle's file list;
// a track whose target is missing is reported once and the other tracks go on.
#include "tests/unit/anim/anim_fixture.h"

using namespace vl;

namespace {

// Adds nothing to AnimScene; the name only groups the tests. They share the fixture's engine and
// its `messages` list, which gathers console lines over a whole test, so counts taken from it
// cover everything since the last clear.
class AnimationClips : public vl::testing::AnimScene {};

const std::string kFrame1 = vl::testing::kDriverFrames[0] + "@f9941";
const std::string kFrame2 = vl::testing::kDriverFrames[1] + "@f9941";

/// A one-track clip document around `keys`, with `extra` top-level members first.
std::string clipDoc(const std::string& keys, const std::string& extra = R"("duration": 1,)",
                    const std::string& trackExtra = R"("component": "cc.Sprite", "property": "spriteFrame",)") {
  // The pieces are joined as plain text, so `extra` and `trackExtra` must each be empty or end in
  // a comma. clipDoc("[]") gives {"duration": 1, "tracks": [{"component": "cc.Sprite", "property":
  // "spriteFrame", "keys": []}]}.
  return "{" + extra + R"( "tracks": [{)" + trackExtra + R"( "keys": )" + keys + "}]}";
}

// Must stay below kFrame1: globals of one file are initialised from top to bottom, and this one
// copies that text. The key is valid, so a case that uses it can fail only for the member it
// breaks.
const std::string kGoodKeys = R"([{"time": 0, "value": {"asset": ")" + kFrame1 + R"("}}])";

}  // namespace

TEST_F(AnimationClips, BrokenDocumentsAreReportedAndGiveNoClip) {
  struct Case {
    const char* name;
    std::string text;
    // Where a member name is given with its quotes, the error has to contain the quotes too.
    const char* message;  // part of the console error
  };
  // Each document has one defect. Key times are judged against the duration of 1, so 1.5 and -0.1
  // both fall outside, and they must strictly increase, so 0.5 followed by 0.5 fails just as 0.5
  // followed by 0.2 does. The last case is well formed: its only key names an unknown frame, which
  // leaves nothing to play.
  const std::vector<Case> cases = {
      {"not JSON", "{\"duration\": 1,", "not a JSON object"},
      {"a list", "[]", "not a JSON object"},
      {"no duration", clipDoc(kGoodKeys, ""), "\"duration\""},
      {"zero duration", clipDoc(kGoodKeys, R"("duration": 0,)"), "\"duration\""},
      {"duration as text", clipDoc(kGoodKeys, R"("duration": "1",)"), "\"duration\""},
      {"negative sample rate", clipDoc(kGoodKeys, R"("duration": 1, "sample": -60,)"), "\"sample\""},
      {"unknown wrap mode", clipDoc(kGoodKeys, R"("duration": 1, "wrapMode": "bounce",)"), "\"wrapMode\""},
      {"speed as text", clipDoc(kGoodKeys, R"("duration": 1, "speed": "fast",)"), "\"speed\""},
      {"no tracks", R"({"duration": 1})", "\"tracks\""},
      {"empty tracks", R"({"duration": 1, "tracks": []})", "\"tracks\""},
      {"track not an object", R"({"duration": 1, "tracks": [3]})", "track 0"},
      {"no component", clipDoc(kGoodKeys, R"("duration": 1,)", R"("property": "spriteFrame",)"), "\"component\""},
      {"no property", clipDoc(kGoodKeys, R"("duration": 1,)", R"("component": "cc.Sprite",)"), "\"property\""},
      {"path not a string", clipDoc(kGoodKeys, R"("duration": 1,)", R"("path": 4, "component": "cc.Sprite", "property": "p",)"),
       "\"path\""},
      {"no keys", clipDoc("[]"), "\"keys\""},
      {"key time as text", clipDoc(R"([{"time": "0", "value": 1}])"), "\"time\""},
      {"key time after the end", clipDoc(R"([{"time": 1.5, "value": 1}])"), "outside"},
      {"key time before the start", clipDoc(R"([{"time": -0.1, "value": 1}])"), "outside"},
      {"keys out of order", clipDoc(R"([{"time": 0.5, "value": 1}, {"time": 0.2, "value": 2}])"), "do not increase"},
      {"two keys at one time", clipDoc(R"([{"time": 0.5, "value": 1}, {"time": 0.5, "value": 2}])"), "do not increase"},
      {"key without value", clipDoc(R"([{"time": 0}])"), "\"value\""},
      {"value of no usable kind", clipDoc(R"([{"time": 0, "value": [1, 2]}])"), "\"value\""},
      {"only keys of frames not loaded", clipDoc(R"([{"time": 0, "value": {"asset": "no-such-frame"}}])"),
       "no track has a usable key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, an error left by the case before could satisfy the checks below.
    messages.clear();
    EXPECT_FALSE(parse(c.text, "broken.json"));
    // An ASSERT, because back() on an empty vector is undefined. It also ends the test, so later
    // cases do not run.
    ASSERT_FALSE(messages.empty());
    // Only the last message is checked, so a parse may report details, such as a dropped key,
    // before its final error.
    EXPECT_NE(messages.back().find("broken.json"), std::string::npos) << messages.back();
    EXPECT_NE(messages.back().find(c.message), std::string::npos) << messages.back();
  }
}

// Counterpart of the last broken case: one usable key is enough to keep the track and the clip,
// here the key at 0 while the one at 0.5 is dropped.
TEST_F(AnimationClips, AKeyOfAFrameNotLoadedIsDroppedWithAMessage) {
  auto clip = parse(clipDoc(R"([{"time": 0, "value": {"asset": ")" + kFrame1 +
                            R"("}}, {"time": 0.5, "value": {"asset": "lost@f9941"}}])"),
                    "partial.json");
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->tracks.size(), 1u);
  EXPECT_EQ(clip->tracks[0].keys.size(), 1u);
  EXPECT_EQ(messagesContaining("lost@f9941"), 1u);
}

TEST_F(AnimationClips, ClipsLoadFromTheBundleFileListAfterItsFrames) {
  auto& db = engine.assets();
  auto add = [&](const std::string& path, const std::string& text) {
    db.addFile(path, std::vector<uint8_t>(text.begin(), text.end()));
  };
  // Paths in the list are relative to the bundle's folder: "animations/a.json" of bundle "t" is
  // the file added as assets/t/animations/a.json. The third entry gets no file at all.
  add("assets/t/config.json", R"({"files": [
      {"uuid": "clip-a", "kind": "animation", "path": "animations/a.json"},
      {"uuid": "clip-broken", "kind": "animation", "path": "animations/broken.json"},
      {"uuid": "clip-missing", "kind": "animation", "path": "animations/missing.json"}]})");
  add("assets/t/animations/a.json", vl::testing::readText("resources/animations/animation.json"));
  add("assets/t/animations/broken.json", "{");
  // The result covers the whole list, so false does not mean that nothing was loaded; clip-a is
  // available below.
  EXPECT_FALSE(db.loadBundle("t"));  // two of three files are unusable

  auto clip = db.get<AnimationClip>("clip-a");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "animation");
  EXPECT_STREQ(clip->assetClass(), "cc.AnimationClip");
  ASSERT_EQ(clip->tracks.size(), 1u);
  ASSERT_EQ(clip->tracks[0].keys.size(), 9u);
  // get_if gives null when the key holds another kind of value, so the check needs both steps: the
  // value is an asset reference, and the reference found its frame.
  auto* first = std::get_if<AssetRef>(&clip->tracks[0].keys[0].value);
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->name, "together_01");
  EXPECT_FALSE(db.find("clip-broken"));
  EXPECT_FALSE(db.find("clip-missing"));
  EXPECT_EQ(messagesContaining("animations/broken.json"), 1u);
  EXPECT_EQ(messagesContaining("animations/missing.json"), 1u);
}

TEST_F(AnimationClips, AMissingTargetIsReportedOnceAndTheOtherTracksGoOn) {
  // Two keys in a loop of 0.5 s, so each frame shows for half of every loop.
  const std::string frameKeys = R"([{"time": 0, "value": {"asset": ")" + kFrame1 + R"("}},
      {"time": 0.25, "value": {"asset": ")" + kFrame2 + R"("}}])";
  const std::string track = R"("component": "cc.Sprite", "property": "spriteFrame", "keys": )" + frameKeys;
  // The first three tracks each fail in their own way: no such node, a node without the component,
  // a component without the property. The working track comes last, so it moves only if the
  // failures before it do not end the update.
  const std::string doc = R"({"name": "mixed", "duration": 0.5, "wrapMode": "loop", "tracks": [
      {"path": "no/such/child", )" + track + R"(},
      {"path": "bare", )" + track + R"(},
      {"path": "", "component": "cc.Sprite", "property": "noSuchProperty", "keys": )" + frameKeys + R"(},
      {"path": "", )" + track + R"(}]})";
  auto clip = parse(doc, "mixed.json");
  ASSERT_TRUE(clip);
  Animation* a = animatedSprite(clip);
  // The child has to exist, or the second track would fail for its path like the first and the
  // missing component would go untested.
  a->node()->addChild(Node::create("bare"));  // a child without a Sprite
  ASSERT_TRUE(a->play());
  // A report made on every update would be counted 100 times, and one made on every loop at least
  // three times.
  for (int i = 0; i < 100; ++i) advance(*a, 1 / 60.0);  // more than three loops
  EXPECT_EQ(messagesContaining("no/such/child"), 1u);
  EXPECT_EQ(messagesContaining("'bare' has no cc.Sprite"), 1u);
  EXPECT_EQ(messagesContaining("noSuchProperty"), 2u);  // the registry's warning, then the track's
  // 100 / 60 s = 1.667 s: 0.167 s into the fourth loop, the first key.
  EXPECT_EQ(frameName(*a), "together_01");
  // 0.167 s + 0.1 s = 0.267 s into the loop, just past the second key at 0.25 s.
  advance(*a, 0.1);
  EXPECT_EQ(frameName(*a), "together_02");
}
