// The device's start-up extras on the recording device: the swap down-sample renderer (set up
// only with a device and both shaders, released safely), and the "Main" set sharing RT_Main's
// buffers, following them after a resize and giving every reference back.
#include "engine/render/main_render_target.h"

#include <gtest/gtest.h>

#include "engine/render/swap_down_sample.h"
#include "tests/engine/render/device_test_support.h"

namespace varo {
namespace {

class DeviceStartExtras : public test::DeviceUnitFixture {
protected:
    // The main set holds references to the table's buffers, so it goes before the table, and all
    // of it goes before the base fixture is torn down. Tests may have released these already; a
    // repeated release has no effect.
    void TearDown() override {
        ReleaseMainRenderTarget();
        ReleaseSwapDownSampleRenderer();
        table.Release();
        test::DeviceUnitFixture::TearDown();
    }
    test::DisplayTable table;
};

TEST_F(DeviceStartExtras, SwapDownSampleRendererNeedsADeviceAndBothShaders) {
    EXPECT_FALSE(SetupSwapDownSampleRenderer(3, 4));  // no unit yet
    ReleaseSwapDownSampleRenderer();  // nothing set up: harmless
    ASSERT_TRUE(StartUnit());
    // A zero for either shader is refused even though the unit now runs, and the renderer stays
    // not ready.
    EXPECT_FALSE(SetupSwapDownSampleRenderer(0, 4));
    EXPECT_FALSE(SetupSwapDownSampleRenderer(3, 0));
    EXPECT_FALSE(IsSwapDownSampleRendererReady());

    plat::gfx::Device& device = *unit->GetDevice();
    // Baseline for the leak checks: set-up must raise it by exactly one, and release must bring it
    // back.
    const uint32_t before = device.GetLiveCount();
    ASSERT_TRUE(SetupSwapDownSampleRenderer(3, 4));
    EXPECT_TRUE(IsSwapDownSampleRendererReady());
    EXPECT_EQ(unit->GetScreenPass().effectId, 3);
    EXPECT_EQ(device.GetLiveCount(), before + 1);  // the strip
    // Both values are moved off their released state, 0 and false, so that the checks after the
    // release prove a reset.
    SetErrorShaderIndex(1);
    SetDrawKickAllowed(true);

    ReleaseSwapDownSampleRenderer();
    EXPECT_FALSE(IsSwapDownSampleRendererReady());
    EXPECT_FALSE(IsDrawKickAllowed());
    EXPECT_EQ(GetErrorShaderIndex(), 0);
    EXPECT_EQ(device.GetLiveCount(), before);
    ReleaseSwapDownSampleRenderer();  // twice
    EXPECT_EQ(device.GetLiveCount(), before);
}

TEST_F(DeviceStartExtras, MainSetSharesRtMainAndFollowsAResize) {
    EXPECT_FALSE(CreateMainRenderTarget());  // no current unit
    EXPECT_EQ(GetMainRenderTarget(), nullptr);
    ASSERT_TRUE(StartUnit());
    // The two baselines are taken at different points. Blocks are counted before the table exists,
    // so the final check covers the table and the main set together. Device objects are counted
    // after it, so any object the main set created itself would show.
    const uint64_t blocks = allocator.LiveBlocks();
    ASSERT_TRUE(table.Create(*unit, 0x51, 640, 360));
    plat::gfx::Device& device = *unit->GetDevice();
    const uint32_t live = device.GetLiveCount();

    ASSERT_TRUE(CreateMainRenderTarget());
    RenderTarget* main = GetMainRenderTarget();
    ASSERT_NE(main, nullptr);
    RenderTarget& source = table.targets[kRT_Main];
    EXPECT_STREQ(main->name, "Main");
    EXPECT_EQ(main->width, 640);
    EXPECT_EQ(main->referenceWidth, source.referenceWidth);
    ASSERT_EQ(main->colorCount, source.colorCount);
    for (uint8_t i = 0; i < source.colorCount; ++i)
        EXPECT_EQ(main->colors[i].texture, source.colors[i].texture);
    ASSERT_NE(main->depth, nullptr);
    EXPECT_EQ(main->depth->view, source.depth->view);
    EXPECT_EQ(device.GetLiveCount(), live);  // references only, no new objects

    // Resizing changes the table's targets; the main set takes up the new buffers through the
    // refresh. The pointer main is not fetched again, so the refresh has to update the same object
    // in place.
    ASSERT_TRUE(ResizeDisplayTargets(table.targets, 800, 450));
    ASSERT_TRUE(RefreshMainRenderTarget());
    EXPECT_EQ(main->width, 800);
    EXPECT_EQ(main->height, 450);
    EXPECT_EQ(main->colors[0].texture, source.colors[0].texture);

    ReleaseMainRenderTarget();
    EXPECT_EQ(GetMainRenderTarget(), nullptr);
    ReleaseMainRenderTarget();  // twice
    EXPECT_TRUE(RefreshMainRenderTarget());  // nothing to refresh
    EXPECT_EQ(GetMainRenderTarget(), nullptr);
    table.Release();
    EXPECT_EQ(allocator.LiveBlocks(), blocks);
}

// The unit is current and has a full array of targets, but they are zeroed. The refusal therefore
// comes from RT_Main having no buffers, not from a missing unit.
TEST_F(DeviceStartExtras, MainSetRefusedWithoutAReadyRtMain) {
    ASSERT_TRUE(StartUnit());
    RenderTarget empty[kDisplayTargetCount] = {};
    unit->SetDisplayTargets(empty, static_cast<uint8_t>(kDisplayTargetCount));
    SetCurrentDeviceUnit(unit.get());
    EXPECT_FALSE(CreateMainRenderTarget());
    EXPECT_EQ(GetMainRenderTarget(), nullptr);
    // The array is local to this test and is gone when TearDown runs, so the unit is first made
    // non-current and its targets are cleared.
    SetCurrentDeviceUnit(nullptr);
    unit->SetDisplayTargets(nullptr, 0);
}

}  // namespace
}  // namespace varo
