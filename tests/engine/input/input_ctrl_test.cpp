// Input controls over the real devices: priority order and group blocking, enabling, commands of
// pads, keys, mouse buttons and the wheel, the control repeat rule, analog axes, key-assignment
// overrides, the one-shot skip and the list's limits.
#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/input/input_device_set.h"
#include "engine/input/input_override.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/runtime/system_config.h"
#include "platform/input/keyboard_mouse.h"
#include "tests/engine/input/input_test_support.h"
#include "tests/support/peek/engine/input/input_ctrl_list_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// 1/32 is exact in binary, so summed frame times carry no rounding error and the repeat test can
// name exact frames.
constexpr float kCtrlStep = 1.0f / 32.0f;
const uint32_t kEnter = CalcNameHash("CMD_ENTER");
const uint32_t kMove = CalcNameHash("CMD_MOVE");
const uint32_t kScroll = CalcNameHash("CMD_SCROLL");

INPUT_CMD_INFO PadCommand(uint32_t action, uint8_t bit, uint32_t held, uint8_t padNumber = 0) {
    INPUT_CMD_INFO c{};
    c.actionHash = action;
    c.actionBit = bit;
    c.padNumber = padNumber;
    // With held at 0 the command asks for no button, which lets the analog tests below depend on
    // their axis conditions alone.
    c.padHeld = held;
    c.flags = INPUT_CMD_HAS_PAD;
    return c;
}

class InputCtrlTest : public test::InputWindowTest {
protected:
    void SetUp() override {
        InputWindowTest::SetUp();
        // The capacity of 4 is what LimitsAndFailures fills up; it has to change together with
        // that test.
        ASSERT_TRUE(GetInputCtrlList().Create(kAreaConstant, 4, true));
        pads[0] = &pad;
        array.SetPads(pads, 1);
        arrays[0] = &array;
        InputDeviceSetDesc desc;
        desc.keyboard = &keyboard;
        desc.mouse = &mouse;
        desc.padArrays = arrays;
        desc.padArrayCount = 1;
        SetInputDeviceSource(&desc);
        ASSERT_TRUE(InputDevicesStart());
    }
    void TearDown() override {
        // The controls refer to the resources, so the list is released before the deque is
        // cleared. The leak check comes after both and therefore counts whatever a test failed to
        // give back.
        GetInputCtrlList().Release();
        resources.clear();
        InputDevicesStop();
        SetInputDeviceSource(nullptr);
        EXPECT_EQ(memory.LiveBlocks(), 0u);
        InputWindowTest::TearDown();
    }
    CResInputCtrl* Resource(uint32_t name, int32_t priority, uint64_t groups, std::vector<INPUT_CMD_INFO> commands) {
        CResInputCtrl& r = resources.emplace_back();
        r.SetNameHash(name);
        EXPECT_TRUE(r.SetData({name, groups, priority, static_cast<uint32_t>(commands.size()), commands.data()}));
        return &r;
    }
    CInputCtrl* Enabled(uint32_t key, CResInputCtrl* resource) {
        // Insert returns null when it refuses, and this is passed on to the caller, so tests can
        // use the helper to check a full list too.
        CInputCtrl* control = GetInputCtrlList().Insert(kInputTimerAllocatorId, key, resource);
        if (control != nullptr) control->SetEnabled(true);
        return control;
    }
    void Frame(float dt = kCtrlStep) {
        // The order matters: the controls evaluate the device state that this call has just read.
        InputDevicesUpdate(dt);
        GetInputCtrlList().UpdateAll(dt);
    }

    // Declared first and so destroyed last, after the members that may still hold its memory. The
    // three area ids below lead to it, which lets one LiveBlocks count cover the list, the timers
    // and the override sets.
    test::TestAllocator memory{"CTRL"};
    test::AllocatorTableScope areas{&memory, {kAreaConstant, kAreaTemporary, kInputTimerAllocatorId}};
    // A deque does not move its elements when it grows at the end, so pointers returned by
    // Resource stay good while more resources are added.
    std::deque<CResInputCtrl> resources;
    test::ScriptPad pad;
    CPad* pads[1] = {};
    CPadArray array;
    CPadArray* arrays[1] = {};
    CKeyboardWin keyboard;
    CMouseWin mouse;
};

