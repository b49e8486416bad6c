// The battle's named status effect hooks: the functions that status effect records name by hash
// ("BtlStEffHpDamage", ...). The table is constant and sorted by name hash at compile time, so
// lookups need no start-up step and are safe from any thread. Hooks whose battle code is not
// written yet are the shared not-built handler (they answer 0 and touch nothing).
#pragma once

#include <cstdint>

#include "engine/foundation/handler_list.h"
#include "game/data/battle/battle_record_hooks.h"

namespace vesk {

// The hook whose name hash is `nameHash`; null when the name is not a hook.
StatusEffectHook FindStatusEffectHook(uint32_t nameHash);

}  // namespace vesk
