// Ships, the airship and the one-place step over the program's frames, on a field resting in free
// movement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "engine/render/occlusion.h"
#include "engine/runtime/frame_clock.h"
#include "game/chara/movement/move_points.h"
#include "game/chara/movement/ride_chara_ctrl.h"
#include "game/data/game_data_root.h"
#include "game/data/game_system_global_param.h"
#include "game/data/maps/map_config.h"
#include "game/field/ship_boarding.h"
#include "game/field/world_camera.h"
#include "game/light/light_anime_ctrl.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/lights/light_anime_list.h"
#include "game/map/map_controller.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/model/model_controller.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_airship.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/scene/scenes/scene_ship_switching.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/field_party.h"
#include "game/world/party/player_control.h"
#include "game/world/party/ride_records.h"
#include "game/world/scene_state_trg.h"
#include "platform/input/input_devices.h"
#include "tests/support/effect_request_counter.h"
#include "tests/support/peek/game/chara/movement/ride_chara_ctrl_peek.h"
#include "tests/support/peek/game/scene/field/field_hand_over_states_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::EffectControllerScope;

class RideFrames : public test::ProgramFrames {
protected:
    RideFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// The one-place step over the program's frames: a placed ship shows while the leader is near it
// and hides once the leader is far away.
TEST_F(RideFrames, TheOnePlaceStepShowsThePlacedShipNearTheLeader) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(300.0f, 0.0f, 300.0f));
    ASSERT_NE(leader, 0u);
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_ship";
    const uint32_t hull = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(hull, 0u);
    vesk::ShipInfo& ship = tables->ship;
    const vesk::ShipInfo saved = ship;
    ship.objectHandle = hull;
    ship.position = TVector3(320.0f, 0.0f, 300.0f);
    ship.present = 1;
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(hull);
    object->position = ship.position;  // the record follows its object
    object->flags0 &= static_cast<uint8_t>(~vesk::kMapObjectVisible);
    Frames(1);
    EXPECT_NE(object->flags0 & vesk::kMapObjectVisible, 0);
    world->GetMapObjects().FindMapObjectByHandle(leader)->position = TVector3(400.0f, 0.0f, 300.0f);
    Frames(1);
    EXPECT_EQ(object->flags0 & vesk::kMapObjectVisible, 0);
    ship = saved;
    world->GetMapObjects().DeleteMapObject(hull);
    DropLeader(*world, leader);
    Frames(1);
}

// Leaving the ship through the field's own ship switch: free movement takes the world's ship
// request to the switch scene, whose start leaves the ship; the party is walked from the ship's
// place (the deck point) to the disembark point, which without a known landing is the ship's own
// place, and the ride flag goes back to on foot.
TEST_F(RideFrames, TheShipSwitchSetsThePartyDownAtTheShip) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::ShipInfo* ship = objects.GetShip();
    ASSERT_NE(ship, nullptr);
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_ship";
    ship->objectHandle = objects.CreateMapObject(desc);
    ASSERT_NE(ship->objectHandle, 0u);
    // The ship's record follows its field object each frame: the object is where the ship lies.
    vesk::MapObject* shipObject = objects.FindMapObjectByHandle(ship->objectHandle);
    ASSERT_NE(shipObject, nullptr);
    shipObject->position = varo::TVector3(12.0f, 0.0f, -4.0f);
    shipObject->rotation.y = 0.75f;
    ship->position = shipObject->position;
    ship->rotation.y = 0.75f;
    ship->present = 1;
    ship->aboard = 1;
    world->GetSceneState().shipRiding = 1;
    world->SetShipRequest(2);
    bool switched = false;
    bool flown = false;  // the leader's jump ran in the field's move-point list
    vesk::CharaMoveRequestList* movePoints = vesk::GetMovePointList();
    ASSERT_NE(movePoints, nullptr);
    // A live member in slot 0 (one of the test's own when the field has none there).
    const uint32_t keptLeader = world->GetPartyHandle(0);
    uint32_t ownMember = 0;
    if (objects.FindMapObjectByHandle(keptLeader) == nullptr) {
        vesk::MAP_OBJECT_DESC memberDesc;
        memberDesc.name = "frames_member";
        ownMember = objects.CreateMapObject(memberDesc);
        ASSERT_NE(ownMember, 0u);
        world->SetPartyHandle(0, ownMember);
    }
    for (int i = 0; i < 600; ++i) {
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
        switched = switched || vesk::FindScene("CSceneShipSwitching"_h) != nullptr;
        // The field may rebuild its party on the way: the member in slot 0 as it stands.
        const uint32_t leader = world->GetPartyHandle(0);
        flown = flown || (leader != 0 && !movePoints->IsObjectFree(leader));
        if (switched && vesk::FindScene("CSceneShipSwitching"_h) == nullptr) break;
    }
    ASSERT_TRUE(switched);
    EXPECT_TRUE(flown);
    EXPECT_TRUE(movePoints->IsObjectFree(world->GetPartyHandle(0)));
    if (ownMember != 0) {
        if (world->GetPartyHandle(0) == ownMember) world->SetPartyHandle(0, keptLeader);
        objects.DeleteMapObject(ownMember);
    }
    EXPECT_EQ(vesk::FindScene("CSceneShipSwitching"_h), nullptr);
    const vesk::WORLD_SCENE_STATE& bytes = world->GetSceneState();
    EXPECT_EQ(bytes.shipRiding, 0);
    EXPECT_EQ(ship->aboard, 0);
    EXPECT_FLOAT_EQ(bytes.shipDeckPoint[0], 12.0f);
    EXPECT_FLOAT_EQ(bytes.disembarkPoint[0], 12.0f);
    EXPECT_FLOAT_EQ(bytes.disembarkPoint[2], -4.0f);
    EXPECT_FLOAT_EQ(bytes.disembarkYaw, 0.75f);
    EXPECT_FLOAT_EQ(ship->berthPosition.x, 12.0f);
    EXPECT_FLOAT_EQ(vesk::GetGameDataContainer()->playData.m_Permanent.m_pos[0], 12.0f);  // the ship's place saved
    objects.DeleteMapObject(ship->objectHandle);
    ship->Reset();
}

