// Readers of what game/army/army_battle_hud.h holds, for tests (the program has no use for them).
#pragma once

#include "game/army/army_battle_hud.h"

namespace vesk {

struct MenuArmyBattlePeek {
    static uint32_t GetBossUnit(const CMenuArmyBattle& o) { return o.m_bossUnit; }
    static uint8_t GetBossState(const CMenuArmyBattle& o) { return o.m_bossState; }
    static float GetCommandRate(const CMenuArmyBattle& o) { return o.m_cmdRate; }
    static float GetArmyRate(const CMenuArmyBattle& o) { return o.m_armyRate; }
    static bool IsTypeChartOpened(const CMenuArmyBattle& o) { return o.m_typeChartOpened != 0; }
    static bool IsSkillIssuePlaying(const CMenuArmyBattle& o) { return o.m_issuePlaying != 0; }
    static bool IsSkillHighlightOn(const CMenuArmyBattle& o) { return o.m_highlightOn != 0; }
};

}  // namespace vesk
