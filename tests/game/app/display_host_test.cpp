// The display upkeep through the program's device host on the recording device: a back-buffer
// change resizes the device's screen targets, the "Main" set and the main camera; a shadow-map
// size resizes the shadow targets; HDR switches on the device only in exclusive full screen, and
// a refused switch withdraws the request; without a device the host changes nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/app/app_init.h"
#include "engine/app/screen_settings.h"
#include "engine/camera/camera.h"
#include "engine/object/property/system_global_param.h"
#include "engine/render/main_render_target.h"
#include "game/app/display_targets.h"
#include "tests/engine/render/device_test_support.h"
#include "tests/support/peek/game/app/display_targets_peek.h"

namespace vesk {
namespace {

constexpr uint64_t kWindow = 0x51;

class DeviceDisplayHost : public varo::test::DeviceUnitFixture {
protected:
    void SetUp() override {
        varo::ResetScreenState();
        SetHdrSettleTimer(0.0f);
        saved = options;
    }
    void TearDown() override {
        options = saved;
        varo::ReleaseAppCameras();
        varo::ReleaseMainRenderTarget();
        table.Release();
        varo::ResetScreenState();
        varo::test::DeviceUnitFixture::TearDown();
    }
    void Start(const plat::display::HdrDisplaySetting& hdr = {}) {
        plat::display::SetHdrDisplaySetting(hdr);
        ASSERT_TRUE(StartUnit());
        ASSERT_TRUE(table.Create(*unit, kWindow, 640, 360));  // small: the device keeps every byte
    }
    // The start-up's camera table (cameras come from the menu-scene area 36).
    static void MakeCameras() {
        uint32_t count = 0;
        const varo::AppStepRow* rows = varo::GetAppInitSteps(&count);
        for (uint32_t i = 0; i < count; ++i) {
            if (std::strcmp(rows[i].name, "Cameras") == 0) rows[i].defaultStep();
        }
    }
    void BackBufferChanges(uint16_t width, uint16_t height) {
        unit->RequestResize(kWindow, width, height);
        unit->Present(0);
        ASSERT_EQ(unit->GetDisplayState().resizedAtLastPresent, 1);
    }
    varo::RenderTarget& Target(uint32_t i) { return table.targets[i]; }

    // The fixture's areas and the cameras' (a scope installs a whole table).
    varo::test::AllocatorTableScope areasAndCameras{&allocator, {1, 2, 3, 7, 36, 41, 42, 43, 44, 45, 46}};
    varo::test::DisplayTable table;
    CDeviceDisplayTargetHost host;
    // The screen settings the device host reads and writes.
    varo::CSystemGlobalParam& options = varo::GetSystemGlobalParam();
    varo::CSystemGlobalParam saved;
};

TEST_F(DeviceDisplayHost, BackBufferChangeResizesTargetsMainSetAndCamera) {
    Start();
    MakeCameras();
    ASSERT_NE(varo::GetAppCamera(0), nullptr);
    ASSERT_TRUE(varo::CreateMainRenderTarget());
    varo::DisplaySizeList& full = varo::GetFullscreenList();
    full.sizes[0] = {512, 512};
    full.count = 1;
    varo::ScreenState& screen = varo::GetScreenState();
    screen.currentMode = varo::kScreenModeFullScreen;
    screen.fullScreenIndex = 0;

    UpdateDisplayAndTargets(host);  // no back-buffer change yet
    EXPECT_EQ(Target(0).width, 640);

    const uint16_t occlude = Target(varo::kRT_Occlude).width;  // 80
    BackBufferChanges(512, 512);
    UpdateDisplayAndTargets(host);
    EXPECT_EQ(vesk::DeviceDisplayTargetHostPeek::GetFailedResizes(host), 0u);
    EXPECT_EQ(Target(0).width, 512);
    EXPECT_EQ(Target(0).height, 384);  // three quarters of the width at most
    EXPECT_EQ(Target(varo::kRT_Main).height, 384);
    EXPECT_EQ(Target(varo::kRT_Quarter).width, 128);
    EXPECT_EQ(Target(varo::kRT_Quarter).height, 96);
    EXPECT_EQ(Target(varo::kRT_Occlude).width, ScaleTargetSide(512, occlude, 640));
    EXPECT_EQ(Target(varo::kRT_Occlude).height, ScaleTargetSide(384, occlude, 640));
    EXPECT_EQ(Target(varo::kRT_Shadow).width, 256);  // not a screen target
    // The "Main" set was made again over the resized RT_Main.
    varo::RenderTarget* main = varo::GetMainRenderTarget();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->width, 512);
    EXPECT_EQ(main->colors[0].texture, Target(varo::kRT_Main).colors[0].texture);
    // Nominal 1920 x 1080 shown in 512 x 384: the camera gets 4:3.
    EXPECT_FLOAT_EQ(varo::GetAppCamera(0)->GetAspect(), 512.0f / 384.0f);

