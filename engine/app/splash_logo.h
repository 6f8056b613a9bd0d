// splash_logo.h — the splash logo from the settings' encoded image bytes.
//
// Decoding is the asset layer's job (decodeTexture); the game only keeps the result, which the
// scene renderer uploads like any other texture.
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
