// The parts-parameter checks that enemy part and miasma phase rows name by hash ("CheckHPRate",
// ...): each answers, for the battle character slot (a BtlCharaWork) and the row's parts function
// record (its arguments), whether the row's condition holds. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/battle_named_hooks.h"

namespace vesk {

// What "CheckEnableBreakMot" reads from its caller: whether the part's break motion may play.
// A caller without such a record (the phase update) passes null, and the check fails.
struct BTL_BREAK_MOT_RECORD {
    uint8_t enable = 0;
};

// The built check of the name hash, or null for a name this vocabulary does not build.
BtlPartsCheckFn FindPartParamCheck(uint32_t nameHash);

}  // namespace vesk
