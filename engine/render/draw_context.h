// CDrawContext: the render-state cache through which draws reach the device. So far it holds its
// uniform-block part: per-frame blocks made from caller data and kept in the context's own frame
// store on the CPU, and 3 stages x 14 slots of bound blocks, each slot keeping the block's buffer
// and byte size, with one dirty mask per stage. Nothing here calls a device; the upload happens
// where a block is created (CUniformBlock::CreateConstant) and binding waits for the commit step.
// Invariant: every block handed out lives, unchanged, until the next ResetFrameState.
#pragma once

#include <cstdint>

#include "engine/render/uniform_block.h"

namespace varo {

class CDrawContext {
public:
    // Stages are numbered 0 vertex, 1 geometry, 2 pixel.
    static constexpr uint32_t kStageVertex = 0;
    static constexpr uint32_t kStageGeometry = 1;
    static constexpr uint32_t kStagePixel = 2;
    static constexpr uint32_t kStageCount = 3;
    static constexpr uint32_t kUniformSlotCount = 14;
    // The frame store: blocks and bytes one context can hand out between two frame resets.
    static constexpr uint32_t kFrameBlockCapacity = 256;
    static constexpr uint32_t kFrameByteCapacity = 64 * 1024;

    struct UniformBlockSlot {
        const void* m_pBuffer = nullptr;  // the bound block's buffer; null: empty
        uint32_t m_byteSize = 0;
    };

    CDrawContext() = default;
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    // The context's two frame areas: the first's id is stamped on blocks made for constants.
    void SetFrameAreas(uint8_t constantAreaId, uint8_t vertexAreaId) {
        m_frameAllocatorIds[0] = constantAreaId;
        m_frameAllocatorIds[1] = vertexAreaId;
    }

    // A constant block of ceil(size / 16) rows of 16 bytes holding the first `size` bytes of
    // `data` (null: zeros; the rest of the last row is zero), valid until the next frame reset.
    // Null for size 0 or when the frame store is full. Each call makes a new block, so the
    // force-new flag changes nothing yet.
    CUniformBlock* AllocUniformBlock(uint32_t size, const void* data, uint8_t forceNew);
    // Binds `block` to `slot` (0-13) of `stage`: when its buffer differs from the slot's, the slot
    // takes buffer and byte size and its dirty bit is set. A bad stage or slot, or a block
    // without buffer, binds nothing.
    void SetUniformBlock(uint32_t stage, uint32_t slot, const CUniformBlock* block);
    // AllocUniformBlock, then SetUniformBlock on the vertex, pixel or geometry stage; the block or
    // null (nothing bound).
    CUniformBlock* SetVertexUniformBlock(uint32_t slot, uint32_t size, const void* data);
    CUniformBlock* SetPixelUniformBlock(uint32_t slot, uint32_t size, const void* data);
    CUniformBlock* SetGeometryUniformBlock(uint32_t slot, uint32_t size, const void* data);

    // Start of a frame: the bindings are released, every block of the last frame is given up and
    // the frame number advances (blocks kept from an earlier frame must not be bound again).
    void ResetFrameState();
    // Empties every uniform-block slot and its stage's dirty mask.
    void ReleaseBindings();

    uint32_t GetFrameNumber() const { return m_frameNumber; }
    // The slot's binding, or null for a bad stage or slot.
    const UniformBlockSlot* GetUniformBlockSlot(uint32_t stage, uint32_t slot) const;
    uint32_t GetUniformDirtyMask(uint32_t stage) const {
        return stage < kStageCount ? m_uniformDirty[stage] : 0;
    }
    CUniformBlock* GetLastUniformBlock() const { return m_pLastUniformBlock; }
    uint32_t GetFrameBlockCount() const { return m_frameBlockCount; }

    // Test hook: the next `count` block requests fail, as a failing frame area or device would.
    void FailUniformBlocks(uint32_t count) { m_failBlocks = count; }

private:
    CUniformBlock* SetStageUniformBlock(uint32_t stage, uint32_t slot, uint32_t size, const void* data);

    uint8_t m_frameAllocatorIds[2] = {};
    uint32_t m_frameNumber = 1;
    CUniformBlock* m_pLastUniformBlock = nullptr;
    UniformBlockSlot m_uniformSlots[kStageCount][kUniformSlotCount];
    uint32_t m_uniformDirty[kStageCount] = {};
    uint32_t m_failBlocks = 0;
    // The frame store.
    uint32_t m_frameBlockCount = 0;
    uint32_t m_frameBytesUsed = 0;
    CUniformBlock m_frameBlocks[kFrameBlockCapacity];
    alignas(16) uint8_t m_frameBytes[kFrameByteCapacity];
};

}  // namespace varo
