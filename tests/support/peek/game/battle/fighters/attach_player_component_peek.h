// Readers of what game/battle/fighters/attach_player_component.h holds, for tests (the program has no use for
// them).
#pragma once

#include "game/battle/fighters/attach_player_component.h"

namespace vesk {

struct AttachPlayerComponentPeek {
    static uint8_t HasSwitchedCamera(const CAttachPlayerComponent& o) { return o.m_cameraSwitched; }
    static float GetStartDelay(const CAttachPlayerComponent& o) { return o.m_startDelay; }
    static const varo::TVector3& GetTurretPosOffset(const CAttachPlayerComponent& o) {
        return o.m_turretPosOffset;
    }
};

}  // namespace vesk
