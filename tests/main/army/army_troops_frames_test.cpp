// The army troops over the program's frames: in the fight, an enemy unit whose soldiers are gone
// leaves its troop with its gold, the emptied troop goes, and a player unit's voice request is
// played and cleared by the same frames.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/army/army_scene_host.h"
#include "game/army/units/army_unit_damage.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_army_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "tests/support/army_mission_frames.h"
#include "tests/support/program_fixture.h"

namespace varo::test {
namespace {

using varo::operator""_h;

class ArmyTroopFrames : public ProgramFrames {
public:
    ArmyTroopFrames() : ProgramFrames(ProgramRest::kField) {}
};

TEST_F(ArmyTroopFrames, AnEnemyUnitWithoutSoldiersLeavesWithItsGoldAndItsTroopGoes) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleManager& army = vesk::GetArmyBattleManager();
    ASSERT_NE(EnterSampleMissionScene(*field), nullptr);
    vesk::CArmyBattleData* data = army.m_pData;
    ASSERT_NE(data, nullptr);
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));
    ASSERT_EQ(data->unitTable.running, 1);

    // An enemy troop of one unit of two soldiers, worth some gold.
    const uint32_t troopHandle = vesk::AddArmyGroup(*data, "frames_enemy"_h, {}, 0.0f);
    ASSERT_NE(troopHandle, 0u);
    vesk::ARMY_BTL_TROOP& troop = *vesk::GetArmyTroop(*data, troopHandle);
    troop.side = 0x04;
    troop.kind = 1;
    vesk::ARMY_BTL_UNIT& unit = data->unitTable.units[40];
    unit.handle = vesk::ArmySlotHandle::Make(1, 40).value;
    unit.sideFlags = 0x04;
    unit.group = troopHandle;
    unit.hp = unit.maxHp = 50.0f;
    unit.soldierSteps = 2;
    unit.level = 5;
    unit.hasArmyInfo = 1;
    unit.goldBase = 20;
    for (uint8_t i = 0; i < 2; ++i) {
        vesk::ARMY_BTL_SOLDIER_SETUP setup;
        setup.unit = unit.handle;
        setup.troop = troopHandle;
        setup.sideFlags = 0x04;
        setup.leader = i == 0 ? 1 : 0;
        vesk::AddUnitSoldier(unit, vesk::CreateArmySoldier(*data, setup));
    }
    ASSERT_TRUE(vesk::AddTroopUnit(troop, unit.handle));
    vesk::RequestUnitVoice(playerUnit, 1);
    const int32_t moneyBefore = vesk::GetMoney();
    Frames(3);
    EXPECT_EQ(playerUnit.voiceRequest, 0);  // played and cleared by the frame
    ASSERT_NE(vesk::GetArmyUnit(*data, unit.handle), nullptr);  // its soldiers hold it
    // A killing blow takes every soldier; the next frames release the unit and its troop.
    const uint32_t unitHandle = unit.handle;
    vesk::ApplyUnitDamage(*data, unit, vesk::ARMY_UNIT_DAMAGE{0.0f, 0.0f, 0.0f, 0, 1});
    ASSERT_TRUE(RunUntil([&] { return vesk::GetArmyUnit(*data, unitHandle) == nullptr; }, "the enemy unit's release"));
    EXPECT_GT(vesk::GetMoney(), moneyBefore);
    EXPECT_EQ(vesk::GetArmyTroop(*data, troopHandle), nullptr);

    // The program as it was: no player unit, the battle lost and over.
    data->m_playerUnit[0] = 0;
    playerUnit = vesk::ARMY_BTL_UNIT{};
    ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneArmyBattle"_h) == nullptr; }, "the army scene's end"));
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "the field's free movement"));
    vesk::AddMoney(moneyBefore - vesk::GetMoney());
    vesk::GetArmyBattleMenuRecord() = vesk::ArmyBattleMenuRecord{};
    SettleField(*field);
}

}  // namespace
}  // namespace varo::test
