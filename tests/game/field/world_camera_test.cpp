// The field world's camera values: the override's changed flag and its two-frame life, the
// record copied into the chase camera in radians, the player's light slot lookup without a player,
// the map-type sets by map kind and their blend, and the tuning factors.
#include "game/field/world_camera.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/object/map_controller.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/property_file.h"
#include "game/army/army_battle_manager.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/chara/mapobject/map_object_fade.h"
#include "game/effect/effect_global_param.h"
#include "game/effect/shared_effect_params.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/field/world_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_battle_peek.h"

namespace vesk {
namespace {
using varo::operator""_h;

class WorldCameraTest : public test::WorldFixture {
protected:
    void TearDown() override {
        GetMapTypeParamSets() = MAP_TYPE_PARAM_SETS{};
        GetEffectGlobalParam() = CEffectGlobalParam{};
        GetArmyBattleManager().m_missionId = 0;
        WorldFixture::TearDown();
    }
    static CAMERA_PARAM_RECORD Record(float lens) {
        CAMERA_PARAM_RECORD r{};
        r.first[1] = 1.5f;
        r.second[1] = 0.8f;
        r.lens = lens;
        r.interpolationAngle = 45.0f;
        r.angles[0] = 10.0f;
        r.angles[1] = -30.0f;
        r.angles[2] = 60.0f;
        return r;
    }
};

// The changed flag follows the override's bytes; a frame without one clears the stored hash, so
// the next override always counts as changed. The look-at vector lasts until the frame's end.
TEST_F(WorldCameraTest, TheOverrideLivesToTheFrameEndAndReportsChanges) {
    WORLD_CAMERA_VALUES& v = world->GetCameraValues();
    SetCameraOverride(*world, Record(6.0f));
    EXPECT_EQ(v.changed, 1);
    EXPECT_EQ(v.overrideFrames, 2);
    SetCameraLookAt(*world, 1.0f, 2.0f, 3.0f);
    ConsumeCameraOverride(*world);
    EXPECT_EQ(v.changed, 1);
    EXPECT_EQ(v.overrideSet, 0);
    EXPECT_EQ(v.overrideFrames, 1);
    EXPECT_FLOAT_EQ(v.lookAt[1], 0.0f);
    v.changed = 0;
    SetCameraOverride(*world, Record(6.0f));  // the same bytes
    EXPECT_EQ(v.changed, 0);
    SetCameraOverride(*world, Record(7.0f));
    EXPECT_EQ(v.changed, 1);
    ConsumeCameraOverride(*world);
    ConsumeCameraOverride(*world);  // a frame without an override
    EXPECT_EQ(v.changed, 0);
    EXPECT_EQ(v.overrideHash, 0u);
    EXPECT_EQ(v.overrideFrames, 0);
    SetCameraOverride(*world, Record(7.0f));
    EXPECT_EQ(v.changed, 1);
}

// The override goes into the chase camera with its angles in radians; without an override the
// light slot decides, and with no controlled member there is no record.
TEST_F(WorldCameraTest, TheRecordReachesTheChaseCameraInRadians) {
    CCameraCtrlChase chase;
    EXPECT_FALSE(ApplyCameraParams(*world, nullptr, 0));
    EXPECT_FALSE(ApplyCameraParams(*world, &chase, -1));
    CAMERA_PARAM_RECORD out;
    EXPECT_FALSE(GetCameraParamRecord(*world, -1, &out));
    SetCameraOverride(*world, Record(6.0f));
    ASSERT_TRUE(ApplyCameraParams(*world, &chase, -1));
    EXPECT_FLOAT_EQ(chase.GetLocalPosOffset().y, 1.5f);
    EXPECT_FLOAT_EQ(chase.GetCameraRefOffset().y, 0.8f);
    EXPECT_FLOAT_EQ(chase.GetCamLength(), 6.0f);
    EXPECT_FLOAT_EQ(chase.GetRotBaseX(), 10.0f * 0.017453292f);
}

// A light data that sets no map camera has its block at the defaults (distance 0): it leaves the
// chase camera's distance, offsets and pitch limits alone, as an override as empty does, while a
// light that sets the distance goes in.
TEST_F(WorldCameraTest, ALightWithoutAMapCameraLeavesTheChaseCameraAlone) {
    varo::LIGHT_SLOT slots[4];
    varo::CLightManager lights;
    lights.Reset(slots, 4);
    varo::CLightManager* const previousLights = varo::SetLightManager(&lights);
    varo::CLightData area;
    const varo::LightIndex slot = lights.AddLight({&area, 0, varo::CLightData::GetLightDataTypeHash(), 5}, 1);
    CCameraCtrlChase chase;
    const float length = chase.GetCamLength(), base = chase.GetRotBaseX(), lower = chase.GetRotMinX();
    const float refY = chase.GetCameraRefOffset().y;
    ASSERT_GT(length, 0.0f);

    EXPECT_FALSE(ApplyCameraParams(*world, &chase, slot));
    SetCameraOverride(*world, Record(0.0f));
    EXPECT_FALSE(ApplyCameraParams(*world, &chase, slot));
    ConsumeCameraOverride(*world);
    EXPECT_FLOAT_EQ(chase.GetCamLength(), length);
    EXPECT_FLOAT_EQ(chase.GetRotBaseX(), base);
    EXPECT_FLOAT_EQ(chase.GetRotMinX(), lower);
    EXPECT_FLOAT_EQ(chase.GetCameraRefOffset().y, refY);

    area.m_params.map_cam_ref_length = 4.5f;
    area.m_params.map_cam_rot_base = 20.0f;
    EXPECT_TRUE(ApplyCameraParams(*world, &chase, slot));
    EXPECT_FLOAT_EQ(chase.GetCamLength(), 4.5f);
    EXPECT_FLOAT_EQ(chase.GetRotBaseX(), 20.0f * 0.017453292f);
    varo::SetLightManager(previousLights);
}

// The battle camera of the player's light slot: the controller's stored values (registered under
// the world's camera controller name) go in first, the area block of the light data over them,
// and only an enabled block answers true. Index -1 or a slot without light data changes nothing.
TEST_F(WorldCameraTest, TheAreaBattleCameraGoesOverTheStoredValues) {
    varo::LIGHT_SLOT slots[4];
    varo::CLightManager lights;
    lights.Reset(slots, 4);
    varo::CLightManager* const previousLights = varo::SetLightManager(&lights);
    varo::CLightData area;
    const varo::LightIndex slot = lights.AddLight({&area, 0, varo::CLightData::GetLightDataTypeHash(), 5}, 1);
    varo::CResPropertyManager stored;
    ASSERT_TRUE(stored.Init(&alloc));
    varo::CResPropertyManager* const previousStored = varo::SetCurrentResPropertyManager(&stored);
    varo::PropertyValueRecord records[2];
    records[0].m_nameHash = "m_fInterpRate"_h;
    records[0].m_value = varo::ParamValue::Float(0.75f);
    records[1].m_nameHash = "m_fMinLength"_h;
    records[1].m_value = varo::ParamValue::Float(7.0f);
    varo::PropertyClassInfo info;
    info.m_nameCrc = "CCameraCtrlBattle"_h;
    info.m_explicitNoBase = 1;
    info.m_values = varo::ParamValueTable{static_cast<uint8_t>(7 | 0x80), records, 2, nullptr};
    ASSERT_TRUE(stored.AddClass(&info));
    world->GetCameraValues().controllerHash = "CCameraCtrlBattle"_h;  // as the world's reset leaves it

    CCameraCtrlBattle battle;
    EXPECT_FALSE(ApplyLightCameraParams(*world, &battle, -1));
    EXPECT_FALSE(ApplyLightCameraParams(*world, &battle, 3));  // a slot not in use
    EXPECT_FLOAT_EQ(battle.GetInterpRate(), 0.3f);
    EXPECT_FALSE(ApplyLightCameraParams(*world, &battle, slot));  // the block is off
    EXPECT_FLOAT_EQ(battle.GetInterpRate(), 0.75f);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlBattlePeek::GetMinLength(battle), 7.0f);
    area.m_params.map_btl_cam_enable = true;
    area.m_params.map_btl_cam_min_length = 4.0f;
    EXPECT_TRUE(ApplyLightCameraParams(*world, &battle, slot));
    EXPECT_FLOAT_EQ(vesk::CameraCtrlBattlePeek::GetMinLength(battle),
                    4.0f);  // the block over the stored value
    EXPECT_FLOAT_EQ(battle.GetInterpRate(), 0.75f);

