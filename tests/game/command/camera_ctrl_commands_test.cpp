// The camera category through its Lua table: controllers named by index (bounds, creation and
// removal with the rail switch, enable, priority, property sets), the camera's own values with
// the unchanged eye that bumps nothing, the battle, event, chase and offset settings with their
// optional arguments, and the super camera's begin, keys and end; each with no camera or
// controller and with too few arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/property_class_data.h"
#include "game/battle/battle_manager.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_event.h"
#include "game/camera/camera_ctrl_offset.h"
#include "game/camera/camera_ctrl_super_saiyan.h"
#include "game/camera/camera_ctrl_table.h"
#include "game/command/camera/lua_command_camera.h"
#include "game/world/game_world.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/engine/camera/camera_peek.h"
#include "tests/support/peek/game/camera/camera_ctrl_battle_peek.h"
#include "tests/support/peek/game/camera/camera_ctrl_event_peek.h"
#include "tests/support/peek/game/camera/camera_ctrl_offset_peek.h"
#include "tests/support/peek/game/camera/camera_ctrl_super_saiyan_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Holds the shared state of the camera command tests. The cameras come from the base fixture,
// while the world stays null until a test calls StartWorld, so answers given without a world can
// be checked first.
class CameraCtrlCommands : public varo::test::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        varo::RunStartupRegistration();
    }
    void TearDown() override {
        // The global pointer is cleared before the world is destroyed; in the other order the rest
        // of the teardown could reach a freed world.
        SetScnGameWorld(nullptr);
        world.reset();
        CameraTest::TearDown();
    }
    // The arguments are appended after the command name, so a non-empty string has to start with a
    // comma, as in ", 3, true". The result is the answer as text: "true", "false" or printed
    // numbers such as "1 2 3".
    std::string Run(const char* command, const std::string& args = "") { return runner.Run(command, args); }
    // The fixture keeps ownership and the global gets a bare pointer, which TearDown takes back.
    void StartWorld() {
        world = std::make_unique<CScnGameWorld>();
        SetScnGameWorld(world.get());
    }
    // Registers through the command, then looks the controller up by the same index. The cast
    // gives null when the lookup finds nothing or the object is of another class, and the EXPECT
    // does not stop the test, so callers assert on the pointer before using it.
    template <class T>
    T* Registered(int32_t index) {
        EXPECT_EQ(Run("CMND_CAM_CTRL_REGIST", ", " + std::to_string(index)), "true");
        return dynamic_cast<T*>(FindCameraCtrl(index));
    }

    // A point as the runner prints it.
    static std::string CameraText(const varo::TVector3& p) {
        // Each %g prints at most 12 characters for a float, as in -1.17549e-38, so three of them
        // with two spaces and the terminator take 39 bytes and fit.
        char text[96];
        std::snprintf(text, sizeof text, "%g %g %g", double{p.x}, double{p.y}, double{p.z});
        return text;
    }

    // Declared ahead of the world and the runner, so it is constructed before them and destroyed
    // after them.
    test::PlayDataRootFixture data;
    std::unique_ptr<CScnGameWorld> world;
    test::LuaCommandRunner runner{&funcLuaCameraCommand, "funcLuaCameraCommand"};
};

