// The army battle's player command over the program's frames: the sample mission's fight steps
// the player's advance gauge through the battle's frame, the chase camera keeps the battle's field
// of view while the battle runs, and gives it back when the battle is over; the player's troop
// walks where the stick pushes its leader.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_generate.h"
#include "game/army/army_groups.h"
#include "game/army/army_scene_host.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_player_cmd.h"
#include "game/army/units/army_charas.h"
#include "game/army/units/army_player_units.h"
#include "game/army/units/army_unit_damage.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "platform/input/input_devices.h"
#include "tests/support/army_mission_frames.h"
#include "tests/support/peek/game/camera/camera_ctrl_chase_peek.h"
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
    EXPECT_EQ(vesk::CameraCtrlChasePeek::GetChaseFlags(*chase) & vesk::CCameraCtrlChase::kFlagNoFreeRotation,
              0u);
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "the field's free movement"));
    vesk::GetArmyBattleMenuRecord() = vesk::ArmyBattleMenuRecord{};
    SettleField(*field);
}

// The player's own troop on the sample mission's field: its leader's figure ("cp00010") walks
// where the stick pushes it (W held: forward from the camera) and the troop goes with it; let go,
// it stands. The start places the figure where the troop stands (a warp asked for before it
// dropped). A push carries the figure over the next frames, and a warp asked for is made by the
// next frame's player step: figure and troop stand at the point, and a unit out on its own comes
// back into the troop.
TEST_F(ArmyPlayerFrames, ThePlayersTroopWalksWhereTheStickPushesItIsPushedAndWarps) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleData* data = EnterSampleMissionScene(*field);
    ASSERT_NE(data, nullptr);
    // The sample party has no army members, so the briefing makes no troop of the player's: it is
    // made here, in slot 0, before the fight's generations take the slots.
    vesk::ARMY_BTL_GROUP& group = data->groups[0];
    ASSERT_EQ(group.handle, 0u);
    vesk::ARMY_BTL_GENERATE_REQUEST request;
    request.genId = "player_troop"_h;
    request.flags = vesk::kArmySideBitPlayerGroup;
    ASSERT_TRUE(vesk::GenerateArmyGroup(*data, request));
    ASSERT_EQ(group.leaderCharaId, static_cast<uint32_t>("cp00010"_h));
    // A warp asked for before the start is not the start's: the start places the player's figure
    // where the troop stands, and the stale request is gone with it.
    const TVector3 start = group.position;
    vesk::RequestPlayerWarp(*data, TVector3(start.x + 3.0f, start.y, start.z + 3.0f), 1.0f, false);
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));
    EXPECT_EQ(data->m_playerPlaced, 1);
    EXPECT_EQ(data->m_warpPending, 0);
    auto figure = [&]() -> vesk::ARMY_BTL_CHARA* {
        const vesk::ARMY_BTL_SOLDIER* leader = vesk::GetArmySoldier(*data, group.leaderSoldier);
        return leader != nullptr ? vesk::FindArmyChara(*data, leader->chara) : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return figure() != nullptr && figure()->ready != 0 && data->m_commandEnabled != 0; },
                         "the leader's figure in the fight"));
    vesk::MapObject* object = vesk::GetScnGameWorld()->GetMapObjects().FindMapObjectByHandle(figure()->objHandle);
    ASSERT_NE(object, nullptr);
    EXPECT_NEAR(object->position.x, start.x, 0.05f);
    EXPECT_NEAR(object->position.z, start.z, 0.05f);
    const TVector3 from = object->position;
    plat::input::SetKeyDown(0x57, true);  // W
    Frames(40);
    EXPECT_NE(data->player.moveState, vesk::kArmyMoveStand);
    plat::input::SetKeyDown(0x57, false);
    Frames(2);
    const TVector3 to = object->position;
    const float walked = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.z - from.z) * (to.z - from.z));
    EXPECT_GT(walked, 1.0f);
    // The troop stands where its leader does; let go, the leader stands.
    EXPECT_FLOAT_EQ(group.position.x, to.x);
    EXPECT_FLOAT_EQ(group.position.z, to.z);
    EXPECT_EQ(data->player.moveState, vesk::kArmyMoveStand);
    Frames(2);
    EXPECT_FLOAT_EQ(object->position.x, to.x);
    EXPECT_FLOAT_EQ(object->position.z, to.z);

    // Half a second's push along +x: about 10 x 0.5 / 3 m, then it ends.
    ASSERT_TRUE(vesk::PushArmyPlayer(*data, TVector3(1.0f, 0.0f, 0.0f), 0.5f));
    Frames(45);
    EXPECT_EQ(data->player.m_push, 0);
    EXPECT_GT(object->position.x - to.x, 1.0f);
    EXPECT_NEAR(object->position.z, to.z, 0.2f);

    // A unit of the player's out building on its own (a troop of its own that merges into the
    // player's) comes back with the warp: its build is over, it stands in the player's troop
    // again and its command word is cleared, so it takes the player's commands at once.
    const uint32_t away = vesk::AddArmyGroup(*data, "player_away"_h, object->position, 0.0f, 1);
    vesk::ARMY_BTL_GROUP* own = vesk::GetArmyTroop(*data, away);
    ASSERT_NE(own, nullptr);
    own->mergeTarget = group.handle;
    ASSERT_TRUE(vesk::AddTroopUnit(*own, playerUnit.handle));
    playerUnit.group = away;
    playerUnit.building = vesk::ArmySlotHandle::Make(1, 5).value;
    playerUnit.unitCommand = 3;
    vesk::ARMY_BTL_SOLDIER& builder = data->unitTable.soldiers[451];
    builder.handle = vesk::ArmySlotHandle::Make(1, 451).value;
    playerUnit.soldiers[0] = builder.handle;

    const TVector3 there(object->position.x - 3.0f, object->position.y, object->position.z + 2.0f);
    vesk::RequestPlayerWarp(*data, there, 0.5f, false);
    Frames(3);
    EXPECT_EQ(playerUnit.building, 0u);
    EXPECT_EQ(playerUnit.unitCommand, 0u);
    EXPECT_EQ(playerUnit.group, group.handle);
    EXPECT_EQ(playerUnit.mergeRequest, 0);
    EXPECT_EQ(own->memberCount, 0);
    EXPECT_EQ(data->m_warpPending, 0);
    EXPECT_NEAR(object->position.x, there.x, 0.05f);
    EXPECT_NEAR(object->position.z, there.z, 0.05f);
    EXPECT_NEAR(group.position.x, there.x, 0.05f);
    EXPECT_NEAR(group.position.z, there.z, 0.05f);

    ASSERT_TRUE(LeaveSampleMissionFight(*field, *data, playerUnit));
}

