// material.h — effect assets and the materials made from them.
//
// An EffectAsset names one of the renderer's built-in programs ("../vorlane/vorlane-sprite" is
// the terrain effect; "builtin-sprite" draws sprites and labels). A Material is an instance of an
// effect with its own parameters: `mainTexture` (a texture; white when unset) and `altlasUV`
// (the frame rectangle in normalised texture coordinates, zero when unset).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/assets/texture.h"

namespace vl {

class EffectAsset : public Asset {
 public:
  static constexpr const char* kAssetClass = "cc.EffectAsset";
  const char* assetClass() const override { return kAssetClass; }
  /// The shader program the effect compiles to: "<effect name>|<vs chunk>:vert|<fs chunk>:frag".
  std::string programName() const { return name + "|sprite-vs:vert|sprite-fs:frag"; }
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vec4&) const = default;
};

class Material {
 public:
  struct Info {
    std::shared_ptr<EffectAsset> effectAsset;
    std::map<std::string, bool> defines;
  };

  Material() = default;
  /// Builds the material from an effect and its define combination.
  void initialize(const Info& info);

  const std::shared_ptr<EffectAsset>& effectAsset() const { return effect_; }
  const std::map<std::string, bool>& defines() const { return defines_; }

  /// Pass parameters. The terrain effect reads `mainTexture` and `altlasUV` of pass 0.
  void setProperty(const std::string& name, std::shared_ptr<Texture2D> texture, int pass = 0);
  void setProperty(const std::string& name, Vec4 value, int pass = 0);

  std::shared_ptr<Texture2D> mainTexture() const { return mainTexture_ ? mainTexture_ : Texture2D::white(); }
  Vec4 altlasUV() const { return altlasUV_; }

 private:
  std::shared_ptr<EffectAsset> effect_;
  std::map<std::string, bool> defines_;
  std::shared_ptr<Texture2D> mainTexture_;
  Vec4 altlasUV_{};
};

}  // namespace vl
