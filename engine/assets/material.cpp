/*
 * Stores a material's effect, its defines and two named parameters. initialize resets both
 * parameters, so set them after it.
 */
#include "engine/assets/material.h"

#include "engine/core/log.h"

namespace vl {

void Material::initialize(const Info& info) {
  effect_ = info.effectAsset;
  defines_ = info.defines;
  mainTexture_.reset();
  altlasUV_ = {};
}

void Material::setProperty(const std::string& name, std::shared_ptr<Texture2D> texture, int pass) {
  if (name == "mainTexture") {
    mainTexture_ = std::move(texture);
    return;
  }
  // An unknown name changes nothing. The pass number appears in this message and does not affect
  // where values are stored.
  engineWarn("material: no texture parameter '", name, "' in pass ", pass);
}

void Material::setProperty(const std::string& name, Vec4 value, int pass) {
  if (name == "altlasUV") {
    altlasUV_ = value;
    return;
  }
  engineWarn("material: no vector parameter '", name, "' in pass ", pass);
}

}  // namespace vl
