// The field's cameras over the program's frames, on a field resting in free movement: the chase,
// battle and rail cameras, battle focus and the camera over rides and map jumps.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/post_effect_global_param.h"
#include "engine/render/occlusion.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_pickup.h"
#include "game/camera/camera_ctrl_table.h"
#include "game/camera/field_cameras.h"
#include "game/camera/rail_camera.h"
#include "game/camera/scene_display.h"
#include "game/command/camera/lua_command_camera.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_command_tables.h"
#include "game/data/game_data_root.h"
#include "game/event/event_talk.h"
#include "game/field/hud/world_hud.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/ship_boarding.h"
#include "game/field/world_camera.h"
#include "game/map/camera_inputs.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/menu/menu_access.h"
#include "game/model/model_controller.h"
#include "game/save/game_data_container.h"
#include "game/save/play_state.h"
#include "game/scene/field/field_camera.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_airship.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_position.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/objects/world_objects.h"
#include "game/world/party/field_party.h"
#include "game/world/party/ride_records.h"
#include "game/world/scene_state_trg.h"
#include "platform/input/keyboard_mouse.h"
#include "platform/input/xinput.h"
#include "tests/support/peek/game/camera/camera_ctrl_chase_peek.h"
#include "tests/support/peek/game/camera/camera_ctrl_pickup_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class CameraFrames : public test::ProgramFrames {
protected:
    CameraFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// A script's elevation limits for the field's battle camera, in degrees, wrapped into (-pi, pi]:
// 190 becomes -170 and -180 becomes 180. Too few values set nothing.
TEST_F(CameraFrames, AScriptSetsTheBattleCamerasElevationLimits) {
    ASSERT_NE(EnterField(), nullptr);
    auto* battleCamera = dynamic_cast<vesk::CCameraCtrlBattle*>(FindCameraComponent("CCameraCtrlBattle"_h));
    ASSERT_NE(battleCamera, nullptr);
    const float lower = battleCamera->GetRotMinX(), upper = battleCamera->GetRotMaxX();
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaCameraCommand(L);
    const auto run = [L](const std::string& args) {
        const std::string code = "return funcLuaCameraCommand(" +
                                 std::to_string(CalcNameHash("CMND_BATTLE_CAM_SET_LIMIT_ROT_X")) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_toboolean(L, 1) != 0;
    };
    EXPECT_FALSE(run(", 10"));
    EXPECT_FLOAT_EQ(battleCamera->GetRotMinX(), lower);
    EXPECT_TRUE(run(", 190, -180"));
    EXPECT_NEAR(battleCamera->GetRotMinX(), -170.0f * 0.017453292f, 1e-5f);
    EXPECT_NEAR(battleCamera->GetRotMaxX(), 180.0f * 0.017453292f, 1e-5f);
    Frames(2);  // the camera runs with them
    lua_close(L);
    battleCamera->SetWrappedYawPitch(lower, upper);
}

// The field camera: the chase camera follows the player; a battle with a camera target hands the
// camera to the battle camera, which frames the target; with the battle-camera switch off, or a
// target whose battle character has gone, the chase camera has it again.
TEST_F(CameraFrames, TheFieldCameraHandsTheCameraToTheBattleCameraForABattleFocus) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    auto* chase = dynamic_cast<vesk::CCameraCtrlChase*>(FindCameraComponent("CCameraCtrlChase"_h));
    auto* battleCamera = dynamic_cast<vesk::CCameraCtrlBattle*>(FindCameraComponent("CCameraCtrlBattle"_h));
    ASSERT_NE(chase, nullptr);  // made by the field's start
    ASSERT_NE(battleCamera, nullptr);
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battleCamera->GetEnable());
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::MAP_OBJECT_DESC foeInfo;
    foeInfo.name = "camera_foe";
    const uint32_t foe = world->GetMapObjects().CreateMapObject(foeInfo);
    ASSERT_NE(foe, 0u);
    world->GetMapObjects().FindMapObjectByHandle(foe)->position = TVector3(0.0f, 0.0f, -6.0f);
    Frames(2);
    EXPECT_NEAR(vesk::CameraCtrlChasePeek::GetChaseRef(*chase).x, 0.0f, 0.5f);

    auto battle = std::make_unique<vesk::CBattleManager>();
    constexpr uint32_t kFoeChara = (1u << 16) | 3u;
    battle->m_charas[3].inUse = kFoeChara;
    battle->m_charas[3].objectHandle = foe;
    battle->m_cameraTargets[0].id = 9;
    battle->m_cameraTargets[0].chara = kFoeChara;
    battle->m_cameraTargets[0].mode = 0;
    battle->m_cameraTargetId = 9;
    vesk::CBattleManager* before = vesk::SetBattleManager(battle.get());
    Frames(1);
    EXPECT_TRUE(battleCamera->GetEnable());
    EXPECT_FALSE(chase->GetEnable());
    Frames(30);
    EXPECT_NEAR(battleCamera->GetTargetPos().z, -6.0f, 0.01f);

    vesk::SetBattleCameraSwitch(0);
    Frames(1);
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battleCamera->GetEnable());
    vesk::SetBattleCameraSwitch(1);
    Frames(1);
    EXPECT_TRUE(battleCamera->GetEnable());
    battle->m_charas[3].inUse = (2u << 16) | 3u;  // another character in the slot
    Frames(1);
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battleCamera->GetEnable());

    vesk::SetBattleManager(before);
    world->GetMapObjects().DeleteMapObject(foe);
    DropLeader(*world, leader);
    Frames(1);
}

