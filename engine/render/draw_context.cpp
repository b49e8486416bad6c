// The uniform-block part of the draw context: the CPU frame store that per-frame blocks come from
// and the per-stage slots that record what is bound. A full store answers null, never reuses a
// block of the current frame, and is emptied only by the frame reset.
#include "engine/render/draw_context.h"

#include <memory>

namespace varo {

CDrawContext::CDrawContext() = default;
CDrawContext::~CDrawContext() = default;

CUniformBlock* CDrawContext::AllocUniformBlock(uint32_t size, const void* data, uint8_t /*forceNew*/) {
    if (size == 0) return nullptr;
    if (m_failBlocks > 0) {
        --m_failBlocks;
        return nullptr;
    }
    const uint64_t rows = (uint64_t{size} + 15) / 16;
    const uint64_t bytes = rows * 16;
    if (m_frameBlockCount >= kFrameBlockCapacity || bytes > kFrameByteCapacity - m_frameBytesUsed) {
        return nullptr;
    }
    CUniformBlock* block = &m_frameBlocks[m_frameBlockCount];
    if (!block->CreateConstant(m_frameAllocatorIds[0], static_cast<uint32_t>(rows), 16, data, size,
                               m_frameBytes + m_frameBytesUsed)) {
        return nullptr;
    }
    ++m_frameBlockCount;
    m_frameBytesUsed += static_cast<uint32_t>(bytes);
    m_pLastUniformBlock = block;
    return block;
}

void CDrawContext::SetUniformBlock(uint32_t stage, uint32_t slot, const CUniformBlock* block) {
    if (stage >= kStageCount || slot >= kUniformSlotCount || block == nullptr ||
        block->GetBuffer() == nullptr) {
        return;
    }
    UniformBlockSlot& s = m_uniformSlots[stage][slot];
    if (s.m_pBuffer == block->GetBuffer()) return;
    s.m_pBuffer = block->GetBuffer();
    s.m_byteSize = block->GetByteSize();
    m_uniformDirty[stage] |= 1u << slot;
}

CUniformBlock* CDrawContext::SetStageUniformBlock(uint32_t stage, uint32_t slot, uint32_t size,
                                                  const void* data) {
    CUniformBlock* block = AllocUniformBlock(size, data, 0);
    if (block != nullptr) SetUniformBlock(stage, slot, block);
    return block;
}

CUniformBlock* CDrawContext::SetVertexUniformBlock(uint32_t slot, uint32_t size, const void* data) {
    return SetStageUniformBlock(kStageVertex, slot, size, data);
}

CUniformBlock* CDrawContext::SetPixelUniformBlock(uint32_t slot, uint32_t size, const void* data) {
    return SetStageUniformBlock(kStagePixel, slot, size, data);
}

CUniformBlock* CDrawContext::SetGeometryUniformBlock(uint32_t slot, uint32_t size, const void* data) {
    return SetStageUniformBlock(kStageGeometry, slot, size, data);
}

void CDrawContext::ReleaseBindings() {
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        for (UniformBlockSlot& s : m_uniformSlots[stage]) s = UniformBlockSlot{};
        m_uniformDirty[stage] = 0;
    }
}

void CDrawContext::ResetFrameState() {
    ReleaseBindings();
    // A released block can be created again only as a new object.
    for (uint32_t i = 0; i < m_frameBlockCount; ++i) {
        m_frameBlocks[i].Release();
        std::destroy_at(&m_frameBlocks[i]);
        std::construct_at(&m_frameBlocks[i]);
    }
    m_frameBlockCount = 0;
    m_frameBytesUsed = 0;
    m_pLastUniformBlock = nullptr;
    ++m_frameNumber;
}

const CDrawContext::UniformBlockSlot* CDrawContext::GetUniformBlockSlot(uint32_t stage, uint32_t slot) const {
    if (stage >= kStageCount || slot >= kUniformSlotCount) return nullptr;
    return &m_uniformSlots[stage][slot];
}

}  // namespace varo
