// animation.h — "cc.Animation": plays clips (animation_clip.h) on its node and the node's children.
//
//   auto* a = node->addComponent<Animation>();
//   a->addClip(clip);          // or _defaultClip / _playOnLoad from a scene file
//   a->play("animation");      // "" plays the default clip
//
// Every update advances the play time by dt × the clip's speed, wraps it by the clip's wrap mode
// (Normal: clamp at the end and stop; Loop: modulo the duration; PingPong: back and forth), and
// writes each track's key in effect to its target property through the reflection registry. A
// property is written only when its key changes. A target that is missing (no such child, no
// such component, a property that refuses the value) is reported once per track and skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"

namespace vl {

class ClassRegistry;

class Animation : public Component {
  VL_COMPONENT("cc.Animation")

 public:
  std::vector<std::shared_ptr<AnimationClip>> _clips;
  std::shared_ptr<AnimationClip> _defaultClip;  // also counts as one of the clips
  bool _playOnLoad = false;

  const std::shared_ptr<AnimationClip>& defaultClip() const { return _defaultClip; }
  void setDefaultClip(std::shared_ptr<AnimationClip> clip) { _defaultClip = std::move(clip); }
  bool playOnLoad() const { return _playOnLoad; }
  void setPlayOnLoad(bool on) { _playOnLoad = on; }
  /// Adds a clip to the list (once); play() finds it by name.
  void addClip(std::shared_ptr<AnimationClip> clip);
  const std::vector<std::shared_ptr<AnimationClip>>& clips() const { return _clips; }

  /// Plays the named clip from its start ("" = the default clip) and applies its first keys at
  /// once. False, with a console warning, when there is no such clip.
  bool play(std::string_view clipName = {});
  /// Stops and forgets the play position; the targets keep the values last written.
  void stop();
  void pause();
  void resume();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  /// Time within the current clip, seconds in [0, duration] (held at the end once a Normal clip
  /// has finished); 0 before the first play() and after stop().
  double currentTime() const;
  const std::shared_ptr<AnimationClip>& currentClip() const { return current_; }

 protected:
  void onLoad() override;
  void update(float dt) override;

 private:
  struct TrackState {
    size_t appliedKey = SIZE_MAX;  // key last written; SIZE_MAX = none since play()
    bool broken = false;           // target missing: reported, skipped from now on
  };

  std::shared_ptr<AnimationClip> findClip(std::string_view name) const;
  void apply();
  bool applyTrack(const AnimationTrack& track, size_t key);

  std::shared_ptr<AnimationClip> current_;
  std::vector<TrackState> tracks_;
  double elapsed_ = 0;  // seconds of play, speed applied, before wrapping
  bool playing_ = false;
  bool paused_ = false;
};

/// Defines "cc.Animation" in `classes` (idempotent). Its clips load through
/// registerAnimationClipLoader (animation_clip.h).
void registerAnimationComponents(ClassRegistry& classes);

}  // namespace vl
