// asset_db.h — where assets and the files they come from live at run time.
//
// The page fetches the files a bundle lists and hands the bytes over (addFile): a bundle's config
// and catalogue before the bundle is loaded, every other file when a scene needs it, so with
// setLateFiles(true) a listed file may arrive after loadBundle. Natively, tests add every file
// first, from the source tree. Nothing here touches the network or the disk. The database is the
// engine's (engine/app/engine.h).
//
// Assets are found by uuid — the way scene files refer to them — or by name. Sprite frames are
// registered under "<texture uuid>@f9941", their textures under the bare uuid.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/log.h"

namespace vl {

class AssetDatabase {
 public:
  /// Reports missing and broken files through `logger` (the engine's; the console by default).
  explicit AssetDatabase(const Logger& logger = consoleLogger()) : logger_(&logger) {}
  const Logger& logger() const { return *logger_; }
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  // --- files (bundle-relative paths as the page requested them, no leading "/") ----------
  /// Keeps the file; when a loaded bundle awaits it (setLateFiles), also builds the assets it
  /// makes (a catalogue image's texture and frames, a clip).
  void addFile(std::string path, std::vector<uint8_t> bytes);
  const std::vector<uint8_t>* file(std::string_view path) const;
  std::optional<std::string> text(std::string_view path) const;

  // --- assets -------------------------------------------------------------------------------
  void add(std::shared_ptr<Asset> asset);
  std::shared_ptr<Asset> find(std::string_view uuid) const;
  std::shared_ptr<Asset> findByName(std::string_view name, std::string_view assetClass = {}) const;
  /// The loaded assets of one class ("cc.SpriteFrame"), ordered by name: what a picker offers.
  std::vector<std::shared_ptr<Asset>> allOf(std::string_view assetClass) const;
  template <class T> std::shared_ptr<T> get(std::string_view uuid) const {
    return std::dynamic_pointer_cast<T>(find(uuid));
  }

  /// Builds an asset from a bundle file of a kind the asset layer does not know itself
  /// ("animation": a clip). Gets the file's bytes and its path for messages; returns null after
  /// reporting why the file is unusable. Subsystems above the asset layer register theirs at start.
  using FileLoader = std::function<std::shared_ptr<Asset>(const std::vector<uint8_t>& bytes, std::string_view path)>;
  void setLoader(std::string kind, FileLoader loader);

  /// Reads a bundle's config ("assets/<name>/config.json"): its scene documents, texture
  /// catalogue and effects. Problems are reported on the console; what is valid loads.
  bool loadBundle(std::string_view bundleName);
  /// Off (the default): a file the config lists that has not been added is reported missing when
  /// the bundle loads. On (the page, which fetches scenes' files when they are loaded): such a
  /// catalogue image or loader file is awaited instead, and becomes its asset when addFile
  /// brings it; until then the scenes that refer to it report it as not loaded.
  void setLateFiles(bool on) { lateFiles_ = on; }

  /// The files a document (a scene or a clip) needs that have not been added yet: for every
  /// {"asset": uuid} anywhere in it, the file a loaded bundle awaits for that asset (the image of
  /// a catalogue frame or texture, a clip), each once. The page fetches them before it hands the
  /// document over. Empty when it needs none, or is no JSON (its loader says so).
  std::vector<std::string> awaitedFilesOf(std::string_view documentText) const;

  /// Scene file path for a scene name ("scene_START") or URL ("db://…/scene_START.scene").
  std::optional<std::string> scenePath(std::string_view nameOrUrl) const;
  void addScene(std::string name, std::string path);

  void clear();

 private:
  const Logger* logger_;
  bool loadCatalogue(std::string_view path);
  bool loadFileAsset(std::string_view bundleName, const std::string& kind, const std::string& uuid,
                     const std::string& path);

  /// A listed file that has not arrived: a catalogue frame drawn from that image (the catalogue's
  /// entry for it, as JSON text), or a file of a loader's kind.
  struct AwaitedFile {
    std::string frame;
    std::string bundle, kind, uuid;
  };

  std::map<std::string, std::vector<uint8_t>, std::less<>> files_;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;
  std::map<std::string, std::string, std::less<>> scenes_;  // name → file path
  std::map<std::string, FileLoader, std::less<>> loaders_;  // file kind → loader
  std::map<std::string, std::vector<AwaitedFile>, std::less<>> awaited_;  // path → what it makes
  std::map<std::string, std::string, std::less<>> awaitedByUuid_;  // asset uuid → the file it awaits
  bool lateFiles_ = false;
};

}  // namespace vl
