// Luminance adaptation over frames and the tone map on the recording device: which compute steps
// run on normal frames, after a reset and with shaders missing, with which buffers and records,
// and what the tone map binds.
#include "engine/pipeline/passes/pass_tonemap.h"

#include "tests/engine/pipeline/effect_pass_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

class LuminancePass : public test::EffectPassTest {
protected:
    void LoadShaders(std::initializer_list<uint32_t> slots) {
        static const char* const kNames[4] = {"cs_tex_reduction", "cs_buffer_reduction2x2",
                                              "cs_buffer_reduction_out2", "cs_buffer_lerp"};
        for (uint32_t s : slots) AddComputeShader(s, kNames[s]);
    }
    // One frame: publish with the reset flag, run the adaptation, return its dispatches.
    std::vector<test::PassDraw> Frame(bool afterReset, float factor) {
        m_block->m_historyInvalid = afterReset ? 1 : 0;
        m_block->m_tonemapReset = factor;
        Publish();
        return Run(&AdaptLuminanceCb);
    }
    std::vector<std::string> Shaders(const std::vector<test::PassDraw>& draws) const {
        std::vector<std::string> names;
        for (const auto& d : draws) names.push_back(d.cs);
        return names;
    }
    const plat::gfx::Object* Uav(const CUniformBlock& b) const { return b.GetUnorderedAccessView(); }
    const plat::gfx::Object* Srv(const CUniformBlock& b) const { return b.GetShaderResourceView(); }
    const CUniformBlock& Measured() const { return m_block->m_luminanceUniforms[0]; }
    const CUniformBlock& Adapted() const { return m_block->m_luminanceUniforms[1]; }
};

TEST_F(LuminancePass, NormalFramesAlternateTheMeasurementStepsAndAdaptEveryFrame) {
    LoadShaders({0, 1, 2, 3});
    auto draws = Frame(false, 0.25f);
    ASSERT_EQ(Shaders(draws), (std::vector<std::string>{"cs_tex_reduction", "cs_buffer_lerp"}));
    // Texture reduction: {8, 8, w, h} of "RT_Main" colour 0, into the 64-value buffer.
    const test::PassDraw& tex = draws[0];
    EXPECT_EQ(tex.args[0], 8u);
    EXPECT_EQ(tex.args[1], 8u);
    EXPECT_EQ(tex.args[2], 1u);
    ASSERT_EQ(tex.csBlock0.size(), 16u);
    uint32_t words[4];
    std::memcpy(words, tex.csBlock0.data(), 16);
    EXPECT_EQ(words[0], 8u);
    EXPECT_EQ(words[1], 8u);
    EXPECT_EQ(words[2], 160u);
    EXPECT_EQ(words[3], 96u);
    EXPECT_EQ(tex.csResources.at(0), m_block->m_views[kViewMainColor0].m_pShaderView);
    EXPECT_EQ(tex.csUnordered.at(0), Uav(m_block->m_luminanceBuffer));
    // Lerp: factor in word 0, measured in, adapted out.
    const test::PassDraw& lerp = draws[1];
    float factor = 0.0f;
    std::memcpy(&factor, lerp.csBlock0.data(), 4);
    EXPECT_EQ(factor, 0.25f);
    EXPECT_EQ(lerp.csResources.at(0), Srv(Measured()));
    EXPECT_EQ(lerp.csUnordered.at(0), Uav(Adapted()));
    EXPECT_EQ(GetLuminanceMeasureState(*m_block), 1u);

    draws = Frame(false, 0.25f);
    ASSERT_EQ(Shaders(draws), (std::vector<std::string>{"cs_buffer_reduction2x2", "cs_buffer_lerp"}));
    std::memcpy(words, draws[0].csBlock0.data(), 16);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[1], 1u);
    uint64_t elements = 0;
    std::memcpy(&elements, draws[0].csBlock0.data() + 8, 8);
    EXPECT_EQ(elements, 64u);
    EXPECT_EQ(draws[0].csResources.at(0), Srv(m_block->m_luminanceBuffer));
    EXPECT_EQ(draws[0].csUnordered.at(0), Uav(Measured()));
    EXPECT_EQ(GetLuminanceMeasureState(*m_block), 0u);

    draws = Frame(false, 0.25f);
    EXPECT_EQ(draws.front().cs, "cs_tex_reduction");
}

