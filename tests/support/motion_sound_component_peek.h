// What a CMotionSoundComponent holds, read by tests (the program has no use for it).
#pragma once

#include "game/sound/motion_sound_component.h"

namespace vesk {

struct MotionSoundComponentPeek {
    static uint16_t GetMotionListCount(const CMotionSoundComponent& o) { return o.m_motionListCount; }
    // The slot of the component's first entry in the shared motion list (kNoListKey: none) and
    // the number of its entries.
    static uint16_t GetMotionListHead(const CMotionSoundComponent& o) { return o.m_motionListHead; }
    static bool IsMuted(const CMotionSoundComponent& o) { return o.m_mute != 0; }
};

}  // namespace vesk
