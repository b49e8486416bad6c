// The keyboard's key maps from the virtual keys, and the input-control list: priority order,
// blocking by group bits, enabling, the one-shot skip, the repeat rule and references.
#include "engine/input/input_ctrl_list.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/input/input_device_set.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"
#include "platform/input/input_devices.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

using varo::operator""_h;

// SetInputFocusQuery takes a plain function, so the answer it gives is kept in a global that a
// test can flip between two scans. SetUp puts it back to true.
bool g_inFront = true;
bool InFront() {
    return g_inFront;
}

class KeyboardScan : public testing::Test {
protected:
    void SetUp() override {
        plat::input::ResetInputDevices();
        g_inFront = true;
        SetInputFocusQuery(&InFront);
    }
    void TearDown() override {
        // The query is process-wide, so it is taken out again; otherwise later tests would go on
        // asking this file's flag.
        SetInputFocusQuery(nullptr);
        plat::input::ResetInputDevices();
    }
    CKeyboardWin keyboard;
};

TEST_F(KeyboardScan, HeldPressedAndReleasedFollowTheVirtualKeys) {
    plat::input::SetKeyDown(0x0D, true);  // return
    plat::input::SetKeyDown(0xA5, true);  // right alt: also "either alt"
    keyboard.Update(0.016f);
    EXPECT_TRUE(keyboard.TestKey(kKeyMapHeld, kKeyReturn));
    EXPECT_TRUE(keyboard.TestKey(kKeyMapPressed, kKeyReturn));
    EXPECT_TRUE(keyboard.TestKey(kKeyMapHeld, kKeyRightAlt));
    // One virtual key can drive two logical keys: 0xA5 sets both kKeyRightAlt and 65, while the
    // left alt stays clear.
    EXPECT_TRUE(keyboard.TestKey(kKeyMapHeld, 65));
    EXPECT_FALSE(keyboard.TestKey(kKeyMapHeld, kKeyLeftAlt));
    // Consuming clears the press from the pressed map alone. The held map still shows the key, so
    // code that tests for holding is not affected.
    keyboard.ConsumeReturnPress();
    EXPECT_FALSE(keyboard.TestKey(kKeyMapPressed, kKeyReturn));
    EXPECT_TRUE(keyboard.TestKey(kKeyMapHeld, kKeyReturn));

    keyboard.Update(0.016f);  // still down: held, not pressed again
    EXPECT_TRUE(keyboard.TestKey(kKeyMapHeld, kKeyReturn));
    EXPECT_FALSE(keyboard.TestKey(kKeyMapPressed, kKeyReturn));
    plat::input::SetKeyDown(0x0D, false);
    keyboard.Update(0.016f);
    EXPECT_TRUE(keyboard.TestKey(kKeyMapReleased, kKeyReturn));
    EXPECT_FALSE(keyboard.TestKey(kKeyMapHeld, kKeyReturn));
}

TEST_F(KeyboardScan, AGermanLayoutSwapsYAndZAndFocusLossReportsNothing) {
    keyboard.SetLayout(3);
    // The layout is set and then applied before the scan. With layout 3 the virtual key 'Z' lands
    // on logical key 24 and no longer on 25.
    keyboard.ApplyLayout();
    plat::input::SetKeyDown('Z', true);
    keyboard.Update(0.016f);
    EXPECT_TRUE(keyboard.TestKey(kKeyMapHeld, 24));  // logical Y
    EXPECT_FALSE(keyboard.TestKey(kKeyMapHeld, 25));
    // The virtual key stays down from here to the end; only the focus changes. The scan without
    // focus empties the held map, and that is why the first scan after the return sees a fresh
    // press.
    g_inFront = false;
    keyboard.Update(0.016f);
    EXPECT_FALSE(keyboard.TestKey(kKeyMapHeld, 24));
    EXPECT_FALSE(keyboard.TestKey(kKeyMapReleased, 24));  // nothing released while away
    g_inFront = true;
    keyboard.Update(0.016f);
    EXPECT_TRUE(keyboard.TestKey(kKeyMapPressed, 24));  // pressed again on return
}

