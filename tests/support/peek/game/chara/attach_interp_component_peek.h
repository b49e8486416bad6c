// Readers of what game/chara/attach_interp_component.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/attach_interp_component.h"

namespace vesk {

struct AttachInterpComponentPeek {
    static uint32_t GetTargetObject(const CAttachInterpComponent& o) { return o.m_targetObject; }
    static uint32_t GetTargetNode(const CAttachInterpComponent& o) { return o.m_targetNode; }
    static const varo::TVector4& GetFollowedRotation(const CAttachInterpComponent& o) {
        return o.m_followedRotation;
    }
    static float GetBaseMaxRange(const CAttachInterpComponent& o) { return o.m_baseMaxRange; }
    static float GetNowMaxRange(const CAttachInterpComponent& o) { return o.m_nowMaxRange; }
};

}  // namespace vesk
