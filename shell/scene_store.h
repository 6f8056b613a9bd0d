// The scene store: scene documents kept as files in one folder, shared by the desktop app (its
// folder is $XDG_DATA_HOME/vorlane/scenes) and `vorlane-serve --scenes DIR`.
//
//   SceneStore store(folder);
//   store.list();                        // {"my_hills", "scene_BASE1"}: NAME of every NAME.json
//   store.read("my_hills");              // the document's text, or why not
//   store.write("my_hills", text);       // checked, then replaces my_hills.json atomically
//
// Names are 1 to 64 of A-Z a-z 0-9 _ - (the demo's scene names are of that kind); anything else,
// a "/" or ".." among it, is refused, so no name reaches outside the folder. A document is at
// most 4 MiB, well-formed JSON with an object at the top, nested at most kMaxSceneJsonDepth
// levels; whether its shapes make a scene is the engine's loader's to say, with its own messages.
//
// A write goes to a temporary file beside the target (".NAME.json.<pid>.tmp"), is flushed to the
// disk, the current NAME.json is kept as NAME.json.prev, and the temporary file is renamed over
// NAME.json: at every moment NAME.json is the whole previous document or the whole new one, also
// when the process dies in the middle. Plain C++ and POSIX: no GTK, no HTTP.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

inline constexpr std::size_t kMaxSceneNameLength = 64;
inline constexpr std::size_t kMaxSceneBytes = 4 * 1024 * 1024;
/// A scene's nodes nest at most 256 levels (the engine drops deeper ones); a node at level L lies
/// 2L + 1 JSON levels down and its deepest value (a point of a point list) 2L + 6.
inline constexpr int kMaxSceneJsonDepth = 2 * 256 + 6;

enum class SceneFault {
  None,
  BadName,      ///< the name is not of the safe set
  TooLarge,     ///< more than kMaxSceneBytes
  BadDocument,  ///< not JSON, not an object, nested too deep
  NotFound,
  Io,           ///< the file system refused (permissions, full disk)
};

/// What a store operation gives: `fault` None with `text` (a read's document), or a fault with
/// a message for the user.
struct SceneResult {
  SceneFault fault = SceneFault::None;
  std::string text;     ///< the document (read) when fine
  std::string message;  ///< why not, when a fault

  bool ok() const { return fault == SceneFault::None; }
  static SceneResult refused(SceneFault fault, std::string message) { return {fault, {}, std::move(message)}; }
};

/// Nothing when `name` is a safe scene name; otherwise the message that says why not.
std::optional<std::string> check_scene_name(std::string_view name);

/// Nothing when `text` may be stored as a scene document (size, JSON, top-level object, depth);
/// otherwise the fault (TooLarge or BadDocument) and its message.
std::optional<SceneResult> check_scene_document(std::string_view text);

/// Reads a scene document from any file (the app's --scene FILE) through the same checks.
SceneResult read_scene_file(const std::filesystem::path& file);

/// The desktop app's folder: $XDG_DATA_HOME/vorlane/scenes when XDG_DATA_HOME is an absolute
/// path, else $HOME/.local/share/vorlane/scenes; nothing without either.
std::optional<std::filesystem::path> default_scene_folder(const char* xdg_data_home, const char* home);

class SceneStore {
 public:
  /// The steps of a write, for tests that stop a write between them.
  enum class WriteStep { TemporaryWritten, PreviousKept };

  explicit SceneStore(std::filesystem::path folder) : folder_(std::move(folder)) {}
  SceneStore(const SceneStore&) = delete;
  SceneStore& operator=(const SceneStore&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  /// Names of the stored documents, sorted; files that are not NAME.json of a safe name are left out.
  std::vector<std::string> list() const;
  SceneResult read(std::string_view name) const;
  /// Checks `name` and `text`, then replaces NAME.json (see the header); makes the folder if needed.
  /// Thread-safe; writes of one store happen one after another.
  SceneResult write(std::string_view name, std::string_view text);

  /// Called after each step of a write (tests only: one that ends the process there).
  void set_step_hook(std::function<void(WriteStep)> hook) { step_hook_ = std::move(hook); }

 private:
  std::filesystem::path folder_;
  std::mutex write_mutex_;
  std::function<void(WriteStep)> step_hook_;
};

}  // namespace vorlane
