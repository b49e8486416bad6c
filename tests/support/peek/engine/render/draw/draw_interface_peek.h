// Readers of what engine/render/draw/draw_interface.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/render/draw/draw_interface.h"

namespace varo {

struct DrawIFPeek {
    static uint32_t GetAddedCount(const CDrawIF& o) { return o.m_addedCount; }
};

}  // namespace varo
