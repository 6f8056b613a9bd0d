/*
 * Turns the settings JSON into a Settings value. parseSettings merges the override into the
 * document first, then passes the result through one reader function per group of sections. These
 * share a Reader, which writes a field only when the value has a usable type and otherwise adds a
 * line to the problems list, so a field's initial value serves as its default. Range checks follow
 * the reads, in the section functions. applyEngineSettings is a separate step that hands the
 * custom layers to a LayerTable.
 */
#include "engine/app/settings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/app/data_url.h"
#include "engine/core/layers.h"

namespace vl {
namespace {

using nlohmann::json;

// Changes base in place. Objects merge at every depth, while arrays, scalars and null replace what
// was there: {"a":{"x":1,"y":2}} patched with {"a":{"y":3}} gives {"a":{"x":1,"y":3}}, but a
// patched list loses its old entries.
void mergeInto(json& base, const json& patch) {
  if (!base.is_object() || !patch.is_object()) {
    base = patch;
    return;
  }
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    auto existing = base.find(it.key());
    if (existing != base.end() && existing->is_object() && it->is_object())
      mergeInto(*existing, *it);
    else
      base[it.key()] = *it;
  }
}

/// Typed reads that never throw: a value of the wrong type is reported and the default kept.
class Reader {
 public:
  // Keeps a reference, so the problems list must outlive the Reader.
  explicit Reader(std::vector<std::string>& problems) : problems_(problems) {}

  // An absent section gives null silently; one of the wrong type gives null and a problem. The
  // pointer leads into parent, so it holds only while that document is left unchanged.
  const json* section(const json& parent, const char* key, const std::string& where) {
    auto it = parent.find(key);
    if (it == parent.end()) return nullptr;
    if (!it->is_object()) {
      problem(where + key, "an object");
      return nullptr;
    }
    return &*it;
  }

  // As in the other overloads, an absent key leaves out untouched and reports nothing.
  void read(const json& obj, const char* key, const std::string& where, bool& out) {
    if (const json* v = find(obj, key)) {
      if (v->is_boolean()) out = v->get<bool>();
      else problem(where + key, "a boolean");
    }
  }
  void read(const json& obj, const char* key, const std::string& where, float& out) {
    if (const json* v = find(obj, key)) {
      if (v->is_number() && std::isfinite(v->get<double>())) out = v->get<float>();
      else problem(where + key, "a finite number");
    }
  }
  void read(const json& obj, const char* key, const std::string& where, int& out) {
    if (const json* v = find(obj, key)) {
      // Numbers with a fraction are accepted too and cut toward zero by the cast below: 2.9
      // becomes 2.
      if (v->is_number_integer()) out = v->get<int>();
      else if (v->is_number() && std::isfinite(v->get<double>())) out = static_cast<int>(v->get<double>());
      else problem(where + key, "an integer");
    }
  }
  void read(const json& obj, const char* key, const std::string& where, std::string& out) {
    if (const json* v = find(obj, key)) {
      if (v->is_string()) out = v->get<std::string>();
      else problem(where + key, "a string");
    }
  }
  void read(const json& obj, const char* key, const std::string& where, std::vector<std::string>& out) {
    const json* v = find(obj, key);
    if (!v) return;
    if (!v->is_array()) {
      problem(where + key, "a list of strings");
      return;
    }
    // The old list is dropped only once the value is known to be an array. From then on the
    // document's list counts, even if it is empty or some entries are skipped.
    out.clear();
    for (const auto& e : *v) {
      if (e.is_string()) out.push_back(e.get<std::string>());
      else problem(where + key + "[]", "a string");
    }
  }
  /// {x, y, z(, w)} with numbers; missing members keep their value.
  bool readXYZW(const json& obj, const char* key, const std::string& where, float* out, int count) {
    const json* v = find(obj, key);
    if (!v) return false;
    if (!v->is_object()) {
      problem(where + key, "an object {x, y, z}");
      return false;
    }
    // There are four names, so count may be at most 4 and out needs room for count floats.
    static constexpr const char* names[] = {"x", "y", "z", "w"};
    for (int i = 0; i < count; ++i) read(*v, names[i], where + key + ".", out[i]);
    // True means the object was there; members that were absent or of the wrong type still hold
    // the caller's values.
    return true;
  }

  // The key arrives with its full path: "screen.orientation" and "a string" give "settings:
  // screen.orientation is not a string; using the default".
  void problem(const std::string& key, const char* expected) {
    problems_.push_back("settings: " + key + " is not " + expected + "; using the default");
  }

