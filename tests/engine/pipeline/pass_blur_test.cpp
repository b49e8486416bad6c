// The separable blur on the recording device: iteration counts (none, cut to 32), the two
// blocks (step from the "RT_Work" record, weights summing to one half), and a deviation without
// weights drawing nothing.
#include "engine/pipeline/passes/pass_blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/pipeline/passes/pass_callbacks.h"
#include "tests/engine/pipeline/pass_aa_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

using test::PostPassDraw;

// Drives the two-direction Gaussian blur and inspects its recorded draws. Each iteration is a
// horizontal draw into a temporary work colour followed by a vertical draw from that colour into
// the destination, so iterations feed each other by swapping the same two colours. Both draws take
// their step and weights from a pair of blocks built from the deviation, and a deviation that
// yields no weights stops the blur before its first draw.
class PassBlur : public test::PostPassTest {};

TEST_F(PassBlur, IterationsAlternateTheTwoDirectionsAndAreCutTo32) {
    struct Case {
        uint32_t iterations;
        size_t draws;
    };
    // Each iteration costs two draws, so 3 gives 6; 40 is cut to 32 and gives 64, the same as
    // asking for 32.
    for (const Case c : {Case{0, 0}, Case{3, 6}, Case{32, 64}, Case{40, 64}}) {
        const size_t mark = Mark();
        // The last four arguments are destination colour 0, temporary colour 1, source view 13 and
        // temporary view 14.
        GaussBlurWork(m_context.get(), m_block.get(), 0.5f, 2.0f, c.iterations, 99, 0, 1, 13, 14);
        const std::vector<PostPassDraw> draws = Draws(mark);
        ASSERT_EQ(draws.size(), c.draws) << c.iterations;
        for (size_t i = 0; i < draws.size(); ++i) {
            const bool horizontal = i % 2 == 0;
            EXPECT_EQ(draws[i].program, "Gauss");
            EXPECT_EQ(draws[i].targets, std::vector<uint32_t>{horizontal ? 601u : 600u}) << i;
            EXPECT_TRUE(draws[i].HasView(0, horizontal ? 13 : 14)) << i;
        }
    }
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 0);
}

TEST_F(PassBlur, BlocksStepByTheWorkTargetAndCarryTheWeights) {
    // The capture's source is "RT_Work" colour 6; the step still comes from the target record.
    GaussBlurWork(m_context.get(), m_block.get(), 0.5f, 1.0f, 1, 0, 6, 1, 19, 14);
    const std::vector<PostPassDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].targets, std::vector<uint32_t>{601});
    EXPECT_EQ(draws[1].targets, std::vector<uint32_t>{606});
    const std::vector<float>& h = draws[0].ps.at(6);
    const std::vector<float>& v = draws[1].ps.at(6);
    ASSERT_EQ(h.size(), 16u);
    EXPECT_EQ(draws[0].vs.at(6), h);
    // The step is the 0.5 scale times one texel of the half-size target, along one axis; the other
    // axis stays 0.
    EXPECT_FLOAT_EQ(h[0], 0.5f / (kScreenW / 2));
    EXPECT_EQ(h[1], 0.0f);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_FLOAT_EQ(v[1], 0.5f / (kScreenH / 2));
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(h[4 + i], 1.0f);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(h[8 + i], v[8 + i]);
        sum += h[8 + i];
    }
    EXPECT_NEAR(sum, 0.5f, 1e-6f);
    // With deviation 1 the weights follow exp(-i * i / 2), so the first over the second is
    // exp(0.5), about 1.65.
    EXPECT_NEAR(h[8] / h[9], std::exp(0.5f), 1e-5f);
}

TEST_F(PassBlur, DeviationWithoutWeightsDrawsNothing) {
    // NaN fails every ordered comparison and infinity passes a plain greater-than-zero test, so
    // both need their own cases beside zero and negative input.
    for (float s :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        GaussBlurWork(m_context.get(), m_block.get(), 0.5f, s, 4, 0, 0, 1, 13, 14);
        GAUSS_BLUR_BLOCK h{};
        GAUSS_BLUR_BLOCK v{};
        EXPECT_FALSE(MakeGaussBlurBlocks(0.5f, s, 640.0f, 360.0f, &h, &v)) << s;
    }
    EXPECT_TRUE(Draws().empty());
}

}  // namespace
}  // namespace varo
