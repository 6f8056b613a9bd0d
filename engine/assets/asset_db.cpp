/*
 * Keeps raw files by path and built assets by uuid, and turns the first into the second.
 * loadBundle reads a config from the files already added, records scene paths, adds effects, then
 * builds catalogue textures and frames, and last the files of registered loader kinds. With late
 * files on, an entry whose file is absent is parked in awaited_, and addFile builds it through the
 * same helpers when the bytes come. The config, the catalogues and the loaders must therefore be
 * in place before loadBundle runs.
 */
#include "engine/assets/asset_db.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/material.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture.h"
#include "engine/core/log.h"

// Bundle config keys the engine reads ("assets/<bundle>/config.json"):
//   "files":   [ { "uuid": "…", "kind": "scene" | "catalogue" | "image" | …, "path": "…" } ]
//              every file the page fetches (the catalogue up front, the rest with the scenes
//              that refer to them), paths relative to the bundle folder;
//              a "scene" entry is the scene document named by its uuid ("scene_START"), the
//              "catalogue" entry lists the bundle's textures and sprite frames; other kinds
//              ("animation") go to the loader a subsystem registered for them (setLoader)
//   "scenes":  { "<scene URL>": <index into "uuids"> }   the scene table
//   "effects": [ { "uuid": "…", "name": "…" } ]           effect assets
// The format is described for authors in webapp/BUNDLES.md.

