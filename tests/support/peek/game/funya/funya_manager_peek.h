// Readers of what game/funya/funya_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "game/funya/funya_manager.h"

namespace vesk {

struct FunyaManagerPeek {
    static uint32_t GetMapPassiveSetId(const CFunyaManager& o) { return o.m_mapPassiveSetId; }
    // The set id the map passive entry holds: the map passive set id when its record was found
    // by the last ApplyMapFunyaPassives, else 0.
    static uint32_t GetMapPassiveEntryId(const CFunyaManager& o) { return o.m_mapPassiveEntryId; }
    static uint32_t GetUnitEffectCount(const CFunyaManager& o) { return o.m_unitEffectCount; }
};

}  // namespace vesk
