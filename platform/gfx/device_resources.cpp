// Buffer, texture and view creation: descriptions are checked the way a real device checks them
// (sizes and limits, formats against bind flags, bind flags against usage, view ranges against
// the resource) before anything is allocated; a resource's bytes are laid out subresource by
// subresource and filled from the initial data row by row.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/gfx/gfx_device.h"
#include "platform/gfx/gfx_format.h"

namespace plat::gfx {

namespace {

// Equals 2 GiB. The constant is 64-bit, so CreateBuffer compares byteWidth against it in 64 bits.
constexpr uint64_t kMaxBufferBytes = uint64_t{1} << 31;

// Halves the largest side, rounding down, until it reaches 1 and counts the levels passed: 300,
// 150, 75, 37, 18, 9, 4, 2, 1 makes 9. CreateTexture refuses zero sides before it asks.
uint32_t FullMipCount(uint32_t w, uint32_t h, uint32_t d) {
    uint32_t largest = std::max({w, h, d});
    uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// Decides by family number whether a typeless format may back a depth-stencil texture.
// CreateTexture needs this because IsDepthFormat is its test for formats that are already typed as
// depth.
bool HasDepthMember(Format format) {
    const uint16_t family = GetFormatInfo(format).family;
    return family == 19 || family == 39 || family == 44 || family == 53;
}

// A typed format is looked up directly. For a typeless one the format numbered one above its
// family answers instead, so the result depends on the numeric order of the Format values; two
// families are refused before that lookup.
bool IsRenderable(Format format) {
    if (IsTypeless(format)) {
        const uint16_t family = GetFormatInfo(format).family;
        return family != 19 && family != 44 &&
               (GetFormatSupport(static_cast<Format>(family + 1)) & format_support::kRenderTarget) != 0;
    }
    return (GetFormatSupport(format) & format_support::kRenderTarget) != 0;
}

// Ties usage to CPU access and bind flags. Default allows no CPU access; immutable must bring its
// data now, since neither the CPU nor a GPU output binding may write it later; dynamic needs
// exactly write access; staging needs some CPU access and no bind flag at all. A usage outside the
// four cases falls through to false.
bool UsageAllows(Usage usage, uint32_t bind, uint32_t cpu, bool hasData) {
    switch (usage) {
        case Usage::kDefault:
            return cpu == 0;
        case Usage::kImmutable:
            return cpu == 0 && hasData &&
                   (bind & (bind::kRenderTarget | bind::kDepthStencil | bind::kUnorderedAccess |
                            bind::kStreamOutput)) == 0;
        case Usage::kDynamic:
            return cpu == cpu_access::kWrite && (bind & (bind::kRenderTarget | bind::kDepthStencil |
                                                         bind::kUnorderedAccess | bind::kStreamOutput)) == 0;
        case Usage::kStaging:
            return bind == 0 && cpu != 0;
    }
    return false;
}

// Copies `rows` rows of `rowBytes` from a source `srcPitch` apart into packed destination rows.
void CopyRows(uint8_t* dst, const uint8_t* src, uint64_t rowBytes, uint64_t rows, uint64_t srcPitch) {
    // Only the source may have padding: with rowBytes 12 and srcPitch 16, row 2 is read at byte 32
    // and written at byte 24. The last row reads just rowBytes, so the source need not hold
    // padding after it.
    for (uint64_t r = 0; r < rows; ++r) std::memcpy(dst + r * rowBytes, src + r * srcPitch, rowBytes);
}

}  // namespace

Result Device::CreateBuffer(const BufferDesc& desc, const SubresourceData* initial, Buffer** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    // An initial pointer whose data is null is an error rather than "no data"; the last term of
    // the check below refuses it.
    const bool hasData = initial != nullptr && initial->data != nullptr;
    const uint32_t bindFlags = desc.bindFlags;
    const bool structured = (desc.miscFlags & misc::kStructured) != 0;
    const bool raw = (desc.miscFlags & misc::kAllowRawViews) != 0;
    // The rules accumulate in ok, so every refusal leaves through one place that counts it once.
    // Nothing has been reserved by then, so there is nothing to undo.
    bool ok = desc.byteWidth != 0 && desc.byteWidth <= kMaxBufferBytes &&
              static_cast<uint32_t>(desc.usage) <= 3 && (bindFlags & ~bind::kAll) == 0 &&
              (bindFlags & bind::kDepthStencil) == 0 &&
              (desc.cpuAccess & ~(cpu_access::kRead | cpu_access::kWrite)) == 0 &&
              (desc.miscFlags & ~misc::kKnown) == 0 &&
              (desc.miscFlags & (misc::kGenerateMips | misc::kTextureCube)) == 0 &&
              UsageAllows(desc.usage, bindFlags, desc.cpuAccess, hasData) && (initial == nullptr || hasData);
    if ((bindFlags & bind::kConstantBuffer) != 0) {
        // A constant buffer is nothing else, a whole number of 16-byte rows, at most 64 KiB.
        ok = ok && bindFlags == bind::kConstantBuffer && desc.byteWidth % 16 == 0 &&
             desc.byteWidth <= kMaxConstantBufferBytes && !structured && !raw;
    }
    if (structured) {
        // The non-zero test must come before the two remainders, because && then stops before a
        // division by zero. A stride of 12 fits a byteWidth of 120 but not 100, which would leave
        // 4 bytes over.
        ok = ok && !raw && desc.structureStride != 0 && desc.structureStride % 4 == 0 &&
             desc.structureStride <= 2048 && desc.byteWidth % desc.structureStride == 0 &&
             (bindFlags & (bind::kVertexBuffer | bind::kIndexBuffer)) == 0 &&
             (desc.miscFlags & misc::kDrawIndirectArgs) == 0;
    }
    // CreateView measures raw views in 4-byte elements, so the buffer has to be a whole number of
    // them.
    if (raw) ok = ok && desc.byteWidth % 4 == 0;
    if (!ok) {
        m_failed.fetch_add(1);
        return Result::kInvalidArg;
    }
    if (const Result r = BeginCreate(ObjectType::kBuffer); Failed(r)) return r;
    // The bytes are reserved against the device before they are allocated. A failed allocation
    // must therefore give the reservation back, while a failed reservation has nothing to return.
    if (const Result r = ReserveBytes(desc.byteWidth); Failed(r)) {
        m_failed.fetch_add(1);
        return r;
    }
    ZeroedBytes bytes;
    if (!bytes.Allocate(desc.byteWidth)) {
        ReturnBytes(desc.byteWidth);
        m_failed.fetch_add(1);
        return Result::kOutOfMemory;
    }
    // The object is made only after the last step that can report failure, so no error path above
    // has a Buffer to delete.
    Buffer* buffer = new Buffer(this);
    buffer->m_desc = desc;
    // A stride passed without the structured flag is ignored, and clearing it keeps the stored
    // description from reporting one. CreateView divides by this field only for structured
    // buffers.
    if (!structured) buffer->m_desc.structureStride = 0;
    buffer->m_usage = desc.usage;
    buffer->m_bindFlags = bindFlags;
    buffer->m_cpuAccess = desc.cpuAccess;
    buffer->m_miscFlags = desc.miscFlags;
    buffer->m_bytes = std::move(bytes);
    // A buffer is a single subresource at offset 0: one row and one slice, with byteWidth serving
    // as both pitches, the size and the width.
    buffer->m_layouts.AssignSingle({0, desc.byteWidth, desc.byteWidth, desc.byteWidth, desc.byteWidth, 1, 1});
    if (hasData) std::memcpy(buffer->m_bytes.data(), initial->data, desc.byteWidth);
    return Publish(buffer, out);
}

Result Device::CreateTexture(const TextureDesc& in, const SubresourceData* initial, Texture** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    // Used for every invalid description, so each refusal is counted once. It must not be used
    // after ReserveBytes, since it returns no bytes.
    auto refuse = [this] {
        m_failed.fetch_add(1);
        return Result::kInvalidArg;
    };
    // Works on a copy because a mipLevels of 0 is replaced below; the texture stores the resolved
    // description, not the caller's.
    TextureDesc desc = in;
    const ResourceDimension dim = desc.dimension;
    const bool is1D = dim == ResourceDimension::kTexture1D;
    const bool is2D = dim == ResourceDimension::kTexture2D;
    const bool is3D = dim == ResourceDimension::kTexture3D;
    if (!is1D && !is2D && !is3D) return refuse();
    if (!IsValidFormat(desc.format) || GetFormatSupport(desc.format) == 0) return refuse();
    if (desc.width == 0 || desc.height == 0 || desc.depth == 0 || desc.arraySize == 0) return refuse();
    // Sides a dimension does not use must be exactly 1. The layout and copy loops can then
    // multiply by depth and arraySize without a special case for each dimension.
    if ((is1D && desc.height != 1) || (!is3D && desc.depth != 1) || (is3D && desc.arraySize != 1))
        return refuse();
    const uint32_t maxSide = is3D ? 2048 : 16384;
    if (desc.width > maxSide || desc.height > maxSide || desc.depth > 2048 || desc.arraySize > 2048)
        return refuse();
    const bool compressed = IsBlockCompressed(desc.format);
    // Only the top level has to be a multiple of 4 in each direction; the smaller mips may drop
    // below one 4x4 block.
    if (compressed && (is1D || desc.width % 4 != 0 || desc.height % 4 != 0)) return refuse();
    if (IsDepthFormat(desc.format) && is3D) return refuse();
    const uint32_t fullMips = FullMipCount(desc.width, desc.height, desc.depth);
    // Zero asks for the full chain. Storing the real count matters because CreateView checks mip
    // ranges against it.
    if (desc.mipLevels == 0) desc.mipLevels = fullMips;
    if (desc.mipLevels > fullMips) return refuse();
    if (static_cast<uint32_t>(desc.usage) > 3 ||
        (desc.cpuAccess & ~(cpu_access::kRead | cpu_access::kWrite)) != 0)
        return refuse();
    // Samples.
    if (desc.samples.count == 0) return refuse();
    const bool multisampled = desc.samples.count > 1;
    if (multisampled) {
        // Starts at 0 and the call's result is not looked at: if levels stays 0, any quality fails
        // the "quality >= levels" test and the texture is refused.
        uint32_t levels = 0;
        CheckMultisampleQualityLevels(desc.format, desc.samples.count, &levels);
        if (!is2D || desc.mipLevels != 1 || desc.samples.quality >= levels || desc.usage != Usage::kDefault ||
            (desc.bindFlags & bind::kUnorderedAccess) != 0) {
            return refuse();
        }
    } else if (desc.samples.quality != 0) {
        return refuse();
    }
    // Bind flags against the format.
    const uint32_t b = desc.bindFlags;
    if ((b & ~(bind::kShaderResource | bind::kRenderTarget | bind::kDepthStencil | bind::kUnorderedAccess)) !=
        0)
        return refuse();
    // Render target and depth-stencil exclude each other on one texture, since no single format is
    // accepted for both uses here.
    if ((b & bind::kRenderTarget) != 0 && ((b & bind::kDepthStencil) != 0 || !IsRenderable(desc.format)))
        return refuse();
    // Depth-stencil takes a depth format or a typeless one whose family has a depth member. The
    // typeless form is the one that can also carry the shader resource flag, because a typed depth
    // format is refused for that below.
    if ((b & bind::kDepthStencil) != 0 &&
        (is3D || !(IsDepthFormat(desc.format) || (IsTypeless(desc.format) && HasDepthMember(desc.format)))))
        return refuse();
    if ((b & bind::kShaderResource) != 0 && IsDepthFormat(desc.format)) return refuse();
    if ((b & bind::kUnorderedAccess) != 0 && (IsDepthFormat(desc.format) || compressed)) return refuse();
    // Unlike CreateBuffer, this only says that an array of initial data was passed. Its entries
    // are checked once the layouts, and so their number, are known.
    const bool hasData = initial != nullptr;
    if (!UsageAllows(desc.usage, b, desc.cpuAccess, hasData)) return refuse();
    // A dynamic texture is limited to a single subresource.
    if (desc.usage == Usage::kDynamic && (desc.mipLevels != 1 || desc.arraySize != 1)) return refuse();
    // Misc flags.
    const uint32_t m = desc.miscFlags;
    if ((m & ~(misc::kGenerateMips | misc::kShared | misc::kTextureCube | misc::kResourceClamp)) != 0)
        return refuse();
    // Comparing the masked flags with the full pair demands both of them; a plain non-zero test
    // would accept either one alone.
    if ((m & misc::kGenerateMips) != 0 && ((b & (bind::kRenderTarget | bind::kShaderResource)) !=
                                               (bind::kRenderTarget | bind::kShaderResource) ||
                                           multisampled))
        return refuse();
    // arraySize is already known to be non-zero, so a multiple of 6 means at least one whole cube.
    // Faces must be square.
    if ((m & misc::kTextureCube) != 0 && (!is2D || desc.arraySize % 6 != 0 || desc.width != desc.height))
        return refuse();

    // Layout: slice by slice, mip by mip.
    std::vector<SubresourceLayout> layouts;
    // Running end of the layout, which is the offset of the next subresource and finally the size
    // to allocate. It is 64-bit because many slices and mips add up.
    uint64_t total = 0;
    // Puts subresource "mip" of "slice" at index slice * mipLevels + mip; with 3 mips, slice 1
    // starts at index 3. The caller's initial array is read in the same order, so changing the
    // loops would change what callers must pass.
    for (uint32_t slice = 0; slice < desc.arraySize; ++slice) {
        uint32_t w = desc.width, h = desc.height, d = desc.depth;
        for (uint32_t mip = 0; mip < desc.mipLevels; ++mip) {
            // Subresources follow each other without gaps. If an 8x8 level takes 256 bytes and the
            // 4x4 level 64, they start at 0 and 256, and the 2x2 level at 320.
            const SurfaceSize s = GetSurfaceSize(desc.format, w, h);
            SubresourceLayout layout;
            layout.offset = total;
            layout.rowPitch = static_cast<uint32_t>(s.rowBytes);
            layout.depthPitch = static_cast<uint32_t>(s.totalBytes);
            // The surface size covers one depth slice. Only 3D textures have d above 1, and for
            // them the slices lie depthPitch apart.
            layout.size = s.totalBytes * d;
            layout.width = w;
            layout.height = h;
            layout.depth = d;
            total += layout.size;
            layouts.push_back(layout);
            // Each side stops at 1 while the others keep shrinking: 8x2 is followed by 4x1, 2x1
            // and 1x1.
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
            d = std::max(1u, d / 2);
        }
    }
    // All entries are checked before BeginCreate and ReserveBytes, so a bad one can be refused
    // without undoing anything and the copy loop below needs no checks.
    if (hasData) {
        for (size_t i = 0; i < layouts.size(); ++i) {
            const SubresourceData& data = initial[i];
            const SubresourceLayout& layout = layouts[i];
            // Counts stored rows, not texels: for a block-compressed format that is rows of
            // blocks. The max avoids dividing by a zero pitch. The copy loop must use the same
            // formula.
            const uint64_t rows = layout.depthPitch / std::max<uint32_t>(1, layout.rowPitch);
            if (data.data == nullptr) return refuse();
            // A 1D texture has one row, so its rowPitch is ignored here and replaced in the copy.
            if (!is1D && data.rowPitch < layout.rowPitch) return refuse();
            // slicePitch matters only when there is a second depth slice to reach. With a source
            // rowPitch of 64 and 16 rows it must be at least 1024. The product is taken in 64 bits
            // so that it cannot wrap.
            if (is3D && layout.depth > 1 && data.slicePitch < uint64_t{data.rowPitch} * rows) return refuse();
        }
    }
    if (const Result r = BeginCreate(ObjectType::kTexture); Failed(r)) return r;
    if (const Result r = ReserveBytes(total); Failed(r)) {
        m_failed.fetch_add(1);
        return r;
    }
    ZeroedBytes bytes;
    // As with buffers, a failure here has to hand back the reserved total before returning.
    if (!bytes.Allocate(total)) {
        ReturnBytes(total);
        m_failed.fetch_add(1);
        return Result::kOutOfMemory;
    }
    Texture* texture = new Texture(this, dim);
    texture->m_desc = desc;
    texture->m_usage = desc.usage;
    texture->m_bindFlags = b;
    texture->m_cpuAccess = desc.cpuAccess;
    texture->m_miscFlags = m;
    texture->m_bytes = std::move(bytes);
    texture->m_layouts.Assign(std::move(layouts));
    texture->m_initialData = hasData;
    if (hasData) {
        for (size_t i = 0; i < texture->m_layouts.size(); ++i) {
            const SubresourceLayout& layout = texture->m_layouts[i];
            const uint64_t rows = layout.depthPitch / std::max<uint32_t>(1, layout.rowPitch);
            const uint8_t* src = static_cast<const uint8_t*>(initial[i].data);
            const uint64_t pitch = is1D ? layout.rowPitch : initial[i].rowPitch;
            // The source advances by the caller's slicePitch and the destination by depthPitch.
            // With a depth of 1 only z = 0 runs, so an unset slicePitch has no effect.
            for (uint32_t z = 0; z < layout.depth; ++z) {
                CopyRows(texture->m_bytes.data() + layout.offset + uint64_t{z} * layout.depthPitch,
                         src + uint64_t{z} * initial[i].slicePitch, layout.rowPitch, rows, pitch);
            }
        }
    }
    return Publish(texture, out);
}

// Shared by the four view creators, which have already refused a null resource. All changes are
// made in the local d and reach the view only after the last check. Texture ranges given as
// UINT32_MAX, meaning "the rest", are stored as real counts.
Result Device::CreateView(ObjectType type, Resource* resource, const ViewDesc* given, View* view) {
    // Checks `given` (or the default) against the resource; fills view's description. The
    // caller frees `view` when this fails.
    const bool rtv = type == ObjectType::kRenderTargetView;
    const bool dsv = type == ObjectType::kDepthStencilView;
    const bool srv = type == ObjectType::kShaderResourceView;
    const bool uav = type == ObjectType::kUnorderedAccessView;
    const uint32_t needBind = rtv   ? bind::kRenderTarget
                              : dsv ? bind::kDepthStencil
                              : srv ? bind::kShaderResource
                                    : bind::kUnorderedAccess;
    // A view needs the bind flag its resource was created with. Staging resources have none, so
    // they can never be viewed.
    if ((resource->GetBindFlags() & needBind) == 0) return Result::kInvalidArg;
    ViewDesc d;
    if (resource->GetDimension() == ResourceDimension::kBuffer) {
        const Buffer* buffer = static_cast<const Buffer*>(resource);
        const BufferDesc& bd = buffer->GetDesc();
        const bool structured = (bd.miscFlags & misc::kStructured) != 0;
        if (given == nullptr) {
            // Without a description only a structured buffer can be viewed, because its stride
            // supplies the element size. CreateBuffer made byteWidth a multiple of that stride, so
            // the division below covers the whole buffer.
            if (!structured || (!srv && !uav)) return Result::kInvalidArg;
            d.dimension = ViewDimension::kBuffer;
            d.elementCount = bd.byteWidth / bd.structureStride;
        } else {
            d = *given;
        }
        if (d.dimension != ViewDimension::kBuffer || dsv || d.elementCount == 0) return Result::kInvalidArg;
        const bool rawView = (d.flags & view_flags::kRawBuffer) != 0;
        if ((d.flags & ~view_flags::kRawBuffer) != 0 || (rawView && !(srv || uav)))
            return Result::kInvalidArg;
        // Each branch picks the element size from a different source: the stride, a fixed 4 bytes
        // for raw views, or the format.
        uint32_t elementBytes = 0;
        if (structured) {
            if (d.format != Format::kUnknown || rawView) return Result::kInvalidArg;
            elementBytes = bd.structureStride;
        } else if (rawView) {
            if (d.format != Format::kR32Typeless || (bd.miscFlags & misc::kAllowRawViews) == 0)
                return Result::kInvalidArg;
            elementBytes = 4;
        } else {
            // Elements must be whole bytes. A format of fewer than 8 bits would give an
            // elementBytes of 0, the divisor in the range check below.
            const FormatInfo& info = GetFormatInfo(d.format);
            if (!IsValidFormat(d.format) || IsTypeless(d.format) || IsDepthFormat(d.format) ||
                IsBlockCompressed(d.format) || info.kind == FormatKind::kVideo || info.bitsPerPixel % 8 != 0)
                return Result::kInvalidArg;
            if (rtv && !IsRenderable(d.format)) return Result::kInvalidArg;
            elementBytes = info.bitsPerPixel / 8;
        }
        // The 64-bit sum keeps a huge firstElement from wrapping round to a small one. In 1000
        // bytes of 16-byte elements 62 fit, so first 60 with count 2 passes and count 3 does not.
        if (uint64_t{d.firstElement} + d.elementCount > bd.byteWidth / elementBytes)
            return Result::kInvalidArg;
        // Texture fields get fixed values, so whatever the caller left in them is not kept.
        d.mostDetailedMip = 0;
        d.mipLevels = 1;
        d.firstSlice = 0;
        d.sliceCount = 1;
        view->m_desc = d;
        return Result::kOk;
    }

    const Texture* texture = static_cast<const Texture*>(resource);
    const TextureDesc& td = texture->GetDesc();
    const bool ms = td.samples.count > 1;
    const bool cube = (td.miscFlags & misc::kTextureCube) != 0;
    // Builds a view of everything the resource offers; the same checks as for a given description
    // then follow. A multisampled test comes before the cube test, and a cube appears as a cube
    // only to shader resource views, as a 2D array to others.
    if (given == nullptr) {
        d.format = td.format;
        switch (td.dimension) {
            case ResourceDimension::kTexture1D:
                d.dimension = td.arraySize > 1 ? ViewDimension::kTexture1DArray : ViewDimension::kTexture1D;
                break;
            case ResourceDimension::kTexture2D:
                if (ms) {
                    d.dimension =
                        td.arraySize > 1 ? ViewDimension::kTexture2DMsArray : ViewDimension::kTexture2DMs;
                } else if (cube && srv) {
                    d.dimension =
                        td.arraySize > 6 ? ViewDimension::kTextureCubeArray : ViewDimension::kTextureCube;
                } else {
                    d.dimension =
                        td.arraySize > 1 ? ViewDimension::kTexture2DArray : ViewDimension::kTexture2D;
                }
                break;
            default:
                d.dimension = ViewDimension::kTexture3D;
                break;
        }
        d.mipLevels = srv ? UINT32_MAX : 1;
        // A cube array counts whole cubes: 12 slices give a sliceCount of 2.
        d.sliceCount = d.dimension == ViewDimension::kTextureCubeArray ? td.arraySize / 6 : UINT32_MAX;
    } else {
        d = *given;
        if (d.format == Format::kUnknown) d.format = td.format;
    }
    // Format: a typed resource is viewed in its own format; a typeless one in any typed member.
    if (IsTypeless(td.format) ? !SameFamily(d.format, td.format) : d.format != td.format)
        return Result::kInvalidArg;
    // This also refuses the default view of a typeless texture, which inherited the typeless
    // format; such a texture needs a description that names a typed member.
    if (IsTypeless(d.format)) return Result::kInvalidArg;
    // Depth-stencil views must have a depth format and the others must not, so a shader reads a
    // depth texture through a non-depth member of its typeless family.
    if (dsv != IsDepthFormat(d.format)) return Result::kInvalidArg;
    if (rtv && !IsRenderable(d.format)) return Result::kInvalidArg;
    if (uav && IsBlockCompressed(d.format)) return Result::kInvalidArg;
    // For views other than depth-stencil the allowed mask is 0, so any flag at all is refused.
    if ((d.flags & ~((dsv ? view_flags::kReadOnlyDepth | view_flags::kReadOnlyStencil : 0u))) != 0)
        return Result::kInvalidArg;
    // Dimension against the resource.
    bool dimOk = false;
    // Plain and array dimensions are both accepted whatever the arraySize; the slice range below
    // decides what they cover.
    switch (d.dimension) {
        case ViewDimension::kTexture1D:
        case ViewDimension::kTexture1DArray:
            dimOk = td.dimension == ResourceDimension::kTexture1D;
            break;
        case ViewDimension::kTexture2D:
        case ViewDimension::kTexture2DArray:
            dimOk = td.dimension == ResourceDimension::kTexture2D && !ms;
            break;
        case ViewDimension::kTexture2DMs:
        case ViewDimension::kTexture2DMsArray:
            dimOk = td.dimension == ResourceDimension::kTexture2D && ms && !uav;
            break;
        case ViewDimension::kTexture3D:
            dimOk = td.dimension == ResourceDimension::kTexture3D && !dsv;
            break;
        case ViewDimension::kTextureCube:
        case ViewDimension::kTextureCubeArray:
            dimOk = srv && cube && !ms;
            break;
        default:
            dimOk = false;
            break;
    }
    if (!dimOk) return Result::kInvalidArg;
    // Mip range.
    if (d.mostDetailedMip >= td.mipLevels) return Result::kInvalidArg;
    if (srv) {
        // With 10 mips and a mostDetailedMip of 3 this gives 7. The subtraction cannot wrap,
        // because the start was just checked to lie below the mip count.
        if (d.mipLevels == UINT32_MAX) d.mipLevels = td.mipLevels - d.mostDetailedMip;
        if (d.mipLevels == 0 || uint64_t{d.mostDetailedMip} + d.mipLevels > td.mipLevels)
            return Result::kInvalidArg;
    } else {
        // Views other than shader resource views address a single mip, whatever count was given.
        d.mipLevels = 1;
    }
    // Slice range.
    const bool arrayDim = d.dimension == ViewDimension::kTexture1DArray ||
                          d.dimension == ViewDimension::kTexture2DArray ||
                          d.dimension == ViewDimension::kTexture2DMsArray;
    if (arrayDim) {
        // A start at or past the end yields 0 instead of wrapping, and the next check refuses it.
        if (d.sliceCount == UINT32_MAX)
            d.sliceCount = td.arraySize > d.firstSlice ? td.arraySize - d.firstSlice : 0;
        if (d.sliceCount == 0 || uint64_t{d.firstSlice} + d.sliceCount > td.arraySize)
            return Result::kInvalidArg;
    } else if (d.dimension == ViewDimension::kTextureCube) {
        // A single cube always covers the first six faces. Here sliceCount counts slices, while
        // for a cube array it counts cubes.
        d.firstSlice = 0;
        d.sliceCount = 6;
    } else if (d.dimension == ViewDimension::kTextureCubeArray) {
        if (d.sliceCount == UINT32_MAX)
            d.sliceCount = (td.arraySize - std::min(td.arraySize, d.firstSlice)) / 6;
        // firstSlice is in slices but sliceCount in cubes, hence the factor of 6. With 18 slices
        // and firstSlice 6, "the rest" is 2 cubes and 6 + 12 just fits.
        if (d.sliceCount == 0 || uint64_t{d.firstSlice} + uint64_t{d.sliceCount} * 6 > td.arraySize)
            return Result::kInvalidArg;
    } else if (d.dimension == ViewDimension::kTexture3D && !srv) {
        // Slices of a 3D texture are depth slices of the chosen mip: a depth of 16 leaves 4 at mip
        // 2, so a view from slice 1 has at most 3.
        const uint32_t depth = std::max(1u, td.depth >> d.mostDetailedMip);
        if (d.sliceCount == UINT32_MAX) d.sliceCount = depth > d.firstSlice ? depth - d.firstSlice : 0;
        if (d.sliceCount == 0 || uint64_t{d.firstSlice} + d.sliceCount > depth) return Result::kInvalidArg;
    } else {
        // Non-array views see slice 0 only, even on an array texture. Shader resource views of 3D
        // textures also come here, so a slice range given for them is dropped.
        d.firstSlice = 0;
        d.sliceCount = 1;
    }
    d.firstElement = 0;
    d.elementCount = 0;
    view->m_desc = d;
    return Result::kOk;
}

// The view is made first because CreateView writes into it. The resource reference is taken only
// after both checks pass, so the failure paths have just the view to delete. A CreateView failure
// is counted here; a BeginCreate failure is returned without counting.
#define VARO_GFX_VIEW_CREATOR(Name, Type, TypeId)                                       \
    Result Device::Create##Name(Resource* resource, const ViewDesc* desc, Type** out) { \
        if (out == nullptr) return Result::kPointer;                                    \
        *out = nullptr;                                                                 \
        if (resource == nullptr) return Result::kInvalidArg;                            \
        Type* view = new Type(this);                                                    \
        if (const Result r = CreateView(TypeId, resource, desc, view); Failed(r)) {     \
            delete view;                                                                \
            m_failed.fetch_add(1);                                                      \
            return r;                                                                   \
        }                                                                               \
        if (const Result r = BeginCreate(TypeId); Failed(r)) {                          \
            delete view;                                                                \
            return r;                                                                   \
        }                                                                               \
        resource->AddRef();                                                             \
        view->m_resource = resource;                                                    \
        return Publish(view, out);                                                      \
    }

VARO_GFX_VIEW_CREATOR(RenderTargetView, RenderTargetView, ObjectType::kRenderTargetView)
VARO_GFX_VIEW_CREATOR(DepthStencilView, DepthStencilView, ObjectType::kDepthStencilView)
VARO_GFX_VIEW_CREATOR(ShaderResourceView, ShaderResourceView, ObjectType::kShaderResourceView)
VARO_GFX_VIEW_CREATOR(UnorderedAccessView, UnorderedAccessView, ObjectType::kUnorderedAccessView)

#undef VARO_GFX_VIEW_CREATOR

}  // namespace plat::gfx