TEST_F(InputCtrlTest, HigherPriorityBlocksSharedGroupsWhileItRuns) {
    CResInputCtrl* menu = Resource(1, 10, 0x2, {PadCommand(kEnter, 0, PAD_FACE_RIGHT)});
    // The mask is 0x6, and 0x6 & 0x2 is not zero: one shared bit is enough for blocking, even
    // though bit 0x4 belongs to this control alone.
    CResInputCtrl* field = Resource(2, 5, 0x2 | 0x4, {PadCommand(kEnter, 3, PAD_FACE_RIGHT)});
    CInputCtrl* low = Enabled(2, field);
    CInputCtrl* high = Enabled(1, menu);
    ASSERT_TRUE(low && high);
    EXPECT_EQ(&*GetInputCtrlList().begin(), high) << "evaluation order: highest priority first";
    EXPECT_EQ(menu->GetRefCount(), 1u);

    pad.buttons = PAD_FACE_RIGHT;
    Frame();
    EXPECT_TRUE(high->IsActionOn(kEnter));
    EXPECT_FALSE(low->IsActive());
    EXPECT_FALSE(low->IsActionOn(kEnter));

    high->SetEnabled(false);  // still active, but it no longer runs and blocks nothing
    Frame();
    EXPECT_TRUE(high->IsActive());
    EXPECT_FALSE(high->IsActionOn(kEnter));
    EXPECT_TRUE(low->IsActionOn(kEnter));
    // The actions are a bit mask indexed by the command's actionBit: bit 3 gives 8.
    EXPECT_EQ(low->GetCurrentActions(), 1u << 3);
}

TEST_F(InputCtrlTest, EqualPriorityTheNewestWins) {
    CResInputCtrl* a = Resource(1, 5, 0x1, {PadCommand(kEnter, 0, PAD_START)});
    CResInputCtrl* b = Resource(2, 5, 0x1, {PadCommand(kEnter, 0, PAD_START)});
    CInputCtrl* first = Enabled(1, a);
    // With equal priorities the later insert goes ahead of the earlier one, and since both use
    // group 0x1 it also blocks it.
    CInputCtrl* second = Enabled(2, b);
    pad.buttons = PAD_START;
    Frame();
    EXPECT_TRUE(second->IsActionOn(kEnter));
    EXPECT_FALSE(first->IsActionOn(kEnter));
    EXPECT_EQ(GetInputCtrlList().Find(1), first);
    // Removing the newer control drops its reference and ends the blocking, so the first one runs
    // again from the next frame.
    GetInputCtrlList().Remove(2);
    EXPECT_EQ(GetInputCtrlList().Find(2), nullptr);
    EXPECT_EQ(b->GetRefCount(), 0u);
    Frame();
    EXPECT_TRUE(first->IsActionOn(kEnter));
}

