// Puts a running army battle straight into its fight, as the briefing and start would leave it:
// one standing player unit (so the defeat check holds off) and the Main state entered.
#pragma once

#include "game/army/army_battle_manager.h"
#include "game/army/army_battle_states.h"

namespace vesk::test {

inline void StartArmyFight(CArmyBattleData& data) {
    ARMY_BTL_UNIT& unit = data.unitTable.units[0];
    if (unit.handle == 0) unit.handle = ArmySlotHandle::Make(1, 0).value;
    data.m_playerUnit[0] = unit.handle;
    data.currentState = kArmyStateMain;
    data.m_pState = GetArmyBattleState(kArmyStateMain);
    data.m_pState->Enter(data);
}

}  // namespace vesk::test
