/*
 * Switches a display unit's HDR output on and off against a scripted display setting. The setting
 * offers one of two routes: displays listed per device, or GPU displays whose color mode can be
 * read back. StartWith installs the setting before it starts the unit, so start-up already sees
 * it. Tests that expect a successful switch go full screen first, since a windowed request fails.
 * Outcomes are read from the unit's state, the recorded display calls and the swap chain's events.
 */
#include <gtest/gtest.h>

#include "tests/engine/render/device_test_support.h"

namespace varo {
namespace {

using plat::display::HdrCall;

class HdrOutput : public test::DeviceUnitFixture {
protected:
    void StartWith(const plat::display::HdrDisplaySetting& hdr) {
        plat::display::SetHdrDisplaySetting(hdr);
        ASSERT_TRUE(StartUnit());
        ASSERT_TRUE(targets[0].Create(*unit, 5, 1920, 1080));
        unit->SetDisplayTargets(&targets[0].target, 1);
    }
    // Only the first display carries the HDR10 flag. The second is there so that a switch
    // addressing every listed display would record two calls instead of one.
    static plat::display::HdrDisplaySetting ListedHdr10() {
        plat::display::HdrDisplaySetting hdr;
        hdr.displayListPresent = true;
        plat::display::ListedDevice device;
        device.displays = {{plat::display::kListedDisplayHdr10, 0.05f, 600.0f, 400.0f}, {0, 0, 300, 300}};
        hdr.listedDevices = {device};
        return hdr;
    }
    // With mismatch set, the color mode read back does not confirm a switch, which is what starts
    // the retry. Display 21 is the id GetColorMode is asked about later.
    static plat::display::HdrDisplaySetting GpuHdr(bool mismatch) {
        plat::display::HdrDisplaySetting hdr;
        hdr.gpuDisplaysPresent = true;
        hdr.gpus = {{{21, plat::display::kHdrCapST2084, false}}};
        hdr.colorGetMismatch = mismatch;
        return hdr;
    }
    void EnterFullScreen() { ASSERT_EQ(unit->ToggleFullScreen(&targets[0].target, 0), 1); }
};

TEST_F(HdrOutput, NoHdrDisplayAnswersNo) {
    StartWith({});
    EXPECT_FALSE(unit->IsHdrCapable());
    // Full screen rules out the windowed refusal, so the failure below comes from the display
    // setting alone.
    EnterFullScreen();
    EXPECT_FALSE(unit->SetHdr(true));
    EXPECT_FALSE(unit->IsHdrOn());
    EXPECT_TRUE(unit->SetHdr(false));  // already off
}

TEST_F(HdrOutput, WindowedSwitchFailsAndLeavesHdrOff) {
    StartWith(ListedHdr10());
    EXPECT_TRUE(unit->IsHdrCapable());
    EXPECT_FALSE(unit->SetHdr(true));
    EXPECT_FALSE(unit->IsHdrOn());
}

TEST_F(HdrOutput, FullScreenSwitchThroughTheDisplayList) {
    StartWith(ListedHdr10());
    EnterFullScreen();
    // Entering full screen can make display calls of its own; clearing here leaves only those of
    // SetHdr to count.
    plat::display::ClearHdrRecords();
    EXPECT_TRUE(unit->SetHdr(true));
    EXPECT_TRUE(unit->IsHdrOn());
    const std::vector<plat::display::HdrRecord> records = plat::display::GetHdrRecords();
    ASSERT_EQ(records.size(), 1u);  // only the HDR10 display is asked
    EXPECT_EQ(records[0].call, HdrCall::kSetListedDisplayMode);
    EXPECT_EQ(records[0].mode, 1u);
    // The display lists 600 and 400, so these two checks also show that its listed limits are not
    // passed on unchanged.
    EXPECT_EQ(records[0].maxContentLightLevel, 1000.0f);
    EXPECT_EQ(records[0].maxFrameAverageLightLevel, 300.0f);
    // Leaving full screen turns HDR off.
    EXPECT_EQ(unit->ToggleFullScreen(&targets[0].target, kOutputNone), 1);
    EXPECT_FALSE(unit->IsHdrOn());
}

TEST_F(HdrOutput, RefusedModeRequestTurnsHdrOff) {
    plat::display::HdrDisplaySetting hdr = ListedHdr10();
    hdr.setModeResult = plat::display::DisplayResult::kFailed;
    StartWith(hdr);
    EnterFullScreen();
    EXPECT_FALSE(unit->SetHdr(true));
    EXPECT_FALSE(unit->IsHdrOn());
}

TEST_F(HdrOutput, ConfirmedGpuDisplaySwitch) {
    StartWith(GpuHdr(false));
    EXPECT_TRUE(unit->IsHdrCapable());
    EnterFullScreen();
    EXPECT_TRUE(unit->SetHdr(true));
    EXPECT_EQ(plat::display::GetColorMode(21), plat::display::kColorModeHdr10);
    EXPECT_EQ(unit->GetDisplayState().hdrRetry, 0u);
}

TEST_F(HdrOutput, UnconfirmedSwitchTogglesFullScreenOnTwoPresents) {
    StartWith(GpuHdr(true));
    EnterFullScreen();
    // Entering full screen re-applied "off", which the display did not confirm either: the
    // retry runs its two toggles first and ends in full screen again.
    EXPECT_EQ(unit->GetDisplayState().hdrRetry, 1u);
    unit->Present(0);
    unit->Present(0);
    ASSERT_EQ(unit->GetDisplayState().hdrRetry, 0u);
    ASSERT_TRUE(unit->IsFullScreen(&targets[0].target));
    EXPECT_TRUE(unit->SetHdr(true));  // reported as done, with a retry
    EXPECT_EQ(unit->GetDisplayState().hdrRetry, 1u);
    // Earlier toggles are already in the event list, so counting starts from its present size.
    const size_t before = targets[0].chain()->GetEvents().size();
    unit->Present(0);
    EXPECT_EQ(unit->GetDisplayState().hdrRetry, 2u);
    unit->Present(0);
    EXPECT_EQ(unit->GetDisplayState().hdrRetry, 0u);
    // hdrRetry has gone 1, 2, 0 by now. This extra Present must add no toggle, or the count below
    // would be 3.
    unit->Present(0);
    uint32_t toggles = 0;
    const auto& events = targets[0].chain()->GetEvents();
    for (size_t i = before; i < events.size(); ++i) {
        toggles += events[i].kind == plat::gfx::SwapChainEventKind::kSetFullscreen ? 1 : 0;
    }
    EXPECT_EQ(toggles, 2u);
}

}  // namespace
}  // namespace varo