TEST_F(CameraCtrlCommands, ControllersAreNamedByTheirIndexOnly) {
    // These indices lie on either side of the table, and each command has to refuse them instead
    // of reaching past its ends.
    for (const char* index : {", 9", ", -1"}) {
        EXPECT_EQ(Run("CMND_CAM_CTRL_IS_REGISTERED", index), "false") << index;
        EXPECT_EQ(Run("CMND_CAM_CTRL_REGIST", index), "false") << index;
        EXPECT_EQ(Run("CMND_CAM_CTRL_SET_ENABLE", std::string(index) + ", true"), "false") << index;
    }
    for (const char* command : {"CMND_CAM_CTRL_IS_REGISTERED", "CMND_CAM_CTRL_REGIST", "CMND_CAM_CTRL_UNREGIST",
                                "CMND_CAM_CTRL_GET_ENABLE"})
        EXPECT_EQ(Run(command), "false") << command;
    EXPECT_EQ(Run("CMND_CAM_CTRL_SET_ENABLE", ", 0"), "false");
    EXPECT_EQ(Run("CMND_CAM_CTRL_SET_PRIORITY", ", 0"), "false");
    // Every class of the table is made on the main camera and found again by its index.
    for (int32_t i = 0; i < kCameraCtrlTableSize; ++i) {
        // The controllers made here stay on the camera after the loop. The steps below rely on
        // that for indices 0 and 3, and the ASSERT stops the test before a missing one could be
        // dereferenced.
        const std::string index = ", " + std::to_string(i);
        EXPECT_EQ(Run("CMND_CAM_CTRL_IS_REGISTERED", index), "false") << i;
        EXPECT_EQ(Run("CMND_CAM_CTRL_REGIST", index), "true") << i;
        ASSERT_NE(FindCameraCtrl(i), nullptr) << i;
        EXPECT_EQ(Run("CMND_CAM_CTRL_IS_REGISTERED", index), "true") << i;
    }
    EXPECT_EQ(Run("CMND_CAM_CTRL_SET_ENABLE", ", 3, false"), "true");
    EXPECT_EQ(Run("CMND_CAM_CTRL_GET_ENABLE", ", 3"), "false");
    EXPECT_EQ(Run("CMND_CAM_CTRL_SET_ENABLE", ", 3, true"), "true");
    EXPECT_EQ(Run("CMND_CAM_CTRL_GET_ENABLE", ", 3"), "true");
    m_cameras[0]->SetFlag(varo::kObjectEnabled, false);  // an inactive camera's controllers are not active
    EXPECT_EQ(Run("CMND_CAM_CTRL_GET_ENABLE", ", 3"), "false");
    // The controller's own switch was left on, so the false above came from the camera. The camera
    // is enabled again before the remaining checks.
    m_cameras[0]->SetFlag(varo::kObjectEnabled, true);
    EXPECT_EQ(Run("CMND_CAM_CTRL_SET_PRIORITY", ", 3, 77"), "true");
    EXPECT_EQ(FindCameraCtrl(3)->GetPriority(), 77);
    // Removal is shown by index 3 answering false to the later commands; controller 0 stays
    // registered for the property set checks.
    EXPECT_EQ(Run("CMND_CAM_CTRL_UNREGIST", ", 3"), "true");
    EXPECT_EQ(Run("CMND_CAM_CTRL_IS_REGISTERED", ", 3"), "false");
    EXPECT_EQ(Run("CMND_CAM_CTRL_SET_PRIORITY", ", 3, 1"), "false");
    EXPECT_EQ(Run("CMND_CAM_CTRL_GET_ENABLE", ", 3"), "false");
    // No lookup of property sets, or no such set: nothing applied.
    const varo::PropertyClassLookupFn previous = varo::SetPropertyClassLookupHook(nullptr);
    // Controller 0 exists and both arguments are present, so the false comes from the missing
    // lookup.
    EXPECT_EQ(Run("CMND_CAM_CTRL_SET_RES_PROP", ", 0, 12345"), "false");
    varo::SetPropertyClassLookupHook([](uint32_t) -> varo::CResProperty* { return nullptr; });
    EXPECT_EQ(Run("CMND_CAM_CTRL_SET_RES_PROP", ", 0, 12345"), "false");
    // The hook is global, so the earlier one goes back before other code can meet the stub.
    varo::SetPropertyClassLookupHook(previous);
    // Without a camera nothing is found or made.
    varo::ClearCameraList();
    // Index 0 is still registered on the camera and index 3 is free again after its removal, so
    // with a camera both calls would succeed.
    EXPECT_EQ(Run("CMND_CAM_CTRL_IS_REGISTERED", ", 0"), "false");
    EXPECT_EQ(Run("CMND_CAM_CTRL_REGIST", ", 3"), "false");
    varo::SetUpCameraList(m_cameras);
}

