// Scene copies: the shadow copy table, the capture's plain copy or downscale by the source's
// line count, the fit of the captured image, the pass slots the copies fill, and on the
// recording device the targets, views and programs each copy uses and the slots it leaves bound.
#include "engine/pipeline/scene_copy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/post_effect_global_param.h"
#include "tests/engine/pipeline/effect_pass_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

// Checks the scene copies in two ways: the helpers that choose a row, a downscale or a fit are
// called as plain functions, and the pass callbacks run on a recording device whose draws are
// compared with expected programs, targets and views. The callbacks share one contract: they put
// the caller's target back on top, keep the target stack at its depth, and unbind the source views
// they used. Some also leave a result view bound for later passes, which the tests read back after
// the draws.
TEST(SceneCopyTest, ShadowCopyTable) {
    struct Case {
        uint32_t current;
        uint32_t destination;
        uint32_t view;
    };
    // Rows are chosen by the current target's index. The last case is no known index and gets the
    // same row as 12, so that row is also the fallback.
    const Case cases[] = {{11, 15, 32}, {13, 16, 34}, {12, 17, 35}, {0xFFFFFFFFu, 17, 35}};
    for (const Case& c : cases) {
        const ShadowCopy copy = GetShadowCopy(c.current);
        EXPECT_EQ(copy.destination, c.destination) << c.current;
        EXPECT_EQ(copy.sourceView, c.view) << c.current;
    }
}

TEST(SceneCopyTest, CaptureDownscalesAbove1080Lines) {
    // The -1 fill shows whether the function wrote anything when it answers false.
    float c0[4] = {-1, -1, -1, -1};
    EXPECT_FALSE(GetCaptureDownscale(1920, 1080, c0));
    EXPECT_EQ(c0[0], -1.0f);  // untouched
    ASSERT_TRUE(GetCaptureDownscale(2560, 1440, c0));
    // The ratio of the line counts, 1440 / 1080 = 1.333, less half a texel gives 0.833 texels.
    // Both axes use that same ratio and differ only in the divisor: about 0.000326 across and
    // 0.000579 down.
    EXPECT_FLOAT_EQ(c0[0], (1440.0f / 1080.0f - 0.5f) / 2560.0f);
    EXPECT_FLOAT_EQ(c0[1], (1440.0f / 1080.0f - 0.5f) / 1440.0f);
    EXPECT_EQ(c0[2], 0.0f);
    ASSERT_TRUE(GetCaptureDownscale(0, 1440, c0));  // a source without width gives no infinity
    EXPECT_EQ(c0[0], 0.0f);
}

TEST(SceneCopyTest, CapturedImageFitKeepsTheAspect) {
    float fit[4];
    GetCapturedImageFit(1920, 1080, 960, 540, fit);  // same aspect, twice the half size
    EXPECT_FLOAT_EQ(fit[0], 0.0f);
    EXPECT_FLOAT_EQ(fit[1], 1.0f);
    EXPECT_FLOAT_EQ(fit[2], 0.0f);
    EXPECT_FLOAT_EQ(fit[3], 1.0f);
    // A 4:3 capture on a 16:9 target: full height, black bars left and right.
    GetCapturedImageFit(1440, 1080, 960, 540, fit);
    EXPECT_FLOAT_EQ(fit[2], 0.0f);
    EXPECT_FLOAT_EQ(fit[3], 1.0f);
    // At full height the image fills 720 of the 960 columns, so the horizontal coordinates must
    // span 960 / 720 = 1.333: about -0.167 to 1.167. Whatever lies outside 0 to 1 is the bars.
    EXPECT_LT(fit[0], 0.0f);
    EXPECT_GT(fit[1], 1.0f);
    EXPECT_FLOAT_EQ(fit[0] + fit[1], 1.0f);  // centred
    // An empty capture gives finite coordinates.
    GetCapturedImageFit(0, 0, 960, 540, fit);
    for (float f : fit) EXPECT_TRUE(std::isfinite(f));
}

