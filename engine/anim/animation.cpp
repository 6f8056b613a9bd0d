/*
 * Turns elapsed play time into property writes on a node and its descendants. play() picks a clip,
 * resets the per-track state and writes the first keys; update() then advances the time and calls
 * apply(), which writes a track only when its key index changes. The track states run parallel to
 * the current clip's tracks, so play() replaces both together. stop() keeps the clip and the
 * states but clears the playing flag, so updates do nothing until the next play().
 */
#include "engine/anim/animation.h"

#include <algorithm>

#include "engine/core/engine_context.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflection.h"

namespace vl {
namespace {

/// The node at `path` ("a/b", names of children one level at a time) below `from`; "" is `from`.
Node* nodeAtPath(Node& from, std::string_view path) {
  Node* n = &from;
  // Takes one name per turn: "a/b" looks up "a", then "b". Empty names are skipped, so "a//b"
  // reaches the same node, and a failed lookup ends the loop with null.
  while (n && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (!name.empty()) n = n->getChildByName(name);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return n;
}

}  // namespace

void Animation::addClip(std::shared_ptr<AnimationClip> clip) {
  if (clip && std::find(_clips.begin(), _clips.end(), clip) == _clips.end()) _clips.push_back(std::move(clip));
}

std::shared_ptr<AnimationClip> Animation::findClip(std::string_view name) const {
  if (name.empty()) return _defaultClip;
  // Checked before the list because setDefaultClip() does not add its clip there; when names are
  // equal, the default clip wins.
  if (_defaultClip && _defaultClip->name == name) return _defaultClip;
  for (const auto& c : _clips)
    if (c && c->name == name) return c;
  return nullptr;
}

bool Animation::play(std::string_view clipName) {
  auto clip = findClip(clipName);
  if (!clip) {
    if (clipName.empty()) warn("cc.Animation on '", node() ? node()->name() : std::string(), "': no default clip to play");
    else warn("cc.Animation on '", node() ? node()->name() : std::string(), "': no clip '", clipName, "' to play");
    return false;
  }
  // Replaying the same clip keeps its broken flags, so a missing target is not reported again; a
  // different clip starts with fresh states.
  if (clip != current_) {
    current_ = clip;
    tracks_.assign(clip->tracks.size(), TrackState{});
  }
  // Makes apply() write the first keys even where the same key was the last one written, as the
  // property may have been changed since.
  for (auto& t : tracks_) t.appliedKey = SIZE_MAX;
  elapsed_ = 0;
  playing_ = true;
  paused_ = false;
  apply();
  return true;
}

void Animation::stop() {
  playing_ = false;
  paused_ = false;
  elapsed_ = 0;
}

void Animation::pause() {
  if (playing_) paused_ = true;
}

void Animation::resume() { paused_ = false; }

double Animation::currentTime() const { return current_ ? current_->wrapTime(elapsed_) : 0; }

void Animation::onLoad() {
  addClip(_defaultClip);
  if (_playOnLoad && _defaultClip) play();
}

void Animation::update(float dt) {
  if (!playing_ || paused_ || !current_) return;
  elapsed_ += static_cast<double>(dt) * current_->speed;
  apply();
  // A Normal clip stops on its end, its last keys written; time holds there until the next play().
  if (current_->finishedAt(elapsed_)) {
    // Comes after apply(), so the last key is already written. In a clip of 1 s, an elapsed 1.05 s
    // is put back to 1.
    elapsed_ = current_->wrapTime(elapsed_);
    playing_ = false;
  }
}

void Animation::apply() {
  // Keys are written through the engine's class registry: outside a running scene, nothing is.
  if (!current_ || !node() || !engine()) return;
  const double t = current_->wrapTime(elapsed_);
  for (size_t i = 0; i < current_->tracks.size(); ++i) {
    TrackState& state = tracks_[i];
    const AnimationTrack& track = current_->tracks[i];
    if (state.broken) continue;
    // A long step may pass several keys; just the one in effect at the new time is written.
    const size_t key = track.keyAt(t);
    if (key == state.appliedKey) continue;
    if (applyTrack(track, key)) state.appliedKey = key;
    else state.broken = true;
  }
}

bool Animation::applyTrack(const AnimationTrack& track, size_t key) {
  const std::string where = "cc.Animation on '" + node()->name() + "', clip '" + current_->name + "'";
  Node* target = nodeAtPath(*node(), track.path);
  if (!target) {
    warn(where, ": no node at path '", track.path, "'; track skipped");
    return false;
  }
  Component* comp = target->getComponentByName(track.component);
  if (!comp) {
    warn(where, ": node '", target->name(), "' has no ", track.component, "; track skipped");
    return false;
  }
  if (!engine()->classes().set(*comp, track.property, track.keys[key].value)) {
    warn(where, ": ", track.component, ".", track.property, " refused the key value; track skipped");
    return false;
  }
  return true;
}

void registerAnimationComponents(ClassRegistry& classes) {
  classes.define<Animation>()
      .field("_defaultClip", &Animation::_defaultClip)
          .about("the clip played by default")
      .field("_playOnLoad", &Animation::_playOnLoad)
          .about("play the default clip when the scene starts")
      .accessor("defaultClip", &Animation::defaultClip, &Animation::setDefaultClip)
      .accessor("playOnLoad", &Animation::playOnLoad, &Animation::setPlayOnLoad)
      .accessor("isPlaying", &Animation::isPlaying)
          .about("whether a clip is playing")
      .accessor("currentTime", &Animation::currentTime)
          .about("time into the playing clip", "s");
}

}  // namespace vl
