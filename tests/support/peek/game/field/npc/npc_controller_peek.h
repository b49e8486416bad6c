// Readers of what game/field/npc/npc_controller.h holds, for tests (the program has no use for them).
#pragma once

#include "game/field/npc/npc_controller.h"

namespace vesk {

struct CharaNpcControllerPeek {
    static const NpcLoadList& GetLoads(const CCharaNpcController& o) { return o.m_loads; }
    static bool IsTalkActive(const CCharaNpcController& o) { return o.m_talkActive != 0; }
    // The focus override (the kingdom view places the NPCs around its camera while it is on).
    static bool IsFocusOverrideOn(const CCharaNpcController& o) { return o.m_focusOverrideOn != 0; }
};

}  // namespace vesk