    varo::SetCurrentResPropertyManager(previousStored);
    stored.Release();
    varo::SetLightManager(previousLights);
}

// Answers every point with one light slot (or nothing) and keeps the point asked about.
class AreaLightActors : public varo::IMapActorController {
public:
    void ResetAllActors() override {}
    bool AddActor(int32_t*, uint32_t) override { return false; }
    bool RemoveActor(int32_t) override { return false; }
    bool SetActorFlags(int32_t, uint32_t) override { return false; }
    bool SetActorPosition(int32_t, const float (&)[3], const varo::MapActorProbe*) override { return false; }
    varo::MapActorResult* GetActorData(int32_t) override { return nullptr; }
    bool GetActiveMaps(const varo::ActiveMapRecord**, uint32_t*) override { return false; }
    bool CalcActorAtQuery(varo::MapActorResult*, const varo::MapActorQuery&) override { return false; }
    bool CalcActorAtPoint(varo::MapActorResult* out, const float (&point)[3], uint32_t) override {
        asked = varo::TVector3(point[0], point[1], point[2]);
        out->lightSlot = slot;
        return answer;
    }
    bool CalcActorForMap(varo::MapActorResult*, uint32_t, uint32_t) override { return false; }
    uint8_t CalcActor(int32_t) override { return 0; }
    bool CalcAllActors() override { return true; }
    int32_t GetInvalidActorIndex() override { return -1; }
    bool QueryActor(varo::MapActorResult*, uint32_t, uint32_t, uint32_t) override { return false; }

