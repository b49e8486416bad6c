// The tag tables of battle commands, statuses and skills (one table per table class).
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace vesk {

// vesk::GDSBattleAddStatus
varo::TagDispatchTable& GetBattleAddStatusTagTable();
// vesk::GDSBattleCharaParts
varo::TagDispatchTable& GetBattleCharaPartsTagTable();
// vesk::GDSBattleCmd
varo::TagDispatchTable& GetBattleCmdTagTable();
// vesk::GDSBattleCmdExpansion
varo::TagDispatchTable& GetBattleCmdExpansionTagTable();
// vesk::GDSBattleCmdObj
varo::TagDispatchTable& GetBattleCmdObjTagTable();
// vesk::GDSBattleHit
varo::TagDispatchTable& GetBattleHitTagTable();
// vesk::GDSBattlePassiveAnotherName
varo::TagDispatchTable& GetBattlePassiveAnotherNameTagTable();
// vesk::GDSBattlePassiveSkill
varo::TagDispatchTable& GetBattlePassiveSkillTagTable();
// vesk::GDSBattleSkillList
varo::TagDispatchTable& GetBattleSkillListTagTable();
// vesk::GDSBattleSteff
varo::TagDispatchTable& GetBattleSteffTagTable();
// vesk::GDSBattleTechnic
varo::TagDispatchTable& GetBattleTechnicTagTable();
// vesk::GDSCharaBattleAction
varo::TagDispatchTable& GetCharaBattleActionTagTable();
// vesk::GDSCharaPartsParam
varo::TagDispatchTable& GetCharaPartsParamTagTable();
// vesk::GDSCmdEffConfig
varo::TagDispatchTable& GetCmdEffConfigTagTable();

}  // namespace vesk
