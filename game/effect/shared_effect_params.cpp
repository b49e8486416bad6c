// The process's shared effect parameter block.
#include "game/effect/shared_effect_params.h"

namespace vesk {

SHARED_EFFECT_PARAMS& GetSharedEffectParams() {
    static SHARED_EFFECT_PARAMS params;
    return params;
}

}  // namespace vesk
