// splash_logo.h — the splash logo from the settings' encoded image bytes.
//
// Kept in a file of its own: the asset texture header and the render device's headers each
// declare their own sampler types, so no translation unit includes both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl {

class Texture2D;

/// The decoded logo; nullptr with `why` set when the bytes are empty or do not decode.
std::shared_ptr<Texture2D> decodeSplashLogo(const std::vector<uint8_t>& bytes, std::string& why);

}  // namespace vl
