// Display upkeep over a scripted host: the HDR switch's waits and withdrawals, and the resizing
// of the screen targets, the shadow maps and the camera's aspect ratio.
#include "game/app/display_targets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vesk {
namespace {

class FakeHost final : public IDisplayTargetHost {
public:
    DisplayScreenValues& Screen() override { return screen; }
    float UnclampedFrameTime() override { return frameTime; }
    bool IsHdrLocked() override { return locked; }
    bool IsDisplayChanged() override { return displayChanged; }
    bool IsTargetExclusiveFullScreen(uint32_t) override { return exclusive; }
    bool GetDeviceHdr() override { return deviceHdr; }
    // Counts refused attempts too, so a test can tell a withdrawn request from one retried each
    // frame. A refusal leaves deviceHdr as it was, and switching off succeeds even when hdrCapable
    // is false.
    bool SetDeviceHdr(bool on) override {
        ++switches;
        if (on && !hdrCapable) return false;
        deviceHdr = on;
        return true;
    }
    void SetDeviceHdrOutput(const float*) override { ++outputs; }
    // Reading an index that was never set inserts a zero-sized entry; the zero-reference case
    // relies on this.
    DisplayTargetSize GetTarget(uint32_t i) override { return targets[i]; }
    // Stores the new size as well as logging the index, so the next update starts from the resized
    // targets.
    void ResizeTarget(uint32_t i, uint16_t w, uint16_t h) override {
        targets[i].width = w;
        targets[i].height = h;
        resized.push_back(i);
    }
    void RecreatePipelineTargets() override { ++recreated; }
    void SetPipelineTargetsRebuilt() override { rebuilt = true; }
    void SetCameraAspect(float a) override { aspects.push_back(a); }

