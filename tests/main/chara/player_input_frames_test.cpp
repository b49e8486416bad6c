// The player input state over the program's field frames: the field's own sample of
// "PLAYER_CTRL" each frame, what that sample hands on to the cursor menu, and what the player step
// makes of it for the leader: a strafing member's direction bits and the held jump of a jump power.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/chara/chara_act_param.h"
#include "game/chara/chara_ctrl_action.h"
#include "game/model/model_controller.h"
#include "game/scene/field_scene_holds.h"
#include "game/scene/scene_rpg.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/menu/cursor_menu.h"
#include "game/menu/menu_access.h"
#include "game/save/control_input_state.h"
#include "game/world/player_control.h"
#include "platform/input/keyboard_mouse.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class PlayerInputFrames : public test::ProgramFrames {
protected:
    PlayerInputFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// In cursor mode a mouse that moves marks the cursor as used, and each frame's sample hands that
// byte to the open "cursor_menu"; an unused cursor hands 0, except while "end_window" is open,
// which keeps the cursor menu's flag at 1.
TEST_F(PlayerInputFrames, TheFieldsSampleHandsTheCursorUseToTheCursorMenu) {
    ASSERT_NE(EnterField(), nullptr);
    ASSERT_TRUE(vesk::IsMenuScreenOpen("cursor_menu"_h));
    ASSERT_NE(vesk::GetCursorMenu(), nullptr);  // the pointer screen's own class holds the flag
    vesk::PlayerInputState& input = vesk::GetPlayerInputState();
    Frames(2);
    const uint32_t lastCameraDevice = input.lastCameraDevice;
    EXPECT_EQ(input.mappingResolved, 1);  // the field's sample looked the 37 actions up
    EXPECT_EQ(vesk::IsMenuCursorEnabled(), false);

    input.SetCursorMode(1, false);
    for (int i = 0; i < 4 && input.cursorUsed == 0; ++i) {
        plat::input::SetCursorScreenPos(100 + 40 * i, 120 + 30 * i);
        Frames(1);
    }
    EXPECT_EQ(input.cursorUsed, 1);
    EXPECT_EQ(vesk::IsMenuCursorEnabled(), true);

    // Back to an unused cursor: the flag follows it down, but the end window holds it at 1.
    input.SetCursorMode(1, false);
    input.SetCursorMode(0, false);
    Frames(1);
    EXPECT_EQ(input.cursorUsed, 0);
    EXPECT_EQ(vesk::IsMenuCursorEnabled(), false);
    ASSERT_TRUE(vesk::OpenMenuScreen("end_window"_h, 0));
    EXPECT_TRUE(vesk::SetMenuCursorEnabled(0));
    EXPECT_EQ(vesk::IsMenuCursorEnabled(), true);
    ASSERT_TRUE(vesk::CloseMenuScreen("end_window"_h));
    Frames(1);
    EXPECT_EQ(vesk::IsMenuCursorEnabled(), false);

    // Without the cursor menu nothing is stored.
    ASSERT_TRUE(vesk::CloseMenuScreen("cursor_menu"_h));
    EXPECT_FALSE(vesk::SetMenuCursorEnabled());
    EXPECT_EQ(vesk::IsMenuCursorEnabled(), false);
    ASSERT_TRUE(vesk::OpenMenuScreen("cursor_menu"_h, 1));
    // The cursor goes back where it was in cursor mode, so that its motion turns no camera.
    input.SetCursorMode(1, false);
    plat::input::SetCursorScreenPos(0, 0);
    Frames(1);
    input.SetCursorMode(1, false);
    input.SetCursorMode(0, false);
    input.lastCameraDevice = lastCameraDevice;
    Frames(1);
}

// The leader strafes while its action faces a target: without a battle lock any push of the stick
// moves it forward, a plain walk sets the side bit. A jump power handed to its action parameters
// starts a held jump in the player step (pressed, of that power), grows it for 0.15 s while the
// jump key waits, and is spent then.
TEST_F(PlayerInputFrames, ThePlayerStepStrafesTheLeaderAndJumpsAPendingJumpPower) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    vesk::SetFieldPartyDisplay(*world, true);  // shown and animated, as the field shows its party
    vesk::CCharaActParam* param = vesk::FindMapObjectActParam(*leader);
    ASSERT_NE(param, nullptr);
    auto* action = dynamic_cast<vesk::CCharaCtrlAction*>(vesk::GetModelObject(leader->model)->FindProperty("CCharaCtrlAction"_h));
    ASSERT_NE(action, nullptr);
    vesk::LockPlayerControl(false);
    Frames(2);
    ASSERT_EQ(world->GetPlayerCtrl().enabled, 1);

    plat::input::SetKeyDown('D', true);
    Frames(2);
    EXPECT_EQ(leader->drive.moveBits, 1);  // right
    param->m_isTargetMode = true;
    Frames(1);
    EXPECT_EQ(leader->drive.moveBits, 4);  // strafing, no lock: forward
    param->m_isTargetMode = false;
    plat::input::SetKeyDown('D', false);
    Frames(12);

    const auto queuedJump = [&](uint8_t pressed, float* power) {
        for (const vesk::CtrlActRequest& entry : action->GetRequests().entries) {
            vesk::CtrlActJumpRequest jump;
            std::memcpy(&jump, entry.payload, sizeof jump);
            if (entry.kind != vesk::kCtrlActJump || jump.pressed != pressed) continue;
            if (power != nullptr) *power = jump.power;
            return true;
        }
        return false;
    };
    param->m_pendingJumpPower = 3.5f;
    Frames(1);
    float power = 0.0f;
    EXPECT_TRUE(queuedJump(1, &power));
    EXPECT_FLOAT_EQ(power, 3.5f);
    EXPECT_EQ(world->GetPlayerCtrl().powerJumpRunning, 1);
    int held = 0;
    for (int i = 0; i < 20 && world->GetPlayerCtrl().powerJumpRunning != 0; ++i) {
        Frames(1);
        if (queuedJump(0, &power)) ++held;
        EXPECT_FALSE(queuedJump(1, nullptr));
    }
    EXPECT_EQ(world->GetPlayerCtrl().powerJumpRunning, 0);
    EXPECT_GE(held, 8);  // 0.15 s of 1/60 s frames
    EXPECT_LE(held, 11);
    EXPECT_FLOAT_EQ(power, 3.5f);
    EXPECT_EQ(param->m_pendingJumpPower, 0.0f);  // spent
    Frames(2);
    EXPECT_FALSE(queuedJump(1, nullptr));

    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

}  // namespace
}  // namespace varo
