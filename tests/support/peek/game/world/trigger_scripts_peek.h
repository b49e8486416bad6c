// Readers of what game/world/trigger_scripts.h holds, for tests (the program has no use for them).
#pragma once

#include "game/world/trigger_scripts.h"

namespace vesk {

struct TriggerScriptRunnerPeek {
    static uint16_t GetStepCapacity(const CTriggerScriptRunner& o) { return o.m_stepCapacity; }
    static uint32_t GetRingCount(const CTriggerScriptRunner& o) { return o.m_ringCount; }
    static uint32_t GetRingHead(const CTriggerScriptRunner& o) { return o.m_ringHead; }
    static uint32_t GetRapidCount(const CTriggerScriptRunner& o) { return o.m_rapidCount; }
    static int16_t GetNpcGroup(const CTriggerScriptRunner& o) { return o.m_npcGroup; }
};

}  // namespace vesk
