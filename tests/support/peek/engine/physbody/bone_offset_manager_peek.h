// Readers of what engine/physbody/bone_offset_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/physbody/bone_offset_manager.h"

namespace varo {

struct BoneOffsetManagerPeek {
    // The bone each owner's last update recomputed from (for tests of the common ancestor).
    static uint16_t GetLastRecomputeBone(const CBoneOffsetManager& o) { return o.m_lastRecomputeBone; }
};

}  // namespace varo
