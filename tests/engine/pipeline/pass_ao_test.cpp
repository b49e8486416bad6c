// The ambient-occlusion pass on the recording device: its draws and targets, the occlusion block,
// the foot boxes, the two softening kinds and the multiply into the scene.
#include "engine/pipeline/passes/pass_ao.h"

#include <cmath>

#include "tests/engine/pipeline/effect_pass_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

class AmbientOcclusionPass : public test::EffectPassTest {
protected:
    // Draws 0-1 (downsampling, occlusion), softening draws, then the multiply.
    std::vector<test::PassDraw> RunWith(uint8_t bokeType, uint32_t bokeCount) {
        // The settings are written before Publish(), because the pass works from the published
        // values. Changing the block after that would not reach the run.
        m_block->m_ssaoBokeType = bokeType;
        m_block->m_ssaoBokeCount = bokeCount;
        Publish();
        return Run(&DrawAmbientOcclusionCb);
    }
};

TEST_F(AmbientOcclusionPass, DownsamplesComputesAndMultipliesTheScene) {
    m_block->m_nearZ = 0.5f;
    m_block->m_farZ = 300.0f;
    const auto draws = RunWith(0, 0);
    // With a softening count of 0 and no foot boxes, just the three fixed draws remain.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].ps, "SSAO.downsampling");
    // The strings give target and attachment, so "6/3" is colour 3 of the work target and "6/d"
    // its depth.
    EXPECT_EQ(draws[0].colors, std::vector<std::string>{"6/3"});
    EXPECT_EQ(draws[0].depth, "6/d");
    EXPECT_EQ(draws[0].psViews.at(0), 5);
    EXPECT_EQ(draws[0].psViews.at(1), 47);

    EXPECT_EQ(draws[1].ps, "SSAO.ssao");
    EXPECT_EQ(draws[1].colors, std::vector<std::string>{"6/0"});
    EXPECT_EQ(draws[1].depth, "");
    // The work target's views start at 13 for colour 0, so view 16 is colour 3, which the
    // downsampling draw wrote just before.
    EXPECT_EQ(draws[1].psViews.at(2), 16);
    EXPECT_EQ(draws[1].psViews.at(3), 50);
    EXPECT_EQ(draws[1].psViews.at(4), 4);
    const std::vector<float>& occlusion = draws[1].psBlocks.at(0);
    // 56 floats are 14 registers of four.
    ASSERT_EQ(occlusion.size(), 56u);
    EXPECT_EQ(occlusion[4], 0.5f);
    EXPECT_EQ(occlusion[5], 300.0f);
    EXPECT_EQ(occlusion[52], 160.0f);  // view 6 ("RT_Main" colour 0)
    EXPECT_EQ(occlusion[53], 96.0f);

    // Multiply: colour = destination x source colour, alpha kept.
    const test::PassDraw& apply = draws[2];
    EXPECT_EQ(apply.ps, "2d_direct_cutout.main");
    EXPECT_EQ(apply.colors, std::vector<std::string>{"2/0"});
    EXPECT_EQ(apply.psViews.at(0), 13);  // unsoftened term
    // A scene value of 0.8 under an occlusion term of 0.5 becomes 0.8 x 0.5 = 0.4. The source adds
    // nothing by itself, because its own factor is zero.
    EXPECT_TRUE(apply.blend.enable);
    EXPECT_EQ(apply.blend.src, plat::gfx::Blend::kZero);
    EXPECT_EQ(apply.blend.dest, plat::gfx::Blend::kSrcColor);
    EXPECT_EQ(apply.blend.srcAlpha, plat::gfx::Blend::kZero);
    EXPECT_EQ(apply.blend.destAlpha, plat::gfx::Blend::kOne);
    // Everything pushed was popped.
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 1);
}