// The world has to exist first, because the rail flags that the register and unregister commands
// switch live in it.
TEST_F(CameraCtrlCommands, TheEventControllerTakesTheCameraOffTheRail) {
    StartWorld();
    EXPECT_EQ(Run("CMND_CAM_RAIL_CAMERA_DISABLE_FLAG"), "false");
    EXPECT_EQ(Run("CMND_CAM_CTRL_REGIST", ", 7"), "true");
    EXPECT_TRUE(world->GetCameraFlags().railOff);
    EXPECT_EQ(Run("CMND_CAM_RAIL_CAMERA_DISABLE_FLAG"), "true");
    EXPECT_EQ(Run("CMND_CAM_CTRL_UNREGIST", ", 7"), "true");
    EXPECT_FALSE(world->GetCameraFlags().railOff);
    // Removing an event controller that is not there still hands the camera back.
    EXPECT_EQ(Run("CMND_CAM_RAIL_CAMERA_SETTING", ", true"), "true");
    // Controller 7 is already gone, yet the command answers true and railOff is false afterwards.
    EXPECT_EQ(Run("CMND_CAM_CTRL_UNREGIST", ", 7"), "true");
    EXPECT_FALSE(world->GetCameraFlags().railOff);
    EXPECT_EQ(Run("CMND_CAM_RAIL_CAMERA_SETTING"), "false");
}

TEST_F(CameraCtrlCommands, TheCameraValuesAreReadAndSet) {
    varo::CCamera& camera = *m_cameras[0];
    camera.SetEye({1.0f, 2.0f, 3.0f});
    camera.SetRef({0.0f, 1.0f, 0.0f});
    // The view is brought up to date before the counters are recorded, so a later change in them
    // comes from the commands.
    camera.UpdateView();
    EXPECT_EQ(Run("CMND_CAM_GET_CAM_POS"), "1 2 3");
    EXPECT_EQ(Run("CMND_CAM_GET_CAM_REF"), CameraText(camera.GetGlobalRef()));
    // The same eye again changes nothing downstream.
    const uint32_t transform = camera.GetTransformCounter();
    const uint32_t worldCounter = camera.GetWorldCounter();
    // The answer is true although nothing moved: it tells that the command was carried out, and
    // the counters tell whether the eye changed.
    EXPECT_EQ(Run("CMND_CAM_SET_CAM_POS", ", 1, 2, 3"), "true");
    EXPECT_EQ(camera.GetTransformCounter(), transform);
    EXPECT_EQ(camera.GetWorldCounter(), worldCounter);
    EXPECT_EQ(Run("CMND_CAM_SET_CAM_POS", ", 1, 2, 4"), "true");
    EXPECT_NE(camera.GetTransformCounter(), transform);
    EXPECT_EQ(camera.GetEye().z, 4.0f);
    EXPECT_EQ(Run("CMND_CAM_SET_CAM_REF", ", 5, 6, 7"), "true");
    EXPECT_EQ(camera.GetRef().x, 5.0f);
    // Settles the projection first, so that the dirty state found below is the work of the field
    // of view command.
    camera.UpdateProjection();
    EXPECT_EQ(Run("CMND_CAM_SET_CAM_FOV", ", 0.5"), "true");
    EXPECT_TRUE(varo::CameraPeek::IsProjectionDirty(camera));
    EXPECT_EQ(Run("CMND_CAM_GET_CAM_FOV"), "0.5");
    EXPECT_EQ(Run("CMND_CAM_SET_CAM_ROLL", ", 0.25"), "true");
    EXPECT_EQ(Run("CMND_CAM_GET_CAM_ROLL"), "0.25");
    // Takes six numbers, of which the third is the eye's z; with five it is refused below.
    EXPECT_EQ(Run("CMND_CAM_WARP", ", 0, 0, 9, 0, 0, 0"), "true");
    EXPECT_EQ(camera.GetEye().z, 9.0f);
    EXPECT_EQ(Run("CMND_CAM_RECALC"), "true");
    // The answer reports that the command ran, not the value it was given, so switching off also
    // gives "true".
    EXPECT_EQ(Run("CMND_CAM_USER_ENABLE", ", false"), "true");
    // Too few arguments.
    EXPECT_EQ(Run("CMND_CAM_SET_CAM_POS", ", 1, 2"), "false");
    EXPECT_EQ(Run("CMND_CAM_SET_CAM_REF", ", 1, 2"), "false");
    EXPECT_EQ(Run("CMND_CAM_SET_CAM_FOV"), "false");
    EXPECT_EQ(Run("CMND_CAM_SET_CAM_ROLL"), "false");
    EXPECT_EQ(Run("CMND_CAM_WARP", ", 0, 0, 9, 0, 0"), "false");
    EXPECT_EQ(Run("CMND_CAM_USER_ENABLE"), "false");
    // Without a camera every one answers false.
    varo::ClearCameraList();
    for (const char* command : {"CMND_CAM_GET_CAM_POS", "CMND_CAM_GET_CAM_REF", "CMND_CAM_GET_CAM_FOV",
                                "CMND_CAM_GET_CAM_ROLL", "CMND_CAM_RECALC"})
        EXPECT_EQ(Run(command), "false") << command;
    // These argument lists are complete, so the false answers come from the empty camera list and
    // not from an argument check.
    EXPECT_EQ(Run("CMND_CAM_SET_CAM_POS", ", 1, 2, 3"), "false");
    EXPECT_EQ(Run("CMND_CAM_SET_CAM_FOV", ", 1"), "false");
    EXPECT_EQ(Run("CMND_CAM_WARP", ", 0, 0, 9, 0, 0, 0"), "false");
    EXPECT_EQ(Run("CMND_CAM_USER_ENABLE", ", true"), "false");
    varo::SetUpCameraList(m_cameras);
}

