// A scripted input file replayed through the real devices and the input controls of a
// configuration, frame by frame as the program does: the named actions follow the script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_config.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_device_set.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/win_pads.h"
#include "platform/input/scripted_input.h"
#include "tests/engine/input/input_test_support.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// Two blocks name CMD_ENTER, one bound to the pad and one to the keyboard, so either device turns
// on the same action. Key 39 is the logical number of return. The first number also matters: the 0
// entries come on once per press, while the 5 entry of CMD_DOWN also repeats while held.
constexpr char kConfig[] =
    "INPUT_CTRL_BGN \"MAIN_MENU\", 10, 0;\n"
    "INPUT_CMD_BGN \"CMD_ENTER\";\nINPUT_PAD_INFO 0, 27;\nINPUT_CMD_END;\n"
    "INPUT_CMD_BGN \"CMD_ENTER\";\nINPUT_KEYBOARD_INFO 0, 39;\nINPUT_CMD_END;\n"
    "INPUT_CMD_BGN \"CMD_DOWN\";\nINPUT_PAD_INFO 5, 6;\nINPUT_CMD_END;\n"
    "INPUT_CTRL_END;\n";

// Each line starts with the frame it applies from. The pad connects a frame before its first
// button, so B at frame 7 is a fresh press on a pad that is already being read.
constexpr char kScript[] =
    "2 key RETURN down\n"
    "4 key RETURN up\n"
    "6 xinput 0 connect\n"
    "7 xinput 0 button B down\n"  // B is circle's place: decide with the Japanese masks
    "8 xinput 0 button B up\n"
    "9 xinput 0 button DOWN down\n";

class InputReplayTest : public test::InputWindowTest {
protected:
    // The resource list has to exist before the configuration is parsed, because the test later
    // finds MAIN_MENU in it by name hash. The device source is likewise set before the devices
    // start.
    void SetUp() override {
        InputWindowTest::SetUp();
        ASSERT_TRUE(TResListRegistry<CResInputCtrl>::GetGlobalList().CreateResourceList(kAreaConstant, 4));
        ASSERT_TRUE(GetInputCtrlList().Create(kAreaConstant, 4, true));
        ASSERT_EQ(CreateInputControlResources(kConfig, sizeof kConfig - 1), 1u);
        pads[0] = &keyboardPad;
        pads[1] = &xinputPad;
        array.SetPads(pads, 2);
        arrays[0] = &array;
        InputDeviceSetDesc desc;
        desc.keyboard = &keyboard;
        desc.mouse = &mouse;
        desc.padArrays = arrays;
        desc.padArrayCount = 1;
        SetInputDeviceSource(&desc);
        ASSERT_TRUE(InputDevicesStart());
        // Language 0 without a swap makes the right face button the decide button, which is what
        // lets the script's B reach CMD_ENTER.
        ConfigurePadMenuButtons(&array, 0, false);
    }
    // Both lists are released before the block count is checked, and the controls go before the
    // resources they were made from.
    void TearDown() override {
        InputDevicesStop();
        SetInputDeviceSource(nullptr);
        GetInputCtrlList().Release();
        TResListRegistry<CResInputCtrl>::GetGlobalList().Release();
        EXPECT_EQ(memory.LiveBlocks(), 0u);
        InputWindowTest::TearDown();
    }

    // One allocator serves all three areas, so a single count covers every block. It is declared
    // before the scope that points to it and therefore outlives that scope.
    test::TestAllocator memory{"INPUT"};
    test::AllocatorTableScope areas{&memory, {kAreaConstant, kAreaTemporary, kInputTimerAllocatorId}};
    CKeyboardWin keyboard;
    CMouseWin mouse;
    CKeyboardPad keyboardPad;
    CPadXinputWin xinputPad;
    CPad* pads[2] = {};
    CPadArray array;
    CPadArray* arrays[1] = {};
};

TEST_F(InputReplayTest, ScriptedChangesReachTheNamedActions) {
    plat::input::ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Parse(kScript, &error)) << error;
    CResInputCtrl* menu = TResListRegistry<CResInputCtrl>::GetGlobalList().FindByHash(CalcNameHash("MAIN_MENU"));
    CInputCtrl* control = GetInputCtrlList().Insert(kInputTimerAllocatorId, CalcNameHash("MAIN_MENU"), menu);
    ASSERT_NE(control, nullptr);
    control->SetEnabled(true);

    const uint32_t enter = CalcNameHash("CMD_ENTER");
    const uint32_t down = CalcNameHash("CMD_DOWN");
    std::vector<int> enterFrames, downFrames;
    // The order within a frame matters: script, then devices, then controls. With another order a
    // change would reach its action a frame late and the expected frames would shift.
    for (uint32_t frame = 1; frame <= 20; ++frame) {
        script.ApplyUpTo(frame);
        InputDevicesUpdate(1.0f / 32.0f);
        GetInputCtrlList().UpdateAll(1.0f / 32.0f);
        if (control->IsActionOn(enter)) enterFrames.push_back(static_cast<int>(frame));
        if (control->IsActionOn(down)) downFrames.push_back(static_cast<int>(frame));
    }
    // By frame 18 the button has been held for 10/32 = 0.3125 s, the first step past 0.3 s. Frame
    // 20 gives 0.375 s, past the next pulse at 0.36 s.
    EXPECT_TRUE(script.IsFinished());
    // Return pressed at frame 2; the pad's decide at frame 7 (the pad reads from frame 6 on).
    EXPECT_EQ(enterFrames, (std::vector<int>{2, 7}));
    // Down held from frame 9: on at once, then repeating from 0.3 s of holding.
    EXPECT_EQ(downFrames, (std::vector<int>{9, 18, 20}));
}

}  // namespace
}  // namespace varo
