// Readers of what game/chara/chara_param.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/chara_param.h"

namespace vesk {

struct CharaParamPeek {
    static bool IsComputed(const CCharaParam& o) { return o.m_computed != 0; }
};

}  // namespace vesk
