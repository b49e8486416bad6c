// Readers of what game/event/event_player.h holds, for tests (the program has no use for them).
#pragma once

#include "game/event/event_player.h"

namespace vesk {

struct EventPlayerPeek {
    static bool IsSkipRequested(const CEventPlayer& o) { return o.m_skipRequested != 0; }
    static uint32_t GetTalkerCount(const CEventPlayer& o) { return o.m_talkerCount; }
    static uint32_t GetFacialSyncCount(const CEventPlayer& o) { return o.m_facialSyncCount; }
};

}  // namespace vesk
