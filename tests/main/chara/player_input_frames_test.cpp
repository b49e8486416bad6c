// The player input state over the program's field frames: the field's own sample of
// "PLAYER_CTRL" each frame, and what that sample hands on to the cursor menu.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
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

}  // namespace
}  // namespace varo
