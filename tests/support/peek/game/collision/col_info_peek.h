// Readers of what game/collision/col_info.h holds, for tests (the program has no use for them).
#pragma once

#include "game/collision/col_info.h"

namespace vesk {

struct ColInfoListPeek {
    static bool IsHitTestEnabled(const CColInfoList& o) { return o.m_hitTest; }
};

}  // namespace vesk
