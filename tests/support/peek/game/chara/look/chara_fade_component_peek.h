// Readers of what game/chara/look/chara_fade_component.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/look/chara_fade_component.h"

namespace vesk {

struct CharaFadeComponentPeek {
    static uint32_t GetFadeObjectHandle(const CCharaFadeComponent& o) { return o.m_fadeObject; }
};

}  // namespace vesk