// A field group's encounter chooses the battle camera class once and frames the battle's
// secondary target without an area; a gimmick holding the camera freezes the choice; the chase
// camera takes the world's camera offset, or in override mode 2 the override point less the
// player.
TEST_F(CameraFrames, TheFieldCameraFramesAnEncountersSecondaryTargetAndHoldsForAGimmick) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(generator, nullptr);
    auto* chase = dynamic_cast<vesk::CCameraCtrlChase*>(FindCameraComponent("CCameraCtrlChase"_h));
    auto* battleCamera = dynamic_cast<vesk::CCameraCtrlBattle*>(FindCameraComponent("CCameraCtrlBattle"_h));
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(battleCamera, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::MAP_OBJECT_DESC foeInfo;
    foeInfo.name = "second_foe";
    const uint32_t foe = world->GetMapObjects().CreateMapObject(foeInfo);
    ASSERT_NE(foe, 0u);
    world->GetMapObjects().FindMapObjectByHandle(foe)->position = TVector3(0.0f, 0.0f, -6.0f);

    auto battle = std::make_unique<vesk::CBattleManager>();
    constexpr uint32_t kFoeChara = (1u << 16) | 5u;
    battle->m_charas[5].inUse = kFoeChara;
    battle->m_charas[5].objectHandle = foe;
    battle->m_cameraTargets[1].id = 12;
    battle->m_cameraTargets[1].chara = kFoeChara;
    battle->m_cameraTargets[1].mode = 0;
    battle->secondaryTargetId = 12;  // no current target, no area
    vesk::CBattleManager* before = vesk::SetBattleManager(battle.get());
    Frames(1);
    EXPECT_TRUE(chase->GetEnable());

    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("camera_fight"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    ASSERT_TRUE(generator->SetGroupActive("camera_fight"_h, true));
    Frames(2);
    const vesk::WORLD_CAMERA_VALUES& values = world->GetCameraValues();
    EXPECT_EQ(values.lastEncounter, static_cast<uint32_t>("camera_fight"_h));
    EXPECT_EQ(values.battleCameraClass, static_cast<uint32_t>("CCameraCtrlBattle"_h));
    EXPECT_TRUE(battleCamera->GetEnable());
    EXPECT_FALSE(chase->GetEnable());

    // Override mode 1 frames the override target with the override player in the leader's place.
    vesk::MAP_OBJECT_DESC standInfo;
    standInfo.name = "camera_stand";
    const uint32_t stand = world->GetMapObjects().CreateMapObject(standInfo);
    ASSERT_NE(stand, 0u);
    world->GetMapObjects().FindMapObjectByHandle(stand)->position = TVector3(7.0f, 0.0f, 7.0f);
    battle->cameraOverrideMode = 1;
    battle->cameraOverrideTarget = kFoeChara;
    battle->cameraOverridePlayer = stand;
    Frames(1);
    EXPECT_FLOAT_EQ(battleCamera->GetPlayer().position.x, 7.0f);
    battle->cameraOverridePlayer = 0;
    Frames(1);
    EXPECT_NEAR(battleCamera->GetPlayer().position.x, 0.0f, 0.5f);
    battle->cameraOverrideMode = 0;
    world->GetMapObjects().DeleteMapObject(stand);

    // The gimmick's camera holds the battle camera although its focus has gone.
    vesk::GetMapGimmickManager().gimmickCameraOn = 1;
    battle->secondaryTargetId = 0;
    Frames(2);
    EXPECT_TRUE(battleCamera->GetEnable());
    vesk::GetMapGimmickManager().gimmickCameraOn = 0;
    Frames(1);
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battleCamera->GetEnable());

    world->GetCameraValues().offset[0] = 1.0f;
    world->GetCameraValues().offset[2] = 2.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(chase->GetFieldExtras().offset.x, 1.0f);
    EXPECT_FLOAT_EQ(chase->GetFieldExtras().offset.z, 2.0f);
    EXPECT_EQ(chase->GetFieldExtras().fixedYawSet, 0u);  // not the kingdom map
    battle->cameraOverrideMode = 2;
    battle->cameraOverrideOffset[0] = 5.0f;
    battle->cameraOverrideOffset[2] = -4.0f;
    const TVector3 at = world->GetMapObjects().FindMapObjectByHandle(leader)->position;
    Frames(1);
    EXPECT_NEAR(chase->GetFieldExtras().offset.x, 5.0f - at.x, 1e-3f);
    EXPECT_NEAR(chase->GetFieldExtras().offset.z, -4.0f - at.z, 1e-3f);

    world->GetCameraValues().offset[0] = 0.0f;
    world->GetCameraValues().offset[2] = 0.0f;
    ASSERT_TRUE(generator->SetGroupActive("camera_fight"_h, false));
    generator->FreeGenerateGroup("camera_fight"_h);
    vesk::SetBattleManager(before);
    world->GetMapObjects().DeleteMapObject(foe);
    DropLeader(*world, leader);
    Frames(1);
    // Entering the encounter's area and clearing it showed battle captions. They end by
    // themselves only over many frames; one left shown in the running field would hold a later
    // battle's victory (which waits for the caption), so the test ends them now.
    vesk::ClearAllInfoQueues(*world);
    EXPECT_FALSE(vesk::IsMenuScreenOpen("caption_menu"_h));
}

