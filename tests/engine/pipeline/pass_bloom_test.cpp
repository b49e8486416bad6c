// Bloom on the recording device: the preparation draw, the composite, three blur levels through
// the scratch colour of the unused history view, the capture rule for the sub-luminance vectors,
// and the final add with the per-level scales.
#include "engine/pipeline/passes/pass_bloom.h"

#include <gtest/gtest.h>

#include "tests/engine/pipeline/pass_aa_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

using test::PostPassDraw;

// Runs the bloom callbacks on a recording context and reads the recorded draws back, checking
// program, technique, targets, views and constants. A target number is target times 100 plus
// colour, so 607 is work colour 7. The preparation draw fills that colour, the composite reads it,
// the blur levels run in a chain and a last draw adds them to the scene. Block values are set
// first and published before the pass runs.
class PassBloom : public test::PostPassTest {};

TEST_F(PassBloom, PrepExtractsIntoWorkColour7AndRestoresTheContext) {
    // A nonzero value is put in state 31 so that a pass which changes it and fails to restore it
    // shows up at the end.
    m_context->SetRenderState(31, 1);
    BloomPrepCb(m_context.get(), User(), 0);
    const std::vector<PostPassDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].program, "Bloom");
    EXPECT_EQ(draws[0].technique, "Sublum");
    EXPECT_EQ(draws[0].targets, std::vector<uint32_t>{607});
    EXPECT_TRUE(draws[0].HasView(0, 7));
    EXPECT_EQ(m_context->GetTechniqueHash(), "main"_h);
    EXPECT_EQ(m_context->GetRenderState(31), 1);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 0);
}

TEST_F(PassBloom, DefaultsGiveLevelScales248AndTheLevelChain) {
    // The post chain's scene target is current when the pass runs.
    ASSERT_TRUE(m_context->PushRenderTarget(Target(kRT_Main), 0x1, false));
    struct Case {
        uint32_t historyView;
        uint32_t scratch;
    };
    // The work colours are seen through views 13 onward, so view 17 is colour 4 and view 18 is
    // colour 5. The scratch must follow the history view, or the blur would overwrite the history
    // still in use.
    for (const Case c : {Case{17, 4}, Case{18, 5}}) {
        m_block->m_historyView = c.historyView;
        Publish();
        const size_t mark = Mark();
        DrawBloomCb(m_context.get(), User(), 0);
        const std::vector<PostPassDraw> draws = Draws(mark);
        // One composite, three levels of two draws each and the final add: 1 + 6 + 1 = 8.
        ASSERT_EQ(draws.size(), 8u);
        EXPECT_EQ(draws[0].technique, "SublumComposi");
        EXPECT_EQ(draws[0].targets, std::vector<uint32_t>{600});
        EXPECT_TRUE(draws[0].HasView(0, 6) && draws[0].HasView(1, 20));
        const std::vector<float> subLum = {1, 1, 1, 1.25f, 1, 1, 1, 1.25f, 0.1f};
        EXPECT_EQ(std::vector<float>(draws[0].ps.at(6).begin(), draws[0].ps.at(6).begin() + 9), subLum);

        // Level k writes colour k. Level 0 blurs colour 0 in place through the scratch, level 1
        // reads that result through view 13, and level 2 reads level 1's result through view 14,
        // so the order of levels matters.
        const uint32_t sources[3] = {13, 13, 14};
        const float scales[3] = {2, 4, 8};
        for (uint32_t k = 0; k < 3; ++k) {
            const PostPassDraw& x = draws[1 + 2 * k];
            const PostPassDraw& y = draws[2 + 2 * k];
            EXPECT_EQ(x.technique, "GaussX");
            EXPECT_EQ(x.targets, std::vector<uint32_t>{600 + c.scratch}) << k;
            EXPECT_TRUE(x.HasView(0, sources[k])) << k;
            EXPECT_EQ(x.vs.at(6)[0], scales[k]);
            EXPECT_EQ(x.vs.at(6)[1], 2.0f);
            // The work target is half the screen size, so one texel is 1 / (kScreenW / 2).
            EXPECT_FLOAT_EQ(x.vs.at(6)[4], 1.0f / (kScreenW / 2));
            EXPECT_EQ(x.vs.at(6)[6], 1.0f);
            EXPECT_EQ(y.technique, "GaussY");
            EXPECT_EQ(y.targets, std::vector<uint32_t>{600 + k}) << k;
            EXPECT_TRUE(y.HasView(0, static_cast<int32_t>(c.historyView))) << k;
            EXPECT_EQ(y.vs.at(6)[0], scales[k]);
            EXPECT_EQ(y.vs.at(6)[1], 1.0f);
            float total = 0.0f;
            for (float w : x.ps.at(6)) total += w;
            EXPECT_NEAR(total, 0.5f, 1e-6f);  // the weights, summing to one half
        }
        const PostPassDraw& composite = draws[7];
        EXPECT_EQ(composite.technique, "Composite");
        EXPECT_EQ(composite.targets, std::vector<uint32_t>{200});  // the target current on entry
        EXPECT_EQ(std::vector<float>(composite.vs.at(6).begin(), composite.vs.at(6).begin() + 3),
                  (std::vector<float>{2, 4, 8}));
        EXPECT_EQ(std::vector<float>(composite.ps.at(6).begin(), composite.ps.at(6).begin() + 6),
                  (std::vector<float>{0.5f, 0.2f, 0.7f, 0.2f, 1.0f, 0.2f}));
        EXPECT_TRUE(composite.HasView(0, 13) && composite.HasView(1, 14) && composite.HasView(2, 15));
    }
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
    // The scene target pushed at the start is the one entry left, so the pass popped just what it
    // pushed.
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 1);
    EXPECT_EQ(m_context->GetTechniqueHash(), "main"_h);
}

// While capturing, the fourth value is raised to at least 1: 0.5 becomes 1 and 2 stays 2. Without
// capture, 0.5 passes through unchanged.
TEST_F(PassBloom, CaptureRaisesTheFourthValuesToOne) {
    PipelineFrameValues v;
    v.m_bloomSubLumMap[3] = 0.5f;
    v.m_bloomSubLumPost[3] = 2.0f;
    v.m_captureActive = 1;
    const BLOOM_SUBLUM_BLOCK b = MakeBloomSubLumBlock(v);
    EXPECT_EQ(b.map[3], 1.0f);
    EXPECT_EQ(b.post[3], 2.0f);  // not lowered
    v.m_captureActive = 0;
    EXPECT_EQ(MakeBloomSubLumBlock(v).map[3], 0.5f);
}

}  // namespace
}  // namespace varo
