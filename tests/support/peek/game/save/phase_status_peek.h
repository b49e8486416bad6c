// Readers of what game/save/phase_status.h holds, for tests (the program has no use for them).
#pragma once

#include "game/save/phase_status.h"

namespace vesk {

struct PhaseStatusPeek {
    static const CPhaseStatus::TalkedIndex& GetTalkedIndex(const CPhaseStatus& o) { return o.m_talkedIndex; }
};

}  // namespace vesk