// A focus character that hangs on another's bone is framed at that bone, sized by half its model's
// box; a point target on a character with a model is the point, then the body beside it.
TEST_F(CameraFrames, TheBattleFocusFramesTheBoneAFocusCharacterHangsAt) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    auto requested = [&](const char* name) { return RequestSampleCharacter(objects, name); };
    const uint32_t rider = requested("focus_rider");
    const uint32_t held = requested("focus_held");
    ASSERT_NE(rider, 0u);
    ASSERT_NE(held, 0u);
    ASSERT_TRUE(objects.AttachMapObject(held, rider, "c_hand_r"_h));
    vesk::MapObject& body = *objects.FindMapObjectByHandle(rider);
    vesk::MapObject& item = *objects.FindMapObjectByHandle(held);
    for (int i = 0; i < 600 && (body.loadState != vesk::kMapObjectLoadReady || item.loadState != vesk::kMapObjectLoadReady); ++i)
        Frames(1);
    Frames(1);
    ASSERT_EQ(item.loadState, vesk::kMapObjectLoadReady);
    body.placed = 1;  // the rider stands away from the origin, so its bone does too
    body.placedPosition = TVector3(4.0f, 0.0f, 9.0f);
    Frames(2);
    CObject* bodyModel = vesk::GetModelObject(body.model);
    auto* itemModel = dynamic_cast<CModelObject*>(vesk::GetModelObject(item.model));
    ASSERT_NE(bodyModel, nullptr);
    ASSERT_NE(itemModel, nullptr);
    uint32_t cell = 0;
    const TMatrix34* hand = bodyModel->GetNodeWorldMatrix(&cell, "c_hand_r"_h);
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(hand->m[2][3], item.position.z);  // the bone is not the record's own place

    auto battle = std::make_unique<vesk::CBattleManager>();
    constexpr uint32_t kHeld = (1u << 16) | 2u;
    constexpr uint32_t kRider = (1u << 16) | 6u;
    battle->m_charas[2].inUse = kHeld;
    battle->m_charas[2].objectHandle = held;
    battle->m_charas[6].inUse = kRider;
    battle->m_charas[6].objectHandle = rider;
    battle->m_cameraTargets[0].id = 4;
    battle->m_cameraTargets[0].chara = kHeld;
    battle->m_cameraTargets[0].mode = 0;
    battle->m_cameraTargetId = 4;
    vesk::CBattleManager* before = vesk::SetBattleManager(battle.get());
    vesk::FIELD_FOCUS_POINT points[3];
    ASSERT_EQ(vesk::CollectBattleFocusPoints(*world, 0.0f, points), item.charaSize.valid != 0 ? 2u : 1u);
    EXPECT_FLOAT_EQ(points[0].position.x, hand->m[0][3]);
    EXPECT_FLOAT_EQ(points[0].position.y, hand->m[1][3]);
    EXPECT_FLOAT_EQ(points[0].position.z, hand->m[2][3]);
    const gmdCObjModel& shape = itemModel->GetModel();
    if (shape.m_boxMax.y > shape.m_boxMin.y) {
        EXPECT_FLOAT_EQ(points[0].height, (shape.m_boxMax.y - shape.m_boxMin.y) * 0.5f);
    }

    // The rider hangs on nothing: a point target frames the point, then its body when it has a size.
    body.charaSize.valid = 1;
    body.charaSize.radius = 0.7f;
    body.charaSize.height = 1.8f;
    battle->m_cameraTargets[0].chara = kRider;
    battle->m_cameraTargets[0].mode = 1;
    battle->m_cameraTargets[0].position[0] = body.position.x + 3.0f;
    battle->m_cameraTargets[0].position[2] = body.position.z;
    ASSERT_EQ(vesk::CollectBattleFocusPoints(*world, 0.0f, points), 2u);
    EXPECT_FLOAT_EQ(points[0].position.x, body.position.x + 3.0f);
    EXPECT_FLOAT_EQ(points[1].width, 0.7f);
    EXPECT_FLOAT_EQ(points[1].height, 1.8f);

    vesk::SetBattleManager(before);
    objects.DeleteMapObject(held);
    objects.DeleteMapObject(rider);
    Frames(2);
}

// The world map "w01" is a torus: the leader one half unit past its east edge comes back at its
// west edge, and the camera moves with it; on another map nothing wraps.
TEST_F(CameraFrames, TheWorldMapWrapsTheLeaderAndTheCameraAtItsEdge) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapTables& tables = world->GetMapTables();
    const uint32_t shown = tables.activeMap;
    uint32_t slot = 0;
    while (slot < vesk::kMapEntryCount && tables.entries[slot].IsUsed()) ++slot;
    ASSERT_LT(slot, vesk::kMapEntryCount);
    const uint32_t leader = MakeLeader(*world, TVector3(1710.5f, 3.0f, 20.0f));
    ASSERT_NE(leader, 0u);
    vesk::MapObject& body = *world->GetMapObjects().FindMapObjectByHandle(leader);

    for (const uint32_t mapId : {"s81"_h.value, "w01"_h.value}) {
        tables.entries[slot].dataId = mapId;
        tables.activeMap = slot;
        body.position = TVector3(1710.5f, 3.0f, 20.0f);
        const TVector3 eye = GetCamera(0)->GetEye();
        vesk::CSceneRpg::WrapWorldMapPosition();
        if (mapId != "w01"_h) {
            EXPECT_FLOAT_EQ(body.position.x, 1710.5f);
            EXPECT_FALSE(world->GetCameraFlags().warped);
            continue;
        }
        EXPECT_FLOAT_EQ(body.position.x, -1089.5f);
        EXPECT_FLOAT_EQ(body.position.y, 3.0f);
        EXPECT_FLOAT_EQ(body.position.z, 20.0f);
        ASSERT_TRUE(world->GetCameraFlags().warped);
        EXPECT_FLOAT_EQ(world->GetCameraFlags().warpEye.x, eye.x - 2800.0f);
        EXPECT_FLOAT_EQ(world->GetCameraFlags().warpEye.z, eye.z);
        EXPECT_NEAR(GetCamera(0)->GetEye().x, eye.x - 2800.0f, 0.01f);
        // The frames go on from there: the next wrap test sees the leader inside the slack.
        Frames(1);
        EXPECT_FALSE(world->GetCameraFlags().warped);
        EXPECT_FLOAT_EQ(body.position.x, -1089.5f);
    }
    tables.entries[slot].dataId = 0;
    tables.activeMap = shown;
    DropLeader(*world, leader);
    Frames(1);
}