namespace vl {
namespace {

using nlohmann::json;

std::string sceneNameFromUrl(std::string_view url) {
  std::string s(url);
  if (auto slash = s.find_last_of('/'); slash != std::string::npos) s = s.substr(slash + 1);
  if (s.size() > 6 && s.ends_with(".scene")) s.resize(s.size() - 6);
  return s;
}

// A missing key and a value of another type both give the fallback, so a malformed field does not
// throw.
float num(const json& j, const char* key, float fallback = 0) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

std::string str(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Unknown or missing sampler words fall back to linear filtering here and to clamping in
// parseWrap.
Filter parseFilter(const std::string& s) { return s == "nearest" ? Filter::Nearest : Filter::Linear; }
WrapMode parseWrap(const std::string& s) {
  return s == "repeat" ? WrapMode::Repeat : s == "mirrored-repeat" ? WrapMode::MirroredRepeat : WrapMode::ClampToEdge;
}

/// Registers one catalogue entry: its image's texture under the entry's uuid and the frame of
/// it under "<uuid>@f9941". False, reported, when the image is missing or does not decode.
bool addCatalogueFrame(AssetDatabase& db, const json& f) {
  const std::string uuid = str(f, "uuid"), file = str(f, "file"), name = str(f, "name");
  const auto* bytes = db.file(file);
  if (!bytes) {
    db.logger().error("texture '", name, "': image file ", file, " is missing");
    return false;
  }
  std::string why;
  auto tex = decodeTextureLater(*bytes, why);
  if (!tex) {
    db.logger().error("texture '", name, "': ", file, " does not decode (", why, ")");
    return false;
  }
  tex->uuid = uuid;
  tex->name = name;
  tex->file = file;
  // Without a sampler object the texture keeps its own defaults. With one, both filters and both
  // wrap modes are set, absent keys taking the parsers' fallbacks.
  if (auto s = f.find("sampler"); s != f.end() && s->is_object()) {
    tex->setFilters(parseFilter(str(*s, "minFilter")), parseFilter(str(*s, "magFilter")));
    tex->setWrapMode(parseWrap(str(*s, "wrapU")), parseWrap(str(*s, "wrapV")));
  }
  auto frame = std::make_shared<SpriteFrame>();
  frame->uuid = uuid + "@f9941";
  frame->name = name;
  frame->texture = tex;
  // The frame starts as the whole image. A rect in the entry replaces it, but a missing width or
  // height still takes the image's.
  frame->rect = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  if (auto r = f.find("rect"); r != f.end() && r->is_object())
    frame->rect = {num(*r, "x"), num(*r, "y"), num(*r, "width", frame->rect.width), num(*r, "height", frame->rect.height)};
  frame->originalSize = {static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  if (auto o = f.find("originalSize"); o != f.end() && o->is_object())
    frame->originalSize = {num(*o, "width", frame->originalSize.width), num(*o, "height", frame->originalSize.height)};
  if (auto o = f.find("offset"); o != f.end() && o->is_object()) frame->offset = {num(*o, "x"), num(*o, "y")};
  if (auto c = f.find("capInsets"); c != f.end() && c->is_object())
    frame->insets = {num(*c, "left"), num(*c, "top"), num(*c, "right"), num(*c, "bottom")};
  if (auto p = f.find("packable"); p != f.end() && p->is_boolean()) frame->packable = p->get<bool>();
  // Both are added at the end, so an entry that fails above leaves neither a texture nor a frame
  // behind.
  db.add(tex);
  db.add(frame);
  return true;
}

}  // namespace

void AssetDatabase::addFile(std::string path, std::vector<uint8_t> bytes) {
  while (!path.empty() && path.front() == '/') path.erase(path.begin());
  // The bytes are stored before anything is built, because both builders below read them back
  // through file().
  files_[path] = std::move(bytes);
  auto it = awaited_.find(path);
  if (it == awaited_.end()) return;
  // The waiting list leaves the map before its entries are built, so the path stops counting as
  // awaited even when one of them fails.
  const std::vector<AwaitedFile> waiting = std::move(it->second);
  awaited_.erase(it);
  for (const AwaitedFile& w : waiting) {
    // A non-empty frame marks a catalogue entry; loader files leave it empty. Parsing cannot fail
    // here, as the text came from dump().
    if (!w.frame.empty()) addCatalogueFrame(*this, json::parse(w.frame));
    else loadFileAsset(w.bundle, w.kind, w.uuid, path);
  }
}

// The pointer leads into the map's own storage. Adding other paths leaves it valid, adding the
// same path again changes the bytes behind it, and clear() ends it.
const std::vector<uint8_t>* AssetDatabase::file(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second;
}

std::optional<std::string> AssetDatabase::text(std::string_view path) const {
  const auto* bytes = file(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

void AssetDatabase::add(std::shared_ptr<Asset> asset) {
  // A later asset with the same uuid replaces the earlier one in the map; holders of the old
  // pointer keep the old asset.
  if (asset) assets_[asset->uuid] = std::move(asset);
}

std::shared_ptr<Asset> AssetDatabase::find(std::string_view uuid) const {
  auto it = assets_.find(uuid);
  return it == assets_.end() ? nullptr : it->second;
}

// Walks the map in uuid order, so the lowest uuid wins among equal names. A catalogue texture
// "abc" and its frame "abc@f9941" share a name: without a class the texture is found, and with the
// frame's class the frame is.
std::shared_ptr<Asset> AssetDatabase::findByName(std::string_view name, std::string_view assetClass) const {
  for (const auto& [uuid, a] : assets_)
    if (a->name == name && (assetClass.empty() || assetClass == a->assetClass())) return a;
  return nullptr;
}

std::vector<std::shared_ptr<Asset>> AssetDatabase::allOf(std::string_view assetClass) const {
  std::vector<std::shared_ptr<Asset>> out;
  for (const auto& [uuid, a] : assets_)
    if (assetClass == a->assetClass()) out.push_back(a);
  // The stable sort leaves assets of equal name in uuid order, so the list comes out the same each
  // time.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
  return out;
}

bool AssetDatabase::loadBundle(std::string_view bundleName) {
  const std::string root = "assets/" + std::string(bundleName);
  auto configText = text(root + "/config.json");
  if (!configText) {
    logger().engineError("bundle '", bundleName, "': ", root, "/config.json was not loaded");
    return false;
  }
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
  // catches.
  json config = json::parse(*configText, nullptr, false);
  if (config.is_discarded() || !config.is_object()) {
    logger().engineError("bundle '", bundleName, "': config.json is not a JSON object");
    return false;
  }
  // Turns false at the first problem, yet loading goes on so that the valid entries still arrive.
  bool ok = true;
  std::vector<std::string> catalogues;
  struct LoaderFile { std::string uuid, kind, path; };
  std::vector<LoaderFile> loaderFiles;  // read after the catalogue: they may refer to its frames
  if (auto it = config.find("files"); it != config.end() && it->is_array()) {
    for (const auto& f : *it) {
      // An entry that is no object reads as empty strings and so ends in the same error as one
      // lacking its fields.
      const std::string kind = f.is_object() ? str(f, "kind") : "";
      const std::string uuid = f.is_object() ? str(f, "uuid") : "";
      const std::string path = f.is_object() ? str(f, "path") : "";
      if (kind.empty() || path.empty()) {
        logger().engineError("bundle '", bundleName, "': a \"files\" entry lacks its kind or path");
        ok = false;
        continue;
      }
      // Scenes are recorded by path without checking that the document has arrived. A kind with no
      // registered loader is passed over silently.
      if (kind == "scene") addScene(uuid, root + "/" + path);
      else if (kind == "catalogue") catalogues.push_back(root + "/" + path);
      else if (loaders_.count(kind)) loaderFiles.push_back({uuid, kind, root + "/" + path});
    }
  }
  // The scene table serves as a cross-check: a URL with no recorded scene gives a warning and
  // leaves the result alone.
  if (auto it = config.find("scenes"); it != config.end() && it->is_object())
    for (auto& [url, index] : it->items()) {
      auto name = sceneNameFromUrl(url);
      if (!scenes_.count(name)) logger().engineWarn("bundle '", bundleName, "': scene ", url, " has no scene file");
    }
  if (auto it = config.find("effects"); it != config.end() && it->is_array())
    for (const auto& e : *it) {
      if (!e.is_object()) continue;
      auto effect = std::make_shared<EffectAsset>();
      effect->uuid = str(e, "uuid");
      effect->name = str(e, "name");
      if (!effect->uuid.empty()) add(effect);
    }
  // The call stands before "&& ok" so that it still runs after an earlier failure; swapped, one
  // bad catalogue would skip the rest.
  for (const auto& path : catalogues) ok = loadCatalogue(path) && ok;
  for (const auto& f : loaderFiles) {
    if (lateFiles_ && !file(f.path)) {
      awaited_[f.path].push_back({{}, std::string(bundleName), f.kind, f.uuid});
      // Lets awaitedFilesOf get from an asset's uuid to the file that will make it.
      if (!f.uuid.empty()) awaitedByUuid_[f.uuid] = f.path;
      continue;
    }
    ok = loadFileAsset(bundleName, f.kind, f.uuid, f.path) && ok;
  }
  return ok;
}

bool AssetDatabase::loadFileAsset(std::string_view bundleName, const std::string& kind,
                                  const std::string& uuid, const std::string& path) {
  const auto* bytes = file(path);
  if (!bytes) {
    logger().error("bundle '", bundleName, "': ", kind, " file ", path, " was not loaded");
    return false;
  }
  auto loader = loaders_.find(kind);
  if (loader == loaders_.end()) return false;
  auto asset = loader->second(*bytes, path);
  if (!asset) return false;
  // The uuid in the config overrides whatever the loader set, since scenes refer to the asset by
  // it.
  if (!uuid.empty()) asset->uuid = uuid;
  add(std::move(asset));
  return true;
}

bool AssetDatabase::loadCatalogue(std::string_view path) {
  auto catText = text(path);
  if (!catText) {
    logger().engineError("texture catalogue ", path, " was not loaded");
    return false;
  }
  json cat = json::parse(*catText, nullptr, false);
  const json* frames = nullptr;
  // A catalogue may be a bare array of frames or an object holding that array under "frames".
  if (!cat.is_discarded() && cat.is_array()) frames = &cat;
  else if (!cat.is_discarded() && cat.is_object() && cat.contains("frames") && cat["frames"].is_array()) frames = &cat["frames"];
  if (!frames) {
    logger().engineError("texture catalogue ", path, " is not a list of frames");
    return false;
  }
  bool ok = true;
  for (const auto& f : *frames) {
    if (!f.is_object()) continue;
    const std::string image = str(f, "file");
    // An entry that names no image is not parked, as no file could ever complete it; it goes on to
    // addCatalogueFrame and is reported there.
    if (lateFiles_ && !image.empty() && !file(image)) {
      // The entry is kept as text because the parsed catalogue is gone when this method returns.
      awaited_[image].push_back({f.dump(), {}, {}, {}});
      if (const std::string uuid = str(f, "uuid"); !uuid.empty()) {
        awaitedByUuid_[uuid] = image;             // the texture
        awaitedByUuid_[uuid + "@f9941"] = image;  // its frame
      }
      continue;
    }
    ok = addCatalogueFrame(*this, f) && ok;
  }
  return ok;
}

// Walks the whole document with a stack of pointers into doc, which stays alive and unchanged
// throughout.
std::vector<std::string> AssetDatabase::awaitedFilesOf(std::string_view documentText) const {
  std::vector<std::string> out;
  const json doc = json::parse(documentText, nullptr, false);
  if (doc.is_discarded()) return out;
  std::vector<const json*> stack{&doc};  // not recursive: scene documents may nest thousands deep
  while (!stack.empty()) {
    const json& v = *stack.back();
    stack.pop_back();
    if (v.is_array()) {
      for (const json& child : v) stack.push_back(&child);
    } else if (v.is_object()) {
      if (auto a = v.find("asset"); a != v.end() && a->is_string()) {
        auto it = awaitedByUuid_.find(a->get_ref<const std::string&>());
        // awaitedByUuid_ keeps its entries after a file arrives, so awaited_ decides whether it is
        // still due. The search through out stops repeats: a texture and its frame both lead to
        // one image, listed once.
        if (it != awaitedByUuid_.end() && awaited_.count(it->second) && std::find(out.begin(), out.end(), it->second) == out.end())
          out.push_back(it->second);
      }
      for (const json& child : v) stack.push_back(&child);
    }
  }
  return out;
}

std::optional<std::string> AssetDatabase::scenePath(std::string_view nameOrUrl) const {
  auto it = scenes_.find(sceneNameFromUrl(nameOrUrl));
  if (it == scenes_.end()) return std::nullopt;
  return it->second;
}

void AssetDatabase::setLoader(std::string kind, FileLoader loader) {
  // An empty loader unregisters the kind.
  if (loader) loaders_[std::move(kind)] = std::move(loader);
  else loaders_.erase(kind);
}

void AssetDatabase::addScene(std::string name, std::string path) { scenes_[std::move(name)] = std::move(path); }

// Loaders, the logger and the late-files setting survive, so bundles can be loaded again without
// registering anything anew.
void AssetDatabase::clear() {
  files_.clear();
  awaited_.clear();
  awaitedByUuid_.clear();
  assets_.clear();
  scenes_.clear();
}

}  // namespace vl
