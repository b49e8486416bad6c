// GPU textures from a texture pack's DDS images. The headers are copied out of the image before
// use, since an image inside a pack need not lie on a 4-byte boundary.
#include "engine/render/texture_pack_gpu.h"

#include <cstring>

#include "engine/file/res_texture_format.h"
#include "engine/render/dds_loader.h"
#include "engine/render/device/render_device.h"
#include "engine/render/render_target.h"
#include "platform/gfx/gfx.h"

namespace varo {

namespace texture_pack_gpu_detail {

// Finds the pixel data inside a DDS image and builds a texture and its view from it.
// CreateTextureFromDdsImage lets LocateDdsPixelData check the image first, then copies the headers
// and passes them to the loader with the remaining bytes. The returned offset also tells whether
// the extension header is present.
constexpr uint32_t kDdsPlainPixelOffset = 4 + sizeof(DDS_HEADER);  // 128
constexpr uint32_t kDdsDx10PixelOffset = kDdsPlainPixelOffset + sizeof(DDS_HEADER_DXT10);  // 148

}  // namespace texture_pack_gpu_detail

bool LocateDdsPixelData(const void* image, uint64_t size, uint32_t* outOffset) {
    using namespace texture_pack_gpu_detail;
    if (image == nullptr || size < kDdsPlainPixelOffset) return false;
    const auto* bytes = static_cast<const uint8_t*>(image);
    uint32_t magic;
    std::memcpy(&magic, bytes, 4);
    DDS_HEADER header;
    std::memcpy(&header, bytes + 4, sizeof header);
    if (magic != kDdsMagic || header.size != sizeof(DDS_HEADER) ||
        header.ddspf.size != sizeof(DDS_PIXELFORMAT))
        return false;
    // The extension header is optional, so its extra 20 bytes are demanded only once the
    // four-character code announces it.
    uint32_t offset = kDdsPlainPixelOffset;
    if ((header.ddspf.flags & dds::kPfFourCC) != 0 &&
        header.ddspf.fourCC == dds::FourCC('D', 'X', '1', '0')) {
        if (size < kDdsDx10PixelOffset) return false;
        offset = kDdsDx10PixelOffset;
    }
    if (outOffset != nullptr) *outOffset = offset;
    return true;
}

bool CreateTextureFromDdsImage(const void* image, const TEXTURE_IMAGE_DESC& desc, CTextureView* entry) {
    using namespace texture_pack_gpu_detail;
    if (entry == nullptr) return false;
    const uint32_t size = desc.imageSize;
    plat::gfx::Device* device = GetRenderDevice();
    plat::gfx::Context* context = GetRenderImmediateContext();
    // The old view goes before any check of the image, so every later failure leaves the entry
    // without a stale view.
    if (entry->m_pShaderView != nullptr) entry->m_pShaderView->Release();
    entry->m_pShaderView = nullptr;
    if (device == nullptr || image == nullptr) return false;
    uint32_t offset = 0;
    if (!LocateDdsPixelData(image, size, &offset)) return false;

    const auto* bytes = static_cast<const uint8_t*>(image);
    DDS_HEADER header;
    std::memcpy(&header, bytes + 4, sizeof header);
    DDS_HEADER_DXT10 dx10{};
    const bool hasDx10 = offset == kDdsDx10PixelOffset;
    if (hasDx10) std::memcpy(&dx10, bytes + kDdsPlainPixelOffset, sizeof dx10);

    DdsLoadParams params;  // no cap, default usage, shader-resource binding, no CPU access or flags
    plat::gfx::Texture* texture = nullptr;
    // The subtraction cannot wrap, because the offset was accepted only if the image is at least
    // that long. The view is written straight into the entry, the texture into a local.
    const plat::gfx::Result result =
        LoadDdsTextureData(device, context, &header, hasDx10 ? &dx10 : nullptr, bytes + offset, size - offset,
                           params, &texture, &entry->m_pShaderView);
    if (plat::gfx::Failed(result)) return false;
    // The old texture is given up only now that its replacement exists.
    if (entry->m_pTexture != nullptr) entry->m_pTexture->Release();
    entry->m_pTexture = texture;
    return true;
}

}  // namespace varo
