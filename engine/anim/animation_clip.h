// animation_clip.h — "cc.AnimationClip": property tracks whose keys hold until the next key.
//
// A clip is a bundle file of kind "animation" (config.json "files"), a JSON document:
//
//   {
//     "name": "animation",
//     "sample": 60,              // samples per second (frames per second of the authoring grid)
//     "speed": 1,                // play-back rate; 2 plays twice as fast
//     "duration": 0.683333,      // seconds; one loop
//     "wrapMode": "loop",        // "normal" (play once, hold the last key) | "loop" | "pingpong"
//     "tracks": [
//       { "path": "",            // child path from the animated node ("a/b"); "" = the node itself
//         "component": "cc.Sprite",
//         "property": "spriteFrame",
//         "keys": [ { "time": 0, "value": { "asset": "<texture uuid>@f9941" } }, … ] }
//     ]
//   }
//
// Key times are in seconds from the clip's start, in increasing order, within [0, duration]. A key
// value is an asset reference ({"asset": uuid}), a number, a boolean or a string; the property is
// written through the reflection registry, so any writable property of that type can be animated.
// There is no interpolation: the key in effect at time t is the last one whose time is <= t.
//
// parseAnimationClip never throws: a broken document is reported on the console and yields no clip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/value.h"

namespace vl {

class AssetDatabase;

enum class ClipWrapMode { Normal = 0, Loop = 1, PingPong = 2 };

struct AnimationKey {
  double time = 0;  // seconds
  Value value;
};

struct AnimationTrack {
  std::string path;       // child path from the animated node; "" = the node itself
  std::string component;  // registered class name ("cc.Sprite")
  std::string property;   // property name in the registry ("spriteFrame")
  std::vector<AnimationKey> keys;  // by increasing time, at least one

  /// Index of the key in effect at `time` seconds: the last key at or before it (the first key
  /// before the first key's time).
  size_t keyAt(double time) const;
};

class AnimationClip : public Asset {
 public:
  static constexpr const char* kAssetClass = "cc.AnimationClip";
  const char* assetClass() const override { return kAssetClass; }

  double sample = 60;    // samples per second
  double speed = 1;
  double duration = 0;   // seconds, > 0
  ClipWrapMode wrapMode = ClipWrapMode::Normal;
  std::vector<AnimationTrack> tracks;

  /// Clip time (seconds within [0, duration]) at `elapsed` seconds of play, speed already applied.
  /// Normal clamps at the end, Loop wraps, PingPong goes back and forth.
  double wrapTime(double elapsed) const;
  /// True when a Normal clip has run off either end at `elapsed` seconds (its start when the
  /// speed is negative).
  bool finishedAt(double elapsed) const { return wrapMode == ClipWrapMode::Normal && (elapsed >= duration || elapsed < 0); }
};

/// Reads a clip document. `source` names it in messages. Asset references are resolved in
/// `assets`; a key whose asset is not loaded is reported and dropped.
std::shared_ptr<AnimationClip> parseAnimationClip(std::string_view text, std::string_view source,
                                                  const AssetDatabase& assets);

/// Registers the "animation" file loader with `assets`.
void registerAnimationClipLoader(AssetDatabase& assets);

}  // namespace vl