// An airship visit of the booted field: the chase camera carries the airship mark from the
// state's entry until the field has resumed free movement, and the enemies around the party are
// allowed again once the airship scene has gone.
TEST_F(CameraFrames, AnAirshipVisitMarksTheChaseCameraUntilFreeMovementResumes) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    ASSERT_NE(chase, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    EXPECT_FALSE(vesk::CameraCtrlChasePeek::IsAirshipMarked(*chase));
    ChangeFieldState(*field, vesk::kFieldStateAirShip);
    EXPECT_TRUE(vesk::CameraCtrlChasePeek::IsAirshipMarked(*chase));
    Frames(10);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateAirShip);
    EXPECT_TRUE(vesk::CameraCtrlChasePeek::IsAirshipMarked(*chase));
    world->SetAirshipRequest(2);
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) {
        if (!RunFrame(kFirstFrameTime)) break;
    }
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_FALSE(vesk::CameraCtrlChasePeek::IsAirshipMarked(*chase));
    EXPECT_EQ(vesk::GetEnemyGenerateManagerInstance().keepSpawned, 1);
    Frames(2);
    EXPECT_EQ(vesk::FindScene("CSceneAirShip"_h), nullptr);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The program's chase camera while the party flies: the airship scene hands it back with the
// pitch of the world's camera record (here a script's override), then the flight lands and the
// field resumes free movement.
TEST_F(CameraFrames, TheAirshipHandsTheChaseCameraBackWithTheWorldsCameraPitch) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    ASSERT_NE(chase, nullptr);
    ChangeFieldState(*field, vesk::kFieldStateAirShip);
    for (int i = 0; i < 10 && vesk::FindScene("CSceneAirShip"_h) == nullptr; ++i) Frames(1);
    auto* airship = static_cast<vesk::CSceneAirShip*>(vesk::FindScene("CSceneAirShip"_h));
    ASSERT_NE(airship, nullptr);
    Frames(5);
    vesk::WORLD_CAMERA_VALUES& values = world->GetCameraValues();
    values.override.angles[0] = 12.0f;
    values.override.angles[1] = -20.0f;
    values.override.angles[2] = 40.0f;
    values.overrideSet = 1;
    airship->RestoreChaseCamera();
    EXPECT_NEAR(chase->GetRotBaseX(), 12.0f * 0.017453292f, 1e-6f);
    EXPECT_NEAR(chase->GetRotMinX(), -20.0f * 0.017453292f, 1e-6f);
    EXPECT_NEAR(chase->GetRotMaxX(), 40.0f * 0.017453292f, 1e-6f);
    EXPECT_EQ(chase->GetInterpRate(), vesk::CameraCtrlChasePeek::GetInterpRateBase(*chase));
    world->SetAirshipRequest(2);
    for (int i = 0; i < 60 && field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    Frames(2);
    EXPECT_EQ(vesk::FindScene("CSceneAirShip"_h), nullptr);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The airship's slow flight tells the chase camera at once what it follows (the controlled
// member), without waiting for the frame's camera step; a camera still holding a set it has not
// taken is left alone.
TEST_F(CameraFrames, SlowFlightTellsTheChaseCameraAtOnceWhatItFollows) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    ASSERT_NE(chase, nullptr);
    const vesk::MapObject* member = vesk::FindControlledMember(*world);
    ASSERT_NE(member, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    const vesk::AirShipInfo keptAirship = tables->airShip;
    const vesk::WORLD_SCENE_STATE keptBytes = world->GetSceneState();
    tables->airShip.present = 1;
    tables->airShip.state = 1;  // aboard
    vesk::CHASE_FOLLOW_SET away;
    away.position = TVector4(999.0f, 0.0f, 999.0f, 1.0f);
    chase->ApplyFollowSet(away);
    ASSERT_TRUE(vesk::SetAirshipSlowFlight(*world, true));
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().x, member->position.x);
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().z, member->position.z);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlChasePeek::GetFollowedYaw(*chase), member->GetYaw());

    chase->ApplyFollowSet(away);
    chase->RaiseApplyCounter();
    EXPECT_FALSE(vesk::RefreshCameraFollow(*world));
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().x, 999.0f);
    tables->airShip = keptAirship;
    world->GetSceneState() = keptBytes;
    chase->ApplyFollowSet(away);  // the frames' camera step follows the member again
    Frames(2);
}