TEST_F(CameraCtrlCommands, BattleAndChaseSettingsTakeTheirOptionalArguments) {
    // Both lengths are given, so the missing controller is the reason for the refusal.
    EXPECT_EQ(Run("CMND_BATTLE_CAM_SET_REF_LENGTH", ", 3, 8"), "false") << "no battle camera";
    EXPECT_EQ(Run("CMND_CHASE_CAM_RESET", ", 0, 0, 1"), "false") << "no chase camera";
    auto* battle = Registered<CCameraCtrlBattle>(1);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(Run("CMND_BATTLE_CAM_SET_REF_LENGTH", ", 3"), "false");
    EXPECT_EQ(Run("CMND_BATTLE_CAM_SET_REF_LENGTH", ", 3, 8"), "true");
    EXPECT_EQ(vesk::CameraCtrlBattlePeek::GetMinLength(*battle), 3.0f);
    EXPECT_EQ(vesk::CameraCtrlBattlePeek::GetMaxLength(*battle), 8.0f);
    // The current values are kept for comparison, because the next command must leave both
    // untouched.
    const float rate = vesk::CameraCtrlBattlePeek::GetRefPointRate(*battle);
    const float maxLength = vesk::CameraCtrlBattlePeek::GetRefPointMaxLength(*battle);
    EXPECT_EQ(Run("CMND_BATTLE_CAM_SET_REF_PARAM", ", 1.5, 0.9"), "true");  // a lone second value is ignored
    EXPECT_EQ(vesk::CameraCtrlBattlePeek::GetRefOffsetY(*battle), 1.5f);
    EXPECT_EQ(vesk::CameraCtrlBattlePeek::GetRefPointRate(*battle), rate);
    EXPECT_EQ(vesk::CameraCtrlBattlePeek::GetRefPointMaxLength(*battle), maxLength);
    // The second and third values are taken as a pair: with both present the rate becomes 0.5 and
    // the maximum length 4.
    EXPECT_EQ(Run("CMND_BATTLE_CAM_SET_REF_PARAM", ", 1, 0.5, 4"), "true");
    EXPECT_EQ(vesk::CameraCtrlBattlePeek::GetRefPointRate(*battle), 0.5f);
    EXPECT_EQ(vesk::CameraCtrlBattlePeek::GetRefPointMaxLength(*battle), 4.0f);
    EXPECT_EQ(Run("CMND_BATTLE_CAM_SET_REF_PARAM"), "false");
    // The limits are given in degrees, wrapped to a half turn either way and stored in radians.
    // 190 becomes 190 - 360 = -170, and -180 comes out as +180, which is pi, so the minimum stays
    // below the maximum.
    EXPECT_EQ(Run("CMND_BATTLE_CAM_SET_LIMIT_ROT_X", ", 190, -180"), "true");
    EXPECT_NEAR(battle->GetRotMinX(), -170.0f * 0.017453292f, 1e-5f);
    EXPECT_NEAR(battle->GetRotMaxX(), 3.14159265f, 1e-5f);

    auto* chase = Registered<CCameraCtrlChase>(0);
    ASSERT_NE(chase, nullptr);
    // Three distinct values are set up so the reset can be traced: the length 7 has to survive,
    // and the override of 0.9 has to give way to the base rate of 0.3.
    chase->SetCamLength(7.0f);
    chase->SetInterpRateBase(0.3f);
    chase->OverrideInterpRate(0.9f);
    EXPECT_EQ(Run("CMND_CHASE_CAM_RESET", ", 0, 0"), "false");
    // The direction has length 2, but the goal distance below is still 7, so the vector sets the
    // heading and not the distance.
    EXPECT_EQ(Run("CMND_CHASE_CAM_RESET", ", 0, 0, -2"), "true");
    EXPECT_TRUE(chase->IsTurning());
    EXPECT_EQ(chase->GetGoal().distance, 7.0f);
    EXPECT_NEAR(chase->GetGoal().yaw, 0.0f, 1e-6f);  // looking along -z puts the eye on +z
    EXPECT_EQ(chase->GetInterpRate(), 0.3f);
}

