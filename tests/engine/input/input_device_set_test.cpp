// Input device set: start/stop/update order, start failure, pad-array forwarding by kind, the
// mouse and keyboard forwards, and keyboard layout detection and remapping.
#include "engine/input/input_device_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"
#include "platform/input/keyboard_mouse.h"
#include "tests/engine/input/input_test_support.h"
#include "tests/support/peek/engine/input/keyboard_peek.h"
#include "tests/support/peek/engine/input/mouse_peek.h"

namespace {

using namespace varo;

// The logging devices below append to this one string, with a space after each entry, so a single
// comparison checks which calls came and in what order.
std::string g_log;

class LogKeyboard : public CKeyboard {
public:
    const char* GetName() const override { return "kb"; }
    // The comma operator appends the entry first and then yields true as the result of Open.
    bool Open() override { return g_log += "kb.open ", true; }
    void Close() override { g_log += "kb.close "; }
    void Update(float) override { g_log += "kb.update "; }
};

class LogMouse : public CMouse {
public:
    const char* GetName() const override { return "mouse"; }
    bool Open() override { return g_log += "mouse.open ", true; }
    void Close() override { g_log += "mouse.close "; }
    void Update(float) override { g_log += "mouse.update "; }
};

class LogDevice : public CInputDevice {
public:
    const char* GetName() const override { return "dev"; }
    bool Open() override { return g_log += "dev.open ", true; }
    void Close() override { g_log += "dev.close "; }
    void Update(float) override { g_log += "dev.update "; }
};

class LogPadArray : public CPadArray {
public:
    explicit LogPadArray(std::string name, bool openResult = true)
        : m_name(std::move(name)), m_ok(openResult) {}
    // The entry is written even when the array is told to fail, so a failed start still shows how
    // far it got.
    bool Open() override { return g_log += m_name + ".open ", m_ok; }
    void Close() override { g_log += m_name + ".close "; }
    void Update(float) override { g_log += m_name + ".update "; }

private:
    std::string m_name;
    bool m_ok;
};

// A pad that keeps the masks and vibration it is given.
class MaskPad : public CPad {
public:
    const char* GetName() const override { return "mask pad"; }
    uint32_t GetDecideMask() const override { return decide; }
    void SetDecideMask(uint32_t mask) override { decide = mask; }
    uint32_t GetCancelMask() const override { return cancel; }
    void SetCancelMask(uint32_t mask) override { cancel = mask; }
    // Only the first level is kept, so a test that passes {0.5, 0.25} looks for 0.5.
    void SetVibration(const float* levels) override { vibration = levels[0]; }
    uint32_t decide = 0, cancel = 0;
    float vibration = 0.0f;
};

class InputDeviceSetTest : public test::InputWindowTest {
protected:
    void SetUp() override {
        InputWindowTest::SetUp();
        g_log.clear();
    }
    // Tests whose devices are locals stop the set before they end; this clears what is left.
    void TearDown() override {
        // Most tests have already stopped the set, so this is often a second stop.
        InputDevicesStop();
        SetInputDeviceSource(nullptr);
        // The default layout is static and shared by all keyboards. The detection test leaves it
        // at another value, so it is put back to 1 here.
        CKeyboard::SetDefaultLayout(1);
        InputWindowTest::TearDown();
    }
    void Use(CPadArray* const* arrays, uint8_t count, bool withFurther = true) {
        // The description points to the caller's array of pad arrays, so that array must last as
        // long as the set uses it.
        InputDeviceSetDesc desc;
        desc.keyboard = &keyboard;
        desc.mouse = &mouse;
        desc.further = withFurther ? &further : nullptr;
        desc.padArrays = arrays;
        desc.padArrayCount = count;
        SetInputDeviceSource(&desc);
    }
    LogKeyboard keyboard;
    LogMouse mouse;
    LogDevice further;
};

TEST_F(InputDeviceSetTest, StartsUpdatesAndStopsInTheirOrders) {
    LogPadArray a("padA"), b("padB");
    CPadArray* arrays[] = {&a, &b};
    Use(arrays, 2);
    ASSERT_TRUE(InputDevicesStart());
    // Starting, updating and stopping use three different orders. Opening begins with the pad
    // arrays and ends with the further device, whereas an update takes the pad arrays last.
    EXPECT_EQ(g_log, "padA.open padB.open kb.open mouse.open dev.open ");
    EXPECT_EQ(GetPadArrayCount(), 2);
    EXPECT_EQ(GetFirstPadArray(), &a);
    EXPECT_EQ(GetKeyboard(), &keyboard);
    EXPECT_EQ(GetInputDevice(), &further);

    g_log.clear();
    InputDevicesUpdate(0.016f);
    EXPECT_EQ(g_log, "kb.update dev.update mouse.update padA.update padB.update ");

    g_log.clear();
    InputDevicesStop();
    // Closing is not the reverse of opening: the pad arrays again go first, and the mouse comes
    // after the further device.
    EXPECT_EQ(g_log, "padA.close padB.close kb.close dev.close mouse.close ");
    EXPECT_EQ(GetFirstPadArray(), nullptr);
    EXPECT_EQ(GetPadArrayCount(), 0);
    EXPECT_EQ(GetKeyboard(), nullptr);
    EXPECT_EQ(GetMouse(), nullptr);
    EXPECT_EQ(GetInputDevice(), nullptr);
}

TEST_F(InputDeviceSetTest, PadArrayThatFailsToStartStopsBeforeKeyboardAndMouse) {
    LogPadArray good("padA"), bad("padB", false), last("padC");
    CPadArray* arrays[] = {&good, &bad, &last};
    Use(arrays, 3);
    EXPECT_FALSE(InputDevicesStart());
    // The failure of padB ends the start at once: padC, the keyboard and the mouse are never
    // opened.
    EXPECT_EQ(g_log, "padA.open padB.open ");
    // The pad arrays are local variables, so the set is stopped even after a failed start, before
    // they go out of scope.
    InputDevicesStop();
}

TEST_F(InputDeviceSetTest, StaticDevicesByDefault) {
    MaskPad pad;
    CPad* pads[] = {&pad};
    // No source is set in this test, so the set falls back to the static devices. The static pad
    // array starts with no pad of the test's own and is given one here.
    GetStaticPadArray()->SetPads(pads, 1);
    ASSERT_TRUE(InputDevicesStart());
    EXPECT_EQ(GetPadArrayCount(), 1);
    EXPECT_EQ(GetFirstPadArray(), GetStaticPadArray());
    EXPECT_EQ(GetKeyboard(), GetStaticKeyboard());
    EXPECT_EQ(GetMouse(), GetStaticMouse());
    EXPECT_EQ(GetInputDevice(), nullptr);
    // Call11 sets the decide mask, which Query10 reads back; Call13 sets the cancel mask, read by
    // Query12.
    PadArrayCall11(0x2000);
    PadArrayCall13(0x4000);
    EXPECT_EQ(pad.decide, 0x2000u);
    EXPECT_EQ(PadArrayQuery10(), 0x2000u);
    EXPECT_EQ(PadArrayQuery12(), 0x4000u);
    InputDevicesStop();
    // The static array outlives the test while the pad does not, so the pointer to it is removed.
    GetStaticPadArray()->SetPads(nullptr, 0);
    EXPECT_EQ(PadArrayQuery10(), 0u);  // no pad array any more
}

TEST_F(InputDeviceSetTest, KindCallsReachOnlyArraysOfThatKind) {
    MaskPad p0, p1, p2;
    CPad* list0[] = {&p0};
    CPad* list1[] = {&p1, &p2};
    CPadArray a0, a1;
    a0.SetPads(list0, 1);
    a1.SetPads(list1, 2);
    // The port number is what the kind calls compare with. Only a1 gets 3, and no array has 7.
    a1.SetPortNumber(3);
    CPadArray* arrays[] = {&a0, &a1};
    Use(arrays, 2);
    ASSERT_TRUE(InputDevicesStart());

    EXPECT_EQ(FindPadArray(3), &a1);
    EXPECT_EQ(FindPadArray(7), nullptr);
    const float levels[2] = {0.5f, 0.25f};
    PadArraysOfKindCall9(levels, 7);
    PadArraysOfKindCall11(0x10, 7);
    PadArraysOfKindCall13(0x20, 7);
    // One sum over the masks shows that a kind without an array changes nothing: the masks are
    // unsigned and start at 0.
    EXPECT_EQ(p0.decide + p1.decide + p2.decide + p0.cancel + p1.cancel + p2.cancel, 0u);
    EXPECT_EQ(p0.vibration + p1.vibration + p2.vibration, 0.0f);

    // Kind 3 reaches both pads of a1, while p0 in the other array keeps its zero mask.
    PadArraysOfKindCall11(0x10, 3);
    PadArraysOfKindCall13(0x20, 3);
    PadArraysOfKindCall9(levels, 3);
    EXPECT_EQ(p0.decide, 0u);
    EXPECT_EQ(p1.decide, 0x10u);
    EXPECT_EQ(p2.decide, 0x10u);
    EXPECT_EQ(p2.cancel, 0x20u);
    EXPECT_EQ(p2.vibration, 0.5f);

    PadArrayCall9(levels);  // the first array only
    EXPECT_EQ(p0.vibration, 0.5f);
    InputDevicesStop();
}

TEST_F(InputDeviceSetTest, MouseForwardsAndTheirAnswersWithoutAMouse) {
    // Without a mouse the call just answers with the value asked for and stores nothing, so the
    // cursor still counts as not shown.
    EXPECT_TRUE(ShowMouseCursor(true));
    EXPECT_FALSE(ShowMouseCursor(false));
    EXPECT_FALSE(IsCursorShown());
    SetCursorPosition(3, 4);  // no mouse: nothing happens
    SetMouseMode(1);

    CMouseWin win;
    InputDeviceSetDesc desc;
    desc.mouse = &win;
    SetInputDeviceSource(&desc);
    ASSERT_TRUE(InputDevicesStart());
    // The position is checked against the client area. With a size of 0 by 0 it is ignored and the
    // stored x keeps its initial -1.
    MakeWindow(0, 0);
    SetCursorPosition(10, 20);
    EXPECT_EQ(win.GetCursorPosition()->x, -1) << "an empty client area ignores the position";
    MakeWindow(640, 480);
    SetCursorPosition(10, 20);
    ASSERT_EQ(plat::input::TakeCursorMoves().size(), 1u);  // the system cursor went to the client pixel
    EXPECT_EQ(win.GetCursorPosition()->x, 10);
    EXPECT_EQ(win.GetCursorPosition()->y, 20);

    EXPECT_TRUE(IsCursorShown());
    // Showing and hiding move a counter that starts at 0, and the cursor is visible while it is
    // not negative. The three calls go to -1, back to 0 and to -1 again, and each returns the
    // visibility that results.
    EXPECT_FALSE(ShowMouseCursor(false));
    EXPECT_FALSE(IsCursorShown());
    EXPECT_TRUE(ShowMouseCursor(true));
    EXPECT_FALSE(ShowMouseCursor(false));
    EXPECT_EQ(varo::MouseWinPeek::GetShowCounter(win), -1);
    SetMouseMode(1);
    EXPECT_TRUE(win.IsCenterLocked());
    InputDevicesStop();  // closing undoes the program's hiding
    EXPECT_EQ(varo::MouseWinPeek::GetShowCounter(win), 0);
    EXPECT_TRUE(win.IsCursorVisible());
}

TEST_F(InputDeviceSetTest, LayoutDetectionAgainstTheLanguageLists) {
    struct Case {
        const char* name;  // null: the name cannot be read (taken as 0x409)
        // Bit n enables layout n: 15 covers layouts 0 to 3, and 0x7F covers 0 to 6.
        uint32_t enabled;
        int32_t defaultLayout;
        int32_t expected;
    };
    // French is layout 2, so its bit is 4: 15 & 4 is set and gives 2, but 3 & 4 is 0 and gives the
    // default of 1. Italian is layout 4 with bit 16, which 15 lacks and 0x7F has.
    const Case cases[] = {
        {"00000411", 15, 1, 0},  // Japanese
        {"0000040C", 15, 1, 2},  // French, enabled
        {"0000040C", 3, 1, 1},  // French, not enabled -> default
        {"00000410", 15, 1, 1},  // Italian is outside the enabled set -> default
        {"00000410", 0x7F, 1, 4}, {nullptr, 15, 3, 1},  // unreadable -> 0x409 (English)
        {"zz", 15, 3, 3},  // not a number -> no list -> default
        {"0000ABCD", 15, 0, 0},  // unknown id -> default
    };
    CKeyboardWin kb;
    for (const Case& c : cases) {
        // The failure switch and the name stay set in the platform layer between cases, so the
        // switch is written every time, also to turn it off again.
        plat::input::SetKeyboardLayoutNameFails(c.name == nullptr);
        if (c.name != nullptr) plat::input::SetKeyboardLayoutName(c.name);
        kb.SetEnabledLayouts(c.enabled);
        CKeyboard::SetDefaultLayout(c.defaultLayout);
        kb.DetectLayout();
        EXPECT_EQ(kb.GetLayout(), c.expected) << (c.name ? c.name : "(unreadable)") << " mask " << c.enabled;
    }
}

TEST_F(InputDeviceSetTest, ResetKeyboardLayoutAndMapKey) {
    // With no keyboard in the set a code maps to itself and the layout index reads as 0.
    EXPECT_EQ(MapKey(89, false), 89);  // no keyboard
    EXPECT_EQ(GetKeyboardLayoutIndex(), 0);

    CKeyboardWin kb;
    InputDeviceSetDesc desc;
    desc.keyboard = &kb;
    SetInputDeviceSource(&desc);
    plat::input::SetKeyboardLayoutName("00000407");  // German: layout 3, enabled only after the reset
    ASSERT_TRUE(InputDevicesStart());
    EXPECT_EQ(GetKeyboardLayoutIndex(), 1);
    EXPECT_EQ(MapKey(89, false), 98);  // English pairs after Open
    ResetKeyboardLayout();
    EXPECT_EQ(GetKeyboardLayoutIndex(), 3);
    EXPECT_EQ(varo::KeyboardPeek::GetEnabledLayouts(kb), 15u);
    // Under layout 3 the pair 25 and 24 is followed one way with false and back with true; 91 and
    // 93 behave alike.
    EXPECT_EQ(MapKey(25, false), 24);
    EXPECT_EQ(MapKey(24, true), 25);
    EXPECT_EQ(MapKey(91, false), 93);
    EXPECT_EQ(MapKey(93, true), 91);
    EXPECT_EQ(MapKey(0, false), 0);  // an entry of -1 gives the code itself
    EXPECT_EQ(MapKey(104, true), 104);
    EXPECT_EQ(MapKey(-5, false), -5);  // outside the table
    EXPECT_EQ(MapKey(500, true), 500);

    plat::input::SetKeyboardLayoutName("00000411");
    DetectKeyboardLayout(0);
    EXPECT_EQ(GetKeyboardLayoutIndex(), 0);
    // Under layout 0 the code 25 maps to itself again, so the German swap does not survive the new
    // detection.
    EXPECT_EQ(MapKey(25, false), 25);
    // The keyboard is a local variable, so the set must let go of it before the test returns.
    InputDevicesStop();
}

}  // namespace
