// Readers of what game/world/map/check_areas.h holds, for tests (the program has no use for them).
#pragma once

#include "game/world/map/check_areas.h"

namespace vesk {

struct CheckAreaTrackerPeek {
    static uint32_t GetContactCount(const CheckAreaTracker& o) { return o.m_contactCount; }
    static const CheckAreaEnteredSet& GetEntered(const CheckAreaTracker& o) { return o.m_entered; }
    // The area whose callback stopped the last walk (its trigger fired), kept until an event that
    // takes over drops it (kind 0: none).
    static const CheckAreaResult& GetPendingTrigger(const CheckAreaTracker& o) { return o.m_pending; }
};

}  // namespace vesk
