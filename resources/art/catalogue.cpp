/*
 * Builds the list of image entries in code and serialises it to JSON. frameTable starts each entry
 * from the defaults set by frame and then overrides only the fields that differ, such as the
 * sampler, the drawn rectangle or the cap insets. Painting is deferred: an entry just holds a
 * callable, which nothing here runs. catalogueJson derives file paths and trim offsets from the
 * entries, so a changed rectangle moves its offset with it.
 */
#include "catalogue.hpp"

#include <nlohmann/json.hpp>

#include "painters.hpp"

namespace art {

namespace {

FrameEntry frame(std::string name, std::string uuid, int width, int height, std::function<Canvas()> paint) {
  FrameEntry e;
  e.name = std::move(name);
  e.uuid = std::move(uuid);
  e.width = width;
  e.height = height;
  // The whole image is drawn unless the caller narrows rect; fields not set here keep their
  // defaults from FrameEntry.
  e.rect = {0, 0, width, height};
  e.paint = std::move(paint);
  return e;
}


}  // namespace

std::vector<FrameEntry> frameTable() {
  std::vector<FrameEntry> t;
  // The returned reference points into the vector and the next add may reallocate it, so finish
  // with one entry before adding another.
  auto add = [&t](FrameEntry e) -> FrameEntry& {
    t.push_back(std::move(e));
    return t.back();
  };

  // Strips that terrains draw along their length.
  add(frame("terrain-surface", "cfc349a3-1881-4163-8260-b06e014def79", 512, 32, paintAutumnLeavesStrip)).sampler =
      SamplerSet::B;
  add(frame("terrain-surface2", "01581019-f345-4128-9ce0-5bfa9a8767bf", 512, 32, paintGrassLineStrip)).sampler =
      SamplerSet::C;
  {
    FrameEntry& e = add(frame("terrain-surface3", "fe94afe7-7b00-4abe-8cb5-7471d32dd282", 512, 32, paintDarkLumpyStrip));
    e.rect = {0, 0, 512, 31};  // the bottom row is not drawn
  }
  add(frame("lowres-terrain-seasons-summer-surface", "79556110-8c92-4637-8c5d-b87830e327fe", 512, 32,
            paintSummerLeavesStrip));
  {
    FrameEntry& e = add(frame("terrain-test1", "7b0cb21a-d44d-4942-984e-11c68f2435ce", 512, 32, paintTestStrip));
    e.sampler = SamplerSet::C;
    e.opaque = true;
  }
  add(frame("vine", "19db207e-6b19-442d-b66a-3e785b48032d", 256, 32, paintVineStrip)).sampler = SamplerSet::D;

  // Fills, seamless in both directions.
  struct Fill {
    const char* name;
    const char* uuid;
    Canvas (*paint)();
  };
  const Fill fills[] = {{"terrain-ground", "9879776e-e258-4951-8d51-dac6a3c2ab45", paintRockGround},
                        {"terrain-ground2", "13ec50f8-50a2-4b5b-a1e2-33d4d50061ae", paintVolcanicGround},
                        {"terrain-seasons-summer", "2c43eff1-4941-4128-ae93-34ab7059a7c1", paintSandGround}};
  for (const Fill& f : fills) {
    FrameEntry& e = add(frame(f.name, f.uuid, 512, 512, f.paint));
    e.opaque = true;
    // With 64 levels, neighbouring colour values lie about 4 byte steps apart (255 / 63).
    e.levels = 64;
  }

  // End caps.
  {
    FrameEntry& e = add(frame("headtailfix1", "5c51ab18-39b2-4380-88ee-1bf6f69b31bb", 64, 32, paintCapsuleCap));
    e.packable = false;
    e.sampler = SamplerSet::D;
  }
  // Rows 5 to 26 are centred on the middle of the 32-row image, so the trim offset stays 0.
  add(frame("vineheadtail", "c6a62d19-46f0-4db5-b2a9-7552a8896489", 32, 32, paintVineSprig)).rect = {0, 5, 32, 22};

  // Markers and plain shapes.
  add(frame("gizmotag", "03aaf7a0-6d40-49dc-86c4-21026d37da49", 128, 128, paintArrowMarker)).capInsets = {13, 13, 13, 13};
  add(frame("gizmotagstar", "1cdf4d11-e65b-412d-991c-2cd428d2033a", 128, 128, paintStarMarker)).rect = {1, 1, 126, 126};
  // Insets run left, top, right, bottom: 82 - 22 - 18 leaves a middle 42 pixels wide, and 32 - 14
  // - 13 makes it 5 high.
  add(frame("gizmotagline", "a38566f6-6dc6-4693-bb98-44481e42d5f1", 82, 32, paintCapsuleBar)).capInsets = {22, 14, 18, 13};
  add(frame("default_sprite_splash", "7d8f9b89-4fd1-4c9f-a3ab-38ec7cded7ca", 2, 2, paintWhiteSquare)).opaque = true;

  // The car and its driver.
  add(frame("Car", "ca9049d9-bc1a-4168-9de7-3d524ac0888b", 256, 128, paintCarBody));
  add(frame("tire", "683ee415-58ca-405e-99a9-dbe5f4642706", 64, 64, paintTyre)).rect = {1, 1, 62, 62};
  const char* catUuids[9] = {
      "92c2d085-5969-47fc-ab17-d4903f8601a5", "ee12bdd1-1359-429f-b295-1acc765fc7c3",
      "82dc939c-a70c-40a8-b63f-144592c6aa6f", "f2bc0933-4e69-4401-bea7-787493471e60",
      "beef71e1-400e-468e-a0a5-fca025d73f70", "c785ffab-f709-4905-ae53-78646caf2b32",
      "f51566a7-c697-42ab-bcd7-aa902492c8e9", "db94f067-6931-4992-9e25-6ea070677dc6",
      "d0db54c3-b19e-4818-a8e2-e4faa465a551"};
  for (int i = 0; i < 9; ++i) {
    // Capture i by value, because the painter runs after the loop has ended. Names count from 1
    // and painter frames from 0, so together_01 holds frame 0.
    FrameEntry& e = add(frame("together_0" + std::to_string(i + 1), catUuids[i], 80, 80, [i] { return paintWavingCats(i); }));
    e.opaque = true;
  }
  return t;
}

std::string bundleFile(const FrameEntry& entry) {
  // The folder is the start of the uuid, so changing a uuid also moves the file to another folder.
  return "assets/main/native/" + entry.uuid.substr(0, 2) + "/" + entry.uuid + ".png";
}

std::string catalogueJson(const std::vector<FrameEntry>& table) {
  using nlohmann::ordered_json;
  auto sampler = [](SamplerSet s) {
    // The four sets combine two independent choices; A matches neither test and ends up linear and
    // clamped.
    bool nearest = s == SamplerSet::B || s == SamplerSet::D;
    bool repeat = s == SamplerSet::B || s == SamplerSet::C;
    const char* filter = nearest ? "nearest" : "linear";
    const char* wrap = repeat ? "repeat" : "clamp-to-edge";
    return ordered_json{{"minFilter", filter}, {"magFilter", filter}, {"mipFilter", "none"},
                        {"wrapU", wrap},       {"wrapV", wrap},       {"anisotropy", 0}};
  };
  // An explicit array makes an empty table come out as [] instead of null.
  ordered_json frames = ordered_json::array();
  for (const FrameEntry& e : table) {
    // Trim offset: shift of the rectangle's centre from the image centre, in pixels, y up.
    double offsetX = e.rect.x + e.rect.width / 2.0 - e.width / 2.0;
    // Rows grow downwards but the offset grows upwards, hence the reversed subtraction. A 32-row
    // image whose rect covers the top 31 rows gives 16 - 15.5 = 0.5.
    double offsetY = e.height / 2.0 - (e.rect.y + e.rect.height / 2.0);
    // Keys are written in the order listed here, since ordered_json keeps insertion order.
    frames.push_back(ordered_json{
        {"name", e.name},
        {"uuid", e.uuid},
        {"file", bundleFile(e)},
        {"width", e.width},
        {"height", e.height},
        {"rect", {{"x", e.rect.x}, {"y", e.rect.y}, {"width", e.rect.width}, {"height", e.rect.height}}},
        {"originalSize", {{"width", e.width}, {"height", e.height}}},
        {"offset", {{"x", offsetX}, {"y", offsetY}}},
        {"rotated", false},
        {"capInsets",
         {{"left", e.capInsets.left}, {"top", e.capInsets.top}, {"right", e.capInsets.right}, {"bottom", e.capInsets.bottom}}},
        {"packable", e.packable},
        {"sampler", sampler(e.sampler)},
    });
  }
  return ordered_json{{"version", 1}, {"frames", frames}}.dump(2) + "\n";
}

}  // namespace art
