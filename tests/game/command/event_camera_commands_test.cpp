// The event commands of the cutscene camera, run through the event command tables as a track runs
// them: channels that jump (a camera cut) or glide over 1/60-s frames, a second glide that leaves
// a running one alone (or replaces it, for the roll), the presets placing the shot and a character
// around a turned and mirrored base point, and the fixed, chase and shake controllers; a missing
// controller or preset finishes with 0.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/camera_anime_ctrl.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/pipeline/camera_cut.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_event.h"
#include "game/camera/camera_ctrl_fix_pos.h"
#include "game/camera/camera_ctrl_shake.h"
#include "game/data/events/event_camera_preset_config.h"
#include "game/data/game_data_root.h"
#include "game/data/vector_key_track.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_moves.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/camera_ctrl_fix_pos_peek.h"
#include "tests/support/peek/engine/camera/camera_anime_ctrl_peek.h"
#include "tests/support/peek/game/camera/camera_ctrl_chase_peek.h"
#include "tests/support/peek/game/camera/camera_ctrl_event_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr float kCamCmdPi = 3.14159265f;

class EventCameraCmds : public varo::test::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        varo::RunStartupRegistration();
        previousPlayer = GetEventPlayer();
        SetEventPlayer(&player);
        ASSERT_TRUE(player.Init());
        player.SetCutStarted();
        previousRoot = GetGameDataRoot();
        root = std::make_unique<GameDataRoot>();
        root->m_slots[static_cast<uint32_t>(GameDataSlot::EventCameraPresetConfig)] = &presets;
        SetGameDataRoot(root.get());
        varo::TakeCameraCutFlag();
    }
    void TearDown() override {
        player.Term();
        SetEventPlayer(previousPlayer);
        presets.m_presets.Reset();
        presets.m_animPresets.Reset();
        presets.m_offsets.Reset();
        SetGameDataRoot(previousRoot);
        root.reset();
        SetScnGameWorld(nullptr);
        world.reset();
        CameraTest::TearDown();
    }
    void AddCameras() {
        event = dynamic_cast<CCameraCtrlEvent*>(varo::AddMainCameraComponent("CCameraCtrlEvent"_h));
        fix = dynamic_cast<CCameraCtrlFixPos*>(varo::AddMainCameraComponent("CCameraCtrlFixPos"_h));
        chase = dynamic_cast<CCameraCtrlChase*>(varo::AddMainCameraComponent("CCameraCtrlChase"_h));
        shake = dynamic_cast<CCameraCtrlShake*>(varo::AddMainCameraComponent("CCameraCtrlShake"_h));
        ASSERT_TRUE(event != nullptr && fix != nullptr && chase != nullptr && shake != nullptr);
    }
    void SetPreset(float pitch, float distance, float fov, float roll, const float (&offset)[3]) {
        preset = EventCameraPreset{};
        preset.nameHash = "PRESET_A"_h;
        preset.angle1 = pitch;
        preset.value6 = distance;
        preset.angle2 = fov;
        preset.value8 = roll;
        for (int i = 0; i < 3; ++i) preset.position[i] = offset[i];
        preset.pointCount = static_cast<uint16_t>(points.size());
        preset.points = points.data();
        presets.m_presets.Init(&preset, 1);
        presets.MarkLoaded(nullptr, 0);
    }
    static EventCommand Cmd(uint32_t hash, std::initializer_list<varo::ParamValue> args) {
        EventCommand command = EventCommand::Make(hash, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        return command;
    }
    static uint8_t Run(const EventCommand& command, uint8_t skip = 0) {
        return DispatchEventCommands(command, nullptr, skip);
    }
    static varo::ParamValue I(int32_t v) { return varo::ParamValue::Int(v); }
    static varo::ParamValue F(float v) { return varo::ParamValue::Float(v); }
    static varo::ParamValue T(const char* v) { return varo::ParamValue::Text(v); }
    const EV_MOVE_INFO* Move(uint32_t kind) {
        return player.GetMoves().FindByKey(EV_MOVE_INFO::MakeKey(kind, "CCameraCtrlEvent"_h));
    }

    varo::test::AllocatorTableScope eventAreas{&m_alloc, {kArea, varo::CCamera::kAllocatorId, 35}};
    CEventPlayer player;
    CEventPlayer* previousPlayer = nullptr;
    GameDataRoot* previousRoot = nullptr;
    std::unique_ptr<GameDataRoot> root;
    GDSEventCameraPresetConfig presets;
    EventCameraPreset preset{};
    std::vector<EventCameraPresetPoint> points;
    std::unique_ptr<CScnGameWorld> world;
    CCameraCtrlEvent* event = nullptr;
    CCameraCtrlFixPos* fix = nullptr;
    CCameraCtrlChase* chase = nullptr;
    CCameraCtrlShake* shake = nullptr;
};

