// Uniform-block properties: data allocation, release and update, and binding through the draw
// context. Bind never uses a block from another context or an earlier frame (its memory belongs
// to that context's frame store), and copies never run past the allocated data.
#include "engine/render/uniform_block_property.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/render/draw/draw_context.h"

namespace varo {

// Keeps a CPU copy of the property's data and a cached block made from it. AllocData reserves the
// memory, SetData fills it and drops the cached block, and Bind makes a block when none is cached,
// so several stages bound on one context in one frame can share it. Detach frees the data before
// the base class detaches.
void CUniformBlockProperty::Detach() {
    FreeData();
    CProperty::Detach();
}

bool CUniformBlockProperty::AllocData(uint8_t allocatorId, uint32_t size) {
    if (m_pData != nullptr) return true;
    if (size == 0) return false;
    // The id is masked only for this call; it is stored whole because FreeData passes it on with
    // bit 7 intact.
    void* data = AllocateFromAllocator(size, allocatorId & kAreaIdMask, {16, 0});
    if (data == nullptr) return false;
    m_pData = data;
    m_size = size;
    m_allocatorId = allocatorId;
    return true;
}

void CUniformBlockProperty::FreeData() {
    // The pointer is cleared afterwards, so Detach followed by the destructor frees once.
    if (m_pData != nullptr) FreeToAllocator(m_pData, m_allocatorId);
    m_pData = nullptr;
    m_size = 0;
    m_allocatorId = 0;
    m_pUniformBlock = nullptr;
    m_pBlockContext = nullptr;
    m_blockFrame = 0;
}

void CUniformBlockProperty::SetData(const void* source, uint32_t length) {
    // A shorter source leaves the remaining bytes as they were. A null source copies nothing, yet
    // the block is still dropped, so bytes written through GetData reach the next Bind.
    if (m_pData != nullptr && source != nullptr) std::memcpy(m_pData, source, std::min(length, m_size));
    m_pUniformBlock = nullptr;
}

void CUniformBlockProperty::Bind(CDrawContext* context, uint32_t stageKind, uint32_t slot) {
    if (context == nullptr) return;
    // This test comes before any use of the cached pointer, which is only forgotten here, not
    // released.
    if (m_pUniformBlock != nullptr &&
        (m_pBlockContext != context || m_blockFrame != context->GetFrameNumber())) {
        m_pUniformBlock = nullptr;  // given up with its context's frame
    }
    if (m_pData != nullptr && m_pUniformBlock == nullptr) {
        // If this gives null, the call goes on to the direct form below, and the next Bind tries
        // again.
        m_pUniformBlock = context->AllocUniformBlock(m_size, m_pData, 0);
        m_pBlockContext = context;
        m_blockFrame = context->GetFrameNumber();
    }
    if (m_pUniformBlock != nullptr) {
        switch (stageKind) {
            case kBindVertex:
                context->SetUniformBlock(CDrawContext::kStageVertex, slot, m_pUniformBlock);
                break;
            case kBindPixel:
                context->SetUniformBlock(CDrawContext::kStagePixel, slot, m_pUniformBlock);
                break;
            case kBindGeometry:
                context->SetUniformBlock(CDrawContext::kStageGeometry, slot, m_pUniformBlock);
                break;
            default:
                break;
        }
        return;
    }
    // Also reached when there is no data, in which case size 0 and a null pointer are passed on.
    switch (stageKind) {
        case kBindVertex:
            context->SetVertexUniformBlock(slot, m_size, m_pData);
            break;
        case kBindPixel:
            context->SetPixelUniformBlock(slot, m_size, m_pData);
            break;
        case kBindGeometry:
            context->SetGeometryUniformBlock(slot, m_size, m_pData);
            break;
        default:
            break;
    }
}

}  // namespace varo
