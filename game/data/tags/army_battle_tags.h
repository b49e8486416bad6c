// The tag tables of the army-battle configuration tables (statuses, AI, unit parameters,
// commands, common settings, menu commands, missions, placements, passive skills, mission flags).
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace vesk {

// vesk::GDSArmyBattleAddStatus
varo::TagDispatchTable& GetArmyBattleAddStatusTagTable();
// vesk::GDSArmyBattleAiData
varo::TagDispatchTable& GetArmyBattleAiDataTagTable();
// vesk::GDSArmyBattleCharaParam
varo::TagDispatchTable& GetArmyBattleCharaParamTagTable();
// vesk::GDSArmyBattleCmdData
varo::TagDispatchTable& GetArmyBattleCmdDataTagTable();
// vesk::GDSArmyBattleCommonInfo
varo::TagDispatchTable& GetArmyBattleCommonInfoTagTable();
// vesk::GDSArmyBattleMenuCmdData
varo::TagDispatchTable& GetArmyBattleMenuCmdDataTagTable();
// vesk::GDSArmyBattleMissionInfo
varo::TagDispatchTable& GetArmyBattleMissionInfoTagTable();
// vesk::GDSArmyBattleMissionEnemyInfo
varo::TagDispatchTable& GetArmyBattleMissionEnemyInfoTagTable();
// vesk::GDSArmyBattlePassiveSkillInfo
varo::TagDispatchTable& GetArmyBattlePassiveSkillInfoTagTable();
// vesk::GDSArmyBattlePlacementInfo
varo::TagDispatchTable& GetArmyBattlePlacementInfoTagTable();
// vesk::GDSArmyMissionFlag
varo::TagDispatchTable& GetArmyMissionFlagTagTable();

}  // namespace vesk
