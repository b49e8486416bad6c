// The format table, one row per format number, and the rules derived from it.
#include "platform/gfx/gfx_format.h"

#include <algorithm>

namespace plat::gfx {

namespace {

using K = FormatKind;

// {bits per pixel, family, kind, components}, indexed by the format number.
constexpr FormatInfo kFormatTable[kFormatCount] = {
    {0, 0, K::kNone, 0},  // 0 unknown
    {128, 1, K::kTypeless, 4},  {128, 1, K::kFloat, 4},    {128, 1, K::kUint, 4},
    {128, 1, K::kSint, 4},      {96, 5, K::kTypeless, 3},  {96, 5, K::kFloat, 3},
    {96, 5, K::kUint, 3},       {96, 5, K::kSint, 3},      {64, 9, K::kTypeless, 4},
    {64, 9, K::kFloat, 4},      {64, 9, K::kUnorm, 4},     {64, 9, K::kUint, 4},
    {64, 9, K::kSnorm, 4},      {64, 9, K::kSint, 4},      {64, 15, K::kTypeless, 2},
    {64, 15, K::kFloat, 2},     {64, 15, K::kUint, 2},     {64, 15, K::kSint, 2},
    {64, 19, K::kTypeless, 2},  {64, 19, K::kDepth, 2},    {64, 19, K::kFloat, 1},
    {64, 19, K::kUint, 1},      {32, 23, K::kTypeless, 4}, {32, 23, K::kUnorm, 4},
    {32, 23, K::kUint, 4},      {32, 26, K::kFloat, 3},    {32, 27, K::kTypeless, 4},
    {32, 27, K::kUnorm, 4},     {32, 27, K::kSrgb, 4},     {32, 27, K::kUint, 4},
    {32, 27, K::kSnorm, 4},     {32, 27, K::kSint, 4},     {32, 33, K::kTypeless, 2},
    {32, 33, K::kFloat, 2},     {32, 33, K::kUnorm, 2},    {32, 33, K::kUint, 2},
    {32, 33, K::kSnorm, 2},     {32, 33, K::kSint, 2},     {32, 39, K::kTypeless, 1},
    {32, 39, K::kDepth, 1},     {32, 39, K::kFloat, 1},    {32, 39, K::kUint, 1},
    {32, 39, K::kSint, 1},      {32, 44, K::kTypeless, 2}, {32, 44, K::kDepth, 2},
    {32, 44, K::kUnorm, 1},     {32, 44, K::kUint, 1},     {16, 48, K::kTypeless, 2},
    {16, 48, K::kUnorm, 2},     {16, 48, K::kUint, 2},     {16, 48, K::kSnorm, 2},
    {16, 48, K::kSint, 2},      {16, 53, K::kTypeless, 1}, {16, 53, K::kFloat, 1},
    {16, 53, K::kDepth, 1},     {16, 53, K::kUnorm, 1},    {16, 53, K::kUint, 1},
    {16, 53, K::kSnorm, 1},     {16, 53, K::kSint, 1},     {8, 60, K::kTypeless, 1},
    {8, 60, K::kUnorm, 1},      {8, 60, K::kUint, 1},      {8, 60, K::kSnorm, 1},
    {8, 60, K::kSint, 1},       {8, 65, K::kUnorm, 1},  // A8
    {1, 66, K::kPacked, 1},     {32, 67, K::kPacked, 3},   {32, 68, K::kPacked, 4},
    {32, 69, K::kPacked, 4},    {4, 70, K::kTypeless, 4},  {4, 70, K::kCompressed, 4},
    {4, 70, K::kCompressed, 4}, {8, 73, K::kTypeless, 4},  {8, 73, K::kCompressed, 4},
    {8, 73, K::kCompressed, 4}, {8, 76, K::kTypeless, 4},  {8, 76, K::kCompressed, 4},
    {8, 76, K::kCompressed, 4}, {4, 79, K::kTypeless, 1},  {4, 79, K::kCompressed, 1},
    {4, 79, K::kCompressed, 1}, {8, 82, K::kTypeless, 2},  {8, 82, K::kCompressed, 2},
    {8, 82, K::kCompressed, 2}, {16, 85, K::kUnorm, 3},    {16, 86, K::kUnorm, 4},
    {32, 90, K::kUnorm, 4},     {32, 92, K::kUnorm, 4},    {32, 89, K::kUnorm, 4},
    {32, 90, K::kTypeless, 4},  {32, 90, K::kSrgb, 4},     {32, 92, K::kTypeless, 4},
    {32, 92, K::kSrgb, 4},      {8, 94, K::kTypeless, 3},  {8, 94, K::kCompressed, 3},
    {8, 94, K::kCompressed, 3}, {8, 97, K::kTypeless, 4},  {8, 97, K::kCompressed, 4},
    {8, 97, K::kCompressed, 4}, {32, 100, K::kVideo, 4},   {32, 101, K::kVideo, 4},
    {64, 102, K::kVideo, 4},    {12, 103, K::kVideo, 3},   {24, 104, K::kVideo, 3},
    {24, 105, K::kVideo, 3},    {12, 106, K::kVideo, 3},   {32, 107, K::kVideo, 3},
    {64, 108, K::kVideo, 3},    {64, 109, K::kVideo, 3},   {12, 110, K::kVideo, 3},
    {8, 111, K::kVideo, 2},     {8, 112, K::kVideo, 2},    {8, 113, K::kVideo, 1},
    {16, 114, K::kVideo, 2},    {16, 115, K::kUnorm, 4},
};

// The row handed out for numbers past the end of the table. Its defaults (kind kNone, 0 bits,
// family 0) equal row 0, so such numbers behave like the unknown format.
constexpr FormatInfo kNoFormat{};

// The kinds that hold a plain typed value. Typeless, depth, compressed, packed and video rows
// answer false.
bool IsColorKind(FormatKind kind) {
    return kind == K::kFloat || kind == K::kUnorm || kind == K::kSnorm || kind == K::kUint ||
           kind == K::kSint || kind == K::kSrgb;
}

}  // namespace

// Takes any number, so callers need no range check first. The reference leads into constant static
// data and stays valid for the whole run.
const FormatInfo& GetFormatInfo(Format format) {
    const uint32_t n = static_cast<uint32_t>(format);
    return n < kFormatCount ? kFormatTable[n] : kNoFormat;
}

// Valid does not mean usable: the video rows pass here, yet GetFormatSupport answers 0 for them.
bool IsValidFormat(Format format) {
    const uint32_t n = static_cast<uint32_t>(format);
    return n > 0 && n < kFormatCount;
}

bool IsTypeless(Format format) {
    return GetFormatInfo(format).kind == K::kTypeless;
}
// Goes by the row's kind, so the other members of a depth family answer false: of 44 to 47, all
// one family, 45 alone is a depth format.
bool IsDepthFormat(Format format) {
    return GetFormatInfo(format).kind == K::kDepth;
}

// Tested by number because the typeless parents (70, 73, 76, 79, 82, 94 and 97) have kind
// kTypeless; a test for kCompressed would miss them, and they would be sized as plain pixels.
bool IsBlockCompressed(Format format) {
    const uint32_t n = static_cast<uint32_t>(format);
    return (n >= 70 && n <= 84) || (n >= 94 && n <= 99);
}

uint32_t BlockBytes(Format format) {
    if (!IsBlockCompressed(format)) return 0;
    // A block has 16 pixels: at 4 bits each that makes 8 bytes, at 8 bits 16 bytes.
    return GetFormatInfo(format).bitsPerPixel == 4 ? 8 : 16;
}

bool SameFamily(Format a, Format b) {
    // Without this check two out-of-range numbers, or one of them and the unknown format, would
    // match, since they share family 0.
    if (!IsValidFormat(a) || !IsValidFormat(b)) return false;
    return GetFormatInfo(a).family == GetFormatInfo(b).family;
}

// Formats outside these seven pairs come back unchanged, those already sRGB included, so applying
// it twice gives the same as once.
Format SrgbForm(Format format) {
    switch (format) {
        case Format::kR8G8B8A8Unorm:
            return Format::kR8G8B8A8UnormSrgb;
        case Format::kBc1Unorm:
            return Format::kBc1UnormSrgb;
        case Format::kBc2Unorm:
            return Format::kBc2UnormSrgb;
        case Format::kBc3Unorm:
            return Format::kBc3UnormSrgb;
        case Format::kB8G8R8A8Unorm:
            return Format::kB8G8R8A8UnormSrgb;
        case Format::kB8G8R8X8Unorm:
            return Format::kB8G8R8X8UnormSrgb;
        case Format::kBc7Unorm:
            return Format::kBc7UnormSrgb;
        default:
            return format;
    }
}

SurfaceSize GetSurfaceSize(Format format, uint32_t width, uint32_t height) {
    SurfaceSize size;
    // Widened first so that the rounding below is done in 64 bits: a width of 0xFFFFFFFF plus 3
    // would wrap in 32.
    const uint64_t w = width, h = height;
    if (IsBlockCompressed(format)) {
        // Partial blocks are stored whole. A 10 x 5 level at 8 bytes a block has (10 + 3) / 4 = 3
        // blocks per row, 24 bytes, and (5 + 3) / 4 = 2 block rows, 48 bytes in all. The max
        // matters for a zero size, which still counts as one block.
        size.rowBytes = BlockBytes(format) * std::max<uint64_t>(1, (w + 3) / 4);
        size.rowCount = std::max<uint64_t>(1, (h + 3) / 4);
    } else if (format == Format::kR8G8B8G8Unorm || format == Format::kG8R8G8B8Unorm ||
               format == Format::kYuy2) {
        // Two pixels share 4 bytes, and an odd last pixel takes a full pair: width 5 gives 3
        // pairs, 12 bytes.
        size.rowBytes = ((w + 1) / 2) * 4;
        size.rowCount = h;
    } else {
        // Rounds up to whole bytes: 10 pixels at 1 bit give 17 / 8 = 2. The unknown format has 0
        // bits and so gets 0 bytes per row.
        size.rowBytes = (w * BitsPerPixel(format) + 7) / 8;
        size.rowCount = h;
    }
    size.totalBytes = size.rowBytes * size.rowCount;
    return size;
}

uint32_t GetFormatSupport(Format format) {
    namespace fs = format_support;
    const FormatInfo& info = GetFormatInfo(format);
    const uint32_t texture =
        fs::kTexture1D | fs::kTexture2D | fs::kTexture3D | fs::kTextureCube | fs::kMip | fs::kCpuLockable;
    // The kind is settled before the family test below, because typeless and depth rows share
    // families 19 and 44 with the readable halves and would otherwise be given their sampling
    // bits.
    switch (info.kind) {
        case K::kNone:
        case K::kVideo:
            return 0;
        case K::kTypeless:
            return texture | fs::kBuffer;
        case K::kDepth:
            return fs::kTexture1D | fs::kTexture2D | fs::kTextureCube | fs::kMip | fs::kDepthStencil |
                   fs::kMultisampleRenderTarget;
        case K::kCompressed:
            return fs::kTexture2D | fs::kTexture3D | fs::kTextureCube | fs::kMip | fs::kCpuLockable |
                   fs::kShaderLoad | fs::kShaderSample;
        case K::kPacked:
            return fs::kTexture2D | fs::kMip | fs::kShaderLoad | fs::kShaderSample;
        default:
            break;
    }
    const bool integer = info.kind == K::kUint || info.kind == K::kSint;
    // Number 21, a float, gets load, sample and comparison; number 22, a uint, gets load without
    // the sampling bits. Neither is given render target, buffer or unordered access.
    if (info.family == 19 || info.family == 44) {  // the readable halves of depth formats
        return fs::kTexture1D | fs::kTexture2D | fs::kTextureCube | fs::kMip | fs::kShaderLoad |
               (integer ? 0u : fs::kShaderSample | fs::kShaderSampleComparison);
    }
    uint32_t bits = texture | fs::kBuffer | fs::kShaderLoad | fs::kTypedUnorderedAccess;
    if (IsVertexFormat(format)) bits |= fs::kVertexBuffer;
    if (IsIndexFormat(format)) bits |= fs::kIndexBuffer;
    const bool renderable = info.bitsPerPixel != 96 && format != Format::kR9G9B9E5SharedExp &&
                            format != Format::kB5G6R5Unorm && format != Format::kB5G5R5A1Unorm &&
                            format != Format::kB4G4R4A4Unorm && format != Format::kR10G10B10XrBiasA2Unorm;
    if (!integer) bits |= fs::kShaderSample;
    if (renderable) {
        bits |= fs::kRenderTarget | fs::kMultisampleRenderTarget | fs::kMultisampleLoad;
        // These three operations mix several values into one, which integer formats do not
        // support. A 32-bit uint format can thus be a multisampled target and be loaded from, but
        // not blended or resolved.
        if (!integer) bits |= fs::kBlendable | fs::kMipAutogen | fs::kMultisampleResolve;
    }
    if (format == Format::kR32Float || format == Format::kR16Unorm) bits |= fs::kShaderSampleComparison;
    if (IsDisplayFormat(format)) bits |= fs::kDisplay;
    return bits;
}

// Repeats the depth-family test although GetFormatSupport has already sorted those out, because
// other callers may pass any format.
bool IsVertexFormat(Format format) {
    const FormatInfo& info = GetFormatInfo(format);
    return IsColorKind(info.kind) && info.kind != K::kSrgb && info.bitsPerPixel >= 8 &&
           format != Format::kB4G4R4A4Unorm && info.family != 19 && info.family != 44;
}

// Matches the exact format: typeless, signed and float formats of the same widths are refused.
bool IsIndexFormat(Format format) {
    return format == Format::kR16Uint || format == Format::kR32Uint;
}

// Matches exact formats, not families, so an integer or typeless relative of a listed format is
// refused.
bool IsDisplayFormat(Format format) {
    switch (format) {
        case Format::kR8G8B8A8Unorm:
        case Format::kR8G8B8A8UnormSrgb:
        case Format::kB8G8R8A8Unorm:
        case Format::kB8G8R8A8UnormSrgb:
        case Format::kR10G10B10A2Unorm:
        case Format::kR16G16B16A16Float:
            return true;
        default:
            return false;
    }
}

}  // namespace plat::gfx
