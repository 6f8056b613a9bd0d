// The stb_image implementation, compiled once, without our strict warnings (third-party code).
#define STB_IMAGE_IMPLEMENTATION
#include "engine/render/stb_image_config.h"