TEST_F(LuminancePass, TheFrameAfterAResetReducesIntoBothValuesAndRestartsTheMeasurement) {
    LoadShaders({0, 1, 2, 3});
    Frame(false, 0.1f);
    ASSERT_EQ(GetLuminanceMeasureState(*m_block), 1u);  // half-way through a measurement
    const auto draws = Frame(true, 1.0f);
    ASSERT_EQ(Shaders(draws), (std::vector<std::string>{"cs_tex_reduction", "cs_buffer_reduction_out2"}));
    EXPECT_EQ(draws[1].csResources.at(0), Srv(m_block->m_luminanceBuffer));
    EXPECT_EQ(draws[1].csUnordered.at(0), Uav(Measured()));
    EXPECT_EQ(draws[1].csUnordered.at(1), Uav(Adapted()));
    EXPECT_EQ(GetLuminanceMeasureState(*m_block), 0u);
    EXPECT_EQ(Frame(false, 0.1f).front().cs, "cs_tex_reduction");
}

TEST_F(LuminancePass, EachBlockKeepsItsOwnMeasurementStep) {
    LoadShaders({0, 1, 2, 3});
    Frame(false, 0.1f);
    const auto other = std::make_unique<CRenderPipeline>();  // a new block starts a measurement
    EXPECT_EQ(GetLuminanceMeasureState(*other), 0u);
    EXPECT_EQ(GetLuminanceMeasureState(*m_block), 1u);
}

TEST_F(LuminancePass, MissingShadersSkipTheirStepsAndHoldTheMeasurementStep) {
    // Without the buffer reduction the step stays at 1: no new measurement, adaptation goes on.
    LoadShaders({0, 3});
    EXPECT_EQ(Shaders(Frame(false, 0.5f)), (std::vector<std::string>{"cs_tex_reduction", "cs_buffer_lerp"}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Shaders(Frame(false, 0.5f)), std::vector<std::string>{"cs_buffer_lerp"});
        EXPECT_EQ(GetLuminanceMeasureState(*m_block), 1u);
    }
}

TEST_F(LuminancePass, WithoutTheTextureReductionTheStepStaysAtZero) {
    LoadShaders({1, 3});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Shaders(Frame(false, 0.5f)), std::vector<std::string>{"cs_buffer_lerp"});
        EXPECT_EQ(GetLuminanceMeasureState(*m_block), 0u);
    }
    // The scene colour is not bound for output while the pass runs, and the level is popped.
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 1);
}

TEST_F(LuminancePass, ToneMapReadsTheSceneAndTheAdaptedValue) {
    m_block->m_tonemapLumMax = 1.5f;
    m_block->m_tonemapScrLum = 0.75f;
    Publish();
    const auto draws = Run(&DrawToneMapCb);
    ASSERT_EQ(draws.size(), 1u);
    const test::PassDraw& d = draws[0];
    EXPECT_EQ(d.ps, "Tonemap.main");
    EXPECT_EQ(d.colors, std::vector<std::string>{"2/1"});
    EXPECT_EQ(d.psViews.at(0), 6);
    EXPECT_EQ(d.psObjects.at(1), Srv(Adapted()));
    EXPECT_EQ(d.psViews.at(2), 4);
    const std::vector<float>& values = d.psBlocks.at(0);
    ASSERT_GE(values.size(), 6u);
    const float expected[6] = {1.5f, 0.5f, 0.0f, 0.3f, 0.0f, 0.75f};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(values[i], expected[i]) << i;
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
}

}  // namespace
}  // namespace varo
