// Readers of what game/light/chara_light_data.h holds, for tests (the program has no use for them).
#pragma once

#include "game/light/chara_light_data.h"

namespace vesk {

struct CharaLightDataPeek {
    static varo::CObjectLink* GetMapLightInUse(const CCharaLightData& o) { return o.m_pMapLightInUse; }
};

}  // namespace vesk