TEST_F(EventCameraCmds, WithoutTheirControllerTheCommandsFinishWithZero) {
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_POS"_h, {F(1), F(2), F(3)})), kEventResultRefused);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_CORRECT"_h, {I(1)})), kEventResultRefused);
    EXPECT_EQ(Run(Cmd("CMND_EV_RESET_CAMERA_MOVE"_h, {})), kEventResultRefused);
    EXPECT_EQ(Run(Cmd("CMND_EV_CMR_PRESET_SET_ID"_h, {T("PRESET_A")})), kEventResultRefused);
    // The shake without its controller, and the fixed camera's setters, are done all the same.
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_SHAKE"_h, {F(1), I(0)})), kEventResultDone);
    EXPECT_EQ(Run(Cmd("CMND_EV_AUTO_POS_CAMERA_DEF"_h, {I(1)})), kEventResultDone);
    EXPECT_EQ(player.GetMoves().GetCount(), 0u);
}

TEST_F(EventCameraCmds, AChannelJumpsWithoutTimeAndGlidesOverSixtiethsWithIt) {
    AddCameras();
    event->SetEnable(false);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_POS"_h, {F(1), F(2), F(3), F(0)})), kEventResultDone);
    EXPECT_TRUE(event->GetEnable());  // switched to the event camera
    EXPECT_TRUE(varo::TakeCameraCutFlag());
    EXPECT_FLOAT_EQ(event->GetEyeTarget().z, 3.0f);
    EXPECT_EQ(Move(kEventMoveCameraPosition), nullptr);

    // 30 frames are half a second whatever the part's rate.
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_POS"_h, {F(4), F(5), F(6), F(30), I(2)})), kEventResultDone);
    EXPECT_FALSE(varo::TakeCameraCutFlag());
    const EV_MOVE_INFO* glide = Move(kEventMoveCameraPosition);
    ASSERT_NE(glide, nullptr);
    EXPECT_FLOAT_EQ(glide->interp.duration, 0.5f);
    EXPECT_EQ(glide->interp.kind, 2);
    EXPECT_FLOAT_EQ(glide->start[2], 3.0f);
    EXPECT_FLOAT_EQ(glide->end[2], 6.0f);
    // Skipping jumps and ends the glide.
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_POS"_h, {F(7), F(8), F(9), F(30)}), 1), kEventResultDone);
    EXPECT_EQ(Move(kEventMoveCameraPosition), nullptr);
    EXPECT_FLOAT_EQ(event->GetEyeTarget().x, 7.0f);

    // A second timed field of view leaves the running one; a second roll replaces it.
    Run(Cmd("CMND_EV_SET_CAMERA_FOV"_h, {F(40), F(60)}));
    Run(Cmd("CMND_EV_SET_CAMERA_FOV"_h, {F(80), F(6)}));
    ASSERT_NE(Move(kEventMoveCameraFov), nullptr);
    EXPECT_NEAR(Move(kEventMoveCameraFov)->end[0], 40.0f * kEventDegToRad, 1e-6f);
    EXPECT_FLOAT_EQ(Move(kEventMoveCameraFov)->interp.duration, 1.0f);
    Run(Cmd("CMND_EV_SET_CAMERA_ROLL"_h, {F(10), F(60)}));
    Run(Cmd("CMND_EV_SET_CAMERA_ROLL"_h, {F(20), F(6)}));
    ASSERT_NE(Move(kEventMoveCameraRoll), nullptr);
    EXPECT_NEAR(Move(kEventMoveCameraRoll)->end[0], 20.0f * kEventDegToRad, 1e-6f);
    EXPECT_FLOAT_EQ(Move(kEventMoveCameraRoll)->interp.duration, 0.1f);

    // One channel's glide removed, then every one.
    EXPECT_EQ(Run(Cmd("CMND_EV_RESET_CAMERA_MOVE"_h, {I(2)})), kEventResultDone);
    EXPECT_EQ(Move(kEventMoveCameraFov), nullptr);
    ASSERT_NE(Move(kEventMoveCameraRoll), nullptr);
    Run(Cmd("CMND_EV_RESET_CAMERA_MOVE"_h, {}));
    EXPECT_EQ(player.GetMoves().GetCount(), 0u);
}