TEST_F(InputCtrlTest, CommandsOfKeysMouseAndWheelAndAMissingPad) {
    INPUT_CMD_INFO key{};
    key.actionHash = kEnter;
    key.actionBit = 0;
    // Two conditions must hold together: return newly pressed in this scan, and key 60 not held.
    key.keyPressed.Set(kKeyReturn);
    key.keyNotHeld.Set(60);  // left shift
    key.flags = INPUT_CMD_HAS_KEYBOARD;
    INPUT_CMD_INFO wheel{};
    wheel.actionHash = kScroll;
    wheel.actionBit = 1;
    wheel.flags = INPUT_CMD_HAS_MOUSE;
    wheel.hasWheel = 1;
    // Comparator 5 accepts a value inside the bounds, here 1 to 10. Without wheel motion the value
    // is 0 and fails.
    wheel.wheel = {5, 0, 1.0f, 10.0f};
    wheel.mouseHeld = MOUSE_RIGHT;
    CInputCtrl* control = Enabled(1, Resource(1, 0, 0, {key, wheel, PadCommand(kMove, 2, PAD_UP, 1)}));

    plat::input::SetKeyDown(0x0D, true);
    // Virtual key 0x02 is the right mouse button. It satisfies the wheel command's mouseHeld from
    // the first frame, so the missing motion is the one thing that keeps the command off.
    plat::input::SetKeyDown(0x02, true);
    Frame();
    EXPECT_TRUE(control->IsActionOn(kEnter));
    EXPECT_FALSE(control->IsActionOn(kScroll)) << "no wheel motion";
    EXPECT_FALSE(control->IsActionOn(kMove)) << "no pad on port 1";
    host.wheel = 2;
    Frame();
    EXPECT_FALSE(control->IsActionOn(kEnter)) << "pressed only in the first frame";
    EXPECT_TRUE(control->IsActionOn(kScroll));
    // A frame with return up makes the next down a new press. Without it the last check would pass
    // for lack of a press and prove nothing about the shift key.
    plat::input::SetKeyDown(0x0D, false);
    Frame();
    plat::input::SetKeyDown(0xA0, true);
    plat::input::SetKeyDown(0x0D, true);
    Frame();
    EXPECT_FALSE(control->IsActionOn(kEnter)) << "left shift must not be held";
}

TEST_F(InputCtrlTest, RepeatCommandPulsesAfterTheDelay) {
    INPUT_CMD_INFO repeat = PadCommand(kMove, 4, PAD_DOWN);
    repeat.flags |= INPUT_CMD_REPEAT;
    CInputCtrl* control = Enabled(1, Resource(1, 0, 0, {repeat}));
    pad.buttons = PAD_DOWN;
    std::vector<int> on, pulses;
    for (int frame = 1; frame <= 14; ++frame) {
        Frame();
        if (control->IsActionOn(kMove)) on.push_back(frame);
        if (control->IsRepeatPulse(1u << 4)) pulses.push_back(frame);
    }
    // The first frame fires at once. After nine frames 9 / 32 = 0.28125 s have passed, and after
    // ten 0.3125 s, which is past the 0.3 s delay. Two more frames make 0.0625 s and cover the
    // 0.06 s interval, hence 12 and 14.
    EXPECT_EQ(on, (std::vector<int>{1, 10, 12, 14}));
    EXPECT_EQ(pulses, (std::vector<int>{10, 12, 14})) << "the first frame is not a pulse";
    Frame(0.0f);  // a frame of no time never fires
    EXPECT_FALSE(control->IsActionOn(kMove));
}

TEST_F(InputCtrlTest, AnalogAxisAndActionLookups) {
    INPUT_CMD_INFO stick = PadCommand(kMove, 6, 0);
    // Comparator 6 holds outside its bounds, so -0.2 to 0.2 acts as a dead band: 0.1 reads as 0,
    // while -0.5 is reported unchanged.
    stick.analog[0] = {6, kPadAxisLeftX, -0.2f, 0.2f};
    stick.analogCount = 1;
    INPUT_CMD_INFO either = PadCommand(kScroll, 7, 0);
    either.analog[0] = {9, kPadAxisRightX, 0.5f, 1.0f};  // x or y within 0.5..1
    either.analogCount = 1;
    CInputCtrl* control = Enabled(1, Resource(1, 0, 0, {stick, either}));
    pad.axes[kPadAxisLeftX] = 0.1f;
    // Only the right Y axis moves. The command names the right X axis, so it can match only
    // because comparator 9 looks at the following axis as well.
    pad.axes[kPadAxisRightY] = 0.75f;
    Frame();
    EXPECT_EQ(control->GetActionAxis(kMove), 0.0f) << "inside the dead band";
    EXPECT_TRUE(control->IsActionOn(kScroll)) << "the next axis lies in the range";
    pad.axes[kPadAxisLeftX] = -0.5f;
    Frame();
    EXPECT_EQ(control->GetActionAxis(kMove), -0.5f);
    EXPECT_TRUE(control->IsActionOn(kMove));

    EXPECT_FALSE(control->IsActionOn(CalcNameHash("CMD_NONE")));
    // An action that the mapping lacks gets a marker value and not 0, since 0 is a valid bit.
    EXPECT_EQ(control->GetActionBit(CalcNameHash("CMD_NONE")), kInputNoActionBit);
    uint32_t names[kMapActionCount] = {};
    names[0] = kScroll;
    names[36] = kMove;
    uint8_t bits[kMapActionCount] = {};
    // The result has a bit for each slot of names that the mapping knows, here 0 and 36, while
    // bits holds the command's own action bit for the slot. Slot 36 does not fit into 32 bits, so
    // the shift is done on a uint64_t.
    EXPECT_EQ(control->MapActions(names, bits), (uint64_t{1} << 36) | 1u);
    EXPECT_EQ(bits[0], 7);
    EXPECT_EQ(bits[1], kInputNoActionBit);
}

