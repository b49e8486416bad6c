// Readers of what game/chara/chara_col_callbacks.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/chara_col_callbacks.h"

namespace vesk {

struct CharaColHitReportPeek {
    static bool GetUseShapeRadius(const CCharaColHitReport& o) { return o.m_useShapeRadius != 0; }
};

}  // namespace vesk
