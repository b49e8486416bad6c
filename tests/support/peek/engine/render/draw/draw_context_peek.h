// Readers of what engine/render/draw/draw_context.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/render/draw/draw_context.h"

namespace varo {

struct DrawContextPeek {
    static int32_t GetThreadPriority(const CDrawContext& o) { return o.m_worker.priority; }
    static uint16_t GetTechniqueIndex(const CDrawContext& o) { return o.m_techniqueIndex; }
    static uint8_t GetStageMask(const CDrawContext& o) { return o.m_stageMask; }
    static CUniformBlock* GetLastUniformBlock(const CDrawContext& o) { return o.m_pLastUniformBlock; }
    static uint32_t GetFrameBlockCount(const CDrawContext& o) { return o.m_frameBlockCount; }
    static uint32_t GetBoundTextureCount(const CDrawContext& o) { return o.m_boundTextureCount; }
    static uint16_t GetDirtyGroups(const CDrawContext& o) { return o.m_dirtyGroups; }
    static uint32_t GetRenderStateDirtyMask(const CDrawContext& o) { return o.m_states.dirty; }
    static uint16_t GetTransformValidMask(const CDrawContext& o) { return o.m_transforms.valid; }
    static uint8_t GetTransformDepth(const CDrawContext& o) { return o.m_transforms.stackDepth; }
    static uint8_t GetDerivedMarker(const CDrawContext& o) { return o.m_transforms.derivedMarker; }
    static uint8_t GetTargetDepth(const CDrawContext& o) { return o.m_targetDepth; }
    static bool IsWoken(const CDrawContext& o) {
        return o.m_worker.woken.load(std::memory_order_acquire) != 0;
    }
    static bool HasWorkerThread(const CDrawContext& o) { return o.m_worker.thread.IsRunning(); }
    static plat::gfx::CommandList* GetCommandList(const CDrawContext& o) { return o.m_worker.commandList; }
};

}  // namespace varo