TEST_F(CameraCtrlCommands, EventTargetsTakeARateOfOneWhenNoneIsGiven) {
    EXPECT_EQ(Run("CMND_EVENT_CAM_SET_FOV", ", 0.6"), "false") << "no event camera";
    auto* event = Registered<CCameraCtrlEvent>(7);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Run("CMND_EVENT_CAM_SET_POS", ", 1, 2"), "false");
    // The optional fourth number is the rate, here 0.25 for the eye.
    EXPECT_EQ(Run("CMND_EVENT_CAM_SET_POS", ", 1, 2, 3, 0.25"), "true");
    EXPECT_EQ(event->GetEyeTarget().z, 3.0f);
    EXPECT_EQ(vesk::CameraCtrlEventPeek::GetEyeRate(*event), 0.25f);
    EXPECT_EQ(Run("CMND_EVENT_CAM_SET_REF", ", 4, 5, 6"), "true");
    EXPECT_EQ(Run("CMND_EVENT_CAM_SET_ROLL", ", 0.1"), "true");
    EXPECT_EQ(Run("CMND_EVENT_CAM_SET_FOV"), "false");
    EXPECT_EQ(Run("CMND_EVENT_CAM_SET_FOV", ", 0.6"), "true");
    // Each accepted target adds its own bit, so after the four commands the eye, reference point,
    // roll and field of view are active together.
    EXPECT_EQ(event->GetActive(), CCameraCtrlEvent::kBitEye | CCameraCtrlEvent::kBitRef |
                                      CCameraCtrlEvent::kBitRoll | CCameraCtrlEvent::kBitFov);
    // Rate 1: the field of view stands at its target after the next update.
    RunCtrlFrame();
    // The values compared are ones set without a rate. The eye was given 0.25, so it is left out
    // of this check.
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), 0.6f);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetRef().x, 4.0f);
}

