// The menu pointer screen: the pulse's growth and shrink per step, the pointer update's choice
// between the system and the menu pointer (game window in front or not, mouse inside or not,
// enabled, suppressed for one update) over a test mouse and input host, and the named operations
// with and without the screen.
#include "game/menu/cursor_menu.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/input/input_device_set.h"
#include "engine/input/input_host.h"
#include "engine/input/mouse.h"
#include "engine/menu/menu_object.h"
#include "engine/runtime/frame_clock.h"
#include "game/menu/menu_access.h"
#include "platform/os/window.h"
#include "tests/game/menu/menu_controller_scope.h"
#include "tests/support/peek/engine/input/mouse_peek.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct CursorTestMouse final : varo::CMouse {
    const char* GetName() const override { return "cursor test mouse"; }
    const varo::MouseCursorPos* GetCursorPosition() const override { return &pos; }
    bool SetCursorVisible(bool show) override {
        visible = show;
        ++changes;
        return show;
    }
    bool IsCursorVisible() const override { return visible; }
    varo::MouseCursorPos pos{100, 100};
    bool visible = true;
    int changes = 0;
};

// A 1920x1080 output on window `game`; the game is in front while `game` is the foreground.
struct CursorTestHost final : varo::IInputHost {
    uint64_t GetGameWindow() const override { return game; }
    bool FindOutputByWindow(uint64_t window, varo::InputDisplayOutput* out) const override {
        if (window != game) return false;
        if (out != nullptr) *out = {1920, 1080, 1920, 1080, 0};
        return true;
    }
    bool IsApplicationWindow(uint64_t window) const override { return window == game; }
    float CalcImageAspect(const varo::InputDisplayOutput&) const override { return aspect; }
    bool GetOutputFillFlag() const override { return false; }
    int32_t GetWheelCount() const override { return 0; }
    uint64_t game = 0;
    float aspect = 1.0f;
};

class CursorMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.game = plat::os::GetForegroundWindow();
        previousHost = varo::SetInputHost(&host);
        varo::SetInputDeviceSource(&devices);
        ASSERT_TRUE(varo::InputDevicesStart());
        varo::SetFrameTime(0.05f);
        cursor.m_screenState = varo::CMenuObject::kRunning;
        ASSERT_NE(cursor.AddLayerObject(CMenuCursor::kPointerLayer), nullptr);
    }
    void TearDown() override {
        cursor.Term();
        varo::InputDevicesStop();
        varo::SetInputDeviceSource(nullptr);
        varo::SetInputHost(previousHost);
        varo::ResetFrameClock();
    }
    const varo::CMenuLayerObject& Layer() const { return *cursor.FindLayerObject(CMenuCursor::kPointerLayer, 0); }

    CursorTestMouse mouse;
    varo::InputDeviceSetDesc devices{nullptr, &mouse, nullptr, nullptr, 0};
    CursorTestHost host;
    varo::IInputHost* previousHost = nullptr;
    CMenuCursor cursor;
};

// Each step closes 40 % of the gap to 2.4 while pulsed, to 2.0 otherwise; the offsets follow the
// scale; the pulse ends once 0.2 s have passed.
TEST_F(CursorMenuTest, APulseGrowsThePointerAtFortyPercentPerStepAndShrinksItAfterAFifthOfASecond) {
    cursor.Step();
    EXPECT_TRUE(cursor.m_started);
    EXPECT_FLOAT_EQ(cursor.m_scale, 1.4f);  // 1 + (2 - 1) x 0.4
    for (int i = 0; i < 30; ++i) cursor.Step();
    EXPECT_NEAR(cursor.m_scale, 2.0f, 1e-4f);
    EXPECT_NEAR(cursor.m_offset[0], 4.4f + 3.0f, 1e-3f);
    EXPECT_NEAR(cursor.m_offset[1], -4.4f - 2.0f, 1e-3f);

    cursor.Pulse();
    cursor.Pulse();  // a second pulse does not lengthen it past 0.2 s
    EXPECT_FLOAT_EQ(cursor.m_pulseTime, 0.2f);
    cursor.Step();
    EXPECT_NEAR(cursor.m_scale, 2.16f, 1e-4f);
    for (int i = 0; i < 2; ++i) cursor.Step();
    EXPECT_NE(cursor.m_flags & CMenuCursor::kPulseBit, 0u);
    // Four steps of 0.05 s, or a fifth where their float sum falls short of 0.2.
    for (int i = 0; i < 2 && (cursor.m_flags & CMenuCursor::kPulseBit) != 0; ++i) cursor.Step();
    EXPECT_EQ(cursor.m_flags & CMenuCursor::kPulseBit, 0u);
    const float peak = cursor.m_scale;
    EXPECT_GT(peak, 2.3f);
    cursor.Step();
    EXPECT_NEAR(cursor.m_scale, peak + (2.0f - peak) * 0.4f, 1e-4f);
}

