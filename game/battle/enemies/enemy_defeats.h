// The field's NPC entries are above the battle: the enemy generate manager reaches them through
// this seam (game/system/seam.h). It gives a roaming enemy its entry and takes it away, switches
// the entry's roaming, asks whether the entry chases the party and whether its enemy goes at the
// end of a battle scene. Without an answer no enemy has an entry: none roams, chases or goes.
#pragma once

#include <cstdint>

#include "game/battle/enemies/enemy_npc_registration.h"

namespace vesk {

class IEnemyNpcEntries {
public:
    // The NPC entry keyed by `id` asks for its enemy to be handed back; false without an entry.
    virtual bool IsRemovedAfterBattle(uint32_t id) const = 0;
    virtual bool HasEntry(uint32_t id) const = 0;
    // A new entry on the registration's field object; false when none could be made.
    virtual bool AddEnemyEntry(const EnemyNpcRegistration& registration) const = 0;
    // The entry stopped and taken away; its field object stays, it is the enemy's.
    virtual void RemoveEnemyEntry(uint32_t id) const = 0;
    virtual void SetRoaming(uint32_t id, bool roaming) const = 0;
    // The entry is chasing the party and its field object is live.
    virtual bool IsChasing(uint32_t id) const = 0;

protected:
    ~IEnemyNpcEntries() = default;
};

}  // namespace vesk
