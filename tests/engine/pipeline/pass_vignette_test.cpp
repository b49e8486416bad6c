// Vignette, dying effect and sun shafts on the recording device: textures required, the blocks'
// values, the radial blur's ping-pong and the additive composite.
#include "engine/pipeline/passes/pass_vignette.h"

#include "tests/engine/pipeline/effect_pass_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

// Drives three screen-effect callbacks on a recording device and checks what they draw, plus one
// constant-block builder that needs no device. Settings go onto the block, Publish comes before
// Run, and Run returns the draws to compare. The vignette and the dying effect draw nothing until
// their texture pack is added, so their tests run once without it and once with it. Sun shafts
// need no pack; there a signed blur count decides which of two colours reaches the scene.
class ScreenEffectPass : public test::EffectPassTest {};

TEST_F(ScreenEffectPass, VignetteNeedsItsTextureAndBlendsOverTheScene) {
    Publish();
    EXPECT_TRUE(Run(&DrawVignetteCb).empty());
    AddPack(CRenderPipeline::kPackVignette, {"v0", "v1"});
    m_block->SetTextureIndex(CRenderPipeline::kTexVignette, 1, 2);
    m_block->m_vignetteRate = 0.75f;
    Publish();
    const auto draws = Run(&DrawVignetteCb);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].ps, "Vignette.main");
    EXPECT_EQ(draws[0].colors, std::vector<std::string>{"2/0"});  // the current target
    EXPECT_EQ(draws[0].psBlocks.at(0)[0], 0.75f);
    EXPECT_EQ(draws[0].psBlocks.at(0)[1], 1.25f);  // fourth "bloomSubLumMap" value
    // Index 1 was chosen from a pack of two, so "v1" has to be bound and not the first texture.
    EXPECT_EQ(draws[0].psObjects.at(0), m_packs[0]->GetTexture(1)->m_pShaderView);
    EXPECT_EQ(draws[0].blend.src, plat::gfx::Blend::kSrcAlpha);
    EXPECT_EQ(draws[0].blend.dest, plat::gfx::Blend::kInvSrcAlpha);
    EXPECT_EQ(draws[0].blend.srcAlpha, plat::gfx::Blend::kOne);
    // One and zero replace the target's alpha with the source's, while the colours still mix by
    // source alpha.
    EXPECT_EQ(draws[0].blend.destAlpha, plat::gfx::Blend::kZero);
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
}

TEST_F(ScreenEffectPass, DyingEffectFringesAtHalfSizeThenDistortsTheCurrentTarget) {
    Publish();
    // The fringe draw is dropped as well, not only the draw that binds the noise texture.
    EXPECT_TRUE(Run(&DrawDyingEffectCb).empty());  // no noise pack
    AddPack(CRenderPipeline::kPackNoise, {"noise00"});
    const auto draws = Run(&DrawDyingEffectCb);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].ps, "Fringe.main");
    EXPECT_EQ(draws[0].colors, std::vector<std::string>{"6/0"});
    EXPECT_EQ(draws[0].psViews.at(0), 6);
    EXPECT_EQ(draws[0].psBlocks.at(0)[0], -1.0f);
    EXPECT_FLOAT_EQ(draws[0].psBlocks.at(0)[6], 1.0f / 0.6324555f);
    EXPECT_EQ(draws[1].ps, "DyingEffect.main");
    EXPECT_EQ(draws[1].colors, std::vector<std::string>{"2/0"});  // the current target
    EXPECT_EQ(draws[1].psViews.at(0), 13);
    EXPECT_EQ(draws[1].psObjects.at(1), m_packs[0]->GetTexture(0)->m_pShaderView);
    EXPECT_EQ(draws[1].blend.src, plat::gfx::Blend::kSrcAlpha);
    EXPECT_EQ(draws[1].blend.dest, plat::gfx::Blend::kInvSrcAlpha);
    EXPECT_EQ(draws[1].psBlocks.at(0).size(), 24u);
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
}