TEST_F(CameraCtrlCommands, OffsetsPlayOffTheRailAndHoldWhileTheyRun) {
    EXPECT_EQ(Run("CMND_OFFSET_CAM_HOLD", ", 1"), "false") << "no offset camera";
    auto* offset = Registered<CCameraCtrlOffset>(4);
    ASSERT_NE(offset, nullptr);
    // The controller now exists, but a hold needs a running offset and is refused without leaving
    // the hold active.
    EXPECT_EQ(Run("CMND_OFFSET_CAM_HOLD", ", 1"), "false") << "nothing running";
    EXPECT_FALSE(vesk::CameraCtrlOffsetPeek::IsHoldActive(*offset));
    const std::string play = ", 2, 0.1, 0.5, 1, 1, 0.5, 1";
    // Seven numbers are required and this call has six.
    EXPECT_EQ(Run("CMND_OFFSET_CAM_PLAY", ", 2, 0.1, 0.5, 1, 1, 0.5"), "false");
    StartWorld();
    world->GetCameraFlags().railActive = true;
    // The arguments are the same as in the accepted call below, so the active rail alone makes the
    // difference.
    EXPECT_EQ(Run("CMND_OFFSET_CAM_PLAY", play), "false");
    EXPECT_FALSE(offset->IsPlaying());
    world->GetCameraFlags().railActive = false;
    EXPECT_EQ(Run("CMND_OFFSET_CAM_PLAY", play), "true");
    EXPECT_FLOAT_EQ(offset->GetRemaining(2), 2.0f);
    EXPECT_EQ(Run("CMND_OFFSET_CAM_HOLD", ", -1"), "true");
    // -1 stands for a very long hold: as an unsigned 32-bit number it is 4294967295, and the
    // nearest float to that is 4294967296.
    EXPECT_EQ(offset->GetHoldTime(), 4294967296.0f);
    EXPECT_TRUE(vesk::CameraCtrlOffsetPeek::IsHoldActive(*offset));
    // Without an argument the command is still accepted and the hold time becomes 0.
    EXPECT_EQ(Run("CMND_OFFSET_CAM_HOLD"), "true");
    EXPECT_EQ(offset->GetHoldTime(), 0.0f);
    // A lower priority than the running one is not taken.
    EXPECT_EQ(Run("CMND_OFFSET_CAM_PLAY", ", 2, 0.1, 0.5, 1, 1, 0.5, 1, 5"), "true");
    // The eighth number is the priority, 4 against the running 5. The call passes 9 where the
    // first passed 0.5, so a remaining time still at 2 shows that the earlier offset was kept,
    // although the answer is "true".
    EXPECT_EQ(Run("CMND_OFFSET_CAM_PLAY", ", 2, 0.1, 9, 1, 1, 0.5, 1, 4"), "true");
    EXPECT_FLOAT_EQ(offset->GetRemaining(2), 2.0f);
}

