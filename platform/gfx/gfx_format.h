// Format facts the device validates with: bits per pixel, block size, the cast family (formats
// that share a typeless parent may view each other), component kind, and what each format may
// be used for (the CheckFormatSupport bits). Pure functions over a constant table.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

namespace plat::gfx {

enum class FormatKind : uint8_t {
    kNone,  // unknown or not a pixel format this device handles
    kTypeless,
    kFloat,
    kUnorm,
    kSnorm,
    kUint,
    kSint,
    kSrgb,
    kDepth,  // a depth(-stencil) format: only depth-stencil views use it
    kCompressed,  // block compressed, any component kind
    kVideo,  // video and palette formats: not usable here
    kPacked,  // shared exponent, 1-bit and the two-pixel packed formats: sample only
};

struct FormatInfo {
    uint16_t bitsPerPixel = 0;
    uint16_t family = 0;  // the typeless parent's number; the format itself when it has none
    FormatKind kind = FormatKind::kNone;
    uint8_t components = 0;
};

const FormatInfo& GetFormatInfo(Format format);
inline uint32_t BitsPerPixel(Format format) {
    return GetFormatInfo(format).bitsPerPixel;
}
bool IsValidFormat(Format format);  // a member of the enumeration other than kUnknown
bool IsTypeless(Format format);
bool IsDepthFormat(Format format);
bool IsBlockCompressed(Format format);
// Bytes per 4x4 block (8 or 16) for block-compressed formats, else 0.
uint32_t BlockBytes(Format format);
// Same typeless family: one may be viewed as the other.
bool SameFamily(Format a, Format b);
// The sRGB form of a format (itself when it has none).
Format SrgbForm(Format format);

// Row bytes and row count of one mip level of `format` (block rows for compressed formats).
struct SurfaceSize {
    uint64_t rowBytes = 0;
    uint64_t rowCount = 0;
    uint64_t totalBytes = 0;  // rowBytes * rowCount (one depth slice)
};
SurfaceSize GetSurfaceSize(Format format, uint32_t width, uint32_t height);

// The CheckFormatSupport bits of a format on this device (0 for unknown or unusable formats).
uint32_t GetFormatSupport(Format format);
// Vertex element and index formats.
bool IsVertexFormat(Format format);
bool IsIndexFormat(Format format);
// Back-buffer formats a swap chain accepts.
bool IsDisplayFormat(Format format);

}  // namespace plat::gfx