    varo::TVector3 asked;
    uint16_t slot = 6;
    bool answer = true;
};

// The view's current area is the one the player stands in; no actor controller, no place to ask
// about or no area there gives no light.
TEST_F(WorldCameraTest, TheCurrentLightIsTheLightOfThePlayersArea) {
    EXPECT_EQ(GetCurrentLightIndex(*world), 0xFFFF);
    AreaLightActors actors;
    varo::IMapActorController* const previous = varo::SetMapActorController(&actors);
    MAP_OBJECT_DESC desc;
    desc.name = "player";
    const uint32_t player = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(player, 0u);
    world->GetMapObjects().FindMapObjectByHandle(player)->position = varo::TVector3(3.0f, 1.0f, -2.0f);
    world->SetPlayerHandle(player);
    world->GetCameraValues().lightIndex = 9;  // an override light is not the area's
    EXPECT_EQ(GetCurrentLightIndex(*world), 6);
    EXPECT_FLOAT_EQ(actors.asked.z, -2.0f);
    actors.answer = false;
    EXPECT_EQ(GetCurrentLightIndex(*world), 0xFFFF);
    varo::SetMapActorController(previous);
    world->GetMapObjects().DeleteMapObject(player);
}

TEST_F(WorldCameraTest, TheMapTypeSetFollowsTheMapKind) {
    auto map = [](uint32_t id, uint8_t kind) {
        MAP_DATA_INFO m{};
        m.mapId = id;
        m.kind = kind;
        return m;
    };
    InstallMaps({map("f01"_h, 2), map("d01"_h, 3), map("a01"_h, 6)});
    // The field and dungeon sets are the effect tuning values' default and world projections.
    GetEffectGlobalParam().proj_world_lgt_pos = 20.0f;
    GetEffectGlobalParam().proj_def_res_scl = 9.0f;
    EXPECT_FLOAT_EQ(ApplyMapTypeParams(*world, "f01"_h).mapTypeValues[0], 15.0f);
    EXPECT_FLOAT_EQ(ApplyMapTypeParams(*world, "f01"_h).mapTypeValues[4], 9.0f);
    EXPECT_FLOAT_EQ(ApplyMapTypeParams(*world, "d01"_h).mapTypeValues[4], 8.0f);
    EXPECT_FLOAT_EQ(ApplyMapTypeParams(*world, "d01"_h).mapTypeValues[0], 20.0f);
    EXPECT_FLOAT_EQ(ApplyMapTypeParams(*world, "a01"_h).mapTypeValues[1], 2.0f);
    GetArmyBattleManager().m_missionId = "mi9600"_h;
    const SHARED_EFFECT_PARAMS& block = ApplyMapTypeParams(*world, "a01"_h);
    EXPECT_FLOAT_EQ(block.mapTypeValues[2], 80.0f);
    EXPECT_EQ(block.header, 0u);
    EXPECT_FLOAT_EQ(block.scale, 1.0f);
    EXPECT_FLOAT_EQ(ApplyMapTypeParams(*world, "d01"_h).mapTypeValues[0], 20.0f);  // only kind 6
    BlendMapTypeParams(0.25f);
    EXPECT_FLOAT_EQ(GetSharedEffectParams().mapTypeValues[0], 16.25f);
}

TEST_F(WorldCameraTest, TheTuningFactorComesFromItsSwitches) {
    MAP_TYPE_PARAM_SETS& sets = GetMapTypeParamSets();
    sets.first = 3.0f;
    sets.second = 4.0f;
    sets.otherKinds = 5.0f;
    EXPECT_FLOAT_EQ(GetMapTuningFactor(*world, true, true, true), 1.0f);
    EXPECT_FLOAT_EQ(GetMapTuningFactor(*world, true, false, false), 3.0f);
    EXPECT_FLOAT_EQ(GetMapTuningFactor(*world, false, true, false), 4.0f);
    EXPECT_FLOAT_EQ(GetMapTuningFactor(*world, false, false, false), 5.0f);  // no map: not of kind 3, 6, 7
}

// With a fade component the object fades with the teleport effects and takes the new state only
// at the fade's end; asking the other way mid-fade, asking with no effect, or an object without
// the component changes the shown bit at once. A stale handle changes nothing.
TEST_F(WorldCameraTest, TeleportEffectsFadeOnlyObjectsThatCanFade) {
    MAP_OBJECT_DESC desc;
    desc.name = "guard";
    const uint32_t handle = world->GetMapObjects().CreateMapObject(desc);
    MapObject& guard = *world->GetMapObjects().FindMapObjectByHandle(handle);
    const auto shown = [&] { return (guard.flags0 & kMapObjectShown) != 0; };
    guard.flags0 = static_cast<uint8_t>(guard.flags0 & ~kMapObjectShown);
    PlayTeleportEffect(*world, handle, true, false, 0);  // no component: at once
    EXPECT_TRUE(shown());

    AddMapObjectFade(guard);
    guard.charaSize = CHARA_COLLISION_SIZE{1, 0.4f, 1.6f};
    PlayTeleportEffect(*world, handle, false, false, 0);
    EXPECT_EQ(GetMapObjectFadeDirection(guard), 0);
    EXPECT_EQ(guard.fade.effectId, "Teleport_Out"_h);
    EXPECT_TRUE(shown());  // until the fade ends
    PlayTeleportEffect(*world, handle, true, false, 0);  // the other way mid-fade
    EXPECT_FALSE(IsMapObjectFading(guard));
    EXPECT_TRUE(shown());

    guard.fade.ownEffects[1] = 0x77;
    PlayTeleportEffect(*world, handle, false, false, 0);
    EXPECT_EQ(guard.fade.effectId, 0x77u);  // its own hide effect
    EndMapObjectFade(guard);
    EXPECT_FALSE(shown());
    PlayTeleportEffect(*world, handle, true, false, 0);
    EXPECT_EQ(guard.fade.effectId, "Teleport_In"_h);
    EXPECT_FLOAT_EQ(guard.fade.height, 1.6f);
    PlayTeleportEffect(*world, handle, true, false, 0);  // the same way again: still fading in
    EXPECT_EQ(GetMapObjectFadeDirection(guard), 1);
    EXPECT_FALSE(shown());

    PlayTeleportEffect(*world, handle, true, true, 0);  // no effect asked
    EXPECT_FALSE(IsMapObjectFading(guard));
    EXPECT_TRUE(shown());
    PlayTeleportEffect(*world, 0xDEADBEEFu, false, true, 0);  // stale
    EXPECT_TRUE(shown());
}

}  // namespace
}  // namespace vesk