TEST_F(AmbientOcclusionPass, FiveTapSofteningEndsInTheColourOfItsLastIteration) {
    struct Case {
        uint32_t count;
        int32_t result;
    };
    // The result swaps between the two colours: one iteration ends in colour 1 (view 14), two end
    // in colour 0 (view 13) and three in colour 1 again. A count of 100 goes through the limit and
    // must still end in view 13.
    for (const Case& c : {Case{1, 14}, Case{2, 13}, Case{3, 14}, Case{100, 13}}) {
        const auto draws = RunWith(0, c.count);
        // Repeats the pass's upper limit, so the expected number of draws follows the constant if
        // it changes.
        const uint32_t iterations = c.count < kOcclusionSoftenLimit ? c.count : kOcclusionSoftenLimit;
        ASSERT_EQ(draws.size(), 3u + iterations) << c.count;
        // Iteration i writes colour 1 when i is even, from the other colour.
        EXPECT_EQ(draws[2].ps, "2d_multi5.main");
        EXPECT_EQ(draws[2].colors, std::vector<std::string>{"6/1"});
        EXPECT_EQ(draws[2].psViews.at(0), 13);
        const std::vector<float>& taps = draws[2].psBlocks.at(0);  // pixel constant registers
        ASSERT_EQ(taps.size(), 8u);
        // The steps are one texel of the 80 x 48 work target, half of the 160 x 96 scene checked
        // in the first test.
        EXPECT_FLOAT_EQ(taps[0], 1.0f / 80.0f);
        EXPECT_FLOAT_EQ(taps[1], 1.0f / 48.0f);
        // Five taps of equal weight: 5 x 0.2 = 1, so the softening keeps the overall brightness.
        EXPECT_FLOAT_EQ(taps[4], 0.2f);
        EXPECT_EQ(draws.back().psViews.at(0), c.result) << c.count;
        // The helper that names the result view has to agree with what the multiply really binds,
        // for the same count.
        EXPECT_EQ(GetOcclusionResultView(0, c.count), static_cast<uint32_t>(c.result));
    }
}

TEST_F(AmbientOcclusionPass, GaussianSofteningUsesTheBlurAndReadsColourZero) {
    m_block->m_ssaoGaussParam[1] = 2.6f;
    const auto draws = RunWith(1, 2);
    // Each Gaussian iteration takes two draws, from colour 0 to colour 1 and back, so two
    // iterations make four.
    ASSERT_EQ(draws.size(), 3u + 4u);
    EXPECT_EQ(draws[2].ps, "Gauss.main");
    EXPECT_EQ(draws[2].colors, std::vector<std::string>{"6/1"});
    EXPECT_EQ(draws[2].psViews.at(0), 13);
    EXPECT_EQ(draws[3].colors, std::vector<std::string>{"6/0"});
    EXPECT_EQ(draws[3].psViews.at(0), 14);
    // Because every iteration returns to colour 0, the multiply reads view 13 here, whereas
    // five-tap softening picks its view by odd or even count.
    EXPECT_EQ(draws.back().psViews.at(0), 13);
}

TEST_F(AmbientOcclusionPass, FootBoxesAreDrawnWithAMinimumBlendOnlyWhenThereAreAny) {
    TMatrix44 transforms[2];
    float records[2][12] = {};
    for (uint32_t i = 0; i < 2; ++i) {
        for (int r = 0; r < 4; ++r) transforms[i].m[r][r] = 1.0f;
        transforms[i].m[0][3] = 10.0f * static_cast<float>(i + 1);  // translation x
        // The records start with 7 and 8, so the check on the uploaded block can tell the two
        // instances apart.
        records[i][0] = static_cast<float>(i + 7);
    }
    m_block->m_footSources = transforms;
    m_block->m_footSourceRecords = records;
    m_block->m_footSourceCount = 2;
    auto draws = RunWith(0, 0);
    ASSERT_EQ(draws.size(), 4u);
    // The boxes are drawn after the occlusion and before the multiply, into the same colour 0, so
    // the multiply picks up both.
    const test::PassDraw& feet = draws[2];
    EXPECT_EQ(feet.op, plat::gfx::CommandOp::kDrawIndexed);
    // Each box has 12 triangles, or 36 indices, and two boxes share one draw: 2 x 36 = 72.
    EXPECT_EQ(feet.count, 72u);
    EXPECT_EQ(feet.ps, "FootShadowAO.main");
    EXPECT_EQ(feet.colors, std::vector<std::string>{"6/0"});
    EXPECT_EQ(feet.psViews.at(0), 47);
    EXPECT_EQ(feet.psViews.at(1), 4);
    // Minimum blending keeps the darker of the stored term and the foot term, so overlapping boxes
    // do not darken the same spot twice.
    EXPECT_EQ(feet.blend.op, plat::gfx::BlendOp::kMin);
    EXPECT_EQ(feet.psBlocks.at(0)[0], 1.0f);  // "footShadowClr"
    // Two records of 12 floats lie back to back, so the second one starts at index 12.
    ASSERT_EQ(feet.psBlocks.at(1).size(), 24u);
    EXPECT_EQ(feet.psBlocks.at(1)[12], 8.0f);  // the second instance's record

    // The two pointers stay set, so it is the count of zero alone that drops the draw.
    m_block->m_footSourceCount = 0;
    draws = RunWith(0, 0);
    EXPECT_EQ(draws.size(), 3u);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 1);
}