// The field's vehicles: the builder gives a ship-kind and an airship-kind character their ride
// controllers, and the frames move each vehicle by its controller (record and model together);
// the airship's controller follows the airship scene's ride record and reports its speed there.
TEST_F(RideFrames, TheShipAndTheAirshipMoveUnderTheirRideControllersThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t hull = RequestSampleCharacter(objects, "frames_ride_ship");
    const uint32_t balloon = RequestSampleCharacter(objects, "frames_ride_airship");
    vesk::MapObject* ship = objects.FindMapObjectByHandle(hull);
    vesk::MapObject* air = objects.FindMapObjectByHandle(balloon);
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(air, nullptr);
    ship->kind |= vesk::kMapObjectKindShip;
    air->kind |= vesk::kMapObjectKindAirship;
    air->position = TVector3(0.0f, 20.0f, 0.0f);
    for (int i = 0; i < 600 && (ship->loadState != vesk::kMapObjectLoadReady || air->loadState != vesk::kMapObjectLoadReady); ++i)
        Frames(1);
    ASSERT_EQ(ship->loadState, vesk::kMapObjectLoadReady);
    ASSERT_EQ(air->loadState, vesk::kMapObjectLoadReady);
    auto* shipCtrl = dynamic_cast<vesk::CRideCharaShipCtrl*>(vesk::FindMapObjectRideCtrl(*ship));
    auto* airCtrl = dynamic_cast<vesk::CRideCharaAirShipCtrl*>(vesk::FindMapObjectRideCtrl(*air));
    ASSERT_NE(shipCtrl, nullptr);
    ASSERT_NE(airCtrl, nullptr);
    EXPECT_TRUE(shipCtrl->GetEnable());
    EXPECT_EQ(vesk::RideCharaCtrlBasePeek::GetRiderHandle(*shipCtrl), hull);
    EXPECT_EQ(vesk::RideCharaCtrlBasePeek::GetRiderHandle(*airCtrl), balloon);

    vesk::AirShipInfo& record = objects.GetTables()->airShip;
    const vesk::AirShipInfo savedAirship = record;
    const vesk::AIRSHIP_RIDE_CONTROL savedRide = world->GetSceneState().airshipRide;
    record.objectHandle = balloon;  // the field's airship
    vesk::AIRSHIP_RIDE_CONTROL& ride = world->GetSceneState().airshipRide;
    ride = vesk::AIRSHIP_RIDE_CONTROL{};

    shipCtrl->m_speed_max = 8.0f;
    shipCtrl->m_accel_up = 16.0f;
    shipCtrl->m_rot_speed = 2.0f;
    airCtrl->m_speed_max = 10.0f;
    airCtrl->m_accel_up = 20.0f;
    airCtrl->m_rot_speed = 2.0f;
    // Both steered through their records, as a scene steers any character.
    ship->drive.moving = 1;
    ship->drive.moveVector = TVector3(0.0f, 0.0f, 1.0f);
    air->drive.moving = 1;
    air->drive.moveVector = TVector3(0.0f, 0.0f, 1.0f);
    const TVector3 shipStart = ship->position;
    const TVector3 airStart = air->position;
    Frames(60);
    EXPECT_GT(ship->position.z, shipStart.z + 2.0f);
    EXPECT_NEAR(vesk::GetModelObject(ship->model)->GetLocalPos().z, ship->position.z, 1e-4f);
    EXPECT_NE(shipCtrl->m_act, vesk::CRideCharaShipCtrl::kActStand);
    EXPECT_GT(air->position.z, airStart.z + 1.0f);
    // Flown away from the place its record keeps; storing the place takes the mark away.
    EXPECT_EQ(record.moved, 1u);
    vesk::StoreAirShipPlace(objects);
    EXPECT_EQ(record.moved, 0u);
    EXPECT_FLOAT_EQ(record.position.z, air->position.z);
    EXPECT_EQ(ride.present, 1u);
    EXPECT_GT(ride.speed, 0.0f);
    EXPECT_FLOAT_EQ(ride.maxSpeed, 10.0f);

    // Boarding starts the ship's ride from a standstill where it lies.
    vesk::ShipInfo& shipRecord = objects.GetTables()->ship;
    const vesk::ShipInfo savedShip = shipRecord;
    shipRecord.objectHandle = hull;
    shipRecord.present = 1;
    ship->drive.moving = 0;
    ASSERT_GT(shipCtrl->GetSpeed(), 0.0f);
    ASSERT_TRUE(vesk::SetShipAboard(*world, true, false));
    EXPECT_EQ(shipCtrl->GetSpeed(), 0.0f);
    EXPECT_EQ(shipCtrl->m_movedLatch, 0u);

    // Placing the ship (as a map jump's arrival does) moves its model at once through its
    // controller; the record's own position follows with the next frame's update, and no
    // speed is measured from the jump.
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    float savedPos[4];
    std::copy(data->playData.m_Permanent.m_pos, data->playData.m_Permanent.m_pos + 4, savedPos);
    const float placeYaw = 0.75f;
    vesk::PlacePlayerAndSaveShipPosition(*world, TVector3(40.0f, 0.0f, -12.0f), &placeYaw);
    EXPECT_EQ(ship->placed, 1u);
    EXPECT_FLOAT_EQ(vesk::GetModelObject(ship->model)->GetLocalPos().x, 40.0f);
    EXPECT_FLOAT_EQ(vesk::GetModelObject(ship->model)->GetLocalRot().y, 0.75f);
    EXPECT_FLOAT_EQ(shipRecord.position.x, 40.0f);
    EXPECT_FLOAT_EQ(shipRecord.GetYaw(), 0.75f);
    EXPECT_FLOAT_EQ(data->playData.m_Permanent.m_pos[2], -12.0f);
    Frames(1);
    EXPECT_EQ(ship->placed, 0u);
    EXPECT_NEAR(ship->position.x, 40.0f, 1e-3f);
    EXPECT_NEAR(ship->position.z, -12.0f, 1e-3f);
    EXPECT_NEAR(ship->GetYaw(), 0.75f, 1e-3f);
    EXPECT_LT(shipCtrl->GetSpeed(), 1.0f);
    std::copy(savedPos, savedPos + 4, data->playData.m_Permanent.m_pos);
    shipRecord = savedShip;
    vesk::SetRideFlag(vesk::kRideOnFoot);

    // Not following the player: the airship holds its place.
    ride.follow = 0;
    Frames(2);
    const TVector3 held = air->position;
    Frames(10);
    EXPECT_NEAR(air->position.z, held.z, 1e-3f);

    ship->drive.moving = 0;
    air->drive.moving = 0;
    record = savedAirship;
    ride = savedRide;
    objects.DeleteMapObject(hull);
    objects.DeleteMapObject(balloon);
    Frames(1);
}