// Follows the order the shot needs: a disabled controller is prepared by begin, filled with keys,
// and set going by end.
TEST_F(CameraCtrlCommands, TheSuperCameraIsPreparedKeyedAndThenRun) {
    EXPECT_EQ(Run("CMND_SAIYA_CAM_END"), "false") << "no super camera";
    auto* shot = Registered<CCameraCtrlSuperSaiyan>(6);
    ASSERT_NE(shot, nullptr);
    shot->SetEnable(false);  // as the field makes it
    EXPECT_EQ(Run("CMND_SAIYA_CAM_BEGIN", ", 77"), "false") << "no field";
    StartWorld();
    EXPECT_EQ(Run("CMND_SAIYA_CAM_BEGIN"), "false");
    // After the id come the height of the target offset, 1.5, and the frame mode, 2.
    EXPECT_EQ(Run("CMND_SAIYA_CAM_BEGIN", ", 77, 1.5, 2"), "true");
    EXPECT_FALSE(shot->GetEnable()) << "waits for the end command";
    EXPECT_EQ(vesk::CameraCtrlSuperSaiyanPeek::GetTargetOffset(*shot).y, 1.5f);
    EXPECT_EQ(vesk::CameraCtrlSuperSaiyanPeek::GetFrameMode(*shot), 2u);
    EXPECT_TRUE(world->GetCameraFlags().railOff);
    // The seven values that follow a slot number, shared by the calls with out-of-range slots.
    const std::string key = ", 3, 90, 180, 0, 1, 2, 0";
    EXPECT_EQ(Run("CMND_SAIYA_CAM_PARAM", ", 0, 5, 90, 30, 60, 10, 2"), "false") << "seven arguments";
    EXPECT_EQ(Run("CMND_SAIYA_CAM_PARAM", ", 0, 5, 90, 30, 60, 10, 2, 1"), "true");
    const SAIYAN_CAMERA_KEY* first = shot->GetKey(0);
    EXPECT_TRUE(first->set);
    // Angles are given in degrees and kept in radians, so 60 becomes about 1.047 and a roll of 10
    // about 0.175, while the time of 2 is stored unchanged.
    EXPECT_FLOAT_EQ(first->fov, 60.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(first->roll, 10.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(first->time, 2.0f);
    // A slot outside the keys is answered with "true" but stores nothing, so the answer cannot be
    // used to tell whether a key was set.
    for (const char* slot : {", 5", ", -1"}) EXPECT_EQ(Run("CMND_SAIYA_CAM_PARAM", slot + key), "true") << slot;
    // Starts at 1 because slot 0 was filled above.
    for (uint32_t k = 1; k < CCameraCtrlSuperSaiyan::kKeyCount; ++k) EXPECT_FALSE(shot->GetKey(k)->set) << k;
    // End both enables the controller and starts the shot; from here on it counts as running.
    EXPECT_EQ(Run("CMND_SAIYA_CAM_END"), "true");
    EXPECT_TRUE(shot->GetEnable());
    EXPECT_TRUE(shot->IsRunning());
    // While it runs, neither a new begin nor a key changes it.
    EXPECT_EQ(Run("CMND_SAIYA_CAM_PARAM", ", 1, 5, 0, 0, 60, 0, 1, 0"), "true");
    EXPECT_FALSE(shot->GetKey(1)->set);
    EXPECT_EQ(Run("CMND_SAIYA_CAM_BEGIN", ", 78, 9"), "true");
    // The refused begin carried 9 as its height, so the 1.5 of the first begin shows that nothing
    // was overwritten.
    EXPECT_EQ(vesk::CameraCtrlSuperSaiyanPeek::GetTargetOffset(*shot).y, 1.5f);
    // In a battle an id whose object is not on the field prepares the shot all the same.
    shot->SetEnable(false);
    auto battle = std::make_unique<CBattleManager>();
    // The previous manager is kept so that it can be put back at the end.
    CBattleManager* before = SetBattleManager(battle.get());
    EXPECT_EQ(Run("CMND_SAIYA_CAM_BEGIN", ", 79, 3"), "true");
    // The height moves from 1.5 to 3, so this begin was taken, unlike the one made while the shot
    // ran.
    EXPECT_EQ(vesk::CameraCtrlSuperSaiyanPeek::GetTargetOffset(*shot).y, 3.0f);
    // Has to come before the end of the scope, where the local manager is destroyed and the global
    // pointer would be left dangling.
    SetBattleManager(before);
}

}  // namespace
}  // namespace vesk
