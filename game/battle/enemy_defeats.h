// The field's NPC entries are above the battle: the enemy generate manager asks whether an
// entry's enemy goes at the end of a battle scene through this seam (game/system/seam.h);
// without an answer none does.
#pragma once

#include <cstdint>

namespace vesk {

class IEnemyNpcEntries {
public:
    // The NPC entry keyed by `id` asks for its enemy to be handed back; false without an entry.
    virtual bool IsRemovedAfterBattle(uint32_t id) const = 0;

protected:
    ~IEnemyNpcEntries() = default;
};

}  // namespace vesk