TEST_F(EventCameraCmds, APresetPlacesTheShotAroundTheTurnedAndMirroredBase) {
    AddCameras();
    const float offset[3] = {1.0f, 2.0f, 0.0f};
    SetPreset(0.0f, 10.0f, 0.5f, 0.1f, offset);
    EXPECT_EQ(Run(Cmd("CMND_EV_CMR_PRESET_SET_ID"_h, {T("PRESET_B")})), kEventResultRefused);
    // 540 degrees wrap to pi; the mirror flips the offset's x before the turn.
    ASSERT_EQ(Run(Cmd("CMND_EV_CMR_PRESET_SET_ID"_h, {T("PRESET_A"), F(0), F(0), F(0), F(540), I(1), I(2)})),
              kEventResultDone);
    const EVENT_CAMERA_PLACEMENT& placement = player.GetCurrentPart().cameraPlacement;
    EXPECT_NEAR(std::fabs(placement.angle), kCamCmdPi, 1e-5f);
    EXPECT_EQ(placement.mirror, 1);
    EXPECT_EQ(placement.presetKey, "PRESET_A"_h);
    EXPECT_NEAR(event->GetRefTarget().x, 1.0f, 1e-4f);
    EXPECT_NEAR(event->GetRefTarget().y, 2.0f, 1e-4f);
    EXPECT_NEAR(event->GetEyeTarget().x, 1.0f, 1e-4f);
    EXPECT_NEAR(event->GetEyeTarget().z, 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(event->GetRollTarget(), 0.1f);
    EXPECT_EQ(vesk::CameraCtrlEventPeek::GetFramingMode(*event), 2u);
    EXPECT_TRUE(varo::TakeCameraCutFlag());
    EXPECT_EQ(player.GetMoves().GetCount(), 0u);

    // With seconds the four channels glide there instead.
    ASSERT_EQ(Run(Cmd("CMND_EV_CMR_PRESET_SET_ID"_h, {T("PRESET_A"), F(5), F(0), F(0), F(0), I(0), I(0), F(1)})),
              kEventResultDone);
    EXPECT_EQ(player.GetMoves().GetCount(), 4u);
    ASSERT_NE(Move(kEventMoveCameraRef), nullptr);
    EXPECT_NEAR(Move(kEventMoveCameraRef)->end[0], 6.0f, 1e-4f);
    EXPECT_NEAR(Move(kEventMoveCameraPosition)->end[2], -10.0f, 1e-4f);
    EXPECT_FALSE(varo::TakeCameraCutFlag());
}

TEST_F(EventCameraCmds, APresetPositionPlacesACharacterAndKeepsSixteenHandles) {
    AddCameras();
    world = std::make_unique<CScnGameWorld>();
    SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "hero";
    const uint32_t handle = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(handle, 0u);
    const uint32_t hero = RegisterEventObject(player, "hero", kEventObjectChara, handle, 0);
    ASSERT_NE(hero, 0u);
    points.assign(21, EventCameraPresetPoint{});
    points[0] = EventCameraPresetPoint{{2.0f, 0.0f, 0.0f, 0.0f}, 0.5f};
    points[20] = EventCameraPresetPoint{{0.0f, 0.0f, 3.0f, 0.0f}, 0.0f};
    const float offset[3] = {};
    SetPreset(0.0f, 10.0f, 0.5f, 0.0f, offset);

    EXPECT_EQ(Run(Cmd("CMND_EV_CMR_PRESET_SET_CHARA"_h, {I(0), T("hero")})), kEventResultRefused);  // none placed
    ASSERT_EQ(Run(Cmd("CMND_EV_CMR_PRESET_SET_ID"_h, {T("PRESET_A"), F(10), F(0), F(0), F(0)})), kEventResultDone);
    EXPECT_EQ(Run(Cmd("CMND_EV_CMR_PRESET_SET_CHARA"_h, {I(21), T("hero")})), kEventResultRefused);
    ASSERT_EQ(Run(Cmd("CMND_EV_CMR_PRESET_SET_CHARA"_h, {I(0), T("hero"), F(0), F(1), F(0), F(0)})), kEventResultDone);
    const MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(handle);
    EXPECT_NEAR(object.position.x, 12.0f, 1e-4f);
    EXPECT_NEAR(object.position.y, 1.0f, 1e-4f);
    EXPECT_NEAR(object.rotation.y, 0.5f, 1e-4f);
    const EVENT_CAMERA_PLACEMENT& placement = player.GetCurrentPart().cameraPlacement;
    EXPECT_EQ(placement.characters[0], hero);

    // A position past the sixteen handle slots places without keeping the handle.
    ASSERT_EQ(Run(Cmd("CMND_EV_CMR_PRESET_SET_CHARA"_h, {I(20), T("hero")})), kEventResultDone);
    EXPECT_NEAR(object.position.z, 3.0f, 1e-4f);
    for (uint32_t i = 1; i < kEventPresetCharaCount; ++i) EXPECT_EQ(placement.characters[i], 0u) << i;
}

TEST_F(EventCameraCmds, APresetAnimationGlidesAlongItsCurveFromWhereTheCameraStands) {
    AddCameras();
    const float offset[3] = {};
    SetPreset(0.0f, 10.0f, 0.5f, 0.0f, offset);
    EventCameraAnimStep steps[2] = {{0.5f, 1.0f, 5u, static_cast<uint8_t>(kEventMoveCameraPosition), 0},
                                    {0.0f, 1.0f, 6u, static_cast<uint8_t>(kEventMoveCameraFov), 0}};
    EventCameraAnimPreset anim{"ANIM_A"_h, 2, steps};
    EventOffsetAnimDef curve{};
    curve.id = 5;
    const float keys[2][4] = {{1.0f, 2.0f, 3.0f, 0.0f}, {3.0f, 2.0f, 1.0f, 0.0f}};
    const float times[2] = {0.0f, 1.0f};
    BuildVectorKeyTrack(&curve.track, 0, keys, times, 2);
    presets.m_animPresets.Init(&anim, 1);
    presets.m_offsets.Init(&curve, 1);
    const EventCommand play = Cmd("CMND_EV_CMR_PRESET_SET_ANIM"_h, {T("ANIM_A"), F(2.0f)});
    EXPECT_EQ(Run(play), kEventResultRefused);  // no preset placed in the part yet
    ASSERT_EQ(Run(Cmd("CMND_EV_CMR_PRESET_SET_ID"_h, {T("PRESET_A"), F(0), F(0), F(0), F(0)})), kEventResultDone);
    RemoveEventMoves(player, "CCameraCtrlEvent"_h, kEventMoveCameraPosition);
    event->SetEye(varo::TVector3(10.0f, 0.0f, 0.0f), 1.0f);
    varo::TakeCameraCutFlag();
    // The second step's curve record is missing: the first is queued, then the command refuses.
    EXPECT_EQ(Run(play), kEventResultRefused);
    const EV_MOVE_INFO* move = Move(kEventMoveCameraPosition);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->pathMode, 1u);
    EXPECT_FLOAT_EQ(move->interp.duration, 2.0f);
    float at[3];
    EvaluateEventMove(*move, at);  // curve at 0.5 = (2, 2, 2), plus where the camera stood
    EXPECT_NEAR(at[0], 12.0f, 1e-4f);
    EXPECT_NEAR(at[2], 2.0f, 1e-4f);
    EXPECT_EQ(Move(kEventMoveCameraFov), nullptr);
    EXPECT_FALSE(varo::TakeCameraCutFlag());
}