// While the party sails under the player's control, a ship on a tilted surface drifts down it;
// on a surface tilted by less than a degree it stays where it is.
TEST_F(RideFrames, ARiddenShipDriftsDownASlopeButNotOnANearlyFlatSurface) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(GetPhysXManager(), nullptr);
    using namespace plat::physics;
    Material* material = CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
    ASSERT_NE(material, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const float tilts[2] = {10.0f, 0.5f};  // degrees about z: the surfaces fall toward -x
    RigidActor* slopes[2] = {};
    vesk::MapObject* ships[2] = {};
    for (int i = 0; i < 2; ++i) {
        const TVector3 spot(-200.0f, 30.0f, -200.0f + 60.0f * static_cast<float>(i));
        const float half = tilts[i] * 0.017453292f * 0.5f;
        slopes[i] = RigidStatic::Create(Pose{{spot.x, spot.y - 0.5f, spot.z}, Quat(0.0f, 0.0f, std::sin(half), std::cos(half))});
        Shape* shape = slopes[i]->CreateShape(Geometry::Box({10.0f, 0.5f, 10.0f}), *material, 0x0B);
        ASSERT_NE(shape, nullptr);
        shape->SetQueryFilterData(FilterData{0x1});
        ASSERT_TRUE(AddActorToScene(*slopes[i]));
        ships[i] = objects.FindMapObjectByHandle(RequestSampleCharacter(objects, i == 0 ? "frames_ship_steep" : "frames_ship_flat"));
        ASSERT_NE(ships[i], nullptr);
        ships[i]->kind |= vesk::kMapObjectKindShip;
        ships[i]->position = spot;
    }
    material->Release();
    for (int i = 0; i < 600 && (ships[0]->loadState != vesk::kMapObjectLoadReady || ships[1]->loadState != vesk::kMapObjectLoadReady); ++i)
        Frames(1);
    ASSERT_EQ(ships[0]->loadState, vesk::kMapObjectLoadReady);
    ASSERT_EQ(ships[1]->loadState, vesk::kMapObjectLoadReady);
    const uint8_t savedRiding = world->GetSceneState().shipRiding;
    const uint8_t savedLock = vesk::GetPlayerControl().lock;
    world->GetSceneState().shipRiding = 1;
    vesk::GetPlayerControl().lock = 0;
    TVector3 start[2];
    for (int i = 0; i < 2; ++i) {
        auto* ctrl = dynamic_cast<vesk::CRideCharaShipCtrl*>(vesk::FindMapObjectRideCtrl(*ships[i]));
        ASSERT_NE(ctrl, nullptr);
        ctrl->m_speed_max = 8.0f;
        start[i] = ships[i]->position;
    }
    Frames(60);
    EXPECT_LT(ships[0]->position.x, start[0].x - 0.3f);  // down the slope
    EXPECT_NEAR(ships[0]->position.z, start[0].z, 1e-3f);
    EXPECT_NEAR(ships[1]->position.x, start[1].x, 1e-4f);
    EXPECT_NEAR(ships[1]->position.z, start[1].z, 1e-4f);

    world->GetSceneState().shipRiding = savedRiding;
    vesk::GetPlayerControl().lock = savedLock;
    for (int i = 0; i < 2; ++i) {
        objects.DeleteMapObject(ships[i]->handle);
    }
    Frames(1);
    for (RigidActor* slope : slopes) {
        RemoveActorFromScene(*slope);
        slope->Release();
    }
}