// A map jump starts the field's rail camera again when it has lost its key frame list, and the
// new map's set-up asks for the camera's reset behind the leader.
TEST_F(CameraFrames, AMapJumpStartsTheRailCameraItLacksAndAsksForACameraReset) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GetGameDataContainer()->playRun = vesk::PlayRunState{};
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CRailCamera& rail = vesk::GetFieldRailCamera();
    ASSERT_TRUE(rail.IsStarted());  // the field's start made it
    rail.Release();
    world->GetCameraValues().cameraReset = 0;
    StartSampleMapJump(*field);
    const std::vector<uint8_t> expected{vesk::kFieldStatePreMapJump, vesk::kFieldStateMapJump,
                                        vesk::kFieldStateMapInit, vesk::kFieldStateMoveMain};
    EXPECT_EQ(RunFieldStates(*field), expected);
    EXPECT_TRUE(rail.IsStarted());
    EXPECT_EQ(world->GetCameraValues().cameraReset, 1);
    world->GetCameraValues().cameraReset = 0;
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// The field camera's frame: the battle manager's camera targets are brought up to date (an entry
// whose battle character has gone is freed); a camera event pending in the render settings keeps
// the controllers as they are; aboard a vehicle the chase camera follows the rider moved by the
// vehicle's camera offset, with the leader's look target and ground contact, and is given nothing
// while the battle holds it.
TEST_F(CameraFrames, TheFieldCameraTakesTheBattlesTargetsTheRenderSettingsAndTheRide) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    auto* chase = dynamic_cast<vesk::CCameraCtrlChase*>(FindCameraComponent("CCameraCtrlChase"_h));
    auto* battleCamera = dynamic_cast<vesk::CCameraCtrlBattle*>(FindCameraComponent("CCameraCtrlBattle"_h));
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(battleCamera, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(2.0f, 0.0f, 3.0f));
    ASSERT_NE(leader, 0u);
    vesk::MAP_OBJECT_DESC foeInfo;
    foeInfo.name = "refresh_foe";
    const uint32_t foe = world->GetMapObjects().CreateMapObject(foeInfo);
    ASSERT_NE(foe, 0u);
    world->GetMapObjects().FindMapObjectByHandle(foe)->position = TVector3(2.0f, 0.0f, -3.0f);
    auto battle = std::make_unique<vesk::CBattleManager>();
    vesk::CBattleManager* before = vesk::SetBattleManager(battle.get());
    Frames(2);
    ASSERT_TRUE(chase->GetEnable());

    constexpr uint32_t kFoeChara = (1u << 16) | 3u;
    battle->m_charas[3].inUse = kFoeChara;
    battle->m_charas[3].objectHandle = foe;
    battle->m_cameraTargets[0].id = 9;
    battle->m_cameraTargets[0].chara = kFoeChara;
    battle->m_cameraTargets[0].mode = 0;
    battle->m_cameraTargets[1].id = 10;
    battle->m_cameraTargets[1].chara = (1u << 16) | 4u;  // slot 4 holds no character
    battle->m_cameraTargetId = 9;
    CPostEffectGlobalParam& settings = GetPostEffectGlobalParam();
    settings.cameraEventPending = 1;
    Frames(2);
    EXPECT_EQ(battle->m_cameraTargets[1].id, 0u);
    EXPECT_EQ(battle->m_cameraTargets[0].id, 9u);
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battleCamera->GetEnable());
    settings.cameraEventPending = 0;
    Frames(1);
    EXPECT_TRUE(battleCamera->GetEnable());
    EXPECT_FALSE(chase->GetEnable());
    battle->m_cameraTargets[0] = vesk::BTL_CAMERA_TARGET{};
    battle->m_cameraTargetId = 0;
    Frames(1);
    ASSERT_TRUE(chase->GetEnable());

    vesk::ShipInfo* ship = world->GetMapObjects().GetShip();
    ASSERT_NE(ship, nullptr);
    const vesk::ShipInfo saved = *ship;
    ship->aboard = 1;
    ship->cameraOffset = TVector3(0.0f, 0.0f, 4.0f);
    vesk::MapObject* body = world->GetMapObjects().FindMapObjectByHandle(leader);
    body->drive.movementState = 2;
    body->drive.lookPosition = TVector3(5.0f, 1.0f, 5.0f);
    body->drive.groundContact = TVector3(2.0f, 0.0f, 3.0f);
    body->drive.groundContactSet = 1;
    Frames(1);
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().z, 7.0f);
    EXPECT_EQ(chase->GetFieldExtras().lookTargetSet, 1u);
    EXPECT_FLOAT_EQ(chase->GetFieldExtras().lookTarget.x, 5.0f);
    EXPECT_EQ(chase->GetFieldExtras().groundContactSet, 1u);
    EXPECT_FLOAT_EQ(chase->GetFieldExtras().groundContact.z, 3.0f);
    *ship = saved;
    body->drive.movementState = 0;
    body->drive.groundContactSet = 0;

    battle->chaseCameraHold = 1;
    body->position = TVector3(8.0f, 0.0f, 3.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().x, 2.0f);  // given nothing
    battle->chaseCameraHold = 0;
    Frames(1);
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().x, 8.0f);
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().z, 3.0f);
    EXPECT_EQ(chase->GetFieldExtras().lookTargetSet, 0u);

    vesk::SetBattleManager(before);
    world->GetMapObjects().DeleteMapObject(foe);
    DropLeader(*world, leader);
    Frames(1);
}

