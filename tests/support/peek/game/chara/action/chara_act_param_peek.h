// Readers of what game/chara/action/chara_act_param.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/action/chara_act_param.h"

namespace vesk {

struct CharaActParamPeek {
    static float GetMotChangeWaterDepth(const CCharaActParam& o) { return o.m_motChangeWaterDepth; }
};

}  // namespace vesk