TEST_F(CursorMenuTest, ThePointerUpdateChoosesBetweenTheSystemAndTheMenuPointer) {
    struct Case {
        const char* what;
        bool inFront;
        int16_t x, y;
        bool enabled;
        bool suppressed;
        bool systemPointer;
        bool menuPointer;
        bool noPointer;  // what the mouse is told
    };
    const Case cases[] = {
        {"inside and enabled", true, 100, 100, true, false, false, true, false},
        {"window behind", false, 100, 100, true, false, true, false, false},
        {"outside and enabled", true, 2000, 100, true, false, true, false, false},
        {"outside and disabled", true, 2000, 100, false, false, false, false, true},
        {"inside and disabled", true, 100, 100, false, false, false, false, true},
        {"suppressed", true, 100, 100, true, true, false, false, false},
        {"on the view's last pixel", true, 1920, 1080, true, false, false, true, false},
        {"on its first edge", true, 0, 100, true, false, true, false, false},
    };
    cursor.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.game = c.inFront ? plat::os::GetForegroundWindow() : plat::os::GetForegroundWindow() + 77;
        mouse.pos = {c.x, c.y};
        cursor.SetEnabled(c.enabled);
        if (c.suppressed) cursor.SuppressOnce();
        cursor.UpdateLayers();
        EXPECT_EQ(cursor.m_systemPointerWanted, c.systemPointer);
        EXPECT_EQ(mouse.visible, c.systemPointer);
        EXPECT_EQ(cursor.m_menuPointerShown, c.menuPointer);
        EXPECT_EQ((Layer().m_drawOffBits & CMenuCursor::kHideBit) == 0, c.menuPointer);
        EXPECT_EQ(varo::MousePeek::IsNoPointerShown(mouse), c.noPointer);
        EXPECT_FALSE(cursor.m_suppressed);  // one update only
    }
    // A suppression hides the menu pointer for exactly one update.
    host.game = plat::os::GetForegroundWindow();
    mouse.pos = {100, 100};
    cursor.SetEnabled(true);
    cursor.SuppressOnce();
    cursor.UpdateLayers();
    EXPECT_FALSE(cursor.m_menuPointerShown);
    cursor.UpdateLayers();
    EXPECT_TRUE(cursor.m_menuPointerShown);
    // The system pointer is switched only when its state differs.
    const int changes = mouse.changes;
    cursor.UpdateLayers();
    EXPECT_EQ(mouse.changes, changes);
}

// A wider image than the output (aspect 1.5) centres the view horizontally: the pointer sits at
// the mouse less half the extra width, plus its offset.
TEST_F(CursorMenuTest, ThePointerFollowsTheMouseIntoTheCentredView) {
    cursor.Step();
    host.aspect = 1.5f;
    mouse.pos = {1000, 300};
    cursor.UpdateLayers();
    EXPECT_FLOAT_EQ(cursor.m_position[0], 1000.0f - (1.5f * 1920.0f - 1920.0f) * 0.5f + cursor.m_offset[0]);
    EXPECT_FLOAT_EQ(cursor.m_position[1], cursor.m_offset[1] - 300.0f);
    EXPECT_TRUE(cursor.m_inside);
}

// Closing the screen at once leaves the pointer layer open; another screen's layers close.
TEST_F(CursorMenuTest, ACloseAtOnceLeavesThePointerLayerOpen) {
    varo::CMenuObject& screen = cursor;
    screen.CloseAllLayersNow();
    cursor.Update();
    EXPECT_NE(cursor.FindLayerObject(CMenuCursor::kPointerLayer, 0), nullptr);
    varo::CMenuObject other;
    other.Reset("other_screen"_h);
    ASSERT_NE(other.AddLayerObject("layer"_h), nullptr);
    other.CloseAllLayersNow();
    EXPECT_EQ(other.FindLayerObject("layer"_h, 0)->m_closing, 1);
    other.Update();
    EXPECT_EQ(other.FindLayerObject("layer"_h, 0), nullptr);
}

TEST(MenuCursorAccess, TheEnabledFlagLivesOnTheScreenAndTheEndWindowHoldsItOn) {
    test::MenuControllerScope menu;
    EXPECT_FALSE(SetMenuCursorEnabled(1));  // no screen: nothing stored
    EXPECT_FALSE(IsMenuCursorEnabled());
    PulseMenuCursor();
    SuppressMenuCursorOnce();
    ASSERT_TRUE(OpenMenuScreen(kCursorMenuName, 1));
    CMenuCursor* cursor = GetCursorMenu();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(SetMenuCursorEnabled(1));
    EXPECT_TRUE(IsMenuCursorEnabled());
    EXPECT_TRUE(SetMenuCursorEnabled(0));
    EXPECT_FALSE(IsMenuCursorEnabled());
    ASSERT_TRUE(OpenMenuScreen("end_window"_h, 0));
    EXPECT_TRUE(SetMenuCursorEnabled(0));
    EXPECT_TRUE(IsMenuCursorEnabled());  // the end window's choice keeps the pointer
    PulseMenuCursor();
    EXPECT_NE(cursor->m_flags & CMenuCursor::kPulseBit, 0u);
    SuppressMenuCursorOnce();
    EXPECT_TRUE(cursor->m_suppressed);
    CloseMenuScreen("end_window"_h);
    CloseMenuScreen(kCursorMenuName);
}

}  // namespace
}  // namespace vesk
