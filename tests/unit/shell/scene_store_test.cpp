// The scene store in a temporary folder: which names and documents it refuses, that a write keeps
// the previous version, and that a process killed in the middle of a write leaves the stored
// document whole. And the routes over it: who may write.
#include "scene_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scene_routes.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed with everything in it when the object goes out of scope.
// Declare it before the store that works in it, so that the folder outlives the store.
struct TempFolder {
  fs::path path;
  TempFolder() {
    // mkdtemp writes the chosen name over the X characters, so it needs a string it can modify and
    // not a literal.
    std::string pattern = (fs::temp_directory_path() / "vorlane-scenes-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path); }
};

// Reads a file directly, without the store, because a kept version such as hills.json.prev has
// dots in its name and the store refuses those. A missing file gives an empty string, which then
// fails the comparison with a document.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Both documents pass the checks and differ in their nodes, so a test can tell from the text which
// write is in the file.
constexpr std::string_view kFirst = R"({"name": "hills", "nodes": []})";
constexpr std::string_view kSecond = R"({"name": "hills", "nodes": [{"name": "Canvas"}]})";

TEST(SceneName, RefusesWhatCouldLeaveTheFolderOrIsNotOfTheSafeSet) {
  // The length is given so that the NUL stays inside the name; without it the string would be just
  // "a".
  const std::string nul("a\0b", 3);
  for (std::string_view bad : {std::string_view(""), std::string_view("."), std::string_view(".."),
                               std::string_view("../x"), std::string_view("a/b"), std::string_view("/etc/passwd"),
                               std::string_view("a\\b"), std::string_view(nul), std::string_view("x.json"),
                               std::string_view("a b"), std::string_view("场景"), std::string_view(".hidden")}) {
    const auto why = check_scene_name(bad);
    // Stops the test on an accepted name, since the message is dereferenced on the next line.
    ASSERT_TRUE(why.has_value()) << "accepted '" << bad << "'";
    EXPECT_NE(why->find("refused"), std::string::npos) << *why;
  }
  // Together with the last check of this test this pins the limit: a name of exactly
  // kMaxSceneNameLength characters passes and one more is refused.
  EXPECT_TRUE(check_scene_name(std::string(kMaxSceneNameLength + 1, 'a')).has_value());
  // The message quotes a NUL or non-ASCII byte as an escape, never raw.
  EXPECT_NE(check_scene_name(nul)->find("a\\x00b"), std::string::npos);

  for (std::string_view good : {"scene_START", "scene_HILLCLIMB", "my-hills_2", "x"})
    EXPECT_FALSE(check_scene_name(good).has_value()) << good;
  EXPECT_FALSE(check_scene_name(std::string(kMaxSceneNameLength, 'a')).has_value());
}

TEST(SceneDocument, RefusesWhatIsNotAJsonObjectOrIsTooLargeOrTooDeep) {
  struct Case {
    std::string text;
    SceneFault fault;
    const char* says;
  };
  // The arrays open one level more than is allowed. The root is an array too, so expecting "levels
  // deep" also shows that depth is reported ahead of "not an object".
  const std::string deep = std::string(kMaxSceneJsonDepth + 1, '[') + std::string(kMaxSceneJsonDepth + 1, ']');
  // Brackets inside strings do not nest.
  const std::string bracketsInAString = R"({"name": ")" + std::string(10000, '[') + R"(", "nodes": []})";
  // The last row is all spaces, which is not valid JSON either; that it yields TooLarge shows the
  // size being judged before the syntax.
  const Case cases[] = {
      {"", SceneFault::BadDocument, "not valid JSON"},
      {"{\"nodes\": [", SceneFault::BadDocument, "not valid JSON"},
      {"[1, 2]", SceneFault::BadDocument, "not an object"},
      {"\"text\"", SceneFault::BadDocument, "not an object"},
      {deep, SceneFault::BadDocument, "levels deep"},
      {std::string(kMaxSceneBytes + 1, ' '), SceneFault::TooLarge, "more than"},
  };
  for (const Case& c : cases) {
    const auto refused = check_scene_document(c.text);
    ASSERT_TRUE(refused.has_value()) << c.text.substr(0, 40);
    EXPECT_EQ(refused->fault, c.fault) << c.text.substr(0, 40);
    EXPECT_NE(refused->message.find(c.says), std::string::npos) << refused->message;
  }
  EXPECT_FALSE(check_scene_document(kFirst).has_value());
  EXPECT_FALSE(check_scene_document(bracketsInAString).has_value());
  // The enclosing object counts as a level: kMaxSceneJsonDepth - 1 arrays inside it make exactly
  // the allowed depth.
  const std::string deepest = std::string(kMaxSceneJsonDepth - 1, '[') + std::string(kMaxSceneJsonDepth - 1, ']');
  EXPECT_FALSE(check_scene_document("{\"a\": " + deepest + "}").has_value());
}

TEST(SceneStore, WritesReadsListsAndKeepsThePreviousVersion) {
  TempFolder folder;
  SceneStore store(folder.path / "scenes");  // made by the first write
  // Listing and reading have to cope with a folder that does not exist yet: the list is empty and
  // the read is NotFound, not an input error.
  EXPECT_TRUE(store.list().empty());
  EXPECT_EQ(store.read("hills").fault, SceneFault::NotFound);

  ASSERT_TRUE(store.write("hills", kFirst).ok());
  EXPECT_EQ(store.read("hills").text, kFirst);
  // A first write has nothing to keep, so no .prev file appears until the second one.
  EXPECT_FALSE(fs::exists(store.folder() / "hills.json.prev"));

  ASSERT_TRUE(store.write("hills", kSecond).ok());
  EXPECT_EQ(store.read("hills").text, kSecond);
  EXPECT_EQ(contents(store.folder() / "hills.json.prev"), kFirst);

  ASSERT_TRUE(store.write("b-side", kFirst).ok());
  // Neither the previous versions nor files of other names are listed.
  std::ofstream(store.folder() / "notes.txt") << "x";
  // This one does end in .json, but the space makes its stem a name that check_scene_name refuses,
  // so it must not be listed.
  std::ofstream(store.folder() / "bad name.json") << "{}";
  // The order is by name and not by time: b-side was written last and comes first.
  EXPECT_EQ(store.list(), (std::vector<std::string>{"b-side", "hills"}));
  for (const auto& entry : fs::directory_iterator(store.folder()))
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

TEST(SceneStore, RefusedWritesLeaveTheFolderAsItWas) {
  TempFolder folder;
  SceneStore store(folder.path);
  ASSERT_TRUE(store.write("hills", kFirst).ok());
  EXPECT_EQ(store.write("../hills", kSecond).fault, SceneFault::BadName);
  EXPECT_EQ(store.write("hills", "{not json").fault, SceneFault::BadDocument);
  EXPECT_EQ(store.write("hills", std::string(kMaxSceneBytes + 1, ' ')).fault, SceneFault::TooLarge);
  EXPECT_EQ(store.read("hills").text, kFirst);
  // No kept version means the refused writes stopped before the step that sets the old document
  // aside. The next line looks where "../hills" would have landed.
  EXPECT_FALSE(fs::exists(folder.path / "hills.json.prev"));
  EXPECT_FALSE(fs::exists(folder.path.parent_path() / "hills.json"));
  EXPECT_EQ(store.read("..").fault, SceneFault::BadName);
}

// A process that dies at each step of a write: the stored document is the whole previous one
// (or, once the previous version is kept, still the previous one), and the next write works.
TEST(SceneStore, AKillInTheMiddleOfAWriteLeavesThePreviousDocumentWhole) {
  for (const SceneStore::WriteStep step : {SceneStore::WriteStep::TemporaryWritten, SceneStore::WriteStep::PreviousKept}) {
    TempFolder folder;
    {
      // The first document is written and its store destroyed before the fork, so the child starts
      // from a finished file and inherits no open store.
      SceneStore store(folder.path);
      ASSERT_TRUE(store.write("hills", kFirst).ok());
    }
    // A real process is needed because the hook ends it on the spot. The child must leave through
    // _exit on both paths: returning would run the TempFolder destructor and delete the folder the
    // parent is about to inspect.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SceneStore store(folder.path);
      store.set_step_hook([step](SceneStore::WriteStep reached) {
        if (reached == step) ::_exit(3);  // as abrupt as a kill: no destructors, no flushing
      });
      // Coming back from this write means the hook never saw the step; the child then exits with 0
      // and the parent's check for 3 fails.
      store.write("hills", kSecond);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "the write was not stopped";

    // A new store over the same folder stands for the next start of the program, with nothing
    // remembered from before.
    SceneStore store(folder.path);
    EXPECT_EQ(store.read("hills").text, kFirst);
    EXPECT_EQ(store.list(), std::vector<std::string>{"hills"});  // the temporary file is not listed
    ASSERT_TRUE(store.write("hills", kSecond).ok());
    EXPECT_EQ(store.read("hills").text, kSecond);
    // For the PreviousKept step a .prev file may already exist from the stopped write; the
    // repeated write must still end with the first document there.
    EXPECT_EQ(contents(folder.path / "hills.json.prev"), kFirst);
  }
}

TEST(SceneStore, OpensAFileGivenOnTheCommandLineThroughTheSameChecks) {
  TempFolder folder;
  std::ofstream(folder.path / "good.json") << kFirst;
  std::ofstream(folder.path / "broken.json") << "{\"nodes\": ";
  EXPECT_EQ(read_scene_file(folder.path / "good.json").text, kFirst);
  const SceneResult broken = read_scene_file(folder.path / "broken.json");
  EXPECT_EQ(broken.fault, SceneFault::BadDocument);
  // The message begins with the file's name, so someone who passed a path can see which file was
  // refused.
  EXPECT_NE(broken.message.find("broken.json: the scene document is not valid JSON"), std::string::npos) << broken.message;
  EXPECT_EQ(read_scene_file(folder.path / "missing.json").fault, SceneFault::NotFound);
  EXPECT_EQ(read_scene_file(folder.path).fault, SceneFault::Io);  // a folder
}

// The first argument is used only when it is an absolute path; "relative" and null both fall back
// to .local/share under the second. With neither there is no folder to offer, and the result is
// empty.
TEST(SceneStore, DesktopFolderFollowsXdgDataHome) {
  EXPECT_EQ(default_scene_folder("/data", "/home/u"), fs::path("/data/vorlane/scenes"));
  EXPECT_EQ(default_scene_folder("relative", "/home/u"), fs::path("/home/u/.local/share/vorlane/scenes"));
  EXPECT_EQ(default_scene_folder(nullptr, "/home/u"), fs::path("/home/u/.local/share/vorlane/scenes"));
  EXPECT_FALSE(default_scene_folder(nullptr, nullptr).has_value());
}

// ---- routes ----------------------------------------------------------------------------------

constexpr const char* kOrigin = "http://127.0.0.1:8765";
// The origin without its scheme, which is the form a Host header takes.
constexpr const char* kHost = "127.0.0.1:8765";

TEST(SceneRoutes, TakesAWriteOnlyFromItsOwnPageWithItsToken) {
  TempFolder folder;
  SceneStore store(folder.path);
  const std::string token = make_scene_token().value();
  EXPECT_EQ(token.size(), 64u);
  EXPECT_NE(token, make_scene_token().value());
  SceneRoutes routes(store, kOrigin, kHost, token);

  struct Case {
    const char* name;
    // Filled by position: method, path, host, origin, token, fetch site, body.
    SceneRequest request;
    int status;
  };
  // As long as the real token, so the refusal must come from its characters and not from its
  // length.
  const std::string other_token(token.size(), '0');
  // Only the first row sends kFirst and the PUT rows with a valid document after it send kSecond,
  // so the read at the end reveals any refused write that got through. In the "rebound host" row
  // host and origin agree with each other, so comparing just those two would let it pass.
  const Case cases[] = {
      {"own page", {"PUT", "/scenes/hills.json", kHost, kOrigin, token, "same-origin", kFirst}, 204},
      {"foreign origin", {"PUT", "/scenes/hills.json", kHost, "http://evil.example", token, "cross-site", kSecond}, 403},
      {"no origin", {"PUT", "/scenes/hills.json", kHost, "", token, "", kSecond}, 403},
      {"no token", {"PUT", "/scenes/hills.json", kHost, kOrigin, "", "same-origin", kSecond}, 403},
      {"wrong token", {"PUT", "/scenes/hills.json", kHost, kOrigin, other_token, "same-origin", kSecond}, 403},
      {"rebound host", {"PUT", "/scenes/hills.json", "evil.example:8765", "http://evil.example:8765", token, "", kSecond}, 403},
      {"bad name", {"PUT", "/scenes/..%2Fx.json", kHost, kOrigin, token, "", kSecond}, 400},
      {"name leaving", {"PUT", "/scenes/../x.json", kHost, kOrigin, token, "", kSecond}, 400},
      {"not json", {"PUT", "/scenes/hills.json", kHost, kOrigin, token, "", "{"}, 400},
      {"delete", {"DELETE", "/scenes/hills.json", kHost, kOrigin, token, "", ""}, 405},
  };
  for (const Case& c : cases) {
    const Response r = routes.answer(c.request);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
    EXPECT_EQ(r.header("Access-Control-Allow-Origin"), "") << c.name;
    EXPECT_EQ(r.header("Cross-Origin-Resource-Policy"), "same-origin") << c.name;
  }
  EXPECT_EQ(store.read("hills").text, kFirst);  // only the own page's write arrived
}

TEST(SceneRoutes, HandsTheTokenOnlyToItsOwnPage) {
  TempFolder folder;
  SceneStore store(folder.path);
  SceneRoutes routes(store, kOrigin, kHost, "secret", std::string(kFirst));
  // The token field stays empty in these requests: reading does not need one, and the first read
  // is how a page gets it.
  auto get = [&](std::string_view path, std::string_view host, std::string_view origin, std::string_view site) {
    return routes.answer({"GET", path, host, origin, "", site, ""});
  };
  EXPECT_EQ(get("/scenes/token", kHost, "", "same-origin").body, "secret");
  // An empty origin and an empty fetch site are tolerated when reading the token, whereas the
  // table above refuses a PUT without an origin. A value that is present and foreign is refused in
  // both.
  EXPECT_EQ(get("/scenes/token", kHost, "", "").body, "secret");  // a client that does not say
  EXPECT_EQ(get("/scenes/token", kHost, "", "cross-site").status, 403);
  EXPECT_EQ(get("/scenes/token", kHost, "http://evil.example", "").status, 403);
  EXPECT_EQ(get("/scenes/token", "evil.example:8765", "", "same-origin").status, 403);

  EXPECT_EQ(get("/scenes/launch", kHost, "", "").body, kFirst);
  SceneRoutes without_launch(store, kOrigin, kHost, "secret");
  // Having no launch document is a normal state, answered with 204 and not with 404.
  EXPECT_EQ(without_launch.answer({"GET", "/scenes/launch", kHost, "", "", "", ""}).status, 204);
  EXPECT_EQ(get("/scenes/", kHost, "", "").body, R"({"scenes":[]})");
  EXPECT_EQ(get("/scenes/nothing.json", kHost, "", "").status, 404);
  EXPECT_TRUE(is_scene_path("/scenes") && is_scene_path("/scenes/x.json"));
  // The prefix must end at a slash or at the end of the path, so /scenesx is not a scene path.
  EXPECT_FALSE(is_scene_path("/scenesx") || is_scene_path("/index.html"));
}

}  // namespace
}  // namespace vorlane
