// stb_image_config.h — the one place that sets stb_image's options; include this, never
// <stb/stb_image.h> directly, so the declarations match the implementation in stb_image_impl.cpp.
#pragma once

#define STBI_NO_STDIO            // we decode from memory only
#define STBI_ONLY_PNG
#define STBI_MAX_DIMENSIONS 8192 // a broken header must not ask for gigabytes
#include <stb/stb_image.h>
