// Readers of what game/chara/look/chara_effect_load.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/look/chara_effect_load.h"

namespace vesk {

struct CharaEffectLoadPropertyPeek {
    static uint32_t GetDefinitionId(const CCharaEffectLoadProperty& o) { return o.m_definitionId; }
};

}  // namespace vesk
