// The menus' input mode and button glyphs: the pad takes the mode back only past the axis
// threshold or with a button, the glyph sets follow the PS4 flag, pad glyphs follow the decide and
// cancel masks and the pad family, mouse and out-of-range glyphs, and keyboard glyphs only while
// the table is attached.
#include "game/menu/menu_input_glyphs.h"

#include <gtest/gtest.h>

#include "engine/input/input_device_set.h"
#include "engine/input/keyboard.h"
#include "engine/input/pad.h"
#include "game/data/menus/menu_kb_gaiji_config.h"
#include "game/menu/menu_controller.h"
#include "tests/engine/input/input_test_support.h"

namespace vesk {
namespace {

class MenuInputGlyphsTest : public varo::test::InputWindowTest {
protected:
    void SetUp() override {
        InputWindowTest::SetUp();
        m_pads[0] = &m_pad;
        m_array.SetPads(m_pads, 1);
        m_arrays[0] = &m_array;
        varo::InputDeviceSetDesc desc;
        desc.padArrays = m_arrays;
        desc.padArrayCount = 1;
        desc.keyboard = varo::GetStaticKeyboard();
        varo::SetInputDeviceSource(&desc);
        ASSERT_TRUE(varo::InputDevicesStart());
        ResetInputGlyphMode();
    }
    void TearDown() override {
        DetachKeyboardGlyphTable();
        varo::SetDualShock4Active(false);
        ResetInputGlyphMode();
        varo::InputDevicesStop();
        varo::SetInputDeviceSource(nullptr);
        InputWindowTest::TearDown();
    }
    void Frame(float axis = 0.0f, uint32_t buttons = 0) {
        m_pad.axes[0] = axis;
        m_pad.buttons = buttons;
        varo::InputDevicesUpdate(1.0f / 60.0f);
        UpdateInputGlyphMode();
    }

    varo::test::ScriptPad m_pad;
    varo::CPad* m_pads[1] = {};
    varo::CPadArray m_array;
    varo::CPadArray* m_arrays[1] = {};
};

TEST_F(MenuInputGlyphsTest, ThePadTakesTheModeBackOnlyPastTheAxisThreshold) {
    Frame();  // no controller is connected here: keyboard and mouse
    EXPECT_EQ(GetInputMode(), kInputModeKeyboardMouse);
    Frame(0.005f);
    EXPECT_EQ(GetInputMode(), kInputModeKeyboardMouse);
    Frame(0.02f);
    EXPECT_EQ(GetInputMode(), kInputModePad);
    EXPECT_TRUE(IsPadActive());
    Frame();
    Frame(0.0f, 0x10);  // a pressed button
    EXPECT_EQ(GetInputMode(), kInputModePad);
}

TEST_F(MenuInputGlyphsTest, PadGlyphsFollowTheMasksAndThePadFamily) {
    EXPECT_EQ(GetInputGlyphSet(), 0u);  // as the start-up leaves the glyph sets
    Frame();
    EXPECT_EQ(GetInputGlyphSet(), 0u);  // no PS4 pad: the other family's set stays
    EXPECT_STREQ(GetPadGlyphText(0), "[$gaiji_bt10]");
    EXPECT_STREQ(GetPadGlyphText(3), "[$gaiji_bt09]");
    varo::SetDualShock4Active(true);
    Frame();
    EXPECT_EQ(GetInputGlyphSet(), 1u);
    EXPECT_STREQ(GetPadGlyphText(0), "[$gaiji_bt09]");
    EXPECT_STREQ(GetPadGlyphText(17), "[$gaiji_key_updwn]");
    EXPECT_STREQ(GetPadGlyphText(20), "");
    EXPECT_STREQ(GetPadGlyphText(34), "[$gaiji_r_lr]");
    EXPECT_STREQ(GetPadGlyphText(35), "");

    // Decide and cancel: the lowest bit of the pad's mask, a default without one.
    EXPECT_STREQ(GetPadGlyphText(kPadGlyphDecide), "[$gaiji_bt02]");
    EXPECT_STREQ(GetPadGlyphText(kPadGlyphCancel), "[$gaiji_bt03]");
    SetDecideCancelButtons(false);
    const uint32_t decide = m_pad.decide;
    const uint32_t cancel = m_pad.cancel;
    EXPECT_EQ(decide | cancel, 0x6000u);
    EXPECT_EQ(decide, IsLanguageZero() ? 0x4000u : 0x2000u);
    SetDecideCancelButtons(true);
    EXPECT_EQ(m_pad.decide, cancel);
    EXPECT_EQ(m_pad.cancel, decide);
    m_pad.decide = 0x2000;
    EXPECT_STREQ(GetPadGlyphText(kPadGlyphDecide), "[$gaiji_bt02]");  // bit 13
    m_pad.cancel = 0x4000;
    EXPECT_STREQ(GetPadGlyphText(kPadGlyphCancel), "[$gaiji_bt03]");  // bit 14

    EXPECT_STREQ(GetMouseGlyphText(0), "[$gaiji_mouse_l]");
    EXPECT_STREQ(GetMouseGlyphText(8), "[$gaiji_mouse_all]");
    EXPECT_STREQ(GetMouseGlyphText(9), "");
}

TEST_F(MenuInputGlyphsTest, KeyGlyphsComeFromTheAttachedTableInTheKeyboardsLayout) {
    GDSMenuKbGaijiConfig& table = GetMenuKbGaijiConfig();
    KbGaijiRecord glyphs[3] = {{"[$gaiji_key_none]"}, {"[$gaiji_key_a]"}, {"[$gaiji_key_q]"}};
    KbLayoutRow rows[2] = {{{0, 0, 0, 0, 0, 0, 0}}, {{1, 2, 1, 1, 1, 1, 1}}};
    table.m_gaiji.Init(glyphs, 3);
    table.m_layouts.Init(rows, 2);
    EXPECT_STREQ(GetKeyGlyphText(1), "");  // detached
    AttachKeyboardGlyphTable();
    const int32_t layout = varo::GetKeyboardLayoutIndex();
    EXPECT_STREQ(GetKeyGlyphText(1), layout == 1 ? "[$gaiji_key_q]" : "[$gaiji_key_a]");
    EXPECT_STREQ(GetKeyGlyphText(9), "[$gaiji_key_none]");  // a key outside the table: glyph 0
    DetachKeyboardGlyphTable();
    EXPECT_STREQ(GetKeyGlyphText(1), "");
    table.m_gaiji.Reset();
    table.m_layouts.Reset();
}

}  // namespace
}  // namespace vesk
