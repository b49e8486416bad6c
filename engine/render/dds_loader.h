// The DDS texture loader: makes a 1D, 2D, cube or 3D texture (arrays and mip chains) and its
// shader-resource view from a DDS file image in memory, with or without the DX10 header.
// Every size, count and offset is checked against the image before a byte is read: a short or
// corrupt file answers an error result and creates nothing. Sizes are computed in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx/gfx_types.h"

namespace varo {

inline constexpr uint32_t kDdsMagic = 0x20534444u;  // "DDS "

struct DDS_PIXELFORMAT {
    uint32_t size;
    uint32_t flags;
    uint32_t fourCC;
    uint32_t rgbBitCount;
    uint32_t rBitMask;
    uint32_t gBitMask;
    uint32_t bBitMask;
    uint32_t aBitMask;
};
static_assert(sizeof(DDS_PIXELFORMAT) == 32);

struct DDS_HEADER {
    uint32_t size;
    uint32_t flags;
    uint32_t height;
    uint32_t width;
    uint32_t pitchOrLinearSize;
    uint32_t depth;
    uint32_t mipMapCount;
    uint32_t reserved1[11];
    DDS_PIXELFORMAT ddspf;
    uint32_t caps;
    uint32_t caps2;
    uint32_t caps3;
    uint32_t caps4;
    uint32_t reserved2;
};
static_assert(sizeof(DDS_HEADER) == 124);

struct DDS_HEADER_DXT10 {
    uint32_t dxgiFormat;
    uint32_t resourceDimension;
    uint32_t miscFlag;
    uint32_t arraySize;
    uint32_t miscFlags2;
};
static_assert(sizeof(DDS_HEADER_DXT10) == 20);

namespace dds {
inline constexpr uint32_t kHeightFlag = 0x2;
inline constexpr uint32_t kDepthFlag = 0x800000;
inline constexpr uint32_t kPfAlpha = 0x2;
inline constexpr uint32_t kPfFourCC = 0x4;
inline constexpr uint32_t kPfRgb = 0x40;
inline constexpr uint32_t kPfLuminance = 0x20000;
inline constexpr uint32_t kCaps2Cubemap = 0x200;
inline constexpr uint32_t kCaps2AllFaces = 0xFE00;
inline constexpr uint32_t kDx10MiscCube = 0x4;
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}
}  // namespace dds

enum class DdsAlphaMode : uint32_t {
    kUnknown = 0,
    kStraight = 1,
    kPremultiplied = 2,
    kOpaque = 3,
    kCustom = 4
};

struct DdsLoadParams {
    uint64_t maxSize = 0;  // 0: no cap
    plat::gfx::Usage usage = plat::gfx::Usage::kDefault;
    uint32_t bindFlags = plat::gfx::bind::kShaderResource;
    uint32_t cpuAccess = 0;
    uint32_t miscFlags = 0;
    bool forceSrgb = false;
};

// Full form. Outputs are cleared first; at least one of texture and view must be asked for.
plat::gfx::Result LoadDdsTexture(plat::gfx::Device* device, plat::gfx::Context* context, const void* image,
                                 uint64_t size, const DdsLoadParams& params, plat::gfx::Texture** texture,
                                 plat::gfx::ShaderResourceView** view, DdsAlphaMode* alphaMode);
// With a context (mips may be generated), no cap, default usage, shader-resource binding.
plat::gfx::Result LoadDdsTexture(plat::gfx::Device* device, plat::gfx::Context* context, const void* image,
                                 uint64_t size, plat::gfx::Texture** texture,
                                 plat::gfx::ShaderResourceView** view);
// Without a context (no generated mips), with a size cap and the alpha mode.
plat::gfx::Result LoadDdsTexture(plat::gfx::Device* device, const void* image, uint64_t size,
                                 plat::gfx::Texture** texture, plat::gfx::ShaderResourceView** view,
                                 uint64_t maxSize, DdsAlphaMode* alphaMode);
// After the header checks: `header` is followed (when its four-cc is "DX10") by the DX10 header
// in the same image; `bits` holds `bitSize` bytes of pixel data.
plat::gfx::Result LoadDdsTextureData(plat::gfx::Device* device, plat::gfx::Context* context,
                                     const DDS_HEADER* header, const DDS_HEADER_DXT10* dx10,
                                     const uint8_t* bits, uint64_t bitSize, const DdsLoadParams& params,
                                     plat::gfx::Texture** texture, plat::gfx::ShaderResourceView** view);

// Bytes of one surface of a format and its row bytes.
void GetDdsSurfaceInfo(uint32_t width, uint32_t height, plat::gfx::Format format, uint64_t* totalBytes,
                       uint64_t* rowBytes);
// Bits per pixel as the loader counts them (0 for kUnknown and formats above 115).
uint32_t DdsBitsPerPixel(plat::gfx::Format format);
// The legacy pixel-format table; kUnknown when none fits.
plat::gfx::Format DdsLegacyFormat(const DDS_PIXELFORMAT& pf);
// The sRGB form of the formats that have one here; others unchanged.
plat::gfx::Format DdsSrgbForm(plat::gfx::Format format);

}  // namespace varo