// The ride records over the program's frames: while the party is aboard the airship its record
// follows the airship's object, so the place saved on leaving is where it flew to; with nobody
// aboard the record keeps its place.
TEST_F(RideFrames, TheAirshipsRecordFollowsItsObjectWhileThePartyIsAboard) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_ride_record";
    const uint32_t hull = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(hull, 0u);
    vesk::AirShipInfo& airship = tables->airShip;
    const vesk::AirShipInfo saved = airship;
    airship.objectHandle = hull;
    airship.position = TVector3(50.0f, 0.0f, 0.0f);
    airship.present = 1;
    world->SetAirshipRiding(true);  // as the airship scene flies it
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(hull);
    object->position = TVector3(60.0f, 8.0f, 4.0f);
    object->rotation.y = 0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(airship.position.x, 60.0f);
    EXPECT_FLOAT_EQ(airship.position.y, 8.0f);
    EXPECT_FLOAT_EQ(airship.GetYaw(), 0.5f);
    world->SetAirshipRiding(false);
    object->position = TVector3(90.0f, 0.0f, 4.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(airship.position.x, 60.0f);
    airship = saved;
    world->GetMapObjects().DeleteMapObject(hull);
    Frames(1);
}

// A map jump made while the ride flag says the party is on the ship puts the ship's record at the
// arrival place and asks for the ship to be boarded again; the map's vehicle objects go with the
// map.
TEST_F(RideFrames, AMapJumpOnTheShipPutsTheShipAtTheArrivalAndSavesItsPlace) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_jump_hull";
    const uint32_t hull = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(hull, 0u);
    tables->ship.objectHandle = hull;
    const uint32_t rideFlag = "ship_airship_ride_flg"_h;
    vesk::SetGlobalByteFlag(&rideFlag, 1);
    ASSERT_EQ(vesk::GetGlobalByteFlag(&rideFlag), 1);

    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = "sample_map"_h;
    request.hasPosition = 1;
    request.position[0] = 7.0f;
    request.position[1] = 0.0f;
    request.position[2] = 3.0f;
    request.yaw = 0.5f;
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::GetScnStateTrg().RequestMapJump(request, true);
    ChangeFieldState(*field, vesk::kFieldStatePreMapJump);
    RunFieldStates(*field);

    EXPECT_FLOAT_EQ(tables->ship.position.x, 7.0f);
    EXPECT_FLOAT_EQ(tables->ship.position.z, 3.0f);
    EXPECT_FLOAT_EQ(tables->ship.GetYaw(), 0.5f);
    EXPECT_EQ(world->GetShipRequest(), 1);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(hull), nullptr);

    vesk::SetGlobalByteFlag(&rideFlag, 0);
    world->SetShipRequest(0);
    tables->ship.ResetTransform();
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// While the airship flies slowly over the field, the field's frames probe the spot ahead of it
// and the world takes the answer: the probe point follows the airship.
TEST_F(RideFrames, TheFieldsFramesHandTheLandingProbeToTheWorld) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(varo::GetCamera(0), nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::AirShipInfo& airship = tables->airShip;
    const vesk::AirShipInfo kept = airship;
    airship.present = 1;
    airship.state = 2;  // slow flight: the landing is tested
    airship.position = TVector3(100.0f, 40.0f, -20.0f);
    airship.rotation.y = 0.0f;
    Frames(1);
    const vesk::CGameSystemGlobalParam& param = vesk::GetGameSystemGlobalParam();
    const vesk::WORLD_SCENE_STATE& bytes = world->GetSceneState();
    EXPECT_FLOAT_EQ(bytes.landingProbePoint[0], 100.0f);
    EXPECT_FLOAT_EQ(bytes.landingProbePoint[1], 40.0f + param.airShipEffectOfsY);
    EXPECT_FLOAT_EQ(bytes.landingProbePoint[2], -20.0f + param.airShipEffectOfsXZ);
    EXPECT_EQ(bytes.landable, 0) << "nothing to land on out there";
    airship = kept;
    world->GetSceneState().landable = 0;
    Frames(1);
}

