/*
 * Decodes through libpng's simplified API: the begin call reads the header, then the buffer is
 * sized, then the finish call fills it.
 */
#include "tests/support/png_read.h"

#include <png.h>

#include <cstring>

namespace test {

bool ReadPng(const std::string& path, plat::gfx::RgbaImage* out, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        if (error != nullptr) *error = "cannot read the PNG " + path + ": " + image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out->width = image.width;
    out->height = image.height;
    // Needs the format set first: 2x3 RGBA pixels take 24 bytes.
    out->pixels.resize(PNG_IMAGE_SIZE(image));
    // On failure, `out` already has its new size.
    if (png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr) == 0) {
        if (error != nullptr) *error = "a corrupt PNG " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace test
