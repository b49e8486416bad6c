// Readers of what game/data/game_data_root.h holds, for tests (the program has no use for them).
#pragma once

#include "game/data/game_data_root.h"

namespace vesk {

struct GameDataRootPeek {
    static uint16_t GetLastBoundIndex(const GameDataRoot& o) { return o.m_lastBoundIndex; }
};

}  // namespace vesk