TEST_F(InputCtrlTest, ComparatorsOnTheAxisAndTheNext) {
    struct Case {
        uint8_t comparator;
        float v, w;
        bool holds;
    };
    // The bounds are 0.1 and 0.5 throughout; w is the value of the next axis and decides only for
    // 9 and 10. With v 0.0 and w 0.3, comparator 9 holds because w is inside. With v 0.3,
    // comparator 10 holds for w 0.9, which is outside, but not for w 0.3. The numbers 0 and 11 lie
    // just beyond the known comparators and give false.
    const Case cases[] = {
        {1, 0.5f, 0, true},   {1, 0.4f, 0, false}, {2, 0.5f, 0, true},  {3, 0.1f, 0, true},
        {4, 0.2f, 0, false},  {5, 0.3f, 0, true},  {5, 0.6f, 0, false}, {6, 0.6f, 0, true},
        {7, 0.1f, 0, true},   {8, 0.1f, 0, false}, {9, 0.0f, 0.3f, true}, {10, 0.3f, 0.3f, false},
        {10, 0.3f, 0.9f, true}, {0, 0.3f, 0, false}, {11, 0.3f, 0, false},
    };
    for (const Case& c : cases) {
        // The comparator is widened to int for the message, because a stream prints a uint8_t as a
        // character.
        EXPECT_EQ(CompareInputAxis(c.comparator, c.v, c.w, 0.1f, 0.5f), c.holds) << int{c.comparator} << " " << c.v;
    }
}

TEST_F(InputCtrlTest, OverrideReplacesCommandsButNotTheBlockingMask) {
    CResInputCtrl* base = Resource(7, 0, 0x1, {PadCommand(kEnter, 0, PAD_FACE_RIGHT)});
    CInputCtrl* control = Enabled(7, base);
    // The sets are built from the constant area, which is the test allocator here, so they count
    // in the leak check of TearDown.
    GetInputOverrideManager().SetAllocatorId(kAreaConstant);
    // Bit 9 is chosen to differ from the mapping's bit 0. The override is matched by action hash,
    // and the mask read below is 1, not 1 << 9.
    INPUT_CMD_INFO mine = PadCommand(kEnter, 9, PAD_FACE_BOTTOM);
    InputOverrideSet* set = GetInputOverrideManager().ApplyInputOverride(base, &mine, 1);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(control->SetOverride(set));
    EXPECT_TRUE(control->SetOverride(set)) << "the same set again changes nothing";
    pad.buttons = PAD_FACE_BOTTOM;
    Frame();
    EXPECT_TRUE(control->IsActionOn(kEnter)) << "the player's command, with the mapping's bit";
    EXPECT_EQ(control->GetCurrentActions(), 1u);
    EXPECT_EQ(control->GetActionBit(kEnter), 0) << "bits are always the resource's";

    InputOverrideSet foreign;
    // The base mapping's id is 7. The set is marked as built, so the different source id is what
    // gets it refused, and the control keeps the set it had.
    foreign.sourceId = 8;
    foreign.built = 1;
    EXPECT_FALSE(control->SetOverride(&foreign));
    EXPECT_EQ(control->GetOverride(), set);
    // The set is a local variable, so it must leave the global list before it goes out of scope.
    GetInputOverrideSetList().Unlink(&foreign);

    control->ClearOverride();
    Frame();
    // The pad still holds the bottom button, but the mapping's own command wants the right one, so
    // the action goes off.
    EXPECT_FALSE(control->IsActionOn(kEnter));
    // This returns the set's memory before TearDown expects no live blocks. The control let go of
    // the set above.
    GetInputOverrideManager().RemoveAllInputOverrides();
}

