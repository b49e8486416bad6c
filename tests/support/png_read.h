// Reading a PNG file back into an RGBA8 image, for comparing the program's screenshots with the
// kept ones.
#pragma once

#include <string>

#include "platform/gfx/png_image.h"

namespace test {

// False with `error` set when the file cannot be read or is not a whole PNG.
bool ReadPng(const std::string& path, plat::gfx::RgbaImage* out, std::string* error);

}  // namespace test
