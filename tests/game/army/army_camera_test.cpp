// The army battle's hold on the chase camera: skill time's field of view blended by the time
// scale and kept over what the map's settings write, left alone in the event and end states, and
// the chase camera's free rotation switched by skill time and given back with the camera.
#include <gtest/gtest.h>

#include "engine/light/light_instances.h"
#include "engine/pipeline/render_pipeline.h"

#include <memory>

#include "engine/app/time_scale_fade.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_camera.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/units/army_charas.h"
#include "game/army/units/army_units.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/light/chara_light_data.h"
#include "game/light/light_anime_ctrl.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_chase_peek.h"

namespace vesk {
namespace {

class ArmyCameraTest : public varo::test::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        chase = AddCtrl<CCameraCtrlChase>(m_cameras[0]);
        chase->SetTypeName("CCameraCtrlChase");
        m_previousFade = varo::SetTimeScaleFadeRecord(&m_fade);
        varo::InitTimeScale(1.0f);
        data = std::make_unique<CArmyBattleData>();
        data->m_chaseFov = 1.0f;
        data->currentState = kArmyStateMain;
    }
    void TearDown() override {
        varo::SetTimeScaleFadeRecord(m_previousFade);
        CameraTest::TearDown();
    }
    CCameraCtrlChase* chase = nullptr;
    varo::TimeScaleFade m_fade{};
    varo::TimeScaleFade* m_previousFade = nullptr;
    std::unique_ptr<CArmyBattleData> data;
};

TEST_F(ArmyCameraTest, SkillTimesFieldOfViewFollowsTheTimeScaleAndHoldsOverOtherWriters) {
    const float skillFov = GetArmyBattleGlobalParam().normalSkillFovy * 0.017453292f;
    varo::InitTimeScale(0.25f);
    UpdateArmyCamera(*data, kStep);
    const float blended = skillFov * 0.75f + 1.0f * 0.25f;
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), blended);
    EXPECT_TRUE(chase->HasFovOverride());
    // The map's settings write their own field of view; the chase camera's update puts the
    // battle's back, also on a still frame.
    m_cameras[0]->SetFov(0.5f);
    chase->Update(*m_cameras[0]);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), blended);
    varo::SetFrameTime(0.0f);
    m_cameras[0]->SetFov(0.5f);
    chase->Update(*m_cameras[0]);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), blended);
    varo::SetFrameTime(kStep);
    // A time scale above 1 counts as 1: the battle's own field of view.
    varo::InitTimeScale(2.0f);
    UpdateArmyCamera(*data, kStep);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), 1.0f);
    // The event and end states leave the camera to their own.
    for (uint8_t state : {kArmyStateEvent, kArmyStateEndEvent, kArmyStateEnd}) {
        data->currentState = state;
        m_cameras[0]->SetFov(0.7f);
        varo::InitTimeScale(0.25f);
        UpdateArmyCamera(*data, kStep);
        EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), 0.7f) << int(state);
    }
    ReleaseArmyCamera(*data);
    EXPECT_FALSE(chase->HasFovOverride());
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), 1.0f);
}

TEST_F(ArmyCameraTest, SkillTimeHoldsTheFreeRotationUntilItEnds) {
    SetArmySkillTime(*data, true);
    EXPECT_NE(vesk::CameraCtrlChasePeek::GetChaseFlags(*chase) & CCameraCtrlChase::kFlagNoFreeRotation, 0u);
    EXPECT_EQ(data->player.skillTimeOn, 1);
    SetArmySkillTime(*data, true);  // once
    ReleaseArmyCamera(*data);
    EXPECT_EQ(vesk::CameraCtrlChasePeek::GetChaseFlags(*chase) & CCameraCtrlChase::kFlagNoFreeRotation, 0u);
    EXPECT_EQ(data->player.skillTimeOn, 0);
    EXPECT_EQ(data->m_skillMusicLowered, 0);
}