    DisplayScreenValues screen;
    // A power of two, so four frames take exactly 0.5 s off the settle timer with no rounding left
    // over.
    float frameTime = 0.125f;
    bool locked = false, displayChanged = false, exclusive = false, deviceHdr = false, hdrCapable = true;
    bool rebuilt = false;
    int switches = 0, outputs = 0, recreated = 0;
    std::map<uint32_t, DisplayTargetSize> targets;
    std::vector<uint32_t> resized;
    std::vector<float> aspects;
};

class DisplayTargetsTest : public ::testing::Test {
protected:
    // The settle timer lives outside the host, so a fresh FakeHost does not reset it. Without
    // this, the zero set by one test would carry over into the next.
    void SetUp() override { SetHdrSettleTimer(kHdrSettleSeconds); }
    FakeHost host;
};

TEST_F(DisplayTargetsTest, HdrOffAtOnceOnWaitsForExclusiveAndSettle) {
    // Switching off needs neither exclusive full screen nor the settle time: the first update does
    // it, which is the one switch counted below.
    host.deviceHdr = true;  // on, asked off, in window mode
    UpdateDisplayAndTargets(host);
    EXPECT_FALSE(host.deviceHdr);
    EXPECT_EQ(host.screen.appliedHdr, 0);

    host.screen.requestedHdr = 1;
    UpdateDisplayAndTargets(host);  // window mode: waits
    EXPECT_EQ(host.switches, 1);
    host.exclusive = true;
    // The timer runs 0.5, 0.375, 0.25, 0.125 over these three frames and reaches 0 on the fourth,
    // which switches. The windowed frame before must not have used up any of it, or the switch
    // would come early.
    for (int frame = 0; frame < 3; ++frame) UpdateDisplayAndTargets(host);  // 0.5 s counting down
    EXPECT_EQ(host.switches, 1);
    UpdateDisplayAndTargets(host);
    EXPECT_EQ(host.switches, 2);
    EXPECT_TRUE(host.deviceHdr);
    EXPECT_EQ(host.screen.appliedHdr, 1);
    // The switch sets the timer back to its full length, so a later switch on has to wait again.
    EXPECT_EQ(GetHdrSettleTimer(), kHdrSettleSeconds);
    EXPECT_GT(host.outputs, 0);  // requested on: the output values go to the device every frame
}

TEST_F(DisplayTargetsTest, RefusedSwitchWithdrawsTheRequestAndLockSkipsIt) {
    host.exclusive = true;
    host.hdrCapable = false;
    host.screen.requestedHdr = 1;
    // With no settle time left, the first update already tries the switch.
    SetHdrSettleTimer(0.0f);
    UpdateDisplayAndTargets(host);
    EXPECT_EQ(host.screen.requestedHdr, 0);
    UpdateDisplayAndTargets(host);
    // The withdrawn request now matches the device, which is still off, so the second update has
    // nothing to switch.
    EXPECT_EQ(host.switches, 1);  // not retried

    FakeHost locked;
    locked.locked = true;
    locked.screen.requestedHdr = 1;
    UpdateDisplayAndTargets(locked);
    EXPECT_EQ(locked.switches, 0);
    EXPECT_EQ(locked.screen.appliedHdr, 1);  // untouched while locked
}

TEST_F(DisplayTargetsTest, DisplayChangeResizesScreenTargetsAndCamera) {
    static const uint16_t kFull[][2] = {{2560, 1080}, {1280, 1024}};
    host.screen.currentMode = 2;
    host.screen.fullScreenSizes = kFull;
    host.screen.fullScreenCount = 2;
    host.displayChanged = true;
    for (uint32_t i = 0; i < 26; ++i) host.targets[i] = {1920, 1080};
    // The expected sizes depend on target 0's width from before the change: 1280 x 960 / 1920 =
    // 640. Dividing by its new width of 1280 would leave this target at 960.
    host.targets[3] = {960, 540};  // half of target 0
    host.targets[19] = {1920, 1080};
    host.targets[21] = {479, 270};

    // Height is capped at three quarters of the width: 1280 x 3 / 4 = 960, below the listed 1024.
    host.screen.fullScreenIndex = 1;  // 1280 x 1024: drawn height 960
    UpdateDisplayAndTargets(host);
    EXPECT_EQ(host.targets[0].width, 1280);
    EXPECT_EQ(host.targets[0].height, 960);
    EXPECT_EQ(host.targets[3].width, 640);
    EXPECT_EQ(host.targets[3].height, 480);
    EXPECT_EQ(host.targets[19].width, 1280);  // scaled by the rule even at the reference width
    EXPECT_EQ(host.targets[21].width, 319);  // 1280 x 479 / 1920 = 319.33
    EXPECT_EQ(host.targets[21].height, 240);  // 960 x 479 / 1920 = 239.5 -> 240
    EXPECT_EQ(host.targets[11].width, 1920);  // shadow maps are not screen targets
    // One aspect comes from the chosen size and one from the target resize; the host with a
    // zero-width target 0 gets only the first.
    ASSERT_EQ(host.aspects.size(), 2u);
    EXPECT_FLOAT_EQ(host.aspects[0], 1280.0f / 960.0f);
    EXPECT_FLOAT_EQ(host.aspects[1], 1280.0f / 960.0f);
    // The pipeline targets are made again once per update, not once per resized target.
    EXPECT_EQ(host.recreated, 1);
    EXPECT_TRUE(host.rebuilt);

    // Three quarters of 2560 is 1920, above 1080, so the cap does not apply.
    host.screen.fullScreenIndex = 0;  // 2560 x 1080 keeps its height
    UpdateDisplayAndTargets(host);
    EXPECT_EQ(host.targets[0].height, 1080);

    host.resized.clear();
    // displayChanged is still true, so only the index, 7 in a list of 2, can stop the resize.
    host.screen.fullScreenIndex = 7;  // outside the list: nothing changes
    host.aspects.clear();
    UpdateDisplayAndTargets(host);
    EXPECT_TRUE(host.resized.empty());
}

TEST_F(DisplayTargetsTest, ShadowSizeAndZeroReference) {
    // Only target 11 is given a size. Targets 12 to 17 stay at zero and still cause no resize, so
    // target 11 alone is compared with the requested size.
    host.targets[11] = {2048, 2048};
    host.screen.shadowMapSize = 2048;
    UpdateDisplayAndTargets(host);
    EXPECT_TRUE(host.resized.empty());
    EXPECT_EQ(host.recreated, 0);
    host.screen.shadowMapSize = 1024;
    UpdateDisplayAndTargets(host);
    // A new shadow size resizes the whole group in index order, without any display change.
    EXPECT_EQ(host.resized, (std::vector<uint32_t>{11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(host.recreated, 1);

    FakeHost empty;  // target 0 of width 0: no division, no resize
    static const uint16_t kWindow[][2] = {{1280, 720}};
    empty.screen.windowSizes = kWindow;
    empty.screen.windowCount = 1;
    empty.displayChanged = true;
    UpdateDisplayAndTargets(empty);
    EXPECT_TRUE(empty.resized.empty());
    EXPECT_EQ(empty.aspects.size(), 1u);  // the size's own ratio only
}

}  // namespace
}  // namespace vesk
