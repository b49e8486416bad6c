// Readers of what engine/menu/menu_icon_draw.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/menu/menu_icon_draw.h"

namespace varo {

struct MenuIconDrawPeek {
    static const CMenuIconDraw::SETUP_INFO& GetSetup(const CMenuIconDraw& o) { return o.m_setup; }
    static uint16_t GetIconProgram(const CMenuIconDraw& o) { return o.m_iconProgram; }
    static uint16_t GetCompositeProgram(const CMenuIconDraw& o) { return o.m_compositeProgram; }
    static const CUniformBlock* GetCurrentUniform(const CMenuIconDraw& o) {
        return o.m_uniforms != nullptr ? o.m_uniforms->current : nullptr;
    }
    // The record last queued on the device unit and the frame counter it was queued in (null and
    // ~0 before the first); the pool keeps it until the next frame's first icon layer.
    static const MENU_ICON_DRAW_RECORD* GetQueuedRecord(const CMenuIconDraw& o) { return o.m_queuedRecord; }
    static uint32_t GetQueuedFrame(const CMenuIconDraw& o) { return o.m_queuedFrame; }
};

}  // namespace varo