 private:
  static const json* find(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  std::vector<std::string>& problems_;
};


void readEngine(Reader& r, const json& doc, Settings& s) {
  const json* e = r.section(doc, "engine", "");
  if (!e) return;
  r.read(*e, "debug", "engine.", s.debug);
  r.read(*e, "platform", "engine.", s.platform);
  if (auto it = e->find("customLayers"); it != e->end()) {
    if (!it->is_array()) r.problem("engine.customLayers", "a list");
    else
      for (const auto& l : *it) {
        NamedLayer layer;
        // NamedLayer starts with bit 0, which would pass the range check below. Starting at -1
        // gets an entry with a missing or unreadable bit rejected.
        layer.bit = -1;
        if (l.is_object()) {
          r.read(l, "name", "engine.customLayers[].", layer.name);
          r.read(l, "bit", "engine.customLayers[].", layer.bit);
        }
        if (layer.name.empty() || layer.bit < 0 || layer.bit > 31) r.problem("engine.customLayers[]", "{name, bit 0..31}");
        else s.customLayers.push_back(layer);
      }
  }
  if (auto it = e->find("sortingLayers"); it != e->end()) {
    if (!it->is_array()) r.problem("engine.sortingLayers", "a list");
    else
      for (const auto& l : *it) {
        if (!l.is_object()) {
          r.problem("engine.sortingLayers[]", "an object");
          continue;
        }
        // Unlike custom layers, an object entry is kept even when members are missing; id and
        // value then stay 0 and the name stays empty.
        SortingLayer layer;
        r.read(l, "id", "engine.sortingLayers[].", layer.id);
        r.read(l, "name", "engine.sortingLayers[].", layer.name);
        r.read(l, "value", "engine.sortingLayers[].", layer.value);
        s.sortingLayers.push_back(layer);
      }
  }
  if (const json* m = r.section(*e, "macros", "engine.")) r.read(*m, "BATCHER2D_MEM_INCREMENT", "engine.macros.", s.batcher2dMemIncrementKiB);
}

void readScreen(Reader& r, const json& doc, Settings& s) {
  const json* sc = r.section(doc, "screen", "");
  if (!sc) return;
  r.read(*sc, "exactFitScreen", "screen.", s.screen.exactFitScreen);
  r.read(*sc, "orientation", "screen.", s.screen.orientation);
  if (const json* d = r.section(*sc, "designResolution", "screen.")) {
    r.read(*d, "width", "screen.designResolution.", s.screen.designWidth);
    r.read(*d, "height", "screen.designResolution.", s.screen.designHeight);
    // The number goes through an int so that its range can be checked before it becomes an enum
    // value. It starts from the current policy, which therefore survives an absent or unreadable
    // key.
    int policy = static_cast<int>(s.screen.policy);
    r.read(*d, "policy", "screen.designResolution.", policy);
    if (policy < 0 || policy > 4) r.problem("screen.designResolution.policy", "a policy 0..4");
    else s.screen.policy = static_cast<ResolutionPolicy>(policy);
    // One unusable side resets both, so that the pair stays consistent: 0 × 900 becomes 1280 ×
    // 720, not 1280 × 900.
    if (!(s.screen.designWidth > 0) || !(s.screen.designHeight > 0)) {
      r.problem("screen.designResolution", "a positive size");
      s.screen.designWidth = 1280;
      s.screen.designHeight = 720;
    }
  }
}

// Takes the problems list besides the Reader because the logo message has its own ending, which
// Reader::problem cannot produce.
void readSplash(Reader& r, const json& doc, Settings& s, std::vector<std::string>& problems) {
  const json* sp = r.section(doc, "splashScreen", "");
  if (!sp) return;
  r.read(*sp, "totalTime", "splashScreen.", s.splash.totalTimeMs);
  r.read(*sp, "displayRatio", "splashScreen.", s.splash.displayRatio);
  // A negative time is raised to 0 without a problem line.
  if (s.splash.totalTimeMs < 0) s.splash.totalTimeMs = 0;
  if (const json* bg = r.section(*sp, "background", "splashScreen.")) {
    // Channels missing from the document count as 0, so a color object with only x gives a pure
    // red.
    float rgba[4] = {0, 0, 0, 1};
    if (r.readXYZW(*bg, "color", "splashScreen.background.", rgba, 4))
      // The alpha the document stores is tiny (1/255): the splash clears opaque regardless.
      s.splash.background = {colorChannel(rgba[0]), colorChannel(rgba[1]), colorChannel(rgba[2]), 255};
  }
  if (const json* logo = r.section(*sp, "logo", "splashScreen.")) {
    r.read(*logo, "type", "splashScreen.logo.", s.splash.logoType);
    std::string image;
    r.read(*logo, "image", "splashScreen.logo.", image);
    if (!image.empty()) {
      std::string why;
      s.splash.logoImage = decodeDataUrl(image, why);
      // An empty result is the sign of failure here, and why supplies the reason for the message.
      if (s.splash.logoImage.empty()) problems.push_back("settings: splashScreen.logo.image: " + why + "; no logo is drawn");
    }
  }
}

void readPhysics(Reader& r, const json& doc, Settings& s) {
  // The physics layer reads its own section; what it cannot use it reports through physicsWarn.
  if (const json* ph = r.section(doc, "physics", "")) s.physics = parsePhysicsSettings(*ph);
}

// Besides the assets section this reads single values from launch, rendering, scripting and
// profiling; each section is optional on its own.
void readAssets(Reader& r, const json& doc, Settings& s) {
  if (const json* a = r.section(doc, "assets", "")) {
    r.read(*a, "projectBundles", "assets.", s.projectBundles);
    r.read(*a, "downloadMaxConcurrency", "assets.", s.downloadMaxConcurrency);
    // Zero or a negative count is reported and replaced by 15, the same value that Settings starts
    // with.
    if (s.downloadMaxConcurrency < 1) {
      r.problem("assets.downloadMaxConcurrency", "at least 1");
      s.downloadMaxConcurrency = 15;
    }
    // Entries are { "bundle": "main" } objects (a version may follow); plain names serve too.
    if (auto it = a->find("preloadBundles"); it != a->end()) {
      if (!it->is_array()) r.problem("assets.preloadBundles", "a list");
      else
        for (const auto& b : *it) {
          std::string name;
          if (b.is_string()) name = b.get<std::string>();
          else if (b.is_object()) r.read(b, "bundle", "assets.preloadBundles[].", name);
          // Catches an empty name, an object without a usable "bundle" and entries of any other
          // type, since name stays empty in each case.
          if (name.empty()) r.problem("assets.preloadBundles[]", "a bundle entry");
          else s.preloadBundles.push_back(name);
        }
    }
  }
  if (const json* l = r.section(doc, "launch", "")) r.read(*l, "launchScene", "launch.", s.launchScene);
  if (const json* rd = r.section(doc, "rendering", "")) r.read(*rd, "effectSettingsPath", "rendering.", s.effectSettingsPath);
  if (const json* sc = r.section(doc, "scripting", "")) r.read(*sc, "scriptPackages", "scripting.", s.scriptPackages);
  if (const json* pr = r.section(doc, "profiling", "")) r.read(*pr, "showFPS", "profiling.", s.showFPS);
}

}  // namespace

// The result is serialized anew, so its whitespace can differ from the input even without a patch.
// A patch that is not an object is ignored.
std::string mergeSettingsJson(std::string_view baseJson, std::string_view patchJson) {
  json base = json::parse(baseJson, nullptr, false);
  if (base.is_discarded()) return {};
  if (!patchJson.empty()) {
    json patch = json::parse(patchJson, nullptr, false);
    if (!patch.is_discarded() && patch.is_object()) mergeInto(base, patch);
  }
  return base.dump();
}

// Clamping comes first so that the rounded value fits in a byte: 1.7 gives 255, -0.2 gives 0, and
// 0.5 gives 127.5, which rounds to 128.
uint8_t colorChannel(float unit) {
  return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

SettingsResult parseSettings(std::string_view documentJson, std::string_view overrideJson) {
  SettingsResult result;
  json doc = json::parse(documentJson, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    result.documentOk = false;
    result.problems.push_back("settings: the document is not a JSON object; the engine starts with its defaults");
    // An empty object lets the rest run as usual: an override is still merged in and its values
    // take effect, although documentOk is false.
    doc = json::object();
  }
  if (!overrideJson.empty()) {
    json patch = json::parse(overrideJson, nullptr, false);
    if (patch.is_discarded() || !patch.is_object())
      result.problems.push_back("settings: the override is not a JSON object; it is ignored");
    else
      mergeInto(doc, patch);
  }

  // The merge has to be finished by now, because the reads below see only doc and the sections
  // hold pointers into it.
  Reader r(result.problems);
  Settings& s = result.settings;
  r.read(doc, "CocosEngine", "", s.engineVersion);
  readEngine(r, doc, s);
  readScreen(r, doc, s);
  readSplash(r, doc, s, result.problems);
  readPhysics(r, doc, s);
  readAssets(r, doc, s);
  return result;
}

// Does no checks of its own; parseSettings has already dropped layers without a name or with a bit
// outside 0..31.
void applyEngineSettings(const Settings& settings, LayerTable& layers) {
  for (const auto& layer : settings.customLayers) layers.addLayer(layer.name, layer.bit);
}

}  // namespace vl
