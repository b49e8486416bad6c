#pragma once
// The program-level army tests' way into the sample mission "mi0100": from the field into its army
// scene, then past the briefing into the running fight.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_battle_states.h"
#include "game/army/army_scene_host.h"
#include "game/scene/scenes/scene_army_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "tests/support/program_fixture.h"

namespace varo::test {

// The army scene's state number, 0 while there is no army scene.
inline uint8_t SampleMissionSceneState() {
    const auto* scene = static_cast<const vesk::CSceneArmyBattle*>(vesk::FindScene(varo::CalcNameHash("SceneArmyBattle")));
    return scene != nullptr ? scene->m_machine.GetCurrentNumber() : uint8_t{0};
}

// Into the army scene on "mi0100" from the field, until the scene reaches its fight state; the
// battle's data block, null when the scene does not get there.
inline vesk::CArmyBattleData* EnterSampleMissionScene(vesk::CSceneRpg& field) {
    vesk::CArmyBattleManager& army = vesk::GetArmyBattleManager();
    army.m_missionId = varo::CalcNameHash("mi0100");
    ProgramFrames::ChangeFieldState(field, vesk::kFieldStateArmyBattle);
    if (!ProgramFrames::RunUntil([] { return SampleMissionSceneState() == vesk::kArmySceneMain; }, "the army scene's fight"))
        return nullptr;
    return army.m_pData;
}

// The briefing ended with `playerUnit` as the player's first unit, until the fight runs.
inline bool StartMissionFight(vesk::CArmyBattleData& data, uint32_t playerUnit) {
    data.m_playerUnit[0] = playerUnit;
    data.m_startChosen = 1;
    vesk::GetArmyBattleMenuRecord().briefingEnded = 1;
    return ProgramFrames::RunUntil(
        [&] { return data.currentState == vesk::kArmyStateMain && data.m_battleRunning != 0; }, "the army's fight");
}

// Into the sample mission's running fight from the field, unit slot 0 standing as the player's
// first unit; the battle's data block, null when the scene or the fight does not come.
inline vesk::CArmyBattleData* EnterSampleMissionFight(vesk::CSceneRpg& field) {
    vesk::CArmyBattleData* data = EnterSampleMissionScene(field);
    if (data == nullptr) return nullptr;
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    return StartMissionFight(*data, playerUnit.handle) ? data : nullptr;
}

// The fight lost for want of a player unit (the first slot and `playerUnit` cleared), until the
// army scene has ended and the field moves freely again; then the battle menu's record is reset
// and the field settled. False when the scene or the field does not get there.
inline bool LeaveSampleMissionFight(vesk::CSceneRpg& field, vesk::CArmyBattleData& data, vesk::ARMY_BTL_UNIT& playerUnit) {
    data.m_playerUnit[0] = 0;
    playerUnit = vesk::ARMY_BTL_UNIT{};
    if (!ProgramFrames::RunUntil([] { return vesk::FindScene(varo::CalcNameHash("SceneArmyBattle")) == nullptr; },
                                 "the army scene's end") ||
        !ProgramFrames::RunUntil([&] { return field.GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                                 "the field's free movement"))
        return false;
    vesk::GetArmyBattleMenuRecord() = vesk::ArmyBattleMenuRecord{};
    ProgramFrames::SettleField(field);
    return true;
}

}  // namespace varo::test
