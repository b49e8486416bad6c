// The tag tables of battle AI, triggers and encounters (one table per table class; the
// battle-AI table also serves every character's own AI file).
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace vesk {

// vesk::GDSAiTypeConfig
varo::TagDispatchTable& GetAiTypeConfigTagTable();
// vesk::GDSBattleAI
varo::TagDispatchTable& GetBattleAITagTable();
// vesk::GDSBattleAiExpansion
varo::TagDispatchTable& GetBattleAiExpansionTagTable();
// vesk::GDSBattleTrigger
varo::TagDispatchTable& GetBattleTriggerTagTable();
// vesk::GDSBehaviorTriggerConfig
varo::TagDispatchTable& GetBehaviorTriggerConfigTagTable();
// vesk::GDSEncountConfig
varo::TagDispatchTable& GetEncountConfigTagTable();
// vesk::GDSEncountEnemyConfig
varo::TagDispatchTable& GetEncountEnemyConfigTagTable();
// vesk::GDSEncountPlacementConfig
varo::TagDispatchTable& GetEncountPlacementConfigTagTable();
// vesk::GDSEnemyPlacementConfig
varo::TagDispatchTable& GetEnemyPlacementConfigTagTable();
// vesk::GDSGurdianBattleConfig
varo::TagDispatchTable& GetGurdianBattleConfigTagTable();

}  // namespace vesk
