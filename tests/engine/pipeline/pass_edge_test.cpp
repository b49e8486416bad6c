// The edge outline pass on the recording device: nothing without the ramp texture, only the final
// target selection while inactive, the four draws with their targets, variants and constants.
#include "engine/pipeline/passes/pass_edge.h"

#include "engine/pipeline/post_effect_settings.h"
#include "tests/engine/pipeline/effect_pass_test_support.h"

namespace varo {
namespace {

// Runs the edge outline callback and checks the draws, the blending and the target it leaves
// selected. Detection writes one scene colour, toning turns it into another with the help of a
// ramp texture, the depth is copied aside, and a composite multiplies the outline into the scene.
// The ramp is looked up first, and without it the pass leaves the context alone; with the ramp but
// outlines off, it still selects the scene targets for what follows. A target string such as "2/4"
// means target 2, colour 4, and "d" stands for its depth.
class EdgePass : public test::EffectPassTest {};

TEST_F(EdgePass, WithoutTheRampTextureNothingHappens) {
    // Outlines are switched on here, so the missing texture is the sole reason for doing nothing.
    m_block->m_edgeActive = 1;
    Publish();
    EXPECT_TRUE(Run(&DrawEdgeCb).empty());
    EXPECT_TRUE(m_deferred->GetLog().empty());
    // A loaded pack is not enough: the texture has to be found in it by name, and "other" does not
    // match.
    AddPack(CRenderPipeline::kPackEdgeTone, {"other"});
    EXPECT_TRUE(Run(&DrawEdgeCb).empty());
    EXPECT_TRUE(m_deferred->GetLog().empty());
    EXPECT_EQ(m_context->GetRenderTarget(), m_targets + kRT_Post);
}

TEST_F(EdgePass, InactiveOutlinesOnlySelectTheSceneTargets) {
    AddPack(CRenderPipeline::kPackEdgeTone, {"edgeTone01"});
    m_block->m_edgeActive = 0;
    Publish();
    EXPECT_TRUE(Run(&DrawEdgeCb).empty());
    EXPECT_EQ(m_context->GetRenderTarget(), m_targets + kRT_Main);
    // The selection is made even though nothing is drawn, because later draws would otherwise go
    // on using the target current before the pass.
    EXPECT_EQ(m_context->GetRenderTargetSelection(), 0x65 | 0x8000);
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
}

TEST_F(EdgePass, DetectsTonesCopiesDepthAndMultipliesTheScene) {
    // The ramp is placed second in the pack, so taking the pack's first texture would not pass for
    // finding it by name.
    AddPack(CRenderPipeline::kPackEdgeTone, {"ramp0", "edgeTone01"});
    m_block->m_edgeActive = 1;
    m_block->m_charaEdgeFadeBegin = 2.0f;
    m_block->m_charaEdgeFadeEnd = 6.0f;
    Publish();
    const auto draws = Run(&DrawEdgeCb);
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].ps, "Edge.main");
    EXPECT_EQ(draws[0].colors, std::vector<std::string>{"2/4"});
    EXPECT_EQ(draws[0].depth, "");
    EXPECT_EQ(draws[0].psViews.at(0), 2);
    EXPECT_EQ(draws[0].psViews.at(1), 4);
    EXPECT_EQ(draws[0].psViews.at(2), 5);
    EXPECT_EQ(draws[0].vsBlocks.at(0), (std::vector<float>{160, 96, 0.5f, 0.5f}));
    // Float 4 is the first value of the second four-value register.
    EXPECT_EQ(draws[0].psBlocks.at(0)[4], 0.5f);  // "edgeWeight1" x in c1

    EXPECT_EQ(draws[1].ps, "EdgeTone.main");
    EXPECT_EQ(draws[1].colors,
              std::vector<std::string>{"2/3"});  // "RT_PreEdge" colour 2 is "RT_Main" colour 3
    EXPECT_EQ(draws[1].psViews.at(0), 10);
    EXPECT_EQ(draws[1].psViews.at(1), -1);  // the ramp texture

