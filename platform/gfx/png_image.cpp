/*
 * Reads a GPU texture back into tightly packed RGBA8 memory and writes such an image to disk
 * through libpng. The read goes from the texture to a CPU-readable staging copy and then through a
 * per-pixel conversion that drops row padding and settles the channel order, so the writer meets
 * one layout whatever the texture's format was. The two functions share no state except the
 * RgbaImage passed between them. A failure other than a null argument also fills the optional
 * error string.
 */
#include "platform/gfx/png_image.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "platform/gfx/gfx.h"

namespace plat::gfx {

Result ReadTextureRgba(Device* device, Texture* texture, RgbaImage* out, std::string* error) {
    if (device == nullptr || texture == nullptr || out == nullptr) return Result::kPointer;
    // This local copy becomes the staging description below: size and format stay those of the
    // source, and only usage, binding and access fields change.
    TextureDesc desc = texture->GetDesc();
    const Format f = desc.format;
    // The X8 formats take the BGRA path too, so their unused fourth byte ends up as alpha
    // unchanged.
    const bool bgra = f == Format::kB8G8R8A8Unorm || f == Format::kB8G8R8A8UnormSrgb ||
                      f == Format::kB8G8R8X8Unorm || f == Format::kB8G8R8X8UnormSrgb ||
                      f == Format::kB8G8R8A8Typeless || f == Format::kB8G8R8X8Typeless;
    const bool rgba =
        f == Format::kR8G8B8A8Unorm || f == Format::kR8G8B8A8UnormSrgb || f == Format::kR8G8B8A8Typeless;
    const bool rgb10 = f == Format::kR10G10B10A2Unorm || f == Format::kR10G10B10A2Typeless;
    if (!bgra && !rgba && !rgb10) {
        if (error != nullptr)
            *error =
                "a texture of format " + std::to_string(static_cast<uint32_t>(f)) + " is not read as RGBA8";
        return Result::kNotSupported;
    }
    if (desc.samples.count != 1) {
        if (error != nullptr) *error = "a multisampled texture is resolved before it is read";
        return Result::kNotSupported;
    }
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.usage = Usage::kStaging;
    desc.bindFlags = 0;
    desc.cpuAccess = cpu_access::kRead;
    desc.miscFlags = 0;
    Texture* staging = nullptr;
    Result r = Result::kOk;
    // The texture is asked again because desc already had both counts set to 1; testing desc here
    // would let mipmapped textures and arrays through.
    if (texture->GetDesc().mipLevels != 1 || texture->GetDesc().arraySize != 1) {
        if (error != nullptr) *error = "only single-level textures are read";
        return Result::kNotSupported;
    }
    if (Failed(r = device->CreateTexture(desc, nullptr, &staging))) {
        if (error != nullptr) *error = "no staging texture for the read";
        return r;
    }
    Context* context = device->GetImmediateContext();
    MappedSubresource mapped;
    // A failed copy skips the map, and either failure must still drop the staging reference this
    // function owns.
    if (Failed(r = context->CopyResource(staging, texture)) ||
        Failed(r = context->Map(staging, 0, MapKind::kRead, 0, &mapped))) {
        staging->Release();
        if (error != nullptr) *error = std::string("the texture cannot be read: ") + ResultName(r);
        return r;
    }
    out->width = desc.width;
    out->height = desc.height;
    // Until this point out is untouched. Starting the product from size_t keeps it from wrapping
    // at 32 bits on a 64-bit target.
    out->pixels.resize(size_t{desc.width} * desc.height * 4);
    for (uint32_t y = 0; y < desc.height; ++y) {
        // Source rows are rowPitch bytes apart, target rows width * 4. With width 3 and a pitch of
        // 256, row 2 is read at byte 512 and written at byte 24.
        const uint8_t* row = static_cast<const uint8_t*>(mapped.data) + size_t{y} * mapped.rowPitch;
        uint8_t* to = out->pixels.data() + size_t{y} * desc.width * 4;
        for (uint32_t x = 0; x < desc.width; ++x) {
            const uint8_t* p = row + x * 4;
            if (rgb10) {
                uint32_t word;
                std::memcpy(&word, p, 4);
                // Adding 511 before the division rounds to nearest: 1023 becomes 255 and 512
                // becomes 128.
                to[x * 4 + 0] = static_cast<uint8_t>(((word & 0x3FF) * 255 + 511) / 1023);
                to[x * 4 + 1] = static_cast<uint8_t>((((word >> 10) & 0x3FF) * 255 + 511) / 1023);
                to[x * 4 + 2] = static_cast<uint8_t>((((word >> 20) & 0x3FF) * 255 + 511) / 1023);
                // Two-bit alpha has four steps, which 85 spreads over the full byte: 0, 85, 170,
                // 255.
                to[x * 4 + 3] = static_cast<uint8_t>((word >> 30) * 85);
            } else {
                to[x * 4 + 0] = p[bgra ? 2 : 0];
                to[x * 4 + 1] = p[1];
                to[x * 4 + 2] = p[bgra ? 0 : 2];
                to[x * 4 + 3] = p[3];
            }
        }
    }
    context->Unmap(staging, 0);
    staging->Release();
    return Result::kOk;
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string* error) {
    // The exact size match keeps the row pointers below inside the buffer: a 2 by 2 image must
    // hold 16 bytes.
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != size_t{image.width} * image.height * 4) {
        if (error != nullptr) *error = "an empty image";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        if (error != nullptr) *error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = png != nullptr && info != nullptr;
    // libpng reports its failures by a long jump back here.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (uint32_t y = 0; y < image.height; ++y)
            png_write_row(png, image.pixels.data() + size_t{y} * image.width * 4);
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    // Both the normal and the long-jump path arrive here, so the libpng structures are freed after
    // a failure as well.
    png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
    // fclose stands first so that it runs even when ok is already false. Its result counts because
    // buffered bytes may only reach the disk, and fail, at this point.
    ok = std::fclose(file) == 0 && ok;
    if (!ok && error != nullptr) *error = "cannot write the PNG " + path;
    return ok;
}

}  // namespace plat::gfx
