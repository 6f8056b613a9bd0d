// asset_db.h — where assets and the files they come from live at run time.
//
// The page fetches every file a bundle lists and hands the bytes over (addFile); natively, tests
// read the same files from the web release folder (loadFolder). Nothing here touches the network
// or, on the page, the disk.
//
// Assets are found by uuid — the way scene files refer to them — or by name. Sprite frames are
// registered under "<texture uuid>@f9941", their textures under the bare uuid.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace vl {

class AssetDatabase {
 public:
  static AssetDatabase& instance();

  // --- files (bundle-relative paths as the page requested them, no leading "/") ----------
  void addFile(std::string path, std::vector<uint8_t> bytes);
  const std::vector<uint8_t>* file(std::string_view path) const;
  std::optional<std::string> text(std::string_view path) const;
  /// Native: reads every file under `folder` (recursively) as if the page had fetched it.
  size_t loadFolder(const std::string& folder);

  // --- assets -------------------------------------------------------------------------------
  void add(std::shared_ptr<Asset> asset);
  std::shared_ptr<Asset> find(std::string_view uuid) const;
  std::shared_ptr<Asset> findByName(std::string_view name, std::string_view assetClass = {}) const;
  template <class T> std::shared_ptr<T> get(std::string_view uuid) const {
    return std::dynamic_pointer_cast<T>(find(uuid));
  }

  /// Reads a bundle's config ("assets/<name>/config.json"): its scene documents, texture
  /// catalogue and effects. Problems are reported on the console; what is valid loads.
  bool loadBundle(std::string_view bundleName);

  /// Scene file path for a scene name ("scene_START") or URL ("db://…/scene_START.scene").
  std::optional<std::string> scenePath(std::string_view nameOrUrl) const;
  void addScene(std::string name, std::string path);
  std::vector<std::string> sceneNames() const;

  void clear();

 private:
  bool loadCatalogue(std::string_view path);

  std::map<std::string, std::vector<uint8_t>, std::less<>> files_;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;
  std::map<std::string, std::string, std::less<>> scenes_;  // name → file path
};

}  // namespace vl
