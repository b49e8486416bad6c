// The scatter-occlusion pass on the recording device: depth copies into the small targets, the
// march constants and ray basis, the upsampling into the fog-shadow image, and sampling numbers
// that would divide by zero.
#include "engine/pipeline/passes/pass_scatter.h"

#include "tests/engine/pipeline/effect_pass_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

// Runs the scatter-occlusion callback and checks its five draws and their constants. Three depth
// copies fill the small targets, the march then works at one-eighth size from those depths, and
// the upsampling brings the result into a colour of a larger target. The sampling number is turned
// into reciprocals beforehand, and when that fails nothing is drawn. The ray basis lets the march
// find a view ray by interpolating over the screen.
class ScatterPass : public test::EffectPassTest {};

TEST_F(ScatterPass, CopiesDepthsMarchesAndUpsamples) {
    m_block->m_scatterOcclusionScale = 1.5f;
    m_block->m_scatterOcclusionSamplingNum = 64;
    Publish();
    const uint32_t technique = m_context->GetTechniqueHash();
    const auto draws = Run(&DrawScatterOcclusionCb);
    ASSERT_EQ(draws.size(), 5u);
    // The copies have to come before the march, which writes colour 0 of target 9, the same target
    // whose depth the third copy fills.
    const char* depths[3] = {"6/d", "7/d", "9/d"};
    const int32_t sources[3] = {33, 34, 47};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i].ps, "2d_depth_ms.main");
        EXPECT_TRUE(draws[i].colors.empty());
        EXPECT_EQ(draws[i].depth, depths[i]);
        EXPECT_EQ(draws[i].psViews.at(0), sources[i]);
    }
    const test::PassDraw& march = draws[3];
    EXPECT_EQ(march.ps, "ScatterOcclusion.main");
    EXPECT_EQ(march.colors, std::vector<std::string>{"9/0"});
    // Slot 0 is compared by the shader-view object itself, not by an index into the view table.
    EXPECT_EQ(march.psObjects.at(0), m_block->m_views[47].m_pShaderView);
    EXPECT_EQ(march.psViews.at(1), 50);
    EXPECT_EQ(march.psViews.at(2), 51);
    const std::vector<float>& c = march.psBlocks.at(0);
    EXPECT_EQ(c[0], 1.5f);
    EXPECT_EQ(c[1], 64.0f);
    // The third value is 1 / 64 = 0.015625 and the fourth is 1 / 63, about 0.015873, the spacing
    // between 64 samples that include both ends.
    EXPECT_EQ(c[2], 0.015625f);
    EXPECT_FLOAT_EQ(c[3], 0.015873017f);
    EXPECT_EQ(march.vsBlocks.at(0).size(), 12u);

    const test::PassDraw& up = draws[4];
    EXPECT_EQ(up.ps, "ScatterOcclusion.upsampling");
    EXPECT_EQ(up.colors, std::vector<std::string>{"6/2"});
    EXPECT_EQ(up.psViews.at(0), 25);
    EXPECT_EQ(up.psViews.at(1), 52);
    EXPECT_EQ(up.psViews.at(2), 47);
    const std::vector<float>& texel = up.psBlocks.at(6);
    EXPECT_FLOAT_EQ(texel[0], 1.0f / 20.0f);  // "RT_OneEighth" of 160 x 96
    // The texel size is that of the march's target: 160 / 8 = 20 and 96 / 8 = 12.
    EXPECT_FLOAT_EQ(texel[1], 1.0f / 12.0f);
    EXPECT_EQ(texel[3], 1.5f);
    EXPECT_EQ(m_context->GetTechniqueHash(), technique);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 1);
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
}

TEST_F(ScatterPass, SamplingNumbersBelowTwoDrawNothing) {
    // The constants divide by n and by n - 1, so 0 and 1 are both refused; 2 is the smallest
    // number that works.
    for (uint32_t n : {0u, 1u}) {
        m_block->m_scatterOcclusionSamplingNum = n;
        Publish();
        EXPECT_TRUE(Run(&DrawScatterOcclusionCb).empty()) << n;
        EXPECT_TRUE(m_deferred->GetLog().empty()) << n;
        float out[4];
        EXPECT_FALSE(BuildScatterMarchConstants(1.0f, n, out));
    }
    float out[4];
    ASSERT_TRUE(BuildScatterMarchConstants(2.0f, 2, out));
    // Two samples have a single interval between them, so 1 / (2 - 1) = 1.
    EXPECT_EQ(out[3], 1.0f);
}

TEST(ScatterRayBasis, FarPlaneCornersFromTheCameraAxes) {
    PipelineFrameValues frame;
    frame.m_cameraWorld = TMatrix44{};
    for (int r = 0; r < 4; ++r) frame.m_cameraWorld.m[r][r] = 1.0f;
    frame.m_tanHalfFov = 1.0f;  // a 90-degree field of view
    frame.m_tanHalfFovAspect = 2.0f;  // aspect 2
    // The corner is the half extents at the far plane: x = 2 * 10 = 20, y = 1 * 10 = 10, z = 10.
    // The other two vectors cross the full width and height, -40 and -20, so the opposite corner
    // is (-20, -10, 10).
    frame.m_farZ = 10.0f;
    ScatterRayBasis basis;
    BuildScatterRayBasis(frame, &basis);
    EXPECT_NEAR(basis.b0[0], 20.0f, 1e-4f);
    EXPECT_NEAR(basis.b0[1], 10.0f, 1e-4f);
    EXPECT_NEAR(basis.b0[2], 10.0f, 1e-4f);
    EXPECT_NEAR(basis.b1[0], -40.0f, 1e-4f);
    EXPECT_NEAR(basis.b2[1], -20.0f, 1e-4f);
    EXPECT_EQ(basis.b1[1], 0.0f);
    // (u, v) = (0.5, 0.5) looks straight down the camera's third axis.
    for (int k = 0; k < 3; ++k) {
        // For x this is 20 + 0.5 * -40 = 0 and for y 10 + 0.5 * -20 = 0, which leaves just the far
        // distance of 10 along z.
        const float centre = basis.b0[k] + 0.5f * basis.b1[k] + 0.5f * basis.b2[k];
        EXPECT_NEAR(centre, k == 2 ? 10.0f : 0.0f, 1e-4f) << k;
    }
}

}  // namespace
}  // namespace varo
