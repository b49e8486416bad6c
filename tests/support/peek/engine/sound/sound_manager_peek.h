// Readers of what engine/sound/sound_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/sound/sound_manager.h"

namespace varo {

struct SoundManagerPeek {
    static float GetDuckVolume(const CSoundManager& o) { return o.m_duckVolume; }
    static uint32_t GetThreadCompletions(const CSoundManager& o) {
        return o.m_threadCompletions.load(std::memory_order_acquire);
    }
};

}  // namespace varo
