// Readers of what game/chara/chara_copy_pose.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/chara_copy_pose.h"

namespace vesk {

struct CharaCopyPoseCompPeek {
    static const uint16_t* GetBoneRemap(const CCharaCopyPoseComp& o) { return o.m_boneRemap; }
};

}  // namespace vesk