// A point target on a character that carries a placed object frames the point, the body beside it
// and, third, the carried object's place sized by half the character's model; without the carried
// object the frame has the first two.
TEST_F(CameraFrames, TheBattleFocusFramesThePlacedObjectAFocusCharacterCarries) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t bearer = RequestSampleCharacter(objects, "focus_bearer");
    const uint32_t crate = RequestSampleCharacter(objects, "focus_crate");
    ASSERT_NE(bearer, 0u);
    ASSERT_NE(crate, 0u);
    vesk::MapObject& body = *objects.FindMapObjectByHandle(bearer);
    vesk::MapObject& load = *objects.FindMapObjectByHandle(crate);
    for (int i = 0; i < 600 && (body.loadState != vesk::kMapObjectLoadReady || load.loadState != vesk::kMapObjectLoadReady); ++i)
        Frames(1);
    ASSERT_EQ(load.loadState, vesk::kMapObjectLoadReady);
    load.placed = 1;
    load.placedPosition = TVector3(-3.0f, 0.0f, 5.0f);
    Frames(2);
    const TVector3* crateAt = vesk::GetMapObjectPosition(load);
    ASSERT_NE(crateAt, nullptr);
    body.charaSize.valid = 1;
    body.charaSize.radius = 0.7f;
    body.charaSize.height = 1.8f;
    body.carriedObject = crate;

    auto battle = std::make_unique<vesk::CBattleManager>();
    constexpr uint32_t kBearer = (1u << 16) | 6u;
    battle->m_charas[6].inUse = kBearer;
    battle->m_charas[6].objectHandle = bearer;
    battle->m_cameraTargets[0].id = 4;
    battle->m_cameraTargets[0].chara = kBearer;
    battle->m_cameraTargets[0].mode = 1;
    battle->m_cameraTargets[0].position[0] = body.position.x + 3.0f;
    battle->m_cameraTargets[0].position[2] = body.position.z;
    battle->m_cameraTargetId = 4;
    vesk::CBattleManager* before = vesk::SetBattleManager(battle.get());
    vesk::FIELD_FOCUS_POINT points[3];
    ASSERT_EQ(vesk::CollectBattleFocusPoints(*world, 0.0f, points), 3u);
    EXPECT_FLOAT_EQ(points[0].position.x, body.position.x + 3.0f);
    EXPECT_FLOAT_EQ(points[1].width, 0.7f);
    EXPECT_FLOAT_EQ(points[2].position.x, crateAt->x);
    EXPECT_FLOAT_EQ(points[2].position.z, crateAt->z);
    EXPECT_FLOAT_EQ(points[2].width, points[0].width);  // both sized by the bearer's model
    body.carriedObject = 0;
    EXPECT_EQ(vesk::CollectBattleFocusPoints(*world, 0.0f, points), 2u);

    vesk::SetBattleManager(before);
    objects.DeleteMapObject(crate);
    objects.DeleteMapObject(bearer);
    Frames(2);
}

// A map jump in the program's frames: leaving the map lets go of what the world held for it (the
// talk to come, the realtime hint and the leaf book's notice), and making the destination active
// marks the camera for its reset and puts the rail camera's blend back to off. Its leaving closes
// a talk whose window a menu hid and marks the NPC controller for the map change.
TEST_F(CameraFrames, AMapJumpLetsThePendingRecordsGoAndResetsTheCameraAndTheRailBlend) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GetGameDataContainer()->playRun = vesk::PlayRunState{};
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    world->GetSceneState().pendingTalk = 0x7A1C0001u;
    world->GetTutorialQueue().GetCurrent() = vesk::TutorialQueue::Slot{{}, "frames_hint"_h, vesk::kTutorialRealtimeHint};
    world->SetPendingLeafbookNotice(2);
    world->GetCameraValues().cameraReset = 0;
    vesk::CRailCamera& rail = vesk::GetFieldRailCamera();
    rail.RequestRestart();
    vesk::EventTalk& talk = vesk::GetEventTalk();
    talk = vesk::EventTalk{};
    ASSERT_TRUE(talk.Request(0x7A1C0002u, 0, 1));
    talk.hidden = 1;  // a menu hid its window
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(npcs, nullptr);
    npcs->mapChangeMark = 0;

    ASSERT_TRUE(StartSampleMapJump(*field));
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStatePreMapJump);
    EXPECT_FALSE(world->HasPendingTalk());
    EXPECT_EQ(vesk::GetShownRealtimeHint(*world), 0u);
    EXPECT_FALSE(vesk::HasLeafbookNotice(*world));
    EXPECT_EQ(world->GetCameraValues().cameraReset, 0);  // not before the destination is made
    EXPECT_TRUE(rail.IsRestartPending());

    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStatePreMapJump; ++i) Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMapJump);
    EXPECT_EQ(world->GetCameraValues().cameraReset, 1);
    EXPECT_FALSE(rail.IsRestartPending());
    EXPECT_FLOAT_EQ(rail.GetBlend(), 0.0f);
    EXPECT_EQ(rail.GetSetting(), nullptr);
    EXPECT_FALSE(talk.IsRunning());
    EXPECT_EQ(npcs->mapChangeMark, 1);

    const std::vector<uint8_t> rest = RunFieldStates(*field);
    EXPECT_EQ(rest.back(), vesk::kFieldStateMoveMain);
    world->GetCameraValues().cameraReset = 0;
    npcs->mapChangeMark = 0;
    talk = vesk::EventTalk{};
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// A sequence's camera recalculation marks a camera cut; the field's next light step applies it
// at once and clears the mark. Without the flag no cut is marked.
TEST_F(CameraFrames, ASequencesCameraRecalculationCutsTheFieldLightOnce) {
    ASSERT_NE(EnterField(), nullptr);
    Frames(1);
    // The command as the program's sequences bind it: through the main table.
    const varo::SequenceCommandFn recalc = varo::SequenceCommandLink::Find(&varo::SequenceCommandLinkRoot, 8500);
    ASSERT_EQ(recalc, &vesk::seq_cmd::RecalcCameraCmd);
    varo::ExprContext frame;
    varo::ExprValue result{};
    EXPECT_EQ(recalc(&result, frame, nullptr, 0), vesk::seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToInt(), 1);
    EXPECT_TRUE(vesk::IsCameraCutMarked());
    Frames(1);
    EXPECT_FALSE(vesk::IsCameraCutMarked());
    varo::ExprValue off{};
    off.SetInt(0);
    EXPECT_EQ(recalc(&result, frame, &off, 1), vesk::seq_cmd::kSeqCommandDone);
    EXPECT_FALSE(vesk::IsCameraCutMarked());
    Frames(1);
}