TEST(FootShadowGeometry, CornersAreTransformedByRowsAndIndicesOffsetPerInstance) {
    TMatrix44 m[2];
    for (int r = 0; r < 4; ++r) m[0].m[r][r] = m[1].m[r][r] = 1.0f;
    m[1].m[0][0] = 2.0f;  // scale x
    m[1].m[1][3] = 5.0f;  // translate y
    // Two instances need 2 x 8 corners and 2 x 36 indices, and both arrays are sized to exactly
    // that.
    FootShadowVertex vertices[16];
    uint32_t indices[72];
    BuildFootShadowGeometry(m, 2, vertices, indices);
    EXPECT_EQ(vertices[6].position[0], -1.0f);  // instance 0, corner 6 (-1, -1, -1)
    // Scale and translation come from the matrix rows: x is -1 x 2 = -2, and y is 1 + 5 = 6.
    EXPECT_EQ(vertices[8 + 1].position[0], -2.0f);  // instance 1, corner 1 (-1, 1, 1)
    EXPECT_EQ(vertices[8 + 1].position[1], 6.0f);
    EXPECT_EQ(vertices[8 + 1].position[3], 1.0f);
    EXPECT_EQ(vertices[8 + 1].instance, 1u);
    EXPECT_EQ(indices[6], 7u);
    // The second box repeats the first one's index pattern with 8 added, one step per corner: 7 at
    // position 6 becomes 15 at position 42.
    EXPECT_EQ(indices[36 + 6], 15u);
    EXPECT_EQ(indices[71], 15u);
}

TEST(OcclusionBlock, DerivedValues) {
    PipelineFrameValues frame;
    TMatrix44 projection;
    TMatrix44 inverseView;
    // One element is set in each matrix to find its place in the block. Projection element 0 lands
    // at 8 and inverse-view element 15 at 39, which fits two matrices of 16 floats from 8 to 39.
    // Both lie on the diagonal, so the check holds for row and column order alike.
    projection.m[0][0] = 3.0f;
    inverseView.m[3][3] = 4.0f;
    OcclusionBlock block;
    BuildOcclusionBlock(frame, projection, inverseView, 1920.0f, 1080.0f, &block);
    const float* v = block.values;
    EXPECT_EQ(v[8], 3.0f);
    EXPECT_EQ(v[39], 4.0f);
    EXPECT_EQ(v[40], 0.3f);
    // The factor 0.017453292 turns degrees into radians, so the block stores the cosine of 86
    // degrees, about 0.07, and not the angle.
    EXPECT_FLOAT_EQ(v[41], std::cos(86.0f * 0.017453292f));
    EXPECT_NEAR(v[44], 251.18864f, 1e-3f);  // 10^2.4
    // The reciprocal is stored next to its value, so the two must change together.
    EXPECT_FLOAT_EQ(v[45], 1.0f / v[44]);
    EXPECT_EQ(v[48], 0.2f);
    EXPECT_EQ(v[49], 40.0f);
    EXPECT_EQ(v[50], 8.0f);
    EXPECT_EQ(v[51], 0.0f);
    // The last two values are the size of one texel, taken from the width and height passed in.
    EXPECT_FLOAT_EQ(v[54], 1.0f / 1920.0f);
    EXPECT_FLOAT_EQ(v[55], 1.0f / 1080.0f);
}

}  // namespace
}  // namespace varo
