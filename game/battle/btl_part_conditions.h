// The parts-parameter checks that enemy part and miasma phase rows name by hash ("CheckHPRate",
// ...): each answers, for the battle character slot (a BtlCharaWork) and the row's parts function
// record (its arguments), whether the row's condition holds. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/battle_named_hooks.h"

namespace vesk {

// The built check of the name hash, or null for a name this vocabulary does not build.
BtlPartsCheckFn FindPartParamCheck(uint32_t nameHash);

}  // namespace vesk
