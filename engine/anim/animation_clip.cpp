/*
 * Reads animation clips from JSON and answers the two timing questions playback asks: where in the
 * clip an elapsed time falls, and which key holds there. The registered loader passes file bytes
 * to parseAnimationClip(), whose reader checks the document field by field and gives up at the
 * first fault. An asset that is not loaded costs just its key. The lookups rely on what the reader
 * enforces: a positive duration, increasing key times and at least one key per track.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_db.h"
#include "engine/core/log.h"

namespace vl {
namespace {

using nlohmann::json;

// Keys land on a sample grid (k / sample seconds) that binary fractions cannot hold exactly; a
// time that misses a key by rounding alone still counts as having reached it.
constexpr double kTimeEpsilon = 1e-6;

// An absent optional number leaves `out` untouched, so the default already in the clip stands; a
// present value of the wrong type fails even when optional.
bool readNumber(const json& doc, const char* key, double& out, bool required) {
  auto it = doc.find(key);
  if (it == doc.end()) return !required;
  if (!it->is_number()) return false;
  out = it->get<double>();
  return std::isfinite(out);
}

bool readWrapMode(const json& doc, ClipWrapMode& out) {
  auto it = doc.find("wrapMode");
  if (it == doc.end()) return true;
  if (!it->is_string()) return false;
  const auto s = it->get<std::string>();
  if (s == "normal") out = ClipWrapMode::Normal;
  else if (s == "loop") out = ClipWrapMode::Loop;
  else if (s == "pingpong") out = ClipWrapMode::PingPong;
  else return false;
  return true;
}

/// A key's value; false when it is of no kind a key can hold. Sets `missingAsset` for a reference
/// to an asset that is not loaded.
bool readValue(const json& j, const AssetDatabase& assets, Value& out, std::string& missingAsset) {
  if (j.is_boolean()) out = j.get<bool>();
  else if (j.is_number()) out = j.get<double>();
  else if (j.is_string()) out = j.get<std::string>();
  else if (j.is_object() && j.contains("asset") && j["asset"].is_string()) {
    const auto uuid = j["asset"].get<std::string>();
    auto asset = assets.find(uuid);
    // Still returns true with a null reference, which lets the caller tell a key to drop from a
    // value that makes the whole clip unusable.
    if (!asset) missingAsset = uuid;
    out = AssetRef(asset);
  } else {
    return false;
  }
  return true;
}

bool readString(const json& j, const char* key, std::string& out, bool required) {
  auto it = j.find(key);
  if (it == j.end()) return !required;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

class ClipReader {
 public:
  ClipReader(std::string_view source, const AssetDatabase& assets) : source_(source), assets_(assets) {}

  std::shared_ptr<AnimationClip> read(std::string_view text) {
    // The false argument turns exceptions off: broken text yields a discarded value, tested on the
    // next line.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    if (!readString(doc, "name", clip->name, false)) return fail("\"name\" is not a string");
    if (!readNumber(doc, "sample", clip->sample, false) || !(clip->sample > 0))
      return fail("\"sample\" is not a positive number");
    if (!readNumber(doc, "speed", clip->speed, false)) return fail("\"speed\" is not a number");
    if (!readNumber(doc, "duration", clip->duration, true) || !(clip->duration > 0))
      return fail("\"duration\" is missing or not a positive number of seconds");
    if (!readWrapMode(doc, clip->wrapMode)) return fail("\"wrapMode\" is not \"normal\", \"loop\" or \"pingpong\"");
    auto tracks = doc.find("tracks");
    if (tracks == doc.end() || !tracks->is_array() || tracks->empty()) return fail("\"tracks\" is not a non-empty list");
    for (size_t i = 0; i < tracks->size(); ++i) {
      AnimationTrack track;
      if (!readTrack((*tracks)[i], clip->duration, track, i)) return nullptr;
      // A track whose keys were all dropped is left out, because keyAt() would return 0 for it and
      // applyTrack() would index an empty list.
      if (!track.keys.empty()) clip->tracks.push_back(std::move(track));
    }
    if (clip->tracks.empty()) return fail("no track has a usable key");
    return clip;
  }

 private:
  bool readTrack(const json& j, double duration, AnimationTrack& track, size_t index) {
    const std::string where = "track " + std::to_string(index);
    if (!j.is_object()) return failed(where + " is not an object");
    if (!readString(j, "path", track.path, false)) return failed(where + ": \"path\" is not a string");
    if (!readString(j, "component", track.component, true) || track.component.empty())
      return failed(where + ": \"component\" is missing");
    if (!readString(j, "property", track.property, true) || track.property.empty())
      return failed(where + ": \"property\" is missing");
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) return failed(where + ": \"keys\" is not a non-empty list");
    // Below any accepted time, so a first key at 0 passes the increasing-order test.
    double previous = -1;
    for (size_t k = 0; k < keys->size(); ++k) {
      const json& key = (*keys)[k];
      const std::string at = where + ", key " + std::to_string(k);
      AnimationKey out;
      if (!key.is_object() || !readNumber(key, "time", out.time, true)) return failed(at + ": \"time\" is not a number");
      // The tolerance admits a last key on the grid when the duration was written rounded: 41/60 s
      // exceeds 0.683333 by about 0.0000003, less than the 0.000001 allowed.
      if (out.time < 0 || out.time > duration + kTimeEpsilon) return failed(at + ": time lies outside the clip's duration");
      if (out.time <= previous) return failed(at + ": key times do not increase");
      // Advanced before the asset check, so a dropped key still takes part in the order test of
      // the next one.
      previous = out.time;
      auto value = key.find("value");
      std::string missing;
      if (value == key.end() || !readValue(*value, assets_, out.value, missing)) return failed(at + ": \"value\" is missing or of no usable kind");
      if (!missing.empty()) {
        error(source_, ": ", at, ": asset ", missing, " is not loaded; key dropped");
        continue;
      }
      track.keys.push_back(std::move(out));
    }
    return true;
  }

  std::shared_ptr<AnimationClip> fail(const std::string& why) {
    failed(why);
    return nullptr;
  }
  // Reports and returns false so that callers can report and leave in one statement; fail() does
  // the same for functions that return a clip.
  bool failed(const std::string& why) {
    error("animation clip ", source_, ": ", why, "; clip not loaded");
    return false;
  }

  std::string source_;
  const AssetDatabase& assets_;
};

}  // namespace

size_t AnimationTrack::keyAt(double time) const {
  // Finds the first key later than the time, then steps back one. With keys at 0, 0.5 and 1, time
  // 0.6 finds index 2 and gives 1; 0.4999995 also gives 1 through the tolerance. The binary search
  // needs the keys sorted.
  auto after = std::upper_bound(keys.begin(), keys.end(), time + kTimeEpsilon,
                                [](double t, const AnimationKey& k) { return t < k.time; });
  return after == keys.begin() ? 0 : static_cast<size_t>(after - keys.begin() - 1);
}

double AnimationClip::wrapTime(double elapsed) const {
  // Keeps a zero duration away from the fmod calls below, and a non-finite time away from the key
  // search.
  if (!(duration > 0) || !std::isfinite(elapsed)) return 0;
  switch (wrapMode) {
    case ClipWrapMode::Normal:
      return std::clamp(elapsed, 0.0, duration);
    case ClipWrapMode::Loop: {
      // fmod keeps the sign of its first argument: -0.25 s in a clip of 1 s gives -0.25, which the
      // next line moves to 0.75.
      double t = std::fmod(elapsed, duration);
      if (t < 0) t += duration;  // negative speed plays backwards
      // A time a rounding error short of a whole loop is the loop's start, not its last key.
      return duration - t <= kTimeEpsilon ? 0 : t;
    }
    case ClipWrapMode::PingPong: {
      // One period is there and back. With a duration of 1 s, 1.25 s lies on the way back and
      // gives 2 - 1.25 = 0.75.
      double t = std::fmod(elapsed, 2 * duration);
      if (t < 0) t += 2 * duration;
      return t <= duration ? t : 2 * duration - t;
    }
  }
  return 0;
}

std::shared_ptr<AnimationClip> parseAnimationClip(std::string_view text, std::string_view source,
                                                  const AssetDatabase& assets) {
  return ClipReader(source, assets).read(text);
}

void registerAnimationClipLoader(AssetDatabase& assets) {
  // References resolve against the database as it stands when the clip is loaded, so the assets a
  // clip names must be loaded before it. The lambda holds the database by reference. A clip that
  // failed to parse is passed on as null.
  assets.setLoader("animation", [&assets](const std::vector<uint8_t>& bytes, std::string_view path) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto clip = parseAnimationClip(text, path, assets);
    return std::static_pointer_cast<Asset>(clip);
  });
}

}  // namespace vl
