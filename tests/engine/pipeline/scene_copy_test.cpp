// Scene copies: the shadow copy table, the capture's plain copy or downscale by the source's
// line count, the fit of the captured image, and the pass slots the copies fill.
#include "engine/pipeline/scene_copy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/pipeline/frame_stage.h"

namespace varo {
namespace {

TEST(SceneCopyTest, ShadowCopyTable) {
    struct Case {
        uint32_t current;
        uint32_t destination;
        uint32_t view;
    };
    const Case cases[] = {{11, 15, 32}, {13, 16, 34}, {12, 17, 35}, {0xFFFFFFFFu, 17, 35}};
    for (const Case& c : cases) {
        const ShadowCopy copy = GetShadowCopy(c.current);
        EXPECT_EQ(copy.destination, c.destination) << c.current;
        EXPECT_EQ(copy.sourceView, c.view) << c.current;
    }
}

TEST(SceneCopyTest, CaptureDownscalesAbove1080Lines) {
    float c0[4] = {-1, -1, -1, -1};
    EXPECT_FALSE(GetCaptureDownscale(1920, 1080, c0));
    EXPECT_EQ(c0[0], -1.0f);  // untouched
    ASSERT_TRUE(GetCaptureDownscale(2560, 1440, c0));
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
    for (FramePass p :
         {FramePass::kCopyShadowDepth, FramePass::kDrawCapturedImage, FramePass::kCopyMainToWork,
          FramePass::kCopyToneMapToWork, FramePass::kCopyWorkDepth, FramePass::kCaptureScreen})
        SetFramePassCallback(p, nullptr);
}

}  // namespace
}  // namespace varo