// One looping light animation of 60 frames at 30 frames per second that writes nothing, so the
// map's lights stay as the sample data made them.
class FlightLightSource final : public vesk::ILightAnimeSource {
public:
    bool IsLoaded() const override { return true; }
    uint32_t GetAnimeCount() const override { return 1; }
    vesk::LIGHT_ANIME_CLIP GetClip(uint32_t) const override { return {0, 60, 30}; }
    const uint32_t* GetAnimeHashes() const override { return &m_hash; }
    uint32_t Evaluate(uint32_t, float, vesk::LIGHT_ANIME_VALUE*, uint32_t) const override { return 0; }

private:
    uint32_t m_hash = "flight_glow"_h;
};

// Airship flight keeps free movement's duties over the program's frames: the light animations
// step with its frames, and the menu key files the main menu at its top page over "main_bg" as
// free movement files it; the menu over the flight gives the field back to the flight, which
// lands into free movement.
TEST_F(RideFrames, AirshipFlightStepsTheLightAnimationsAndOpensTheMainMenuAtItsTopPage) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    auto hudReady = [&] {
        if (machine.GetCurrentNumber() != vesk::kFieldStateAirShip || machine.GetState() == nullptr) return false;
        return vesk::AirShipStatePeek::IsHudReady(
                   *static_cast<const vesk::AirShipState*>(machine.GetState())) != 0;
    };
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    world->SetAirshipRiding(true);
    ChangeFieldState(*field, vesk::kFieldStateAirShip);
    for (int i = 0; i < 60 && !hudReady(); ++i) Frames(1);
    ASSERT_TRUE(hudReady());
    Frames(2);  // past the version trigger of an older save

    vesk::LightAnimeList* lights = vesk::GetLightAnimeList();
    ASSERT_NE(lights, nullptr);
    FlightLightSource source;
    vesk::LightAnimeCtrl glow;
    glow.Init();
    ASSERT_TRUE(glow.SetResource(&source));
    const uint32_t entry = lights->AddAllMapLights(&glow, 0x7E57);
    ASSERT_NE(entry, 0u);
    EXPECT_TRUE(lights->Play(entry, "flight_glow"_h));
    Frames(6);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateAirShip);
    EXPECT_GT(glow.GetFrame(), 0.0f);
    lights->Remove(entry);

    plat::input::SetKeyDown(0x49, true);  // I: the main menu
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    for (int i = 0; i < 30 && machine.GetCurrentNumber() != vesk::kFieldStateMenu; ++i) Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMenu);
    const vesk::MENU_SCENE_REQUEST& request = trigger.m_menu;
    EXPECT_EQ(request.words[0], "main_menu"_h);
    EXPECT_EQ(request.words[1], "main_top"_h);
    EXPECT_EQ(request.words[2], "main_bg"_h);
    EXPECT_EQ(request.words[4], 1u);
    EXPECT_EQ(request.words[6], 1u);
    EXPECT_EQ(request.option, 1);
    vesk::CMainMenu* menu = nullptr;
    for (int i = 0; i < 120 && (menu == nullptr || !menu->IsCtrlTakingInput("main_cmd"_h)); ++i) {
        Frames(1);
        menu = vesk::FindMainMenu();
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetTopGroup(), "main_top"_h);
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    for (int i = 0; i < 180 && machine.GetCurrentNumber() == vesk::kFieldStateMenu; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateAirShip);
    EXPECT_FALSE(vesk::IsMenuScreenOpen(vesk::kMainMenuName));

    world->SetAirshipRequest(2);
    for (int i = 0; i < 60 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_FALSE(world->IsAirshipRiding());
    Frames(2);
    EXPECT_EQ(vesk::FindScene("CSceneAirShip"_h), nullptr);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// The field's one-place step in the program's frames holds the funya jizo statues' effects: an
// unopened statue's glow, not an opened one's, and a statue whose event runs asks for its event
// effect "ee03110".
TEST_F(RideFrames, TheOnePlaceStepHoldsTheStatuesGlowAndPlaysTheEventEffectOfARunningEvent) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    constexpr uint32_t kClosedGlow = 0x7E570001u;
    constexpr uint32_t kOpenedGlow = 0x7E570002u;
    const vesk::FunyaJizoInfo kept[3] = {tables->funyaJizos.At(29), tables->funyaJizos.At(30),
                                         tables->funyaJizos.At(31)};
    tables->funyaJizos.At(29).effectHandle = kClosedGlow;
    tables->funyaJizos.At(29).conditionMet = 0;
    tables->funyaJizos.At(30).effectHandle = kOpenedGlow;
    tables->funyaJizos.At(30).conditionMet = 1;
    tables->funyaJizos.At(31).byteA = 1;  // its event runs
    tables->funyaJizos.At(31).eventEffectHandle = 0;
    test::EffectRequestCounter recorder(GetEffectController());
    {
        EffectControllerScope scope(&recorder);
        Frames(2);
    }
    EXPECT_TRUE(recorder.FadedOut(kClosedGlow));
    EXPECT_FALSE(recorder.FadedOut(kOpenedGlow));
    EXPECT_NE(std::find(recorder.ids.begin(), recorder.ids.end(), static_cast<uint32_t>("ee03110"_h)),
              recorder.ids.end());
    for (uint32_t i = 0; i < 3; ++i) tables->funyaJizos.At(29 + i) = kept[i];
    Frames(1);
}