// Scripts drive the field's camera by controller index: a pick-up shot of the leader's model
// starts on the field's pick-up camera and the script ends it; the event camera a script adds
// takes the camera off the rail until the script removes it again.
TEST_F(CameraFrames, AScriptPicksUpTheLeaderAndTakesTheCameraOffTheRail) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    CObject* model = CreateObjectInArea<CObject>(7, "pickup_script_target", GetRootObject(), 1);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetSearchHandle(), 0u);
    auto* pickUp = dynamic_cast<vesk::CCameraCtrlPickUp*>(vesk::FindCameraCtrl(3));
    ASSERT_NE(pickUp, nullptr);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaCameraCommand(L);
    const auto run = [L](const char* command, const std::string& args) {
        const std::string code = "return funcLuaCameraCommand(" + std::to_string(CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_toboolean(L, 1) != 0;
    };
    EXPECT_TRUE(run("CMND_PICKUP_CAM_PLAY", ", 3, " + std::to_string(model->GetSearchHandle())));
    EXPECT_EQ(vesk::CameraCtrlPickUpPeek::GetTargetNameCrc(*pickUp), model->GetNameCrc());
    EXPECT_EQ(vesk::CameraCtrlPickUpPeek::GetOwnerKey(*pickUp), "lua_command"_h);
    EXPECT_TRUE(pickUp->GetEnable());
    EXPECT_TRUE(run("CMND_PICKUP_CAM_END", ""));
    EXPECT_FALSE(pickUp->GetEnable());
    CObject::Delete(model);
    Frames(1);

    EXPECT_TRUE(run("CMND_CAM_CTRL_REGIST", ", 7"));
    EXPECT_TRUE(world->GetCameraFlags().railOff);
    Frames(2);
    EXPECT_TRUE(run("CMND_CAM_RAIL_CAMERA_DISABLE_FLAG", ""));
    EXPECT_TRUE(run("CMND_CAM_CTRL_UNREGIST", ", 7"));
    EXPECT_FALSE(world->GetCameraFlags().railOff);
    EXPECT_EQ(vesk::FindCameraCtrl(7), nullptr);
    lua_close(L);
    Frames(1);
}

// A leader whose field object was made anew (the story's hero joining the line-up again) has a
// map actor entry, and the sample area's light behind it sets no map camera: the chase camera
// keeps its own distance and pitch limits, and its eye settles that distance behind and above the
// leader (about 6 m back and 2.5 m up at the resting pitch) rather than on its body.
TEST_F(CameraFrames, TheChaseCameraStaysBehindALeaderInAnAreaWhoseLightSetsNoCamera) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    ASSERT_NE(chase, nullptr);
    const float length = chase->GetCamLength(), lower = chase->GetRotMinX(), upper = chase->GetRotMaxX();
    ASSERT_GT(length, 3.0f);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    Frames(60);
    leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    const int32_t actor = vesk::GetMapObjectActorIndex(leader->handle);
    ASSERT_GE(actor, 0);  // the case at hand: the leader reads its area's light
    EXPECT_NE(world->GetMapTables().actors[actor].result.lightSlot, 0xFFFF);
    EXPECT_FLOAT_EQ(chase->GetCamLength(), length);
    EXPECT_FLOAT_EQ(chase->GetRotMinX(), lower);
    EXPECT_FLOAT_EQ(chase->GetRotMaxX(), upper);
    EXPECT_NEAR(LengthVec3(SubVec3(GetCamera(0)->GetEye(), GetCamera(0)->GetRef())), length, 0.1f);
    const TVector3 offset = SubVec3(GetCamera(0)->GetEye(), leader->position);
    EXPECT_GT(std::hypot(offset.x, offset.z), 3.0f);
    EXPECT_GT(offset.y, 1.5f);

    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The right stick turns the chase camera once a script gave the player the camera: each held