// The giant battle's boss camera: while the giant runs a great attack the chase camera takes the
// great-attack values and the blend rises to the change time (the shadow projection values with
// it); after it the boss values, the blend falling to 0; the end state leaves the camera alone and
// the camera's release gives the field's values back.
TEST_F(ArmyCameraTest, TheGiantsGreatAttackSwingsTheBossCameraAndItsBlendStaysInRange) {
    using varo::operator""_h;
    CScnGameWorld world;
    SetScnGameWorld(&world);
    CArmyBattleManager& manager = GetArmyBattleManager();
    manager.m_missionId = "mi9600"_h;
    MAP_OBJECT_DESC desc;
    desc.name = "player";
    const uint32_t figure = world.GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(figure, 0u);
    // The player's group and its leader's figure; the giant 40 ahead, running its beam.
    ARMY_BTL_GROUP& own = data->groups[0];
    own.handle = ArmySlotHandle::Make(1, 0).value;
    ARMY_BTL_SOLDIER& leader = data->unitTable.soldiers[0];
    leader.handle = ArmySlotHandle::Make(1, 0).value;
    leader.chara = ArmySlotHandle::Make(1, 0).value;
    data->charas[0].handle = leader.chara;
    data->charas[0].objHandle = figure;
    own.leaderSoldier = leader.handle;
    ARMY_BTL_GROUP& giant = data->groups[1];
    giant.handle = ArmySlotHandle::Make(1, 1).value;
    giant.side = 0x08;
    giant.position = varo::TVector3(0.0f, 0.0f, 40.0f);
    ARMY_BTL_UNIT& body = data->unitTable.units[1];
    body.handle = ArmySlotHandle::Make(1, 1).value;
    giant.members[0] = body.handle;
    ARMY_BTL_SOLDIER& giantLeader = data->unitTable.soldiers[1];
    giantLeader.handle = ArmySlotHandle::Make(1, 1).value;
    body.soldiers[0] = giantLeader.handle;
    ARMY_BTL_CMD& beam = data->cmdPool.cmds[3];
    beam.handle = ArmySlotHandle::Make(1, 3).value;
    beam.cmdId = "cmd_cb00000_diffuse_beam"_h;
    giantLeader.runningCmd = beam.handle;
    data->groupHighWater = 2;
    const float fieldLength = chase->GetCamLength();
    const CArmyBattleGlobalParam& t = GetArmyBattleGlobalParam();
    constexpr float kRad = 0.017453292f;
    // The frame's light, whose shadow projection the boss camera takes over.
    varo::CLightData* frameLight = varo::GetCurrentLightData();
    varo::CLightData* keptLight = varo::GetRenderPipeline().m_lightData;
    varo::GetRenderPipeline().m_lightData = frameLight;
    const float fieldNear = 0.25f, fieldScale = 3.0f;
    ASSERT_TRUE(varo::WriteLightValue(frameLight, "z_near"_h, &fieldNear, 4));
    ASSERT_TRUE(varo::WriteLightValue(frameLight, "ref_scale"_h, &fieldScale, 4));

    UpdateArmyCamera(*data, 0.5f);
    EXPECT_FLOAT_EQ(varo::ReadLightFloat(frameLight, "z_near"_h, 0.0f), data->m_bossProj[0]);
    EXPECT_FLOAT_EQ(varo::ReadLightFloat(frameLight, "ref_scale"_h, 0.0f), data->m_bossProj[6]);
    EXPECT_EQ(data->m_bossCamActive, 1);
    EXPECT_EQ(data->m_bossCamRecalced, 1);
    EXPECT_FLOAT_EQ(data->m_bossCamBlend, 0.5f);
    EXPECT_FLOAT_EQ(chase->GetCamLength(), t.bossMeteorCamLength);
    EXPECT_FLOAT_EQ(chase->GetRotMinX(), t.bossMeteorCamMinRotX * kRad);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), t.bossMeteorSkillFovy * kRad);  // normal speed
    EXPECT_FLOAT_EQ(data->m_bossProj[0],
                    t.proj_boss_cam_zn + (t.meteor_proj_boss_cam_zn - t.proj_boss_cam_zn) * 0.5f);
    ASSERT_TRUE(vesk::CameraCtrlChasePeek::HasBattleRefTarget(*chase));
    // All the way to the player (100 %), then 50 on past it, away from the giant.
    EXPECT_NEAR(vesk::CameraCtrlChasePeek::GetBattleRefTarget(*chase).z, -t.bossMeteorCamRefTargetOffsetZ,
                1e-4f);
    UpdateArmyCamera(*data, 5.0f);
    EXPECT_FLOAT_EQ(data->m_bossCamBlend, t.meteor_proj_change_time);
    EXPECT_FLOAT_EQ(data->m_bossProj[1], t.meteor_proj_boss_cam_zf);

    // The beam is over: the boss values, the blend falling, never below 0.
    beam = ARMY_BTL_CMD{};
    UpdateArmyCamera(*data, 0.25f);
    EXPECT_EQ(data->m_bossCamActive, 0);
    EXPECT_FLOAT_EQ(data->m_bossCamBlend, t.meteor_proj_change_time - 0.25f);
    EXPECT_FLOAT_EQ(chase->GetRotMaxX(), t.bossCamMaxRotX * kRad);
    EXPECT_FLOAT_EQ(chase->GetYawLimit(1), t.bossCamMaxRotY * kRad);
    UpdateArmyCamera(*data, 5.0f);
    EXPECT_FLOAT_EQ(data->m_bossCamBlend, 0.0f);
    EXPECT_FLOAT_EQ(data->m_bossProj[0], t.proj_boss_cam_zn);

    // The fight's end (a cutscene, a menu) gives the field's camera back; the next fight frame
    // takes it up afresh. The end state leaves the camera alone.
    EndArmyBossCamera(*data);
    EXPECT_FLOAT_EQ(varo::ReadLightFloat(frameLight, "z_near"_h, 0.0f), fieldNear);
    EXPECT_FLOAT_EQ(varo::ReadLightFloat(frameLight, "ref_scale"_h, 0.0f), fieldScale);
    EXPECT_FLOAT_EQ(chase->GetCamLength(), fieldLength);
    EXPECT_FALSE(vesk::CameraCtrlChasePeek::HasBattleRefTarget(*chase));
    EXPECT_EQ(data->m_bossCamRecalced, 0);
    UpdateArmyCamera(*data, 0.5f);
    EXPECT_EQ(data->m_bossCamRecalced, 1);
    data->currentState = kArmyStateEnd;
    chase->SetCamLength(2.0f);
    UpdateArmyCamera(*data, 0.5f);
    EXPECT_FLOAT_EQ(chase->GetCamLength(), 2.0f);
    ReleaseArmyCamera(*data);
    EXPECT_FLOAT_EQ(chase->GetCamLength(), fieldLength);
    EXPECT_EQ(data->m_bossCamRecalced, 0);
    EXPECT_FLOAT_EQ(varo::ReadLightFloat(frameLight, "z_near"_h, 0.0f), fieldNear);
    varo::GetRenderPipeline().m_lightData = keptLight;
    manager.m_missionId = 0;
    SetScnGameWorld(nullptr);
}