// Commands of the fixture's controls: one key each.
INPUT_CMD_INFO KeyCommand(uint32_t action, uint8_t bit, int32_t key, bool pressed, bool repeat = false) {
    INPUT_CMD_INFO c{};
    c.actionHash = action;
    c.bit = bit;
    c.flags = static_cast<uint8_t>(kCmdHasKeyboard | (repeat ? kCmdRepeat : 0));
    uint8_t* map = pressed ? c.keyPressed : c.keyHeld;
    // Key maps count bits from the top of each byte. Key 67 goes to byte 67 / 8 = 8, and 67 % 8 =
    // 3 gives 0x80 >> 3 = 0x10.
    map[key / 8] = static_cast<uint8_t>(0x80u >> (key % 8));
    return c;
}

class InputCtrlListTest : public testing::Test {
protected:
    void SetUp() override {
        plat::input::ResetInputDevices();
        InputDeviceSetDesc desc;
        desc.keyboard = &keyboard;
        // The source has to be set before InputDevicesStart, which picks up its devices from it.
        SetInputDeviceSource(&desc);
        ASSERT_TRUE(InputDevicesStart());
        ASSERT_TRUE(CreateInputCtrlList(8));
    }
    void TearDown() override {
        // The list goes first: its controls hold references to the maps, which are fixture members
        // and still exist while TearDown runs.
        ReleaseInputCtrlList();
        InputDevicesStop();
        SetInputDeviceSource(nullptr);
        plat::input::ResetInputDevices();
    }
    void Frame(float dt = 1.0f / 60.0f) {
        // Devices are scanned before the controls evaluate, so that a key set by the test is seen
        // in the same frame. The other order would delay it by one frame.
        InputDevicesUpdate(dt);
        GetInputCtrlList().UpdateAll(dt);
    }
    // A mapping that outlives the list's controls (they give their references back at TearDown).
    CResInputCtrl& Map(uint32_t index, const INPUT_CMD_INFO& command, uint64_t groupMask, int32_t priority) {
        // The data handed to the map points into the commands array, so the command is stored in
        // the fixture first. There are two slots, so index must be 0 or 1, and using an index
        // again overwrites that slot.
        commands[index] = command;
        maps[index].SetData(index + 1, INPUT_CTRL_DATA{0, 0, 1, &commands[index], groupMask, priority});
        return maps[index];
    }
    test::TestAllocator allocator;
    // The constant area and the timer id both lead to the one test allocator, so its LiveBlocks
    // covers the list's storage as well as the timers. The allocator is declared first and so is
    // destroyed after this scope.
    test::AllocatorTableScope areas{&allocator, {kAreaConstant, CInputCtrlList::kTimerAllocatorId}};
    CKeyboardWin keyboard;
    INPUT_CMD_INFO commands[2] = {};
    CResInputCtrl maps[2];
};

TEST_F(InputCtrlListTest, AHigherPriorityControlBlocksLowerOnesSharingAGroupBit) {
    CResInputCtrl& menuMap = Map(0, KeyCommand("CMD_ENTER"_h, 0, kKeyReturn, false), 0x2, 10);
    CResInputCtrl& fieldMap = Map(1, KeyCommand("CMD_ACT"_h, 2, kKeyReturn, false), 0x2, 5);
    CInputCtrlList& list = GetInputCtrlList();
    // The lower priority is inserted first on purpose: the head check below can then hold only if
    // the list sorts by priority and not by order of insertion.
    CInputCtrl* field = list.Insert(CInputCtrlList::kTimerAllocatorId, "FIELD"_h, &fieldMap);
    CInputCtrl* menu = list.Insert(CInputCtrlList::kTimerAllocatorId, "MENU"_h, &menuMap);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(list.GetElement(list.GetHeadNode()), menu);  // higher priority first
    EXPECT_EQ(list.Find("FIELD"_h), field);
    // A control in the list holds one reference on its mapping, and Remove gives it back, as the
    // zero near the end shows.
    EXPECT_EQ(menuMap.GetRefCount(), 1u);
    field->SetEnabled(true);
    plat::input::SetKeyDown(0x0D, true);

    // The menu control is not enabled: active, but it neither acts nor blocks.
    Frame();
    EXPECT_TRUE(menu->IsActive());
    EXPECT_FALSE(menu->IsActionOn("CMD_ENTER"_h));
    EXPECT_TRUE(field->IsActionOn("CMD_ACT"_h));

    menu->SetEnabled(true);
    Frame();
    EXPECT_TRUE(menu->IsActionOn("CMD_ENTER"_h));
    // Both masks are 0x2, so once the enabled menu control runs, its group bit makes the field
    // control inactive although the return key is still down.
    EXPECT_FALSE(field->IsActive());
    EXPECT_FALSE(field->IsActionOn("CMD_ACT"_h));

    menu->SetEnabled(false);  // the field control evaluates again from the next frame
    Frame();
    EXPECT_TRUE(field->IsActionOn("CMD_ACT"_h));
    EXPECT_TRUE(list.Remove("MENU"_h));
    EXPECT_EQ(menuMap.GetRefCount(), 0u);
    // The key is already gone, so a second Remove reports false.
    EXPECT_FALSE(list.Remove("MENU"_h));
}