TEST_F(InputCtrlTest, SkipFlagSwallowsOneFrame) {
    CInputCtrl* control = Enabled(1, Resource(1, 0, 0, {PadCommand(kEnter, 0, PAD_START)}));
    pad.buttons = PAD_START;
    GetInputCtrlList().SetSkipNextUpdate();
    Frame();
    EXPECT_FALSE(control->IsActionOn(kEnter));
    EXPECT_FALSE(varo::InputCtrlListPeek::IsSkipNextUpdate(GetInputCtrlList()));
    // The command tests a held button, so the next frame is enough to see it; unlike a press, it
    // needs no release in between.
    Frame();
    EXPECT_TRUE(control->IsActionOn(kEnter));
}

TEST_F(InputCtrlTest, LimitsAndFailures) {
    CResInputCtrl* r = Resource(1, 3, 0, {PadCommand(kEnter, 0, PAD_START)});
    EXPECT_EQ(GetInputCtrlList().Insert(kInputTimerAllocatorId, 1, nullptr), nullptr);
    // Four controls share one resource under different keys, and each holds its own reference,
    // hence the count of 4.
    for (uint32_t key = 1; key <= 4; ++key) ASSERT_NE(Enabled(key, r), nullptr);
    EXPECT_EQ(Enabled(5, r), nullptr) << "a full list";
    EXPECT_EQ(r->GetRefCount(), 4u);
    // Clear drops the controls but leaves the list usable, as the inserts below rely on its slots.
    GetInputCtrlList().Clear();
    EXPECT_EQ(r->GetRefCount(), 0u);

    // A control whose timers cannot be had evaluates as inactive and blocks nothing.
    memory.SetFailing(true);
    // The insert succeeds although the allocator refuses requests, so the control exists with no
    // timers. Memory is available again before the frame runs, yet the control stays inactive.
    CInputCtrl* starved = Enabled(1, r);
    memory.SetFailing(false);
    ASSERT_NE(starved, nullptr);
    EXPECT_EQ(starved->GetTimerCount(), 0u);
    pad.buttons = PAD_START;
    Frame();
    EXPECT_FALSE(starved->IsActive());
    EXPECT_FALSE(starved->IsActionOn(kEnter));

    // A resource without data: inactive.
    CResInputCtrl empty;
    CInputCtrl* bare = Enabled(2, &empty);
    Frame();
    EXPECT_FALSE(bare->IsActive());
    EXPECT_EQ(bare->GetGroupMask(), 0u);
    // The resource is a local variable, so its control has to leave the list before the test ends;
    // TearDown would come too late.
    GetInputCtrlList().Remove(2);
}

TEST_F(InputCtrlTest, ListCapacityComesFromTheSystemConfiguration) {
    // The fixture's list of four is replaced by one sized from the configuration; TearDown then
    // releases the new one.
    ReleaseInputCtrlList();
    ASSERT_TRUE(CreateInputCtrlList(GetSystemConfigCount("RES_INPUT_CTRL_NUM"_h, CInputCtrlList::kDefaultCapacity)));
    EXPECT_EQ(GetInputCtrlList().GetCapacity(), 32u);
    EXPECT_EQ(GetInputCtrlRepeatInterval(), 0.06f);
}

}  // namespace
}  // namespace varo