    // The next present re-creates nothing, so the next upkeep resizes nothing.
    unit->Present(0);
    full.sizes[0] = {800, 450};
    UpdateDisplayAndTargets(host);
    EXPECT_EQ(Target(0).width, 512);
}

TEST_F(DeviceDisplayHost, ShadowMapSizeResizesTheShadowTargets) {
    Start();
    options.m_renderTargetGroupSize = 128;
    UpdateDisplayAndTargets(host);
    for (uint32_t i : {11u, 12u, 13u, 15u, 16u}) EXPECT_EQ(Target(i).width, 128) << i;
    EXPECT_EQ(Target(11).depth->texture->GetDesc().width, 128u);
    EXPECT_EQ(vesk::DeviceDisplayTargetHostPeek::GetFailedResizes(host), 0u);
}

plat::display::HdrDisplaySetting ListedHdr10(bool refuse) {
    plat::display::HdrDisplaySetting hdr;
    hdr.displayListPresent = true;
    plat::display::ListedDevice device;
    device.displays = {{plat::display::kListedDisplayHdr10, 0.05f, 600.0f, 400.0f}};
    hdr.listedDevices = {device};
    if (refuse) hdr.setModeResult = plat::display::DisplayResult::kFailed;
    return hdr;
}

TEST_F(DeviceDisplayHost, HdrSwitchesInExclusiveFullScreenAndOffAtOnce) {
    Start(ListedHdr10(false));
    DisplayScreenValues& values = host.Screen();
    options.isHdr = true;
    UpdateDisplayAndTargets(host);  // windowed: waits
    EXPECT_FALSE(unit->IsHdrOn());
    EXPECT_EQ(values.requestedHdr, 1);

    ASSERT_EQ(unit->ToggleFullScreen(&Target(0), 0), 1);
    SetHdrSettleTimer(0.0f);
    UpdateDisplayAndTargets(host);
    EXPECT_TRUE(unit->IsHdrOn());
    EXPECT_EQ(values.appliedHdr, 1);
    const float* output = unit->GetHdrOutputParams();
    EXPECT_EQ(output[0], 3.0f);
    EXPECT_EQ(output[1], 2.2f);
    options.hdrIntensity = 5.0f;  // the options menu's value reaches the device next frame
    UpdateDisplayAndTargets(host);
    EXPECT_EQ(output[0], 5.0f);

    EXPECT_EQ(options.m_hdrActive, 1);  // kept in step with the request

    options.isHdr = false;
    UpdateDisplayAndTargets(host);
    EXPECT_FALSE(unit->IsHdrOn());
    EXPECT_EQ(values.appliedHdr, 0);
    EXPECT_EQ(options.m_hdrActive, 0);
}

TEST_F(DeviceDisplayHost, RefusedHdrWithdrawsTheRequest) {
    Start(ListedHdr10(true));
    ASSERT_EQ(unit->ToggleFullScreen(&Target(0), 0), 1);
    options.isHdr = true;
    UpdateDisplayAndTargets(host);
    EXPECT_FALSE(unit->IsHdrOn());
    EXPECT_EQ(host.Screen().requestedHdr, 0);
    EXPECT_FALSE(options.isHdr);  // the options show the withdrawn request
}

TEST_F(DeviceDisplayHost, WithoutADeviceNothingChanges) {
    options.isHdr = true;
    options.m_renderTargetGroupSize = 512;
    EXPECT_TRUE(host.IsHdrLocked());
    EXPECT_TRUE(UpdateDisplayAndTargets(host));
    EXPECT_EQ(host.Screen().requestedHdr, 1);  // locked: the request stays for a later device
    EXPECT_EQ(host.GetTarget(0).width, 0);
    EXPECT_EQ(vesk::DeviceDisplayTargetHostPeek::GetFailedResizes(host), 0u);
}

}  // namespace
}  // namespace vesk
