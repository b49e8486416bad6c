// The hit check functions that battle character parts name by hash ("CheckHPUnder", ...). The six
// names are fixed; each answers, for the battle character slot (a BtlCharaWork) it is given,
// whether a part may be hit given its arguments.
#pragma once

#include <cstdint>

#include "game/data/battle/battle_record_hooks.h"

namespace vesk {

// The check registered under the name hash, or null for any other hash.
PartsHitCheckFn FindPartHitCheck(uint32_t nameHash);

}  // namespace vesk
