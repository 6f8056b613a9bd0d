// The table of every image and sprite frame the app's main bundle ships. The generator paints
// the images and writes catalogue.json from this one table, so pixels and metadata cannot drift.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "canvas.hpp"

namespace art {

/// Texture sampler state: filter for both minification and magnification, wrap for u and v.
enum class SamplerSet {
  A,  // linear, clamp to edge (the default)
  B,  // nearest, repeat
  C,  // linear, repeat
  D,  // nearest, clamp to edge
};

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;  // image pixels, y down from the top row
};

struct CapInsets {
  int left = 0, top = 0, right = 0, bottom = 0;  // pixels, used when a sprite draws sliced
};

struct FrameEntry {
  std::string name;
  std::string uuid;
  int width = 0, height = 0;  // image size; also the frame's untrimmed size
  PixelRect rect;             // drawn part of the image
  CapInsets capInsets;
  bool packable = true;
  SamplerSet sampler = SamplerSet::A;
  bool opaque = false;  // written without alpha channel
  int levels = 256;     // colour steps per channel kept in the PNG
  std::function<Canvas()> paint;
};

/// Every frame, in catalogue order.
std::vector<FrameEntry> frameTable();

/// Path of an entry's PNG inside the bundle: "assets/main/native/<first two>/<uuid>.png".
std::string bundleFile(const FrameEntry& entry);

/// catalogue.json text for the table (see resources/textures/README.md).
std::string catalogueJson(const std::vector<FrameEntry>& table);

}  // namespace art
