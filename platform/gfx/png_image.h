// RGBA8 images and PNG files (libpng): what a texture holds, read back through a staging copy
// on the immediate context, written as a PNG. On the
// recorder a texture's bytes are what the context calls wrote into it (zeros for a drawn
// target): its images are well-formed, not pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"

namespace plat::gfx {

struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, rows top to bottom
};

// The texture's first subresource as RGBA8 (8-bit RGBA and BGRA formats, sRGB or not, and
// 10-bit RGB with 2-bit alpha). kNotSupported for other formats, with `error` saying which.
Result ReadTextureRgba(Device* device, Texture* texture, RgbaImage* out, std::string* error);

bool WritePng(const std::string& path, const RgbaImage& image, std::string* error);

}  // namespace plat::gfx