// One animation whose value is its frame, written to the third element of "charaLightDir".
class BossLightSource final : public ILightAnimeSource {
public:
    bool IsLoaded() const override { return true; }
    uint32_t GetAnimeCount() const override { return 1; }
    LIGHT_ANIME_CLIP GetClip(uint32_t) const override { return {0, 60, 30}; }
    const uint32_t* GetAnimeHashes() const override { return &hash; }
    uint32_t Evaluate(uint32_t, float frame, LIGHT_ANIME_VALUE* values, uint32_t capacity) const override {
        if (capacity < 1) return 0;
        values[0] = LIGHT_ANIME_VALUE{varo::ConstCrc32("charaLightDir"), {frame, 0, 0, 0}, 2};
        return 1;
    }
    uint32_t hash = varo::ConstCrc32("start");
};

// The boss camera lights the party leader with the battle's own light set and keeps it from
// following the map's light; the camera's end gives the map's light back to it.
TEST_F(ArmyCameraTest, TheBossCameraLightsThePartyLeaderWithTheBattlesLightSet) {
    using varo::operator""_h;
    CScnGameWorld world;
    SetScnGameWorld(&world);
    ASSERT_TRUE(world.GetModelController().Init(7, 8, 8));
    CModelController* previousModels = SetModelController(&world.GetModelController());
    GetArmyBattleManager().m_missionId = "mi9600"_h;
    MAP_OBJECT_DESC desc;
    desc.name = "player";
    const uint32_t figure = world.GetMapObjects().CreateMapObject(desc);
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(figure);
    ASSERT_NE(object, nullptr);
    MDL_CREATE_INFO info;
    info.name = "player";
    info.path = "chr/figure.q7sk";
    info.loadKind = 1;
    info.memoryArea = 7;
    object->model = *world.GetModelController().AddModel(info);
    varo::CObject* model = GetModelObject(object->model);
    ASSERT_NE(model, nullptr);
    CCharaLightData light;
    model->PushProperty(&light);
    object->lightFlags = kMapObjectLightFollow;
    ARMY_BTL_GROUP& own = data->groups[0];
    own.handle = ArmySlotHandle::Make(1, 0).value;
    ARMY_BTL_SOLDIER& leader = data->unitTable.soldiers[0];
    leader.handle = ArmySlotHandle::Make(1, 0).value;
    leader.chara = ArmySlotHandle::Make(1, 0).value;
    data->charas[0].handle = leader.chara;
    data->charas[0].objHandle = figure;
    own.leaderSoldier = leader.handle;
    BossLightSource source;
    LightAnimeCtrl set;
    set.Init();
    ASSERT_TRUE(set.SetResource(&source));
    ASSERT_TRUE(set.Play("start"_h));
    set.Step(1.0f);
    data->lightAnime = &set;
    data->lightOwned = 1;

    UpdateArmyCamera(*data, 0.5f);
    EXPECT_FLOAT_EQ(light.m_params.charaLightDir.z, 30.0f);
    EXPECT_EQ(object->lightFlags & kMapObjectLightFollow, 0);
    EXPECT_EQ(data->m_leaderLightHeld, figure);
    EndArmyBossCamera(*data);
    EXPECT_EQ(object->lightFlags, kMapObjectLightFollow | kMapObjectLightSnap);
    EXPECT_EQ(data->m_leaderLightHeld, 0u);

    data->lightAnime = nullptr;
    data->lightOwned = 0;
    model->RemoveProperty(&light);
    world.GetMapObjects().Reset();
    world.GetModelController().Term();
    SetModelController(previousModels);
    GetArmyBattleManager().m_missionId = 0;
    SetScnGameWorld(nullptr);
}

}  // namespace
}  // namespace vesk
