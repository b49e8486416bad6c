// The DDS loader. Header checks come first (size, magic, header and pixel-format sizes, the DX10
// header inside the image), then the format, dimension and limit checks, then the initial data:
// every surface's offset and size is checked against the pixel data, in 64-bit arithmetic, before
// it is handed to the device. Nothing is left created when an answer is a failure.
#include "engine/render/dds_loader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "platform/gfx/gfx.h"

namespace varo {

using namespace plat::gfx;

namespace dds_loader_detail {

// Turns a DDS image held in memory into a device texture, a shader resource view, or both.
// LoadDdsTexture parses the headers and passes the pixel bytes to LoadDdsTextureData, which
// reduces either header style to one SurfacePlan and checks it against size limits. From there a
// single-level image may get its mip chain generated on the device; otherwise FillInitData lists
// where each surface lies and CreateResources makes the objects. Those entries point into the
// caller's image rather than copying it, so the image must stay alive until loading returns.
bool MaskIs(const DDS_PIXELFORMAT& pf, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return pf.rBitMask == r && pf.gBitMask == g && pf.bBitMask == b && pf.aBitMask == a;
}

// Formats stored as 8-byte blocks of 4x4 texels, hence 4 bits per texel. The range tests rely on
// the enum keeping each family's typeless, unorm and last variants adjacent.
bool IsBc1Or4(Format f) {
    return (f >= Format::kBc1Typeless && f <= Format::kBc1UnormSrgb) ||
           (f >= Format::kBc4Typeless && f <= Format::kBc4Snorm);
}

// The 16-byte block formats, 8 bits per texel. BC4 lies between BC3 and BC5 in the numbering but
// uses 8-byte blocks, so the first two ranges cannot be merged.
bool IsBc16Byte(Format f) {
    return (f >= Format::kBc2Typeless && f <= Format::kBc3UnormSrgb) ||
           (f >= Format::kBc5Typeless && f <= Format::kBc5Snorm) ||
           (f >= Format::kBc6hTypeless && f <= Format::kBc7UnormSrgb);
}

// The common description that both header styles are reduced to. For cubes arraySize counts faces,
// not cubes, so two cubes are stored as 12. FillInitData rewrites the dimensions when it drops
// large levels.
struct SurfacePlan {
    ResourceDimension dimension = ResourceDimension::kUnknown;
    uint32_t width = 0, height = 0, depth = 0;
    uint32_t mipCount = 1;
    uint32_t arraySize = 1;
    Format format = Format::kUnknown;
    bool cube = false;
};

// Creates the texture and, if asked for, its view. A failure leaves no texture behind, and a null
// outTexture or outView means the caller does not want that object. A mipCount of 0 is passed by
// the mip-generation path, where the device decides the number of levels.
Result CreateResources(Device* device, const SurfacePlan& plan, uint32_t mipCount,
                       const DdsLoadParams& params, uint32_t extraBind, uint32_t extraMisc,
                       const SubresourceData* initial, Texture** outTexture, ShaderResourceView** outView) {
    // The sRGB form has the same block and texel sizes, so row and slice sizes computed from
    // plan.format stay valid. Texture and view must both use the converted format.
    const Format format = params.forceSrgb ? DdsSrgbForm(plan.format) : plan.format;
    TextureDesc desc;
    desc.dimension = plan.dimension;
    desc.width = plan.width;
    desc.height = plan.dimension == ResourceDimension::kTexture1D ? 1 : plan.height;
    desc.depth = plan.dimension == ResourceDimension::kTexture3D ? plan.depth : 1;
    desc.mipLevels = mipCount;
    desc.arraySize = plan.dimension == ResourceDimension::kTexture3D ? 1 : plan.arraySize;
    desc.format = format;
    desc.usage = params.usage;
    desc.bindFlags = params.bindFlags | extraBind;
    desc.cpuAccess = params.cpuAccess;
    // The cube flag comes from the plan alone. A flag passed in by the caller is stripped first,
    // so a plain 2D image cannot be created as a cube by mistake.
    desc.miscFlags = (params.miscFlags | extraMisc) & ~misc::kTextureCube;
    if (plan.dimension == ResourceDimension::kTexture2D && plan.cube) desc.miscFlags |= misc::kTextureCube;
    Texture* texture = nullptr;
    const Result made = device->CreateTexture(desc, initial, &texture);
    if (Failed(made)) return made;
    if (outView != nullptr) {
        ViewDesc view;
        view.format = format;
        view.mostDetailedMip = 0;
        // With a generated chain the level count is not known here, so the view is asked for all
        // levels from the top one.
        view.mipLevels = mipCount != 0 ? mipCount : UINT32_MAX;
        view.firstSlice = 0;
        switch (plan.dimension) {
            case ResourceDimension::kTexture1D:
                view.dimension =
                    plan.arraySize > 1 ? ViewDimension::kTexture1DArray : ViewDimension::kTexture1D;
                view.sliceCount = plan.arraySize;
                break;
            case ResourceDimension::kTexture2D:
                if (plan.cube) {
                    // Cube views count whole cubes: 6 faces give a single cube view, 12 faces a
                    // cube array with a sliceCount of 2.
                    view.dimension =
                        plan.arraySize > 6 ? ViewDimension::kTextureCubeArray : ViewDimension::kTextureCube;
                    view.sliceCount = plan.arraySize / 6;
                } else {
                    view.dimension =
                        plan.arraySize > 1 ? ViewDimension::kTexture2DArray : ViewDimension::kTexture2D;
                    view.sliceCount = plan.arraySize;
                }
                break;
            default:
                view.dimension = ViewDimension::kTexture3D;
                break;
        }
        const Result viewMade = device->CreateShaderResourceView(texture, &view, outView);
        if (Failed(viewMade)) {
            // The caller gets nothing on failure, so the texture made above has to be released
            // here.
            texture->Release();
            return viewMade;
        }
    }
    if (outTexture != nullptr) {
        *outTexture = texture;
    } else {
        // The caller did not ask for the texture, so the creation reference is given up; only the
        // view is handed out.
        texture->Release();
    }
    return Result::kOk;
}

// Fills the initial data of every item and level; sets the used size and the skipped levels.
Result FillInitData(SurfacePlan& plan, uint64_t maxSize, const uint8_t* bits, uint64_t bitSize,
                    std::vector<SubresourceData>& out, uint32_t* skipMip) {
    // Clearing first lets the same vector be filled again when LoadDdsTextureData retries with a
    // size cap.
    out.clear();
    *skipMip = 0;
    // These hold the size of the first level kept; a tw of 0 means none has been kept yet, which
    // works because zero-sized surfaces are refused beforehand.
    uint32_t tw = 0, th = 0, td = 0;
    uint64_t offset = 0;
    // The file stores the full mip chain of item 0, then that of item 1, and so on. The entries
    // are pushed in that same order, which is also how Direct3D numbers subresources.
    for (uint32_t item = 0; item < plan.arraySize; ++item) {
        uint32_t w = plan.width, h = plan.height, d = plan.depth;
        for (uint32_t level = 0; level < plan.mipCount; ++level) {
            uint64_t total = 0, row = 0;
            GetDdsSurfaceInfo(w, h, plan.format, &total, &row);
            // The surface size covers one depth slice, so a volume level takes that many bytes for
            // each of its d slices.
            const uint64_t levelBytes = total * d;
            // levelBytes is compared with bitSize first so that the subtraction cannot wrap below
            // zero. The 32-bit tests protect the narrowing casts of row and total further down.
            if (total > 0xFFFFFFFFu || row > 0xFFFFFFFFu || levelBytes > bitSize ||
                offset > bitSize - levelBytes) {
                out.clear();
                return Result::kHandleEof;
            }
            // A level is kept when every dimension fits maxSize. A maxSize of 0 means no limit,
            // and an image with a single level is kept whatever its size, as there is nothing
            // smaller to use. A 4096x4096 chain of 13 levels with maxSize 1024 drops 2 levels and
            // keeps 11.
            if (plan.mipCount <= 1 || maxSize == 0 || (w <= maxSize && h <= maxSize && d <= maxSize)) {
                if (tw == 0) {
                    tw = w;
                    th = h;
                    td = d;
                }
                out.push_back(
                    SubresourceData{bits + offset, static_cast<uint32_t>(row), static_cast<uint32_t>(total)});
            } else if (item == 0) {
                // Every item has the same chain, so counting the dropped levels of the first one
                // is enough.
                ++*skipMip;
            }
            // Advances for dropped levels too, since their bytes are still present in the file.
            offset += levelBytes;
            // Halving rounds down and stops at 1, so a width of 5 goes 5, 2, 1, 1. Each dimension
            // reaches 1 independently.
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
            d = d > 1 ? d / 2 : 1;
        }
    }
    // Reached when the chain ends before it gets down to maxSize, such as levels of 4096 and 2048
    // with a limit of 1024.
    if (out.empty()) return Result::kFail;
    // The plan now describes the largest level kept, so the texture is created at the size of the
    // first entry in out.
    plan.width = tw;
    plan.height = th;
    plan.depth = td;
    return Result::kOk;
}

}  // namespace dds_loader_detail

using namespace dds_loader_detail;

namespace {
constexpr const char* kDdsSource = "DDS image";  // what bad-data reports call it (no file name here)
}  // namespace

// Returns 0 for the unknown format and for numbers above 115, which LoadDdsTextureData treats as
// not supported. Block formats are answered here as an average per texel.
uint32_t DdsBitsPerPixel(Format format) {
    const auto n = static_cast<uint32_t>(format);
    if (n == 0 || n > 115) return 0;
    if (IsBc1Or4(format)) return 4;
    if (IsBc16Byte(format)) return 8;
    return BitsPerPixel(format);
}

// Formats without an entry come back unchanged, including those that are already sRGB, so applying
// the mapping twice does no harm.
Format DdsSrgbForm(Format format) {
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

// Gives the byte size of one row and of one depth slice at a single mip level. The arithmetic is
// in 64 bits, and callers check the results before narrowing them. Either output may be null.
void GetDdsSurfaceInfo(uint32_t width, uint32_t height, Format format, uint64_t* totalBytes,
                       uint64_t* rowBytes) {
    const uint64_t w = width, h = height;
    uint64_t row = 0, total = 0;
    if (IsBc1Or4(format) || IsBc16Byte(format)) {
        const uint64_t block = IsBc1Or4(format) ? 8 : 16;
        // For block formats a row is a row of blocks, with partial blocks rounded up: a 5x5 BC1
        // surface has 2x2 blocks, so the row is 16 bytes and the total 32.
        row = block * std::max<uint64_t>(1, (w + 3) / 4);
        total = row * std::max<uint64_t>(1, (h + 3) / 4);
    } else if (format == Format::kR8G8B8G8Unorm || format == Format::kG8R8G8B8Unorm ||
               format == Format::kYuy2) {
        // Two neighbouring texels share one 4-byte group, so an odd width is rounded up: 5 texels
        // take 3 groups, or 12 bytes.
        row = ((w + 1) / 2) * 4;
        total = row * h;
    } else if (format == Format::kY210 || format == Format::kY216) {
        row = ((w + 1) / 2) * 8;
        total = row * h;
    } else if (format == Format::kNv12 || format == Format::kOpaque420 || format == Format::kP010 ||
               format == Format::kP016) {
        const uint64_t bpe = (format == Format::kNv12 || format == Format::kOpaque420) ? 2 : 4;
        row = ((w + 1) / 2) * bpe;
        // The full-height brightness plane is followed by a colour plane half as large, rounded
        // up. A 6x4 NV12 surface has 6-byte rows, 24 bytes of brightness and 12 of colour, 36 in
        // total.
        total = row * h + (row * h + 1) / 2;
    } else if (format == Format::kNv11) {
        row = ((w + 3) / 4) * 4;
        total = row * h * 2;
    } else {
        // The row is computed in bits and rounded up to whole bytes; rows are packed without
        // further padding.
        row = (w * DdsBitsPerPixel(format) + 7) / 8;
        total = row * h;
    }
    if (totalBytes != nullptr) *totalBytes = total;
    if (rowBytes != nullptr) *rowBytes = row;
}

// Maps a pixel format without a DX10 header to a device format. The flags are tested in a fixed
// order and each branch returns, so an RGB header whose masks match nothing is unknown even if
// other flags are set. The bit count and all four masks must match exactly; 24-bit RGB has no
// entry and is refused.
Format DdsLegacyFormat(const DDS_PIXELFORMAT& pf) {
    if (pf.flags & dds::kPfRgb) {
        if (pf.rgbBitCount == 32) {
            // Masks apply to the little-endian pixel value, so red in the lowest 8 bits is the
            // first byte in memory and gives RGBA order. Red at 0xFF0000 is the third byte and
            // gives BGRA.
            if (MaskIs(pf, 0xFF, 0xFF00, 0xFF0000, 0xFF000000)) return Format::kR8G8B8A8Unorm;
            if (MaskIs(pf, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)) return Format::kB8G8R8A8Unorm;
            if (MaskIs(pf, 0xFF0000, 0xFF00, 0xFF, 0)) return Format::kB8G8R8X8Unorm;
            if (MaskIs(pf, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000)) return Format::kR10G10B10A2Unorm;
            if (MaskIs(pf, 0xFFFF, 0xFFFF0000, 0, 0)) return Format::kR16G16Unorm;
            if (MaskIs(pf, 0xFFFFFFFF, 0, 0, 0)) return Format::kR32Float;
        } else if (pf.rgbBitCount == 16) {
            if (MaskIs(pf, 0x7C00, 0x3E0, 0x1F, 0x8000)) return Format::kB5G5R5A1Unorm;
            if (MaskIs(pf, 0xF800, 0x7E0, 0x1F, 0)) return Format::kB5G6R5Unorm;
            if (MaskIs(pf, 0xF00, 0xF0, 0xF, 0xF000)) return Format::kB4G4R4A4Unorm;
        }
        return Format::kUnknown;
    }
    if (pf.flags & dds::kPfLuminance) {
        // Luminance is loaded into the red channel, and the alpha of a luminance-alpha pair into
        // green, so shaders have to read it from there.
        if (pf.rgbBitCount == 8 && MaskIs(pf, 0xFF, 0, 0, 0)) return Format::kR8Unorm;
        if (pf.rgbBitCount == 16 && MaskIs(pf, 0xFFFF, 0, 0, 0)) return Format::kR16Unorm;
        if (pf.rgbBitCount == 16 && MaskIs(pf, 0xFF, 0, 0, 0xFF00)) return Format::kR8G8Unorm;
        return Format::kUnknown;
    }
    if (pf.flags & dds::kPfAlpha) return pf.rgbBitCount == 8 ? Format::kA8Unorm : Format::kUnknown;
    if (pf.flags & dds::kPfFourCC) {
        using dds::FourCC;
        switch (pf.fourCC) {
            case FourCC('D', 'X', 'T', '1'):
                return Format::kBc1Unorm;
            // DXT2 and DXT3 share one block layout, as do DXT4 and DXT5. They differ only in
            // premultiplied alpha, which LoadDdsTexture reports separately through alphaMode.
            case FourCC('D', 'X', 'T', '2'):
            case FourCC('D', 'X', 'T', '3'):
                return Format::kBc2Unorm;
            case FourCC('D', 'X', 'T', '4'):
            case FourCC('D', 'X', 'T', '5'):
                return Format::kBc3Unorm;
            case FourCC('A', 'T', 'I', '1'):
            case FourCC('B', 'C', '4', 'U'):
                return Format::kBc4Unorm;
            case FourCC('B', 'C', '4', 'S'):
                return Format::kBc4Snorm;
            case FourCC('A', 'T', 'I', '2'):
            case FourCC('B', 'C', '5', 'U'):
                return Format::kBc5Unorm;
            case FourCC('B', 'C', '5', 'S'):
                return Format::kBc5Snorm;
            case FourCC('R', 'G', 'B', 'G'):
                return Format::kR8G8B8G8Unorm;
            case FourCC('G', 'R', 'G', 'B'):
                return Format::kG8R8G8B8Unorm;
            case FourCC('Y', 'U', 'Y', '2'):
                return Format::kYuy2;
            // From here on fourCC holds a plain number instead of four packed characters, as old
            // Direct3D format codes do.
            case 36:
                return Format::kR16G16B16A16Unorm;
            case 110:
                return Format::kR16G16B16A16Snorm;
            case 111:
                return Format::kR16Float;
            case 112:
                return Format::kR16G16Float;
            case 113:
                return Format::kR16G16B16A16Float;
            case 114:
                return Format::kR32Float;
            case 115:
                return Format::kR32G32Float;
            case 116:
                return Format::kR32G32B32A32Float;
            default:
                return Format::kUnknown;
        }
    }
    return Format::kUnknown;
}

// Validates the layout, then creates the texture by one of two routes. It does not clear texture
// or view itself; LoadDdsTexture does so before calling. A null dx10 selects the legacy header
// rules.
Result LoadDdsTextureData(Device* device, Context* context, const DDS_HEADER* header,
                          const DDS_HEADER_DXT10* dx10, const uint8_t* bits, uint64_t bitSize,
                          const DdsLoadParams& params, Texture** texture, ShaderResourceView** view) {
    if (device == nullptr || header == nullptr) return Result::kInvalidArg;
    if (bits == nullptr) return Result::kPointer;
    SurfacePlan plan;
    plan.width = header->width;
    plan.height = header->height;
    plan.depth = header->depth;
    // A count of 0 means the file gives no mip information, which is read as the top level alone.
    plan.mipCount = header->mipMapCount != 0 ? header->mipMapCount : 1;
    if (dx10 != nullptr) {
        plan.arraySize = dx10->arraySize;
        if (plan.arraySize == 0) return Result::kInvalidData;
        // The number is range-checked before it becomes a Format. Numbers 111 to 114 are in range
        // but refused just below, along with formats that have no known texel size.
        plan.format = dx10->dxgiFormat <= 115 ? Format(dx10->dxgiFormat) : Format::kUnknown;
        if ((dx10->dxgiFormat >= 111 && dx10->dxgiFormat <= 114) || DdsBitsPerPixel(plan.format) == 0) {
            return Result::kNotSupported;
        }
        switch (dx10->resourceDimension) {
            case 2:
                // A 1D texture has height 1; a header that declares another height contradicts its
                // own dimension.
                if ((header->flags & dds::kHeightFlag) && plan.height != 1) return Result::kInvalidData;
                plan.height = plan.depth = 1;
                plan.dimension = ResourceDimension::kTexture1D;
                break;
            case 3:
                if (dx10->miscFlag & dds::kDx10MiscCube) {
                    // The file counts cubes while the plan counts faces, so 2 cubes become 12. The
                    // product is tested in 64 bits before the 32-bit multiplication.
                    if (uint64_t{plan.arraySize} * 6 > 0xFFFFFFFFu) return Result::kNotSupported;
                    plan.arraySize *= 6;
                    plan.cube = true;
                }
                plan.depth = 1;
                plan.dimension = ResourceDimension::kTexture2D;
                break;
            case 4:
                if (!(header->flags & dds::kDepthFlag)) return Result::kInvalidData;
                if (plan.arraySize > 1) return Result::kNotSupported;
                plan.dimension = ResourceDimension::kTexture3D;
                break;
            default:
                return Result::kNotSupported;
        }
    } else {
        plan.format = DdsLegacyFormat(header->ddspf);
        if (plan.format == Format::kUnknown) return Result::kNotSupported;
        // Legacy headers have no dimension field, so the depth flag alone marks a volume;
        // everything else is loaded as 2D.
        if (header->flags & dds::kDepthFlag) {
            plan.dimension = ResourceDimension::kTexture3D;
        } else {
            if (header->caps2 & dds::kCaps2Cubemap) {
                // The plan always assumes six faces, so a cubemap that stores only some of them
                // cannot be laid out and is refused.
                if ((header->caps2 & dds::kCaps2AllFaces) != dds::kCaps2AllFaces)
                    return Result::kNotSupported;
                plan.arraySize = 6;
                plan.cube = true;
            }
            plan.depth = 1;
            plan.dimension = ResourceDimension::kTexture2D;
        }
    }
    // 15 levels are exactly the full chain of a 16384-texel side, from 16384 down to 1.
    if (plan.mipCount > 15) return Result::kNotSupported;
    // Besides matching device limits, these bounds keep the later 64-bit size calculations far
    // from overflow.
    switch (plan.dimension) {
        case ResourceDimension::kTexture1D:
            if (plan.arraySize > 2048 || plan.width > 16384) return Result::kNotSupported;
            break;
        case ResourceDimension::kTexture2D:
            if (plan.arraySize > 2048 || plan.width > 16384 || plan.height > 16384)
                return Result::kNotSupported;
            break;
        default:
            if (plan.arraySize > 1 || plan.width > 2048 || plan.height > 2048 || plan.depth > 2048) {
                return Result::kNotSupported;
            }
            break;
    }
    // A surface of size 0 has no bytes to check and no texture to make.
    if (plan.width == 0 || plan.height == 0 || plan.depth == 0) return Result::kInvalidData;

    uint32_t support = 0;
    // Mip generation is chosen only for a single-level image, and needs a context to run on and a
    // view to work through. The cheap tests come first, so the device is queried only when the
    // rest could succeed. The format tested is the one the texture will really have, after any
    // sRGB conversion.
    const bool autogen =
        plan.mipCount == 1 && context != nullptr && view != nullptr &&
        Succeeded(device->CheckFormatSupport(params.forceSrgb ? DdsSrgbForm(plan.format) : plan.format,
                                             &support)) &&
        (support & format_support::kMipAutogen) != 0 &&
        (plan.dimension != ResourceDimension::kTexture3D || device->GetFeatureLevel() >= FeatureLevel::k10_0);
    if (autogen) {
        uint64_t total = 0, row = 0;
        GetDdsSurfaceInfo(plan.width, plan.height, plan.format, &total, &row);
        const uint64_t topBytes = total * plan.depth;
        // Checked before anything is created, so an image too short for even its first item needs
        // no cleanup.
        if (topBytes > bitSize || row > 0xFFFFFFFFu || total > 0xFFFFFFFFu) return Result::kHandleEof;
        Texture* made = nullptr;
        // The texture starts without data: a level count of 0 asks for the full chain, and the
        // render-target binding is there because Direct3D generates mips only for textures that
        // can be rendered to.
        const Result created = CreateResources(device, plan, 0, params, bind::kRenderTarget,
                                               misc::kGenerateMips, nullptr, &made, view);
        if (Failed(created)) return created;
        // The device chose the number of levels, and it is needed to find each item's top level.
        // At 256x256 there are 9 levels, so item 2 starts at subresource 18.
        const uint32_t levels = made->GetDesc().mipLevels;
        uint64_t offset = 0;
        for (uint32_t item = 0; item < plan.arraySize; ++item) {
            // Only the first item was checked before creation. If a later one runs past the data,
            // both objects are released and the view is reset so the caller holds no dead pointer.
            if (offset > bitSize || topBytes > bitSize - offset) {
                made->Release();
                (*view)->Release();
                *view = nullptr;
                return Result::kHandleEof;
            }
            context->UpdateSubresource(made, item * levels, nullptr, bits + offset,
                                       static_cast<uint32_t>(row), static_cast<uint32_t>(total));
            offset += topBytes;
        }
        // Must come after every item is uploaded, because the smaller levels are computed from the
        // top ones.
        context->GenerateMips(*view);
        if (texture != nullptr) {
            *texture = made;
        } else {
            made->Release();
        }
        return Result::kOk;
    }

    std::vector<SubresourceData> initial;
    // The limits above cap this at 15 * 2048 entries, so a hostile header cannot request a huge
    // reservation.
    initial.reserve(uint64_t{plan.mipCount} * plan.arraySize);
    uint32_t skipMip = 0;
    // FillInitData overwrites the dimensions with those of the first level kept. Working on a copy
    // leaves plan intact for the retry below.
    SurfacePlan used = plan;
    Result result = FillInitData(used, params.maxSize, bits, bitSize, initial, &skipMip);
    if (Failed(result)) return result;
    result =
        CreateResources(device, used, plan.mipCount - skipMip, params, 0, 0, initial.data(), texture, view);
    // A second attempt with a size cap is made only if the caller set no limit and there are
    // smaller levels to fall back on. The failed attempt left nothing to release.
    if (Failed(result) && params.maxSize == 0 && plan.mipCount > 1) {
        uint64_t cap = 0;
        switch (device->GetFeatureLevel()) {
            case FeatureLevel::k9_1:
            case FeatureLevel::k9_2:
                // The cap depends on what the feature level supports. On 9_1 a 4096x4096 2D image
                // with 13 levels is capped at 2048, so one level is dropped and the texture is
                // made at 2048x2048 with 12.
                cap = plan.cube ? 512 : plan.dimension == ResourceDimension::kTexture3D ? 256 : 2048;
                break;
            case FeatureLevel::k9_3:
                cap = plan.dimension == ResourceDimension::kTexture3D ? 256 : 4096;
                break;
            default:
                cap = plan.dimension == ResourceDimension::kTexture3D ? 2048 : 8192;
                break;
        }
        used = plan;
        result = FillInitData(used, cap, bits, bitSize, initial, &skipMip);
        if (Succeeded(result)) {
            result = CreateResources(device, used, plan.mipCount - skipMip, params, 0, 0, initial.data(),
                                     texture, view);
        }
    }
    return result;
}

// Checks the headers, locates the pixel data and reports malformed images. The outputs are cleared
// before the first test, so a refused image leaves null pointers and an unknown alpha mode.
Result LoadDdsTexture(Device* device, Context* context, const void* image, uint64_t size,
                      const DdsLoadParams& params, Texture** texture, ShaderResourceView** view,
                      DdsAlphaMode* alphaMode) {
    if (texture != nullptr) *texture = nullptr;
    if (view != nullptr) *view = nullptr;
    if (alphaMode != nullptr) *alphaMode = DdsAlphaMode::kUnknown;
    if (device == nullptr || image == nullptr || (texture == nullptr && view == nullptr))
        return Result::kInvalidArg;
    const auto* bytes = static_cast<const uint8_t*>(image);
    if (size < sizeof(uint32_t) + sizeof(DDS_HEADER)) {
        ReportBadData({kDdsSource, 0, "DDS header"}, "%llu bytes, shorter than the %u-byte header",
                      static_cast<unsigned long long>(size), unsigned{sizeof(uint32_t) + sizeof(DDS_HEADER)});
        return Result::kFail;
    }
    uint32_t magic = 0;
    // Headers are copied out with memcpy because the image pointer need not be aligned for 32-bit
    // reads.
    std::memcpy(&magic, bytes, sizeof magic);
    DDS_HEADER header;
    std::memcpy(&header, bytes + 4, sizeof header);
    if (magic != kDdsMagic || header.size != sizeof(DDS_HEADER) ||
        header.ddspf.size != sizeof(DDS_PIXELFORMAT)) {
        ReportBadData({kDdsSource, 0, "DDS header"}, "magic 0x%08X, header size %u, pixel-format size %u",
                      magic, header.size, header.ddspf.size);
        return Result::kFail;
    }
    // The extra header is present only when the fourCC flag and the DX10 code are both set;
    // otherwise the pixels start right after the main header.
    const bool hasDx10 =
        (header.ddspf.flags & dds::kPfFourCC) && header.ddspf.fourCC == dds::FourCC('D', 'X', '1', '0');
    DDS_HEADER_DXT10 dx10{};
    // Pixel data starts at byte 128, or at 148 when the 20-byte DX10 header follows.
    uint64_t offset = 4 + sizeof(DDS_HEADER);
    if (hasDx10) {
        if (size < offset + sizeof(DDS_HEADER_DXT10)) {
            ReportBadData({kDdsSource, offset, "DX10 header"}, "cut short");
            return Result::kFail;
        }
        std::memcpy(&dx10, bytes + offset, sizeof dx10);
        offset += sizeof(DDS_HEADER_DXT10);
    }
    const Result result = LoadDdsTextureData(device, context, &header, hasDx10 ? &dx10 : nullptr,
                                             bytes + offset, size - offset, params, texture, view);
    // Only results that point at the image itself are reported. Invalid arguments and failures
    // from device creation are returned without a bad-data report.
    if (result == Result::kInvalidData || result == Result::kNotSupported || result == Result::kHandleEof) {
        ReportBadData({kDdsSource, offset, "surface"}, "%ux%ux%u, %u levels, format %u%s: %s", header.width,
                      header.height, header.depth, header.mipMapCount, hasDx10 ? dx10.dxgiFormat : 0u,
                      hasDx10 ? " (DX10)" : "",
                      result == Result::kHandleEof      ? "the surface bytes run past the image"
                      : result == Result::kInvalidData ? "the header contradicts itself"
                                                       : "a layout or size the device does not take");
    }
    if (Succeeded(result) && alphaMode != nullptr) {
        if (hasDx10) {
            // The alpha mode occupies the low three bits; values outside 1 to 4 are reported as
            // unknown.
            const uint32_t mode = dx10.miscFlags2 & 0x7;
            *alphaMode = mode >= 1 && mode <= 4 ? DdsAlphaMode(mode) : DdsAlphaMode::kUnknown;
        } else if ((header.ddspf.flags & dds::kPfFourCC) &&
                   (header.ddspf.fourCC == dds::FourCC('D', 'X', 'T', '2') ||
                    header.ddspf.fourCC == dds::FourCC('D', 'X', 'T', '4'))) {
            *alphaMode = DdsAlphaMode::kPremultiplied;
        }
    }
    return result;
}

Result LoadDdsTexture(Device* device, Context* context, const void* image, uint64_t size, Texture** texture,
                      ShaderResourceView** view) {
    return LoadDdsTexture(device, context, image, size, DdsLoadParams{}, texture, view, nullptr);
}

// Passing no context rules out the mip-generation route, so the texture gets just the levels
// stored in the file. A non-zero maxSize also turns off the capped retry, since the caller has
// already chosen a limit.
Result LoadDdsTexture(Device* device, const void* image, uint64_t size, Texture** texture,
                      ShaderResourceView** view, uint64_t maxSize, DdsAlphaMode* alphaMode) {
    DdsLoadParams params;
    params.maxSize = maxSize;
    return LoadDdsTexture(device, nullptr, image, size, params, texture, view, alphaMode);
}

}  // namespace varo
