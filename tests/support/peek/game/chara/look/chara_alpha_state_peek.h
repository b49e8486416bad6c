// Readers of what game/chara/look/chara_alpha_state.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/look/chara_alpha_state.h"

namespace vesk {

struct CharaAlphaStatePeek {
    static float GetSavedEdgeAlpha(const CCharaAlphaState& o) { return o.m_savedEdgeAlpha; }
};

}  // namespace vesk
