// Readers of what game/world/field_env_effects.h holds, for tests (the program has no use for them).
#pragma once

#include "game/world/field_env_effects.h"

namespace vesk {

struct FieldEnvEffectsPeek {
    static uint32_t GetAreaRing(const FieldEnvEffects& o) { return o.m_areaRing; }
};

}  // namespace vesk