TEST(SceneCopyTest, InstallFillsThePassSlots) {
    InstallSceneCopyPasses();
    EXPECT_EQ(GetFramePassCallback(FramePass::kCopyShadowDepth), &CopyShadowDepthCb);
    EXPECT_EQ(GetFramePassCallback(FramePass::kCaptureScreen), &CaptureScreenCb);
    EXPECT_EQ(GetFramePassCallback(FramePass::kDrawCapturedImage), &DrawCapturedImageCb);
    EXPECT_EQ(GetFramePassCallback(FramePass::kCopyWorkDepth), &CopyWorkDepthCb);
    // The callbacks sit in a table that outlives this test, so the slots are set back to null or
    // later tests would start with these passes installed. The two copies not checked above are
    // cleared as well.
    for (FramePass p :
         {FramePass::kCopyShadowDepth, FramePass::kDrawCapturedImage, FramePass::kCopyMainToWork,
          FramePass::kCopyToneMapToWork, FramePass::kCopyWorkDepth, FramePass::kCaptureScreen})
        SetFramePassCallback(p, nullptr);
}

using test::PassDraw;

class SceneCopyDraw : public test::EffectPassTest {
protected:
    // Targets are written as index and attachment: "6/0" is colour 0 of target 6 and "15/d" the
    // depth of target 15. An empty depth string or colour list means that nothing of that sort is
    // bound.
    struct Expect {
        std::string ps;
        std::vector<std::string> colors;
        std::string depth;
        std::map<uint32_t, int32_t> views;  // pixel slot -> block view
    };
    static void Check(const PassDraw& d, const Expect& e, const char* what) {
        EXPECT_EQ(d.ps, e.ps) << what;
        EXPECT_EQ(d.colors, e.colors) << what;
        EXPECT_EQ(d.depth, e.depth) << what;
        // Only the listed slots are compared, so an extra binding passes unnoticed; tests that
        // need a slot empty during the draw check it themselves.
        for (const auto& [slot, view] : e.views) {
            const auto it = d.psViews.find(slot);
            // Stops before the end iterator is read, but returns from this helper only; the
            // calling test carries on.
            ASSERT_NE(it, d.psViews.end()) << what << " slot " << slot;
            EXPECT_EQ(it->second, view) << what << " slot " << slot;
        }
    }
    // The copy leaves the caller's target on top and the stack as deep as it found it.
    void ExpectCallerTarget(RenderTarget* target, uint8_t depth) {
        EXPECT_EQ(m_context->GetRenderTarget(), target);
        // The depth is 1 with just the frame's own target on the stack, and 2 when a test has
        // pushed another before the copy.
        EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), depth);
    }
};

TEST_F(SceneCopyDraw, ShadowCopyWritesTheCascadesMapWithoutCharacters) {
    const struct {
        uint32_t current;
        const char* destination;
        int32_t view;
    } cases[] = {{kRT_Shadow, "15/d", 32}, {kRT_ShadowCs1, "16/d", 34}};
    for (const auto& c : cases) {
        RenderTarget* current = &m_targets[c.current];
        const auto draws = RunSteps([&](CDrawContext* context) {
            // The cascade is recognised by the target on top of the stack, so it has to be pushed
            // before the callback runs; the block is the only thing passed in.
            context->PushRenderTarget(current, 0, true);
            CopyShadowDepthCb(context, reinterpret_cast<uint64_t>(m_block.get()), 0);
        });
        ASSERT_EQ(draws.size(), 1u) << c.current;
        Check(draws[0], {"2d_depth_ms.main", {}, c.destination, {{0, c.view}}}, c.destination);
        ExpectCallerTarget(current, 2);
        EXPECT_EQ(PixelSlotView(0), -1);
        EXPECT_EQ(m_context->GetRenderStateDepth(), 0u);
    }
}

TEST_F(SceneCopyDraw, MainToWorkCopiesColourAndOptionallyDepthThenBindsWorkDepth) {
    auto draws = Run(&CopyMainToWorkCb, 1);
    ASSERT_EQ(draws.size(), 1u);
    Check(draws[0], {"2d_direct_depth.main", {"6/0"}, "6/d", {{0, kViewMainColor0}, {1, 47}}}, "with depth");
    // Slot 13 gets the work depth view whether or not depth was copied; the colour-only run below
    // expects the same view.
    EXPECT_EQ(PixelSlotView(13), 50);
    EXPECT_EQ(PixelSlotView(0), -1);
    EXPECT_EQ(PixelSlotView(1), -1);
    ExpectCallerTarget(&m_targets[0], 1);

    draws = Run(&CopyMainToWorkCb, 0);
    ASSERT_EQ(draws.size(), 1u);
    Check(draws[0], {"2d_direct.main", {"6/0"}, "", {{0, kViewMainColor0}}}, "colour only");
    EXPECT_EQ(PixelSlotView(13), 50);
}