// The camera animation: a path too long for its buffer is refused rather than cut; the animation
// is found by name in the loaded set and starts at its first frame with the command's attribute,
// a name the set lacks leaves the one playing, and in skip mode nothing is played.
TEST_F(EventCameraCmds, TheCameraAnimationIsPlayedByNameFromItsSet) {
    const varo::CameraAnimeAccess previousAccess = varo::GetCameraAnimeAccess();
    varo::SetCameraAnimeAccess(varo::test::CameraAnimeSet::Access());
    AddCameras();
    auto* anime = dynamic_cast<varo::CCameraAnimeCtrl*>(varo::AddMainCameraComponent("CCameraAnimeCtrl"_h));
    ASSERT_NE(anime, nullptr);
    const std::string longPath(300, 'a');
    EXPECT_EQ(Run(Cmd("CMND_EV_LOAD_CAMERA_ANIME"_h, {T(longPath.c_str())})), kEventResultRefused);
    EXPECT_EQ(anime->GetResource(), nullptr);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_ANIME"_h, {T("pan"), I(1)})), kEventResultDone);  // no set yet

    varo::test::CameraAnimeSet set;
    anime->SetResource(&set);
    anime->SetEnable(false);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_ANIME"_h, {T("zoom"), I(1)}), 1), kEventResultSkipped);
    EXPECT_FALSE(anime->GetEnable());
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_ANIME"_h, {T("pan"), I(1)})), kEventResultDone);
    EXPECT_TRUE(anime->GetEnable());
    EXPECT_EQ(varo::CameraAnimeCtrlPeek::GetAnimeIndex(*anime), anime->FindAnime("pan"_h));
    EXPECT_EQ(varo::CameraAnimeCtrlPeek::GetAttr(*anime), 1);
    EXPECT_FLOAT_EQ(anime->GetFrame(), 10.0f);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_ANIME"_h, {T("tilt"), I(0)})), kEventResultDone);
    EXPECT_EQ(varo::CameraAnimeCtrlPeek::GetAnimeIndex(*anime), anime->FindAnime("pan"_h));
    EXPECT_EQ(varo::CameraAnimeCtrlPeek::GetAttr(*anime), 1);
    anime->SetResource(nullptr);
    varo::SetCameraAnimeAccess(previousAccess);
}

