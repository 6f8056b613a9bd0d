#include "scene_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

namespace vorlane {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExtension = ".json";
constexpr std::string_view kPreviousSuffix = ".prev";

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

/// `name` as a message may quote it: printable ASCII as it is, every other byte as \xNN, cut short.
std::string quoted(std::string_view name) {
  std::string out = "'";
  for (std::size_t i = 0; i < name.size() && i < 80; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x20 && c < 0x7f && c != '\'') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (name.size() > 80) out += "...";
  return out + "'";
}

/// How deep arrays and objects nest in `text`, counted without parsing (strings skipped), stopping
/// as soon as `limit` is passed.
int nesting_depth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

std::string system_message(int error) { return std::error_code(error, std::generic_category()).message(); }

/// Writes all of `text` to `fd`; false with errno set when the system refuses.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

/// Writes `text` to `path` (created or truncated, never through a symbolic link) and flushes it to
/// the disk. The message when it could not.
std::optional<std::string> write_durably(const fs::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot create " + path.string() + ": " + system_message(errno);
  const bool written = write_all(fd, text) && ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!written) {
    ::unlink(path.c_str());
    return "cannot write " + path.string() + ": " + system_message(error);
  }
  return std::nullopt;
}

/// The whole of a regular file, at most `limit` bytes: the text, or a fault.
SceneResult read_limited(const fs::path& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return SceneResult::refused(SceneFault::NotFound, path.string() + " does not exist");
    return SceneResult::refused(SceneFault::Io, "cannot open " + path.string() + ": " + system_message(errno));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return SceneResult::refused(SceneFault::Io, path.string() + " is not a regular file");
  }
  // Read one byte beyond the limit, whatever the size said, to see a file that grew meanwhile.
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return SceneResult::refused(SceneFault::Io, "cannot read " + path.string() + ": " + system_message(error));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > limit) {
      ::close(fd);
      return SceneResult::refused(SceneFault::TooLarge, path.string() + " is larger than " + std::to_string(limit) +
                                                            " bytes; not opened");
    }
  }
  ::close(fd);
  return {SceneFault::None, std::move(text), {}};
}

void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // makes the renames durable; a folder that cannot be synced still holds them
  ::close(fd);
}

}  // namespace

std::optional<std::string> check_scene_name(std::string_view name) {
  const bool safe = !name.empty() && name.size() <= kMaxSceneNameLength && std::all_of(name.begin(), name.end(), is_name_char);
  if (safe) return std::nullopt;
  return "scene name " + quoted(name) + " refused: a name is 1 to " + std::to_string(kMaxSceneNameLength) +
         " of the letters A-Z a-z, digits 0-9, '_' and '-'";
}

std::optional<SceneResult> check_scene_document(std::string_view text) {
  if (text.size() > kMaxSceneBytes) {
    return SceneResult::refused(SceneFault::TooLarge, "the scene document has " + std::to_string(text.size()) +
                                                          " bytes, more than the " + std::to_string(kMaxSceneBytes) +
                                                          " a scene may have");
  }
  // Depth first: it costs one pass and spares the parser a document built only to nest.
  if (const int depth = nesting_depth(text, kMaxSceneJsonDepth); depth > kMaxSceneJsonDepth) {
    return SceneResult::refused(SceneFault::BadDocument, "the scene document nests more than " +
                                                             std::to_string(kMaxSceneJsonDepth) + " levels deep");
  }
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return SceneResult::refused(SceneFault::BadDocument, "the scene document is not valid JSON");
  if (!doc.is_object()) {
    return SceneResult::refused(SceneFault::BadDocument,
                                std::string("the scene document is a JSON ") + doc.type_name() + ", not an object");
  }
  return std::nullopt;
}

SceneResult read_scene_file(const fs::path& file) {
  SceneResult result = read_limited(file, kMaxSceneBytes);
  if (!result.ok()) return result;
  if (auto refused = check_scene_document(result.text)) {
    refused->message = file.string() + ": " + refused->message;
    return *refused;
  }
  return result;
}

std::optional<fs::path> default_scene_folder(const char* xdg_data_home, const char* home) {
  // A relative XDG_DATA_HOME is invalid and to be ignored.
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') return fs::path(xdg_data_home) / "vorlane" / "scenes";
  if (home != nullptr && home[0] == '/') return fs::path(home) / ".local" / "share" / "vorlane" / "scenes";
  return std::nullopt;
}

std::vector<std::string> SceneStore::list() const {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    const std::string file = it->path().filename().string();
    if (!file.ends_with(kExtension) || !it->is_regular_file(error)) continue;
    std::string name = file.substr(0, file.size() - kExtension.size());
    if (!check_scene_name(name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

SceneResult SceneStore::read(std::string_view name) const {
  if (auto why = check_scene_name(name)) return SceneResult::refused(SceneFault::BadName, *why);
  SceneResult result = read_limited(folder_ / (std::string(name) + std::string(kExtension)), kMaxSceneBytes);
  if (result.fault == SceneFault::NotFound) result.message = "no scene named '" + std::string(name) + "' is stored";
  return result;
}

SceneResult SceneStore::write(std::string_view name, std::string_view text) {
  if (auto why = check_scene_name(name)) return SceneResult::refused(SceneFault::BadName, *why);
  if (auto refused = check_scene_document(text)) return *refused;

  std::lock_guard lock(write_mutex_);
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return SceneResult::refused(SceneFault::Io, "cannot make the folder " + folder_.string() + ": " + error.message());

  const std::string file = std::string(name) + std::string(kExtension);
  const fs::path target = folder_ / file;
  const fs::path previous = folder_ / (file + std::string(kPreviousSuffix));
  // The process id keeps two processes that share the folder off each other's temporary files.
  const std::string pid = std::to_string(::getpid());
  const fs::path temporary = folder_ / ("." + file + "." + pid + ".tmp");
  const fs::path previous_temporary = folder_ / ("." + file + std::string(kPreviousSuffix) + "." + pid + ".tmp");

  if (auto why = write_durably(temporary, text)) return SceneResult::refused(SceneFault::Io, *why);
  if (step_hook_) step_hook_(WriteStep::TemporaryWritten);

  // The current document becomes the previous one by a second name (a hard link, renamed over the
  // old .prev), so NAME.json itself is never missing. Where links are not allowed, a copy.
  ::unlink(previous_temporary.c_str());
  if (::link(target.c_str(), previous_temporary.c_str()) == 0 || errno != ENOENT) {
    if (::access(previous_temporary.c_str(), F_OK) != 0) {
      SceneResult current = read_limited(target, kMaxSceneBytes * 2);
      if (current.ok()) write_durably(previous_temporary, current.text);
    }
    if (::rename(previous_temporary.c_str(), previous.c_str()) != 0) ::unlink(previous_temporary.c_str());
  }
  if (step_hook_) step_hook_(WriteStep::PreviousKept);

  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int why = errno;
    ::unlink(temporary.c_str());
    return SceneResult::refused(SceneFault::Io, "cannot replace " + target.string() + ": " + system_message(why));
  }
  sync_folder(folder_);
  return {};
}

}  // namespace vorlane