// The field's one-place step in the program's frames runs a treasure box's reserved motion once its
// delay has run out, and, as time passes, marks the released airship standing in landing mode with
// the party on the field as grounded with the party.
TEST_F(RideFrames, TheOnePlaceStepRunsABoxsReservedMotionAndGroundsTheLandingAirship) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(vesk::FindControlledMember(*world), nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObjectTables* tables = objects.GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_tbox_motion";
    const uint32_t target = objects.CreateMapObject(desc);
    desc.name = "frames_landing_airship";
    const uint32_t hull = objects.CreateMapObject(desc);
    ASSERT_NE(target, 0u);
    ASSERT_NE(hull, 0u);
    vesk::TBoxInfo& box = tables->tboxes.At(1023);
    const vesk::TBoxInfo keptBox = box;
    float& timer = tables->tboxes.motionTimer[1023];
    const float keptTimer = timer;
    timer = 0.001f;  // runs out within the first frame
    box.motionTarget = target;
    box.motionHash = "frames_open"_h;
    vesk::AirShipInfo& airShip = tables->airShip;
    const vesk::AirShipInfo keptAirShip = airShip;
    airShip.objectHandle = hull;
    airShip.present = 1;
    airShip.state = 2;
    airShip.groundedWithParty = 0;

    Frames(2);
    vesk::MapObject* object = objects.FindMapObjectByHandle(target);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->drive.motionHash, static_cast<uint32_t>("frames_open"_h));
    EXPECT_LE(timer, 0.0f);
    EXPECT_EQ(airShip.groundedWithParty, 1);

    box = keptBox;
    timer = keptTimer;
    airShip = keptAirShip;
    objects.DeleteMapObject(target);
    objects.DeleteMapObject(hull);
    Frames(1);
}