// frame the player control publishes the stick's turn and the camera's yaw moves against it at
// its turn speed; released, nothing is published as turning and the yaw stays. Without user
// control the held stick moves nothing.
TEST_F(CameraFrames, AHeldRightStickTurnsTheChaseCameraAndStopsWhenReleased) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    ASSERT_NE(chase, nullptr);
    ASSERT_TRUE(chase->GetEnable());
    const bool userControl = chase->IsUserControl();
    const plat::input::XInputSlot before = plat::input::GetXInputSlot(0);
    plat::input::XInputSlot pad;
    pad.connected = true;
    plat::input::SetXInputSlot(0, pad);
    Frames(2);
    const auto hold = [&pad](int16_t rx) {
        pad.gamepad.thumbRX = rx;
        plat::input::SetXInputSlot(0, pad);
    };
    const auto yawChange = [chase](uint32_t frames) {
        const float start = chase->GetGoal().yaw;
        Frames(frames);
        return WrapAnglePi(chase->GetGoal().yaw - start);
    };

    chase->SetUserControl(false);
    hold(32767);
    EXPECT_NEAR(yawChange(10), 0.0f, 1e-4f);

    uint64_t on = 1;
    SendMainCameraEvent("EnableUserControl"_h, &on, 1);  // as the script command sends it
    ASSERT_TRUE(chase->IsUserControl());
    Frames(1);
    vesk::PLAYER_CAMERA_INPUT input;
    ASSERT_TRUE(vesk::GetPlayerCameraInput(&input));
    EXPECT_EQ(input.mode, 1u);  // the stick
    EXPECT_GT(std::fabs(input.x), 0.5f);
    // Ten frames at the camera's turn speed (half a turn a second) against the stick's turn.
    const float turned = yawChange(10);
    EXPECT_NEAR(std::fabs(turned), 10.0f / 60.0f * 3.1415927f * std::fabs(input.x), 0.05f);
    EXPECT_LT(turned * input.x, 0.0f);

    hold(0);
    Frames(1);
    ASSERT_TRUE(vesk::GetPlayerCameraInput(&input));
    EXPECT_EQ(input.mode, 0u);
    EXPECT_EQ(input.x, 0.0f);
    EXPECT_NEAR(yawChange(20), 0.0f, 1e-4f);

    chase->SetUserControl(userControl);
    plat::input::SetXInputSlot(0, before);
    Frames(2);
}

// The mouse's equivalent: with the player holding the camera, moving the cursor across the
// window turns the chase camera too (the mouse as the device), and a still cursor stops it.
TEST_F(CameraFrames, AMovingMouseTurnsTheChaseCameraAndAStillOneStopsIt) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    ASSERT_NE(chase, nullptr);
    const bool userControl = chase->IsUserControl();
    chase->SetUserControl(true);
    int32_t x0 = 0, y0 = 0;
    ASSERT_TRUE(plat::input::GetCursorPos(&x0, &y0));
    plat::input::SetCursorScreenPos(200, 200);
    Frames(2);
    const float start = chase->GetGoal().yaw;
    bool mouse = false;
    for (int32_t i = 1; i <= 10; ++i) {
        plat::input::SetCursorScreenPos(200 + 30 * i, 200);
        Frames(1);
        vesk::PLAYER_CAMERA_INPUT input;
        mouse = mouse || (vesk::GetPlayerCameraInput(&input) && input.mode == 2);
    }
    EXPECT_TRUE(mouse);
    EXPECT_GT(std::fabs(WrapAnglePi(chase->GetGoal().yaw - start)), 0.1f);
    Frames(1);
    const float still = chase->GetGoal().yaw;
    Frames(10);
    EXPECT_NEAR(WrapAnglePi(chase->GetGoal().yaw - still), 0.0f, 1e-4f);

    chase->SetUserControl(userControl);
    plat::input::SetCursorScreenPos(x0, y0);
    Frames(2);
}

// The camera reset the world asks for is taken by the leader's next warp: the chase camera is put
// behind the leader at once, the request and its mode are cleared and the world notes that the
// camera moved; a warp of another character leaves the request waiting.
TEST_F(CameraFrames, TheLeadersWarpTakesTheWorldsCameraReset) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    auto* chase = dynamic_cast<vesk::CCameraCtrlChase*>(FindCameraComponent("CCameraCtrlChase"_h));
    ASSERT_NE(chase, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(4.0f, 0.0f, 4.0f));
    ASSERT_NE(leader, 0u);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* object = objects.FindMapObjectByHandle(leader);
    ASSERT_NE(object, nullptr);
    std::snprintf(object->modelFile, sizeof object->modelFile, "%s", "#/chr/sample/sample.q7sk");
    object->applyFlags = kObjectEnabled | kObjectEnable2 | kObjectDisplay;
    object->loadState = vesk::kMapObjectLoadRequested;
    const uint32_t other = RequestSampleCharacter(objects, "camera_reset_other");
    ASSERT_NE(other, 0u);
    vesk::MapObject* bystander = objects.FindMapObjectByHandle(other);
    ASSERT_TRUE(RunUntil([&] {
        return object->loadState == vesk::kMapObjectLoadReady && bystander->loadState == vesk::kMapObjectLoadReady;
    }, "both characters built"));
    Frames(2);
    ASSERT_TRUE(chase->IsActive());

    vesk::WORLD_CAMERA_VALUES& camera = world->GetCameraValues();
    camera.cameraReset = 1;
    camera.cameraMoved = 0;
    bystander->drive.warp = 1;
    bystander->drive.warpPosition = TVector3(-4.0f, 0.0f, 0.0f);
    Frames(1);
    EXPECT_EQ(camera.cameraReset, 1u) << "not the leader's warp";
    EXPECT_EQ(camera.cameraMoved, 0u);
    object->drive.warp = 1;
    object->drive.warpPosition = TVector3(6.0f, 0.0f, 4.0f);
    object->drive.warpYaw = 1.0f;
    Frames(1);
    EXPECT_EQ(camera.cameraReset, 0u);
    EXPECT_EQ(camera.cameraResetMode, 0u);
    EXPECT_EQ(camera.cameraMoved, 1u);

    camera.cameraMoved = 0;
    objects.DeleteMapObject(other);
    DropLeader(*world, leader);
    Frames(2);
}

}  // namespace
}  // namespace varo
