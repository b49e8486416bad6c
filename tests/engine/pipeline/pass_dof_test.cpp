// Depth of field on the recording device: no blur count draws nothing, the copy / blur /
// composite sequence with and without mirage and safe mode, a cut blur count, and the focus
// block's guarded reciprocals.
#include "engine/pipeline/passes/pass_dof.h"

#include <gtest/gtest.h>

#include "engine/runtime/safe_mode_option.h"
#include "tests/engine/pipeline/pass_aa_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

using test::PostPassDraw;

// Runs the depth-of-field callback and reads back its draws: a copy of the scene into work colour
// 0, the Gaussian iterations between colours 0 and 1, and a composite into the scene target.
// Mirage replaces the copy with a distortion draw and selects another composite technique. The
// blur count gates the pass, and the safe-mode option changes just the technique of the copy. That
// option lives outside the fixture, so it is set back to 1 on teardown.
class PassDof : public test::PostPassTest {
protected:
    ~PassDof() override { SetSafeModeOption(1); }
};

TEST_F(PassDof, NoBlurCountDrawsNothing) {
    Publish();  // defaults: "dofGaussCnt" 0
    DrawDepthOfFieldCb(m_context.get(), User(), 0);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(PassDof, CopyBlurCompositeWithSafeModeAndACutBlurCount) {
    // A count of 50 is cut to 32 iterations, which makes 64 blur draws between the copy and the
    // composite.
    m_block->m_dofGaussCnt = 50.0f;
    m_context->SetRenderState(31, 1);
    // The second round switches safe mode off and repeats the same checks, which shows that the
    // rest of the sequence does not depend on the option.
    for (uint8_t safe : {1, 0}) {
        SetSafeModeOption(safe);
        Publish();
        const size_t mark = Mark();
        DrawDepthOfFieldCb(m_context.get(), User(), 0);
        const std::vector<PostPassDraw> draws = Draws(mark);
        ASSERT_EQ(draws.size(), 1u + 64u + 1u);
        EXPECT_EQ(draws[0].program, "2d_direct");
        EXPECT_EQ(draws[0].technique, safe ? "safe" : "main");
        EXPECT_EQ(draws[0].targets, std::vector<uint32_t>{600});
        EXPECT_TRUE(draws[0].HasView(0, 6));
        EXPECT_EQ(draws[1].program, "Gauss");
        EXPECT_EQ(draws[1].targets, std::vector<uint32_t>{601});
        // The vertical draw lands in colour 0 again, so after any number of iterations the
        // composite finds the blurred image in view 13.
        EXPECT_EQ(draws[2].targets, std::vector<uint32_t>{600});
        const PostPassDraw& composite = draws.back();
        EXPECT_EQ(composite.program, "DepthOfField");
        EXPECT_EQ(composite.technique, "main");
        EXPECT_EQ(composite.targets, std::vector<uint32_t>{200});
        EXPECT_TRUE(composite.HasView(0, 13) && composite.HasView(1, 47));
        // Texel block from the depth view's size; focus block from the defaults (n = f = 0).
        const std::vector<float>& texel = composite.vs.at(6);
        EXPECT_FLOAT_EQ(texel[0], 1.0f / kScreenW);
        EXPECT_FLOAT_EQ(texel[1], 1.0f / kScreenH);
        const std::vector<float>& focus = composite.ps.at(6);
        EXPECT_FLOAT_EQ(focus[2], -0.1f);
        EXPECT_FLOAT_EQ(focus[3], 1.0f / 99.9f);
        EXPECT_FLOAT_EQ(focus[4], 0.01f);
        EXPECT_FLOAT_EQ(focus[5], 0.6f);
        EXPECT_FLOAT_EQ(focus[6], 100.0f);
        EXPECT_FLOAT_EQ(focus[7], 2.5f);
    }
    // Checked after two full runs, so a state, target or technique left behind by either one would
    // show here.
    EXPECT_EQ(m_context->GetRenderState(31), 1);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 0);
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
    EXPECT_EQ(m_context->GetTechniqueHash(), "main"_h);
}

TEST_F(PassDof, FocusBlockGuardsZeroDivisors) {
    PipelineFrameValues v;
    v.m_nearZ = 0.5f;
    v.m_farZ = 200.0f;
    // Both focus amounts are zero and the two focus distances are equal, so each reciprocal built
    // from them would divide by zero.
    v.m_dofFocusIn = 0.0f;
    v.m_dofFocusOut = 0.0f;
    v.m_dofFocusNearZ = v.m_dofFocusFarZ = 10.0f;
    const DOF_FOCUS_BLOCK b = MakeDofFocusBlock(v);
    // The first two values are 0.5 * 200 = 100 and 0.5 - 200 = -199.5. Where a divisor is zero the
    // block holds 0, so no infinity reaches the shader.
    const float expected[8] = {100.0f, -199.5f, -9.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(b.value[i], expected[i]) << i;
}

TEST_F(PassDof, MirageWithoutNoisePackDistortsAndComposites) {
    m_block->m_dofGaussCnt = 1.0f;
    m_block->m_mirageOnOff = 1;
    m_block->m_nearZ = 0.25f;
    m_block->m_mirageWaveFrequency = 3;
    m_block->m_mirageWaveLength = 12.0f;
    m_block->m_mirageExtra[0] = 7.0f;
    m_block->m_mirageExtra[1] = 9.0f;
    Publish();
    DrawDepthOfFieldCb(m_context.get(), User(), 0);
    const std::vector<PostPassDraw> draws = Draws();
    // Distortion, one blur iteration of two draws, and the composite make four; there is no
    // separate copy draw.
    ASSERT_EQ(draws.size(), 4u);
    const PostPassDraw& distort = draws[0];
    EXPECT_EQ(distort.program, "Mirage");
    EXPECT_TRUE(distort.HasView(0, 6) && distort.HasView(1, 47));
    EXPECT_EQ(distort.views.count(2), 0u);  // no noise pack: the slot stays empty
    const std::vector<float>& d = distort.ps.at(0);
    // 28 floats are seven four-value registers: the inverse view fills the first four, and the
    // scalar parameters start at float 16.
    ASSERT_EQ(d.size(), 28u);
    EXPECT_EQ(d[0], 1.0f);  // the inverse of the context's identity view
    EXPECT_EQ(d[16], 0.25f);
    EXPECT_FLOAT_EQ(d[20], 0.01f);
    // Wave frequency over wave length: 3 / 12 = 0.25.
    EXPECT_FLOAT_EQ(d[21], 3.0f / 12.0f);
    EXPECT_EQ(d[22], 12.0f);
    EXPECT_EQ(d[23], 7.0f);
    EXPECT_FLOAT_EQ(d[24], 0.1f);
    EXPECT_EQ(d[25], 9.0f);
    const PostPassDraw& composite = draws[3];
    EXPECT_EQ(composite.technique, "dof_mirage");
    const std::vector<float>& c = composite.ps.at(0);
    // The last value is the second mirage extra, 9, which the distortion draw also received at
    // float 25.
    const float tail[8] = {0.0f, 40.0f, 5.0f, 30.0f, 5.0f, 0.2f, 0.1f, 9.0f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(c[20 + i], tail[i]) << i;
    EXPECT_EQ(m_context->GetTechniqueHash(), "main"_h);
}

}  // namespace
}  // namespace varo