TEST_F(SceneCopyDraw, WorkDepthCopyAndBindOnly) {
    auto draws = Run(&CopyWorkDepthCb, 0);
    ASSERT_EQ(draws.size(), 1u);
    Check(draws[0], {"2d_depth_ms.main", {}, "6/d", {{0, 47}}}, "copy");
    EXPECT_EQ(draws[0].psViews.count(13), 0u);  // unbound while "RT_Work" depth is written
    EXPECT_EQ(PixelSlotView(13), 50);
    EXPECT_EQ(PixelSlotView(0), -1);
    ExpectCallerTarget(&m_targets[0], 1);

    // Here 1 means bind without copying, the reverse of the colour copy, where 1 adds the depth
    // copy.
    draws = Run(&CopyWorkDepthCb, 1);
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(PixelSlotView(13), 50);
}

TEST_F(SceneCopyDraw, ToneMapCopyGoesToWorkColourZeroAndSlotTwelve) {
    const auto draws = Run(&CopyToneMapToWorkCb);
    ASSERT_EQ(draws.size(), 1u);
    Check(draws[0], {"2d_direct.main", {"6/0"}, "", {{0, 7}}}, "tone map");
    // Slot 12 has to be empty while the work colour is written and receives view 13 only after the
    // draw.
    EXPECT_EQ(draws[0].psViews.count(12), 0u);
    EXPECT_EQ(PixelSlotView(12), 13);
    ExpectCallerTarget(&m_targets[0], 1);
}

TEST_F(SceneCopyDraw, CaptureCopiesThePostImageAndBlursOnRequestTwo) {
    auto draws = Run(&CaptureScreenCb, 1);
    ASSERT_EQ(draws.size(), 1u);
    Check(draws[0], {"2d_direct_noalpha.main", {"6/6"}, "", {{0, 38}}}, "plain");
    ExpectCallerTarget(&m_targets[0], 1);

    CPostEffectGlobalParam& param = GetPostEffectGlobalParam();
    // The parameters are shared by the whole process. The old count is put back before the first
    // ASSERT, which would otherwise return early and leave 2 behind for other tests.
    const uint32_t saved = param.captureGaussCnt;
    param.captureGaussCnt = 2;
    draws = Run(&CaptureScreenCb, 2);
    param.captureGaussCnt = saved;
    // One copy plus two rounds of a horizontal and a vertical draw: 1 + 2 x 2 = 5.
    ASSERT_EQ(draws.size(), 5u);
    Check(draws[0], {"2d_direct_noalpha.main", {"6/6"}, "", {{0, 38}}}, "copy");
    // Each round goes from work colour 6 to colour 1 and back, so the blurred image ends in the
    // colour the plain capture writes, and readers need not know whether it was blurred.
    for (size_t i = 1; i < 5; i += 2) {
        Check(draws[i], {"Gauss.main", {"6/1"}, "", {{0, 19}}}, "horizontal");
        Check(draws[i + 1], {"Gauss.main", {"6/6"}, "", {{0, 14}}}, "vertical");
        EXPECT_EQ(draws[i].psBlocks.count(6), 1u);
        EXPECT_EQ(draws[i].vsBlocks.count(6), 1u);
    }
    ExpectCallerTarget(&m_targets[0], 1);
}

// ("RT_Post" colour 0, the current target of a fresh frame, is the buffer of "RT_Main" colour 0.)
TEST_F(SceneCopyDraw, CapturedImageDrawsIntoTheCurrentTargetFromTheCaptureView) {
    // No capture texture exists yet, so the callback falls back to work colour 6, where the screen
    // capture puts its image.
    auto draws = Run(&DrawCapturedImageCb);
    ASSERT_EQ(draws.size(), 1u);
    Check(draws[0], {"2d_direct.main", {"2/0"}, "", {{0, 19}}}, "work colour 6");

    const uint8_t texel[4] = {1, 2, 3, 4};
    // Giving the capture view a texture is all it takes to switch the source; a single texel of
    // four bytes is enough, since only the bound view is checked.
    ASSERT_TRUE(m_block->m_views[kViewCapture].CreateTexture(1, 1, plat::gfx::Format::kR8G8B8A8Unorm, texel,
                                                             4, 4, CTextureView::kModeImmutable));
    draws = Run(&DrawCapturedImageCb);
    ASSERT_EQ(draws.size(), 1u);
    Check(draws[0], {"2d_direct.main", {"2/0"}, "", {{0, kViewCapture}}}, "capture view");
    ExpectCallerTarget(&m_targets[0], 1);
}

}  // namespace
}  // namespace varo
