// The pad vibration requests over a pad array that records what it is given: handles and the
// full table, the mix by priority with its running best (a lower slot before a higher one counts
// down, one after it waits), the one (0, 0) after the last request, and the off switch.
#include "game/input/pad_vibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/input/input_device_set.h"
#include "engine/input/pad.h"
#include "tests/engine/input/input_test_support.h"
#include "tests/support/pad_vibration_peek.h"

namespace vesk {
namespace {

class VibrationRecorderPads : public varo::CPadArray {
public:
    bool Open() override { return true; }
    void Close() override {}
    void Update(float) override {}
    void SetVibration(const float* levels) override { calls.emplace_back(levels[0], levels[1]); }
    std::vector<std::pair<float, float>> calls;
};

class PadVibrationTest : public varo::test::InputWindowTest {
protected:
    void SetUp() override {
        InputWindowTest::SetUp();
        m_arrays[0] = &pads;
        varo::InputDeviceSetDesc desc;
        desc.padArrays = m_arrays;
        desc.padArrayCount = 1;
        varo::SetInputDeviceSource(&desc);
        ASSERT_TRUE(varo::InputDevicesStart());
        table.Init();
    }
    void TearDown() override {
        varo::InputDevicesStop();
        varo::SetInputDeviceSource(nullptr);
        InputWindowTest::TearDown();
    }
    // A request of priority 0 unless given.
    SlotHandle Add(float time, float first, float second, uint8_t priority = 0) {
        return table.Add({time, first, second, priority});
    }

    PadVibrationRequests table;
    VibrationRecorderPads pads;
    varo::CPadArray* m_arrays[1] = {};
};

using Motors = std::pair<float, float>;

TEST_F(PadVibrationTest, HandlesTakeTheLowestFreeSlotAndTheSeventeenthGetsNone) {
    SlotHandle handles[PadVibrationRequests::kSlotCount];
    for (uint16_t i = 0; i < PadVibrationRequests::kSlotCount; ++i) {
        handles[i] = Add(1.0f, 0.1f, 0.1f);
        EXPECT_EQ(handles[i].Slot(), i);
        EXPECT_NE(handles[i].Generation(), 0);
    }
    EXPECT_FALSE(Add(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(table.Find(handles[5]), &table.SlotAt(5));
    table.Remove(handles[5]);
    EXPECT_EQ(table.Find(handles[5]), nullptr);
    const SlotHandle again = Add(1.0f, 0.2f, 0.2f);
    EXPECT_EQ(again.Slot(), 5);
    EXPECT_NE(again, handles[5]);  // the old handle stays stale
    table.Remove(handles[5]);
    EXPECT_EQ(table.Find(again), &table.SlotAt(5));
    EXPECT_EQ(table.Find(SlotHandle::Make(16, again.Generation())), nullptr);
    EXPECT_EQ(table.Find(SlotHandle{}), nullptr);
    table.ClearAll();
    for (const SlotHandle& h : handles) EXPECT_EQ(table.Find(h), nullptr);
}

TEST_F(PadVibrationTest, EqualPrioritiesTakeTheLargerOfEachStrength) {
    Add(1.0f, 0.2f, 1.0f);
    Add(1.0f, 0.6f, 0.5f);
    table.Update(0.1f);
    EXPECT_EQ(pads.calls, (std::vector<Motors>{{0.6f, 1.0f}}));
    EXPECT_TRUE(PadVibrationPeek::IsVibrating(table));
}

TEST_F(PadVibrationTest, ARunningBestLetsAnEarlierLowerSlotCountDownAndALaterOneWait) {
    // Slot 0 priority 0 before slot 3 priority 1, and slot 5 priority 0 after it.
    const SlotHandle earlier = Add(0.5f, 0.2f, 0.2f);
    const SlotHandle fillers[2] = {Add(1.0f, 0.0f, 0.0f), Add(1.0f, 0.0f, 0.0f)};
    const SlotHandle high = Add(0.15f, 0.9f, 0.8f, 1);
    const SlotHandle filler = Add(1.0f, 0.0f, 0.0f);
    const SlotHandle low = Add(0.5f, 0.3f, 0.3f);
    for (SlotHandle h : {fillers[0], fillers[1], filler}) table.Remove(h);
    ASSERT_EQ(earlier.Slot(), 0);
    ASSERT_EQ(high.Slot(), 3);
    ASSERT_EQ(low.Slot(), 5);

    table.Update(0.1f);
    EXPECT_EQ(pads.calls.back(), (Motors{0.9f, 0.8f}));
    EXPECT_FLOAT_EQ(table.SlotAt(3).remainingTime, 0.05f);
    EXPECT_FLOAT_EQ(table.SlotAt(0).remainingTime, 0.4f);  // counted down
    EXPECT_FLOAT_EQ(table.SlotAt(5).remainingTime, 0.5f);  // waited
    table.Update(0.1f);  // slot 3 ends in the update in which it last drove the motors
    EXPECT_EQ(pads.calls.back(), (Motors{0.9f, 0.8f}));
    EXPECT_EQ(table.Find(high), nullptr);
    table.Update(0.1f);  // now both priority-0 slots mix
    EXPECT_EQ(pads.calls.back(), (Motors{0.3f, 0.3f}));
    EXPECT_FLOAT_EQ(table.SlotAt(5).remainingTime, 0.4f);
    EXPECT_EQ(pads.calls.size(), 3u);  // one call a frame
}

TEST_F(PadVibrationTest, TheUpdateAfterTheLastRequestStopsTheMotorsOnce) {
    Add(0.1f, 0.5f, 0.5f);
    table.Update(0.1f);  // runs out here, after driving the motors
    EXPECT_FALSE(table.SlotAt(0).handle);
    table.Update(0.1f);
    table.Update(0.1f);
    EXPECT_EQ(pads.calls, (std::vector<Motors>{{0.5f, 0.5f}, {0.0f, 0.0f}}));
    EXPECT_FALSE(PadVibrationPeek::IsVibrating(table));
    // A request whose time is no number ends in its first update.
    Add(std::nanf(""), 0.4f, 0.4f);
    table.Update(0.1f);
    EXPECT_FALSE(table.SlotAt(0).handle);
}

TEST_F(PadVibrationTest, TheOffSwitchKeepsThePadStillWhileRequestsStillRunOut) {
    Add(0.3f, 0.5f, 0.5f);
    table.Update(0.1f);
    table.SetOffSwitch(true);  // turning the option off stops the running motors at once
    EXPECT_EQ(pads.calls, (std::vector<Motors>{{0.5f, 0.5f}, {0.0f, 0.0f}}));
    const SlotHandle later = Add(0.1f, 1.0f, 1.0f);
    for (int i = 0; i < 4; ++i) table.Update(0.1f);
    EXPECT_EQ(pads.calls.size(), 2u);
    EXPECT_FALSE(table.SlotAt(0).handle);
    EXPECT_EQ(table.Find(later), nullptr);
    table.SetOffSwitch(false);
    Add(0.5f, 0.25f, 0.75f);
    table.Update(0.1f);
    EXPECT_EQ(pads.calls.back(), (Motors{0.25f, 0.75f}));
    table.Init();  // clears the switch and the vibrating flag, leaving the motors to their pads
    EXPECT_FALSE(table.IsOff());
    EXPECT_FALSE(PadVibrationPeek::IsVibrating(table));
}

}  // namespace
}  // namespace vesk
