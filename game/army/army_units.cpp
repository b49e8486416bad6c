// The army unit and soldier tables' handle lookups (see army_units.h).
#include "game/army/army_units.h"

#include "game/army/army_battle_manager.h"

namespace vesk {

ARMY_BTL_UNIT* ResolveArmyUnit(CArmyBattleData& data, uint32_t handle) {
    return ResolveArmySlot(data.unitTable.units, kArmyUnitSlots, handle);
}

ARMY_BTL_SOLDIER* ResolveArmySoldier(CArmyBattleData& data, uint32_t handle) {
    return ResolveArmySlot(data.unitTable.soldiers, kArmySoldierSlots, handle);
}

bool IsArmyUnitStanding(CArmyBattleData& data, uint32_t handle) {
    const ARMY_BTL_UNIT* unit = ResolveArmyUnit(data, handle);
    return unit != nullptr && (unit->dead == 0 || unit->reviving != 0);
}

}  // namespace vesk