TEST_F(InputCtrlListTest, TheSkipFlagDropsExactlyOneUpdate) {
    // The command asks for a press, not for holding. This matters below, because a press lasts for
    // one scan only.
    CResInputCtrl& map = Map(0, KeyCommand("CMD_ENTER"_h, 1, kKeyReturn, true), 0x1, 0);
    CInputCtrl* control = GetInputCtrlList().Insert(CInputCtrlList::kTimerAllocatorId, "MENU"_h, &map);
    ASSERT_NE(control, nullptr);
    control->SetEnabled(true);
    plat::input::SetKeyDown(0x0D, true);
    GetInputCtrlList().SetSkipNextUpdate();
    Frame();  // the press that closed a box: not seen
    EXPECT_FALSE(control->IsActionOn("CMD_ENTER"_h));
    EXPECT_FALSE(GetInputCtrlList().IsSkipNextUpdate());
    // The skipped frame still scanned the keyboard, so the press was used up there. The key has to
    // go up for a frame and down again before the command can fire.
    plat::input::SetKeyDown(0x0D, false);
    Frame();
    plat::input::SetKeyDown(0x0D, true);
    Frame();
    EXPECT_TRUE(control->IsActionOn("CMD_ENTER"_h));
}

TEST_F(InputCtrlListTest, ARepeatCommandFiresFirstThenAfterTheDelayEveryInterval) {
    // The command tests the held map, so the repeat timing alone decides on which frames it fires.
    // Virtual key 0x28 drives logical key 67. A group mask of 0 shares no bit with any control.
    CResInputCtrl& map = Map(0, KeyCommand("CMD_DOWN"_h, 4, 67, false, true), 0, 0);
    CInputCtrl* control = GetInputCtrlList().Insert(CInputCtrlList::kTimerAllocatorId, "MENU"_h, &map);
    ASSERT_NE(control, nullptr);
    control->SetEnabled(true);
    plat::input::SetKeyDown(0x28, true);
    std::vector<int> onFrames;
    for (int frame = 0; frame < 30; ++frame) {
        Frame(1.0f / 60.0f);
        if (control->IsActionOn("CMD_DOWN"_h)) onFrames.push_back(frame);
    }
    // An assertion and not an expectation, because the lines below index the first three entries.
    ASSERT_GE(onFrames.size(), 3u);
    EXPECT_EQ(onFrames[0], 0);
    // Frames count from 0, so frame 17 is the 18th: 18 / 60 = 0.3 s. An interval of 0.06 s is 3.6
    // frames at this rate, hence a gap of at most 4. Bounds are used because 1/60 is not exact in
    // binary.
    EXPECT_GE(onFrames[1], 17);  // held 18 frames: past 0.3 s
    EXPECT_LE(onFrames[2] - onFrames[1], 4);  // then about every 0.06 s
}

TEST_F(InputCtrlListTest, AFullListAndAMissingMappingAreRefused) {
    CResInputCtrl& map = Map(0, KeyCommand("CMD_ENTER"_h, 1, kKeyReturn, true), 0, 0);
    CInputCtrlList& list = GetInputCtrlList();
    // The refused null mapping takes no slot: the eight inserts that follow still fit into the
    // list of eight.
    EXPECT_EQ(list.Insert(CInputCtrlList::kTimerAllocatorId, 1, nullptr), nullptr);
    for (uint32_t key = 1; key <= 8; ++key) ASSERT_NE(list.Insert(CInputCtrlList::kTimerAllocatorId, key, &map), nullptr);
    EXPECT_EQ(list.Insert(CInputCtrlList::kTimerAllocatorId, 9, &map), nullptr);
    // The ninth insert failed without taking a reference, so the count stays at 8.
    EXPECT_EQ(map.GetRefCount(), 8u);
    ReleaseInputCtrlList();  // every control gives its reference back
    EXPECT_EQ(map.GetRefCount(), 0u);
    // With the list released, its storage and the controls' timers are back with the allocator.
    // TearDown will call the release once more.
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo
