// texture.h — a 2D texture: RGBA8 pixels decoded from a PNG, and its sampler state.
//
// The sampler state belongs to the texture, so changing it (a terrain switching its texture to
// repeat) changes it for every user. The renderer uploads the pixels lazily and re-applies the
// sampler whenever `samplerVersion` moves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace vl {

enum class Filter { Linear, Nearest };
enum class WrapMode { ClampToEdge, Repeat, MirroredRepeat };

struct SamplerState {
  Filter minFilter = Filter::Linear;
  Filter magFilter = Filter::Linear;
  WrapMode wrapU = WrapMode::ClampToEdge;
  WrapMode wrapV = WrapMode::ClampToEdge;
  bool operator==(const SamplerState&) const = default;
};

class Texture2D : public Asset {
 public:
  const char* assetClass() const override { return "cc.Texture2D"; }

  /// The image file it was decoded from, relative to the page (what a preview shows); empty for
  /// a texture made in code.
  std::string file;

  int width() const { return width_; }
  int height() const { return height_; }
  /// RGBA8, rows top to bottom. A texture made by decodeTextureLater decodes here, on first use.
  const std::vector<uint8_t>& pixels() const;
  void setPixels(int width, int height, std::vector<uint8_t> rgba);

  const SamplerState& sampler() const { return sampler_; }
  void setFilters(Filter min, Filter mag);
  void setWrapMode(WrapMode u, WrapMode v);
  uint32_t samplerVersion() const { return samplerVersion_; }
  uint32_t pixelsVersion() const { return pixelsVersion_; }

  /// Reads a rectangle of texels (clipped to the image) as RGBA8; what lies outside reads as 0.
  std::vector<uint8_t> readPixels(int x, int y, int w, int h) const;

  /// The renderer's built-in plain white texture.
  static std::shared_ptr<Texture2D> white();

 private:
  friend std::shared_ptr<Texture2D> decodeTextureLater(std::vector<uint8_t> bytes, std::string& error);

  int width_ = 0, height_ = 0;
  mutable std::vector<uint8_t> pixels_;
  mutable std::vector<uint8_t> encoded_;  // PNG bytes still to decode (empty once decoded)
  SamplerState sampler_;
  uint32_t samplerVersion_ = 1;
  uint32_t pixelsVersion_ = 1;
};

/// Decodes PNG bytes into a texture; nullptr and `error` set when the data is broken.
std::shared_ptr<Texture2D> decodeTexture(const std::vector<uint8_t>& bytes, std::string& error);
/// Reads only the PNG header now (size, validity) and decodes the pixels when they are first
/// asked for, so a bundle's textures load without decoding those no scene has drawn yet. Pixels
/// that then fail to decode read as transparent, with a console error.
std::shared_ptr<Texture2D> decodeTextureLater(std::vector<uint8_t> bytes, std::string& error);

}  // namespace vl
