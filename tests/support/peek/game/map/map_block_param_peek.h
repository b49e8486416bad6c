// Readers of what game/map/map_block_param.h holds, for tests (the program has no use for them).
#pragma once

#include "game/map/map_block_param.h"

namespace vesk {

struct MapBlockParamPeek {
    static uint32_t GetOwnSlot(const CMapBlockParam& o) { return o.m_ownSlot; }
};

}  // namespace vesk
