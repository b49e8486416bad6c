// The reflection pass on the recording device: which history colour is traced, composited and
// blended, the trace block's values, and the clear-only frame.
#include "engine/pipeline/passes/pass_ssr.h"

#include "tests/engine/pipeline/effect_pass_test_support.h"

namespace varo {
namespace {

// Runs the reflection callback against a recording device and compares the recorded draws and
// clears with values worked out by hand. Each device test sets fields on the block, calls Publish,
// then Run with the callback's parameter: 0 gives the clear alone, 1 the whole chain. The two
// history colours trade roles; attachment "6/4" is read back as view 17 and "6/5" as view 18. The
// last test needs no device and checks the trace constants by index.
class ReflectionPass : public test::EffectPassTest {};

TEST_F(ReflectionPass, ParameterZeroOnlyClearsTheOtherHistoryColour) {
    // With this view the full chain would trace into "6/4"; the "6/5" cleared here is the colour
    // its composite would write.
    m_block->m_historyView = kViewHistory0;
    Publish();
    const auto draws = Run(&DrawReflectionCb, 0);
    EXPECT_TRUE(draws.empty());
    ASSERT_EQ(m_clears.size(), 1u);
    EXPECT_EQ(m_clears[0].target, "6/5");
}

TEST_F(ReflectionPass, HistoryViewDecidesTraceAndResultColours) {
    struct Case {
        uint32_t historyView;
        const char* trace;
        const char* composite;
        int32_t composited;  // the history view read by the composite
        int32_t result;  // the view blended over the scene
    };
    // The cases mirror each other. With kViewHistory1 the trace fills "6/5", the composite reads
    // that as view 18 and writes "6/4", and the blend reads the result as view 17.
    for (const Case& c :
         {Case{kViewHistory1, "6/5", "6/4", 18, 17}, Case{kViewHistory0, "6/4", "6/5", 17, 18}}) {
        m_block->m_historyView = c.historyView;
        m_block->m_ssrReservedCount = 0;  // no softening: trace, composite, blend
        Publish();
        const auto draws = Run(&DrawReflectionCb, 1);
        ASSERT_EQ(draws.size(), 3u);
        EXPECT_EQ(draws[0].ps, "SSR.main");
        EXPECT_EQ(draws[0].colors, std::vector<std::string>{c.trace});
        EXPECT_EQ(draws[0].psViews.at(0), 5);
        EXPECT_EQ(draws[0].psViews.at(1), 50);
        EXPECT_EQ(draws[0].psViews.at(2), 7);
        // Still 1 in the second case, so m_clears must hold the latest run's clears only.
        ASSERT_EQ(m_clears.size(), 1u);
        EXPECT_EQ(m_clears[0].target, c.trace);  // cleared before the trace

        EXPECT_EQ(draws[1].ps, "SSRComposi.main");
        EXPECT_EQ(draws[1].colors, std::vector<std::string>{c.composite});
        EXPECT_EQ(draws[1].psViews.at(0), c.composited);
        EXPECT_FLOAT_EQ(draws[1].psBlocks.at(0)[0], 1.0f / 80.0f);
        EXPECT_FLOAT_EQ(draws[1].psBlocks.at(0)[1], 1.0f / 48.0f);

        EXPECT_EQ(draws[2].ps, "2d_direct_cutout.main");
        EXPECT_EQ(draws[2].colors, std::vector<std::string>{"2/1"});
        EXPECT_EQ(draws[2].psViews.at(0), c.result);
        EXPECT_TRUE(draws[2].blend.enable);
        EXPECT_EQ(draws[2].blend.src, plat::gfx::Blend::kSrcAlpha);
        EXPECT_EQ(draws[2].blend.dest, plat::gfx::Blend::kInvSrcAlpha);
        EXPECT_EQ(draws[2].blend.srcAlpha, plat::gfx::Blend::kOne);
        EXPECT_EQ(draws[2].blend.destAlpha, plat::gfx::Blend::kInvSrcAlpha);
    }
}

TEST_F(ReflectionPass, SofteningPingPongsBetweenTheHistoryColours) {
    m_block->m_historyView = kViewHistory1;  // C = 5, O = 4
    m_block->m_ssrReservedCount = 2;
    Publish();
    const auto draws = Run(&DrawReflectionCb, 1);
    // Trace and composite, two rounds of two blur draws, then the blend: 7.
    ASSERT_EQ(draws.size(), 2u + 4u + 1u);
    for (uint32_t i = 2; i < 6; i += 2) {
        EXPECT_EQ(draws[i].ps, "Gauss.main");
        EXPECT_EQ(draws[i].colors, std::vector<std::string>{"6/5"});  // horizontal into C
        EXPECT_EQ(draws[i].psViews.at(0), 17);  // from O
        EXPECT_EQ(draws[i + 1].colors, std::vector<std::string>{"6/4"});  // vertical into O
        EXPECT_EQ(draws[i + 1].psViews.at(0), 18);  // from C
    }
    // Every round ends in O, so softening leaves the blended view unchanged.
    EXPECT_EQ(draws[6].psViews.at(0), 17);
}

TEST(ReflectionTraceBlock, ValuesInTheirPositions) {
    PipelineFrameValues frame;
    frame.m_view.m[0][0] = 2.0f;
    frame.m_projection.m[3][2] = -1.0f;
    frame.m_nearZ = 0.1f;
    frame.m_farZ = 500.0f;
    frame.m_ssrReservedCount = 3;
    ReflectionTraceBlock block;
    BuildReflectionTraceBlock(frame, &block);
    const float* v = block.values;
    EXPECT_EQ(v[0], 2.0f);
    // The projection starts at 16, row by row: m[3][2] is 16 + 3 * 4 + 2 = 30.
    EXPECT_EQ(v[16 + 14], -1.0f);
    EXPECT_EQ(v[32], 0.1f);
    EXPECT_EQ(v[33], 500.0f);
    EXPECT_EQ(v[34], 0.0f);
    const float expected[] = {100.0f, 5.0f, 0.2f, 1.0f, 0.2f, 0.8f, 0.5f, 50.0f};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(v[36 + i], expected[i]) << i;
    uint32_t bits = 0;
    // Compared as raw bytes, because 3u and 3.0f have different bit patterns.
    std::memcpy(&bits, &v[44], 4);
    EXPECT_EQ(bits, 3u);  // the count's bits, not a float
}

}  // namespace
}  // namespace varo