// The one-place step runs the funya gimmick objects' update each frame: a record's effect is
// held while the party has a leader, and an expired record is freed with its map effect point.
TEST_F(RideFrames, TheOnePlaceStepHoldsACroversEffectAndFreesItOnceExpired) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(300.0f, 0.0f, 300.0f));
    ASSERT_NE(leader, 0u);
    constexpr uint32_t kCroverEffect = 0x7E570C01u;
    const vesk::FunyaGimmickObjInfo savedRecord = tables->funyaGimmicks.At(47);
    vesk::FuncPointInfo& point = tables->funcPoints[0].At(255);
    const vesk::FuncPointInfo savedPoint = point;
    vesk::FunyaGimmickObjInfo& record = tables->funyaGimmicks.At(47);
    record = vesk::FunyaGimmickObjInfo{};
    record.id = 0x7C0u;
    record.effectHandle = kCroverEffect;
    point.id = 0x7C1u;
    point.link = &record;
    test::EffectRequestCounter recorder(GetEffectController());
    {
        EffectControllerScope scope(&recorder);
        Frames(1);
        EXPECT_TRUE(recorder.FadedOut(kCroverEffect));
        EXPECT_EQ(record.id, 0x7C0u);
        record.expired = 1;
        Frames(1);
    }
    EXPECT_EQ(record.id, 0u);
    EXPECT_EQ(point.id, 0u);
    EXPECT_EQ(point.link, nullptr);
    tables->funyaGimmicks.At(47) = savedRecord;
    point = savedPoint;
    DropLeader(*world, leader);
    Frames(1);
}

// The one-place step in the program's frames starts the sound of a sound area the leader stands
// in, stops it once the leader walks out of its reach, and opens the pop-up of a pop-up point
// whose area holds the leader.
TEST_F(RideFrames, TheOnePlaceStepPlaysSoundAreasAndOpensPopUpPointsAroundTheLeader) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(-300.0f, 0.0f, 300.0f));
    ASSERT_NE(leader, 0u);
    vesk::SoundAreaInfo& area = tables->soundAreas.At(vesk::SoundAreaTable::kCapacity - 1);
    const vesk::SoundAreaInfo savedArea = area;
    const vesk::SoundAreaPoint point{TVector3(-300.0f, 0.0f, 305.0f)};
    area = vesk::SoundAreaInfo{};
    area.id = "frames_sound_area"_h;
    area.cueId = "sr_sample"_h;
    area.points = &point;
    area.pointCount = 1;
    area.maxDistance = 10.0f;  // reach 15 around the point
    vesk::PopUpInfo& popUp = tables->popUps.At(vesk::PopUpTable::kCapacity - 1);
    const vesk::PopUpInfo savedPopUp = popUp;
    popUp = vesk::PopUpInfo{};
    popUp.id = "frames_pop_up"_h;
    popUp.shape.kind = vesk::AreaShape::kCylinder;
    popUp.shape.x = -300.0f;
    popUp.shape.z = 300.0f;
    popUp.shape.a = 3.0f;  // radius 3, unbounded height
    popUp.popUpId = 5;
    const uint32_t plays = sound->GetPlayCount();
    Frames(1);
    EXPECT_NE(area.playHandle, 0u);
    EXPECT_GT(sound->GetPlayCount(), plays);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sound).soundId, static_cast<uint32_t>("sr_sample"_h));
    EXPECT_EQ(popUp.shown, 1);
    EXPECT_NE(popUp.popUpHandle, 0u);

    world->GetMapObjects().FindMapObjectByHandle(leader)->position = TVector3(-300.0f, 0.0f, 330.0f);
    const uint32_t stops = vesk::GameSoundManagerPeek::GetStopCount(*sound);
    Frames(1);
    EXPECT_EQ(area.playHandle, 0u);
    EXPECT_GT(vesk::GameSoundManagerPeek::GetStopCount(*sound), stops);
    EXPECT_EQ(popUp.shown, 0);

    area = savedArea;
    popUp = savedPopUp;
    DropLeader(*world, leader);
    Frames(1);
}


