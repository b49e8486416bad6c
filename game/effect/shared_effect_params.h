// The effect system's shared parameter block: one record that field code writes (the map-type
// values of the current map) and the effect and render code read. It exists for the whole run.
#pragma once

#include <cstdint>

namespace vesk {

struct SHARED_EFFECT_PARAMS {
    uint32_t header = 0;
    float scale = 1.0f;
    float offset = 0.0f;
    uint32_t word3 = 0;  // not written by the map-type values
    float mapTypeValues[7] = {};
};
static_assert(sizeof(SHARED_EFFECT_PARAMS) == 44);

SHARED_EFFECT_PARAMS& GetSharedEffectParams();

}  // namespace vesk
