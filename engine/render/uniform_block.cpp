// Uniform blocks on the render device: the creation table of constant, structured and raw
// buffers with their views, the release rules of the three references, and the CPU-copied
// constant blocks of the draw context (padded with zeros so no byte the caller did not give is
// exposed).
#include "engine/render/uniform_block.h"

#include <cstring>

#include "engine/render/device/render_device.h"
#include "platform/gfx/gfx.h"

namespace varo {

using namespace plat::gfx;

// Creates GPU buffers for shader data, with the views their kind needs, and manages the references
// to them. Create and CreateRaw empty the block, make the buffer by the rule for its kind and then
// add views; CreateConstant fills caller-provided storage and mirrors it in a constant buffer when
// there is a device. Releasing has two stages: ReleaseDeferred drops the references but keeps the
// pointers, and Release also clears them. The m_released mark links the two, so that references
// are dropped only once.
void CUniformBlock::Release() {
    ReleaseDeferred();
    m_pBuffer = nullptr;
    m_pShaderView = nullptr;
    m_pUnorderedView = nullptr;
    m_pCpuData = nullptr;
}

// The mark is set only if the block held something, so releasing an empty block leaves it usable.
// CPU data is counted as held but not freed, since the storage belongs to the caller.
void CUniformBlock::ReleaseDeferred() {
    if (m_released != 0) return;
    const bool held = m_pBuffer != nullptr || m_pShaderView != nullptr || m_pUnorderedView != nullptr ||
                      m_pCpuData != nullptr;
    if (m_pUnorderedView != nullptr) m_pUnorderedView->Release();
    if (m_pShaderView != nullptr) m_pShaderView->Release();
    if (m_pBuffer != nullptr) m_pBuffer->Release();
    if (held) m_released = 1;
}

// Release leaves the mark set after dropping references. It must be reset here, or the buffer
// created next would never be released.
void CUniformBlock::TakeFreshBlock() {
    Release();
    m_released = 0;
}

// Each kind needs the views it is bound through. A constant block is also valid with CPU data
// alone, which is what CreateConstant leaves when there is no device.
bool CUniformBlock::IsValid() const {
    switch (m_kind) {
        case kKindConstant:
            return m_pBuffer != nullptr || m_pCpuData != nullptr;
        case kKindShaderResource:
            return m_pBuffer != nullptr && m_pShaderView != nullptr;
        case kKindUnorderedAccess:
            return m_pBuffer != nullptr && m_pShaderView != nullptr && m_pUnorderedView != nullptr;
        default:
            return false;
    }
}

namespace uniform_block_detail {

struct BlockBufferRule {
    uint32_t bindFlags;
    uint32_t miscFlags;
    bool defaultUsage;  // kind 2: default usage, no CPU access
};

BlockBufferRule RuleOf(uint8_t kind, bool raw) {
    const uint32_t rawMisc = misc::kDrawIndirectArgs | misc::kAllowRawViews;
    switch (kind) {
        case CUniformBlock::kKindConstant:
            return raw ? BlockBufferRule{bind::kVertexBuffer | bind::kConstantBuffer, rawMisc, false}
                       : BlockBufferRule{bind::kConstantBuffer, 0, false};
        case CUniformBlock::kKindShaderResource:
            return raw ? BlockBufferRule{bind::kVertexBuffer | bind::kShaderResource, rawMisc, false}
                       : BlockBufferRule{bind::kShaderResource, misc::kStructured, false};
        // Stands for kind 2 alone, because CreateBlockBuffer turns away higher kinds before asking
        // for a rule.
        default:
            return raw ? BlockBufferRule{bind::kVertexBuffer | bind::kShaderResource | bind::kUnorderedAccess,
                                         rawMisc, true}
                       : BlockBufferRule{bind::kShaderResource | bind::kUnorderedAccess, misc::kStructured,
                                         true};
    }
}

}  // namespace uniform_block_detail

// Reads m_kind and m_pBuffer, so both must be set before the call. The device is not tested again:
// without one the buffer creation has already failed.
bool CUniformBlock::CreateViews(uint32_t elementCount, bool raw) {
    Device* device = GetRenderDevice();
    if (m_kind == kKindConstant) return true;
    ViewDesc view;
    view.format = raw ? Format::kR32Uint : Format::kUnknown;
    view.dimension = ViewDimension::kBuffer;
    view.firstElement = 0;
    view.elementCount = elementCount;
    view.flags = 0;  // a typed R32_UINT view over the raw-capable buffer
    if (Failed(device->CreateShaderResourceView(m_pBuffer, &view, &m_pShaderView))) return false;
    if (m_kind != kKindUnorderedAccess) return true;
    return Succeeded(device->CreateUnorderedAccessView(m_pBuffer, &view, &m_pUnorderedView));
}

namespace uniform_block_detail {

bool CreateBlockBuffer(Buffer** out, const void* data, uint64_t bytes, uint8_t kind, bool raw,
                       uint32_t stride) {
    Device* device = GetRenderDevice();
    // The buffer description holds a 32-bit width, so larger sizes are refused instead of being
    // cut down by the cast below.
    if (device == nullptr || kind > CUniformBlock::kKindUnorderedAccess || bytes == 0 ||
        bytes > 0xFFFFFFFFu) {
        return false;
    }
    const BlockBufferRule rule = RuleOf(kind, raw);
    BufferDesc desc;
    desc.byteWidth = static_cast<uint32_t>(bytes);
    desc.bindFlags = rule.bindFlags;
    desc.miscFlags = rule.miscFlags;
    // Only structured buffers carry a stride; raw and constant buffers pass 0.
    desc.structureStride = raw || kind == CUniformBlock::kKindConstant ? 0 : stride;
    if (rule.defaultUsage) {
        desc.usage = Usage::kDefault;
    } else {
        // An immutable buffer can get its contents only at creation, so it is chosen when data is
        // given. Without data the buffer is dynamic, so that the CPU can fill it later.
        desc.usage = data != nullptr ? Usage::kImmutable : Usage::kDynamic;
        desc.cpuAccess = data != nullptr ? 0 : cpu_access::kWrite;
    }
    SubresourceData initial{data, 0, 0};
    return Succeeded(device->CreateBuffer(desc, data != nullptr ? &initial : nullptr, out));
}

}  // namespace uniform_block_detail

bool CUniformBlock::Create(uint8_t allocatorId, uint32_t elementCount, uint8_t kind, const void* data,
                           uint32_t elementSize) {
    // Widened before multiplying: 65536 elements of 65536 bytes would wrap to 0 in 32 bits, but
    // here give 2^32 and are refused as too large.
    const uint64_t bytes = uint64_t{elementCount} * elementSize;
    TakeFreshBlock();
    m_kind = kind;
    if (!uniform_block_detail::CreateBlockBuffer(&m_pBuffer, data, bytes, kind, false, elementSize))
        return false;
    // If a view fails, the buffer stays in the block with the mark clear, so the next Release or
    // Create drops it.
    if (!CreateViews(elementCount, false)) return false;
    m_elementCount = elementCount;
    m_byteSize = static_cast<uint32_t>(bytes);
    m_raw = 0;
    m_allocatorId = allocatorId;
    return true;
}

bool CUniformBlock::CreateRaw(uint8_t allocatorId, uint32_t elementCount, uint8_t kind, const void* data) {
    const uint64_t bytes = uint64_t{elementCount} * 4;
    TakeFreshBlock();
    m_kind = kind;
    if (!uniform_block_detail::CreateBlockBuffer(&m_pBuffer, data, bytes, kind, true, 0)) return false;
    if (!CreateViews(elementCount, true)) return false;
    m_elementCount = elementCount;
    m_byteSize = static_cast<uint32_t>(bytes);
    m_raw = 1;
    m_allocatorId = allocatorId;
    return true;
}

bool CUniformBlock::CreateConstant(uint8_t allocatorId, uint32_t elementCount, uint32_t elementSize,
                                   const void* data, uint32_t size, void* storage) {
    const uint64_t bytes = uint64_t{elementCount} * elementSize;
    // Unlike Create, this does not empty the block first: one that holds a buffer or is marked as
    // released is refused. The storage must have room for all elements, not just for the bytes
    // given.
    if (GetBuffer() != nullptr || m_released != 0 || storage == nullptr || bytes == 0 ||
        bytes > 0xFFFFFFFFu || size > bytes) {
        return false;
    }
    auto* out = static_cast<uint8_t*>(storage);
    const uint32_t given = data != nullptr ? size : 0;
    if (given != 0) std::memcpy(out, data, given);
    // With 4 elements of 16 bytes and 20 bytes given, 20 are copied and the other 44 become zero.
    // This has to happen before the buffer is created, because that buffer is immutable.
    std::memset(out + given, 0, bytes - given);
    if (GetRenderDevice() != nullptr &&
        !uniform_block_detail::CreateBlockBuffer(&m_pBuffer, out, bytes, kKindConstant, false, 0)) {
        return false;
    }
    // The storage is kept by pointer, so it must outlive its use through this block.
    m_pCpuData = storage;
    m_byteSize = static_cast<uint32_t>(bytes);
    m_elementCount = elementCount;
    m_kind = kKindConstant;
    m_raw = 0;
    m_allocatorId = allocatorId;
    return true;
}

// Hands the references over without changing their counts, then empties the source so that only
// one block releases them. Whatever this block held is overwritten, not released, so it should be
// empty beforehand.
void CUniformBlock::MoveFrom(CUniformBlock& other) {
    if (&other == this) return;
    m_pBuffer = other.m_pBuffer;
    m_allocatorId = other.m_allocatorId;
    m_released = other.m_released;
    m_pShaderView = other.m_pShaderView;
    m_pUnorderedView = other.m_pUnorderedView;
    m_byteSize = other.m_byteSize;
    m_elementCount = other.m_elementCount;
    m_kind = other.m_kind;
    m_raw = other.m_raw;
    m_pCpuData = other.m_pCpuData;
    other.m_pBuffer = nullptr;
    other.m_pShaderView = nullptr;
    other.m_pUnorderedView = nullptr;
    other.m_pCpuData = nullptr;
    other.m_byteSize = other.m_elementCount = 0;
    other.m_kind = kKindConstant;
    other.m_raw = other.m_allocatorId = other.m_released = 0;
}

// Takes over the caller's reference without adding one; a later release of the block gives it up.
void CUniformBlock::AdoptConstantBuffer(Buffer* buffer, uint8_t allocatorId, uint32_t rows, uint32_t bytes) {
    m_pBuffer = buffer;
    m_allocatorId = allocatorId;
    m_elementCount = rows;
    m_byteSize = bytes;
    m_kind = kKindConstant;
    m_raw = 0;
}

bool CreateDoubleBuffer(DoubleUniformBlock* pair, uint8_t allocatorId, uint32_t elementCount, uint8_t kind,
                        uint32_t elementSize) {
    if (pair == nullptr) return false;
    // Both blocks are made without initial data. If either fails, both are released and current
    // becomes null, so a pair is never left half made.
    for (CUniformBlock& block : pair->blocks) {
        if (!block.Create(allocatorId, elementCount, kind, nullptr, elementSize)) {
            pair->blocks[0].Release();
            pair->blocks[1].Release();
            pair->current = nullptr;
            return false;
        }
    }
    pair->current = &pair->blocks[0];
    return true;
}

}  // namespace varo
