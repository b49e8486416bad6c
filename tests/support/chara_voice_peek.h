// What a CCharaVoice holds, read by tests (the program has no use for it).
#pragma once

#include "game/chara/chara_voice.h"

namespace vesk {

struct CharaVoicePeek {
    static CCharaFacial* GetFacial(const CCharaVoice& o) { return o.m_pFacial; }
    static const varo::CResLipSync* GetLipSync(const CCharaVoice& o) { return o.m_pLipSync; }
    static const varo::CResLipSync* GetPreparedLipSync(const CCharaVoice& o) { return o.m_pPreparedLipSync; }
    static bool GetTalkFallback(const CCharaVoice& o) { return o.m_talkFallback != 0; }
    static bool IsStartPending(const CCharaVoice& o) { return o.m_startPending != 0; }
};

}  // namespace vesk
