// Readers of what game/save/achievement_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "game/save/achievement_manager.h"

namespace vesk {

struct AchievementManagerPeek {
    static uint32_t GetQueueLength(const CAchievementManager& o) { return o.m_queueLength; }
    static const CAchievementManager::RequestData* GetQueueHead(const CAchievementManager& o) {
        return o.m_head;
    }
};

}  // namespace vesk
