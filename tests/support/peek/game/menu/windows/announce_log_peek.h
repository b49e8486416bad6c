// Readers of what game/menu/windows/announce_log.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/windows/announce_log.h"

namespace vesk {

struct MenuAnnounceLogPeek {
    static float GetLogScale(const CMenuAnnounceLog& o) { return o.m_scale; }
};

}  // namespace vesk