// A switch to the event, animation or chase camera drops a camera override a script gave the
// field camera; a switch to the fixed camera (which lives under the event camera) keeps it.
TEST_F(EventCameraCmds, ACameraSwitchDropsTheFieldsCameraOverride) {
    AddCameras();
    world = std::make_unique<CScnGameWorld>();
    SetScnGameWorld(world.get());
    WORLD_CAMERA_VALUES& values = world->GetCameraValues();
    auto give = [&values] {
        values.overrideSet = 1;
        values.overrideHash = 7;
        values.overrideFrames = 2;
    };
    event->SetEnable(true);
    give();
    Run(Cmd("CMND_EV_ENABLE_POS_CAMERA"_h, {}));
    EXPECT_EQ(values.overrideSet, 1);
    Run(Cmd("CMND_EV_ENABLE_CAMERA_CHASE"_h, {}));
    EXPECT_EQ(values.overrideSet, 0);
    EXPECT_EQ(values.overrideHash, 0u);
    EXPECT_EQ(values.overrideFrames, 0);
}

TEST_F(EventCameraCmds, TheFixedChaseAndShakeControllersTakeTheirValues) {
    AddCameras();
    event->SetEnable(true);
    EXPECT_EQ(Run(Cmd("CMND_EV_ENABLE_POS_CAMERA"_h, {})), kEventResultDone);
    EXPECT_TRUE(fix->GetEnable());
    EXPECT_TRUE(fix->IsUserControl());
    Run(Cmd("CMND_EV_SET_POS_CAMERA_SPEED"_h, {F(0.25f)}));
    Run(Cmd("CMND_EV_AUTO_POS_CAMERA_DEF"_h, {I(0)}));
    Run(Cmd("CMND_EV_SET_POS_CAMERA_ROT_RANGE_X"_h, {F(-0.5f), F(0.5f)}));
    EXPECT_FLOAT_EQ(vesk::CameraCtrlFixPosPeek::GetRotSpeedX(*fix), 0.25f);
    EXPECT_FALSE(vesk::CameraCtrlFixPosPeek::IsBackAuto(*fix));
    EXPECT_FLOAT_EQ(fix->GetRotMinX(), -0.5f);
    EXPECT_EQ(Run(Cmd("CMND_EV_DISABLE_POS_CAMERA"_h, {})), kEventResultDone);
    EXPECT_FALSE(fix->GetEnable());
    EXPECT_FALSE(fix->IsUserControl());

    // The chase camera takes the command's value as its own enable.
    Run(Cmd("CMND_EV_ENABLE_CAMERA_CHASE"_h, {I(0)}));
    EXPECT_FALSE(chase->GetEnable());
    EXPECT_FALSE(event->GetEnable());
    Run(Cmd("CMND_EV_ENABLE_CAMERA_CHASE"_h, {}));
    EXPECT_TRUE(chase->GetEnable());
    Run(Cmd("CMND_EV_SET_LOCK_CHASE_CAMERA"_h, {}));
    EXPECT_TRUE(vesk::CameraCtrlChasePeek::GetLockMove(*chase));

    // Near and far: the event camera's target; another controller's name changes nothing.
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_NEAR"_h, {T("CCameraCtrlEvent"), F(0.3f)})), kEventResultDone);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlEventPeek::GetNearTarget(*event), 0.3f);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_FAR"_h, {T("CCameraCtrlChase"), F(900)})), kEventResultDone);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlEventPeek::GetFarTarget(*event), 0.0f);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_NEAR"_h, {T(""), F(1)})), kEventResultRefused);

    // More than seven shake arguments send nothing; a preset starts the shake; skipping gives 3.
    const EventCommand tooMany = Cmd("CMND_EV_SET_CAMERA_SHAKE"_h, {F(1), F(1), F(1), I(0), F(1), F(1), I(0), I(0)});
    EXPECT_EQ(Run(tooMany), kEventResultDone);
    EXPECT_FALSE(shake->IsPlaying());
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_SHAKE"_h, {F(1), I(0)}), 1), kEventResultSkipped);
    EXPECT_FALSE(shake->IsPlaying());
    shake->SetEnable(true);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CAMERA_SHAKE"_h, {F(1), I(0)})), kEventResultDone);
    EXPECT_TRUE(shake->IsPlaying());
}

}  // namespace
}  // namespace vesk