    EXPECT_EQ(draws[2].ps, "2d_direct_depth.main");
    // A depth-only draw: no colour target is bound, and the result goes to the depth of target 5.
    EXPECT_TRUE(draws[2].colors.empty());
    EXPECT_EQ(draws[2].depth, "5/d");
    EXPECT_EQ(draws[2].psViews.at(0), kViewWhite);
    EXPECT_EQ(draws[2].psViews.at(1), 47);

    const test::PassDraw& composite = draws[3];
    EXPECT_EQ(composite.ps, "EdgeComposi.main");
    EXPECT_EQ(composite.colors, std::vector<std::string>{"2/0"});
    EXPECT_EQ(composite.depth, "2/d");
    EXPECT_EQ(composite.psViews.at(1), 48);
    EXPECT_EQ(composite.psViews.at(2), 2);
    // Zero for the source and source colour for the destination make the result scene * outline:
    // an outline value of 1 leaves the scene as it is, and 0.25 over 0.8 gives 0.2.
    EXPECT_EQ(composite.blend.src, plat::gfx::Blend::kZero);
    EXPECT_EQ(composite.blend.dest, plat::gfx::Blend::kSrcColor);
    EXPECT_EQ(composite.blend.destAlpha, plat::gfx::Blend::kOne);
    const std::vector<float>& pixel = composite.psBlocks.at(0);
    EXPECT_EQ(pixel[0], 2.0f);
    // The fade factor is one over the fade length: 1 / (6 - 2) = 0.25, with the begin distance 2
    // stored before it.
    EXPECT_EQ(pixel[1], 0.25f);
    EXPECT_FLOAT_EQ(pixel[2], 0.5f / 160.0f);
    EXPECT_EQ(pixel[6], 4.0f);  // height 96: e = 4
    // The composite's two-register sets do not carry into later passes.
    EXPECT_EQ(m_context->GetRegistersInUse(CDrawContext::kStageVertex), 0u);
    EXPECT_EQ(m_context->GetRegistersInUse(CDrawContext::kStagePixel), 0u);
    EXPECT_EQ(m_context->GetRenderTargetSelection(), 0x65 | 0x8000);
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
}

TEST_F(EdgePass, EdgeCostOneSelectsTheSecondVariant) {
    AddPack(CRenderPipeline::kPackEdgeTone, {"edgeTone01"});
    m_block->m_edgeActive = 1;
    Publish();
    // Cost 1 alone picks the second variant; 2 falls back to the first. The variant applies to
    // detection and toning, while the composite keeps its one form.
    for (uint8_t cost : {0, 1, 2}) {
        GetPostEffectSettings()->charaEdgeCost = cost;
        const auto draws = Run(&DrawEdgeCb);
        ASSERT_EQ(draws.size(), 4u);
        const std::string suffix = cost == 1 ? ".v1" : "";
        EXPECT_EQ(draws[0].ps, "Edge.main" + suffix) << int(cost);
        EXPECT_EQ(draws[1].ps, "EdgeTone.main" + suffix) << int(cost);
        EXPECT_EQ(draws[3].ps, "EdgeComposi.main") << int(cost);
    }
}

TEST(EdgeConstants, SampleScaleAndFadeFactor) {
    struct ScaleCase {
        float height, e;
    };
    // The scale is height / 135 held between 4 and 8: 720 gives 5.33, 300 would give 2.2 and is
    // raised to 4, and 2160 would give 16 and is cut to 8.
    for (const ScaleCase& c : {ScaleCase{540, 4}, ScaleCase{300, 4}, ScaleCase{720, 5.3333335f},
                               ScaleCase{1080, 8}, ScaleCase{2160, 8}})
        EXPECT_FLOAT_EQ(GetEdgeSampleScale(c.height), c.e) << c.height;
    EXPECT_EQ(GetEdgeFadeFactor(1.0f, 3.0f), 0.5f);
    // An empty or reversed fade range gives 0 instead of an infinite or negative factor.
    EXPECT_EQ(GetEdgeFadeFactor(3.0f, 3.0f), 0.0f);
    EXPECT_EQ(GetEdgeFadeFactor(3.0f, 1.0f), 0.0f);
}

}  // namespace
}  // namespace varo
