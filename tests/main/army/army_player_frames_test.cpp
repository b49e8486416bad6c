// The army battle's player command over the program's frames: the sample mission's fight steps
// the player's advance gauge through the battle's frame, the chase camera keeps the battle's field
// of view while the battle runs, and gives it back when the battle is over.
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_player_cmd.h"
#include "game/army/army_scene_host.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "game/scene/field_state_machine.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scene_rpg.h"
#include "game/world/game_world.h"
#include "tests/support/program_fixture.h"

namespace varo::test {
namespace {

using varo::operator""_h;

class ArmyPlayerFrames : public ProgramFrames {
public:
    ArmyPlayerFrames() : ProgramFrames(ProgramRest::kField) {}
};

TEST_F(ArmyPlayerFrames, TheFightStepsThePlayersGaugeAndTheChaseCameraIsGivenBackAtTheEnd) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CArmyBattleManager& army = vesk::GetArmyBattleManager();
    army.m_missionId = "mi0100"_h;
    ChangeFieldState(*field, vesk::kFieldStateArmyBattle);
    ASSERT_TRUE(RunUntil([&] { return army.m_pData != nullptr && army.m_pData->m_pState != nullptr; },
                         "the army's machine"));
    vesk::CArmyBattleData* data = army.m_pData;
    // The player's own group in slot 0, led by a soldier whose army character is the field's
    // player (as the player's troop would be), and one unit of the player's standing.
    const uint32_t group = vesk::AddArmyGroup(*data, "player_group"_h, TVector3(), 0.0f);
    ASSERT_EQ(group, data->groups[0].handle);
    vesk::ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[2];
    soldier.handle = vesk::ArmySlotHandle::Make(1, 2).value;
    soldier.chara = vesk::ArmySlotHandle::Make(1, 2).value;
    data->charas[2].handle = soldier.chara;
    data->charas[2].objHandle = world->GetPlayerHandle();
    data->groups[0].leaderSoldier = soldier.handle;
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    data->m_playerUnit[0] = playerUnit.handle;
    data->m_startChosen = 1;
    vesk::GetArmyBattleMenuRecord().briefingEnded = 1;
    ASSERT_TRUE(RunUntil([&] { return data->currentState == vesk::kArmyStateMain; }, "the army's fight"));
    Frames(1);
    ASSERT_EQ(data->m_commandEnabled, 1);  // the fight's first frame hands the player the command

    // The advance gauge refills over the fight's frames, never past its maximum.
    data->m_features[vesk::kArmyFeatureGauge] = 1;
    data->m_commandGaugeMax = 100.0f;
    data->m_commandGauge = 50.0f;
    Frames(6);
    EXPECT_GT(data->m_commandGauge, 50.0f);
    EXPECT_LE(data->m_commandGauge, 100.0f);
    data->m_commandGauge = 99.99f;
    Frames(6);
    EXPECT_EQ(data->m_commandGauge, 100.0f);
    EXPECT_EQ(data->player.m_actionState, static_cast<uint32_t>("基本アクション"_h));

    // At normal speed the chase camera holds the field of view the battle started with.
    vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(chase->GetCamera(), nullptr);
    EXPECT_TRUE(chase->HasFovOverride());
    EXPECT_FLOAT_EQ(chase->GetCamera()->GetFov(), data->m_chaseFov);

    // No unit of the player's stands: the fight is lost and the battle gives the camera back.
    soldier = vesk::ARMY_BTL_SOLDIER{};
    data->charas[2] = vesk::ARMY_BTL_CHARA{};
    data->m_playerUnit[0] = 0;
    playerUnit = vesk::ARMY_BTL_UNIT{};
    ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneArmyBattle"_h) == nullptr; }, "the army scene's end"));
    EXPECT_FALSE(chase->HasFovOverride());
    EXPECT_EQ(chase->GetChaseFlags() & vesk::CCameraCtrlChase::kFlagNoFreeRotation, 0u);
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "the field's free movement"));
    vesk::GetArmyBattleMenuRecord() = vesk::ArmyBattleMenuRecord{};
    SettleField(*field);
}

}  // namespace
}  // namespace varo::test
