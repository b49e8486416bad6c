// Readers of what game/chara/look/chara_facial.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/look/chara_facial.h"

namespace vesk {

// Lets tests inspect a character's emotion and lip layers, eye track and intensity settings
// through a const object; the layers and track come back as references, so they show later changes
// and last only as long as that object.
struct CharaFacialPeek {
    static const CCharaFacial::FACIAL_LAYER& GetEmotionLayer(const CCharaFacial& o) { return o.m_emotion; }
    static const CCharaFacial::FACIAL_LAYER& GetLipLayer(const CCharaFacial& o) { return o.m_lip; }
    static const CCharaFacial::FACIAL_TRACK& GetEyeTrack(const CCharaFacial& o) { return o.m_eye; }
    static float GetIntensityScale(const CCharaFacial& o) { return o.m_intensityScale; }
    // Any nonzero m_intensityFollowsMouth reads as true, so 2 gives the same answer as 1.
    static bool IntensityFollowsMouth(const CCharaFacial& o) { return o.m_intensityFollowsMouth != 0; }
    static uint32_t GetEmotionEventHandle(const CCharaFacial& o) { return o.m_emotionEventHandle; }
    static uint16_t GetEmotionCount(const CCharaFacial& o) { return o.m_emotionCount; }
};

}  // namespace vesk