// The support key (H) held in the fight away from a flag heals the player's hurt units: one heal
// command of the military force at the player's troop while the key holds; let go, the healing
// stops.
TEST_F(ArmyPlayerFrames, TheSupportKeyHealsThePlayersHurtUnitsWhileItIsHeld) {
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
    ASSERT_EQ(vesk::AddArmyGroup(*data, "player_group"_h, TVector3(), 0.0f), data->groups[0].handle);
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
    ASSERT_EQ(data->m_commandEnabled, 1);
    playerUnit.hp = 50.0f;
    playerUnit.maxHp = 100.0f;
    playerUnit.sideFlags = 0x01;
    data->m_militaryForceCap = 1000.0f;
    data->m_militaryForce = 100.0f;
    auto heals = [&] {
        uint32_t count = 0;
        for (const vesk::ARMY_BTL_CMD& cmd : data->cmdPool.cmds) count += cmd.handle != 0 && cmd.cmdId == vesk::kArmyCmdForceHeal;
        return count;
    };
    EXPECT_EQ(heals(), 0u);
    plat::input::SetKeyDown(0x48, true);  // H
    Frames(2);
    EXPECT_EQ(data->player.m_healing, 1);
    EXPECT_EQ(heals(), 1u);
    Frames(2);
    EXPECT_EQ(heals(), 1u);  // one at a time while it runs
    plat::input::SetKeyDown(0x48, false);
    Frames(1);
    EXPECT_EQ(data->player.m_healing, 0);

    soldier = vesk::ARMY_BTL_SOLDIER{};
    data->charas[2] = vesk::ARMY_BTL_CHARA{};
    ASSERT_TRUE(LeaveSampleMissionFight(*field, *data, playerUnit));
}

// The special key calls the special command once the special gauge is full: the first level
// without tactics research, aimed at the player's leader; the gauge empties and the play data
// counts the use.
TEST_F(ArmyPlayerFrames, TheSpecialKeyCallsTheSpecialCommandWhenTheGaugeIsFull) {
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
    ASSERT_EQ(vesk::AddArmyGroup(*data, "player_group"_h, TVector3(), 0.0f), data->groups[0].handle);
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
    ASSERT_EQ(data->m_commandEnabled, 1);
    data->m_features[vesk::kArmyFeatureSpecial] = 1;  // the special command is open
    vesk::CGDDPlayData* play = vesk::GetPlayData();
    ASSERT_NE(play, nullptr);
    const uint32_t used = play->m_Permanent.m_useArmyTacticsNum;
    data->m_specialGauge = 100.0f;
    plat::input::SetKeyDown(0x47, true);  // G
    Frames(2);
    plat::input::SetKeyDown(0x47, false);
    const vesk::ARMY_BTL_CMD* special = nullptr;
    for (const vesk::ARMY_BTL_CMD& cmd : data->cmdPool.cmds)
        if (cmd.handle != 0 && cmd.handle == data->player.m_specialCmd) special = &cmd;
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->cmdId, static_cast<uint32_t>("cmd_player_sp_lv1"_h));
    EXPECT_EQ(data->m_specialGauge, 0.0f);
    EXPECT_EQ(play->m_Permanent.m_useArmyTacticsNum, used + 1);
    play->m_Permanent.m_useArmyTacticsNum = used;
    Frames(1);

    soldier = vesk::ARMY_BTL_SOLDIER{};
    data->charas[2] = vesk::ARMY_BTL_CHARA{};
    ASSERT_TRUE(LeaveSampleMissionFight(*field, *data, playerUnit));
}

}  // namespace
}  // namespace varo::test