// The airship call over the program's frames: the sample map lets the airship be called (bit 7 of
// its flags), and the key V calls it where the leader stands while the airship is present, the
// ship is not boarded and the leader's map actor is in none of the states 0x7000; the field then
// hands over to airship flight. Each of those missing keeps free movement going.
TEST_F(RideFrames, TheAirshipKeyCallsTheAirshipOnlyWhereTheLeaderMayCallIt) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::GetScnStateTrg().ResetSceneRequests();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(world->GetSceneState().airshipCallMap, 1u) << "the sample map's flags let the airship be called";

    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(leader);
    ASSERT_NE(object, nullptr);
    varo::IMapActorController* actors = varo::GetMapActorController();
    ASSERT_NE(actors, nullptr);
    const bool ownActor = object->actorId < 0;
    if (ownActor) {
        int32_t index = -1;
        ASSERT_TRUE(actors->AddActor(&index, 5));
        object->actorId = index;
    }
    vesk::MapActorEntry* actor = vesk::GetMapActorEntry(vesk::GetMapTables(), static_cast<uint32_t>(object->actorId));
    ASSERT_NE(actor, nullptr);
    const uint32_t savedFlags = actor->flags;
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    const vesk::AirShipInfo savedAirship = tables->airShip;
    const vesk::ShipInfo savedShip = tables->ship;
    tables->airShip.present = 1;
    const uint32_t map = world->GetWorldMapId();

    struct Case {
        const char* what;
        uint32_t actorFlags;
        uint8_t shipAboard;
        uint32_t mapId;
        bool callable;
    };
    const Case cases[] = {
        {"where the leader may call it", 5, 0, map, true},
        {"the actor in state 0x2000", 5 | 0x2000, 0, map, false},
        {"the actor in state 0x4000", 5 | 0x4000, 0, map, false},
        {"aboard the ship", 5, 1, map, false},
        {"a map without bit 7 (the kingdom's)", 5, 0, "k01"_h, false},
        {"a map without a record", 5, 0, 0x1234u, false},
    };
    for (const Case& c : cases) {
        actor->flags = c.actorFlags;
        tables->ship.aboard = c.shipAboard;
        EXPECT_EQ(vesk::TestMapObjectActorFlags(leader, c.mapId), c.callable) << c.what;
    }
    EXPECT_FALSE(vesk::TestMapObjectActorFlags(leader + 1, map)) << "a stale handle";

    // Refused: the key keeps free movement going.
    actor->flags = 5 | 0x1000;
    tables->ship.aboard = 0;
    PressKey('V');
    Frames(2);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);

    actor->flags = 5;
    PressKey('V');
    for (int i = 0; i < 10 && machine.GetCurrentNumber() != vesk::kFieldStateAirShip; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateAirShip);

    actor->flags = savedFlags;
    world->SetAirshipRequest(2);
    for (int i = 0; i < 120 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    world->SetAirshipRiding(false);
    if (ownActor) {
        actors->RemoveActor(object->actorId);
        object->actorId = -1;
    }
    tables->airShip = savedAirship;
    tables->ship = savedShip;
    DropLeader(*world, leader);
    Frames(2);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

}  // namespace
}  // namespace varo