TEST(DyingLensBlock, DerivedPositions) {
    PipelineFrameValues frame;
    // Distinct values let a failed check show which extra ended up in a position.
    for (uint32_t i = 0; i < 10; ++i) frame.m_dyingEffectExtra[i] = static_cast<float>(i + 1);  // E1..E10
    frame.m_dyingEffectFadeRate = 0.5f;
    DyingLensBlock block;
    BuildDyingLensBlock(frame, &block);
    const float* v = block.values;
    EXPECT_FLOAT_EQ(v[9], 3.1622777f);  // 1 / (0.6324555 / 2)
    EXPECT_FLOAT_EQ(v[19], 2.4f);  // noise speed + 1
    EXPECT_EQ(v[12], 0.5f);
    // E3 fills positions 14 and 17, E6 fills 15 and 18; E9 and E10 are expected in none of the
    // listed positions.
    const struct {
        uint32_t position;
        float value;
    } kExtras[] = {{10, 1}, {14, 3}, {15, 6}, {16, 2}, {17, 3}, {18, 6}, {20, 4}, {21, 5}, {22, 7}, {23, 8}};
    for (const auto& e : kExtras) EXPECT_EQ(v[e.position], e.value) << e.position;
    EXPECT_EQ(v[7], 0.0f);
    EXPECT_EQ(v[11], 0.0f);

    // Position 9 works out as wave frequency over lens radius, so a frequency of 0 has to give 0.
    frame.m_dyingEffectWaveFrequency = 0;
    BuildDyingLensBlock(frame, &block);
    EXPECT_EQ(block.values[9], 0.0f);
    // With a zero radius a plain reciprocal would be infinite; positions 6 and 9 must both come
    // out as 0 instead.
    frame.m_dyingEffectLensRadius = 0.0f;
    frame.m_dyingEffectWaveFrequency = 2;
    BuildDyingLensBlock(frame, &block);
    EXPECT_EQ(block.values[6], 0.0f);
    EXPECT_EQ(block.values[9], 0.0f);
}

TEST_F(ScreenEffectPass, SunShaftBlurCountDecidesTheCompositedColour) {
    m_block->m_sunScreenPos[0] = 0.25f;
    m_block->m_sunScreenPos[1] = 0.75f;
    m_block->m_sunShaftColor[0] = 1.0f;
    m_block->m_sunShaftColor[3] = 0.5f;
    struct Case {
        int32_t count;
        int32_t result;
    };
    // Each blur swaps the two colours. Count 1 reads view 23 and writes "8/1", so view 24 is
    // composited; count 2 ends in "8/0" again, which is view 23. A negative count behaves like 0.
    for (const Case& c : {Case{0, 23}, Case{1, 24}, Case{2, 23}, Case{-3, 23}}) {
        m_block->m_sunShaftBlurCount = c.count;
        Publish();
        const auto draws = Run(&DrawSunShaftCb);
        // Clamped before the cast, since -3 as uint32_t would be 4294967293 expected blurs.
        const uint32_t blurs = c.count > 0 ? static_cast<uint32_t>(c.count) : 0;
        ASSERT_EQ(draws.size(), 2u + blurs) << c.count;
        EXPECT_EQ(draws[0].ps, "SunShaft.main");
        EXPECT_EQ(draws[0].colors, std::vector<std::string>{"8/0"});
        EXPECT_EQ(draws[0].psViews.at(0), 47);
        EXPECT_EQ(draws[0].vsBlocks.at(0), (std::vector<float>{0.25f, 0.75f, 1.0f, 0.0f}));
        for (uint32_t i = 0; i < blurs; ++i) {
            const uint32_t s = i % 2;
            EXPECT_EQ(draws[1 + i].ps, "RadialBlur.main");
            EXPECT_EQ(draws[1 + i].colors, std::vector<std::string>{"8/" + std::to_string(1 - s)});
            EXPECT_EQ(draws[1 + i].psViews.at(0), static_cast<int32_t>(23 + s));
        }
        const test::PassDraw& composite = draws.back();
        EXPECT_EQ(composite.ps, "2d_multi5.main");
        EXPECT_EQ(composite.colors, std::vector<std::string>{"2/0"});
        EXPECT_EQ(composite.depth, "");
        EXPECT_EQ(composite.psViews.at(0), c.result);
        EXPECT_EQ(composite.blend.src, plat::gfx::Blend::kOne);
        EXPECT_EQ(composite.blend.dest, plat::gfx::Blend::kOne);
        const std::vector<float>& constants = composite.psBlocks.at(0);
        EXPECT_FLOAT_EQ(constants[0], 1.0f / 40.0f);  // "RT_Quarter" of 160 x 96
        // The shaft colour arrives scaled by 0.2: component 0 is 1.0 and gives 0.2, component 3 is
        // 0.5 and gives 0.1 in position 7.
        EXPECT_FLOAT_EQ(constants[4], 0.2f);
        EXPECT_FLOAT_EQ(constants[7], 0.1f);
        // The helper must agree with the recorded draws for negative counts too, where a plain -3
        // % 2 is -1 and would lead to view 22.
        EXPECT_EQ(static_cast<int32_t>(23 + GetSunShaftResultColor(c.count)), c.result);
        // Whatever the blur count, the pass must leave no registers, target level or render state
        // behind for the next one.
        EXPECT_EQ(m_context->GetRegistersInUse(CDrawContext::kStageVertex), 0u);
        EXPECT_EQ(m_context->GetRegistersInUse(CDrawContext::kStagePixel), 0u);
        EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 1);
        EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
    }
}

}  // namespace
}  // namespace varo
