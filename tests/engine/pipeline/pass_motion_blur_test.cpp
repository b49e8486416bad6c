// Motion blur on the recording device: the loop-count and tile-count gates, the draw sequence
// over the half-size copy and the tile targets, and the motion block's values.
#include "engine/pipeline/passes/pass_motion_blur.h"

#include <gtest/gtest.h>

#include "tests/engine/pipeline/pass_aa_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

using test::PostPassDraw;

// Runs the motion blur callback and checks when it draws and what it draws. The scene is first
// copied to a half-size work colour, then tile maxima and neighbour maxima go into two colours of
// a small target, and the reconstruction combines these with the copy into the scene target. The
// three later draws share one constant block, and the context must come back as it was found.
class PassMotionBlur : public test::PostPassTest {};

TEST_F(PassMotionBlur, LoopAndTileCountsGateThePass) {
    struct Case {
        uint32_t loops, tileX, tileY;
        size_t draws;
    };
    // Loop counts from 3 to 15 are accepted, both ends included, and a zero tile count on either
    // axis stops the pass before the copy too.
    const Case cases[] = {{2, 2, 2, 0},  {3, 2, 2, 4}, {15, 2, 2, 4},
                          {16, 2, 2, 0}, {5, 0, 2, 0}, {5, 2, 0, 0}};
    for (const Case& c : cases) {
        m_block->m_motionBlurLoopCount = c.loops;
        m_block->m_motionBlurTileSampX = c.tileX;
        m_block->m_motionBlurTileSampY = c.tileY;
        Publish();
        const size_t mark = Mark();
        DrawMotionBlurCb(m_context.get(), User(), 0);
        EXPECT_EQ(Draws(mark).size(), c.draws) << c.loops << " " << c.tileX << " " << c.tileY;
    }
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 0);
}

TEST_F(PassMotionBlur, SequenceAndMotionBlock) {
    m_context->SetRenderState(31, 1);
    Publish();
    DrawMotionBlurCb(m_context.get(), User(), 0);
    const std::vector<PostPassDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].program, "2d_uvoffset");
    EXPECT_EQ(draws[0].targets, std::vector<uint32_t>{600});
    EXPECT_TRUE(draws[0].HasView(0, 6));
    // The offset is half a full-size texel, since the copy goes from the full-size scene to a
    // half-size target.
    EXPECT_FLOAT_EQ(draws[0].ps.at(0)[0], 0.5f / kScreenW);
    EXPECT_FLOAT_EQ(draws[0].ps.at(0)[1], 0.5f / kScreenH);
    EXPECT_EQ(draws[0].ps.at(0)[2], 1.0f);

    const char* techniques[3] = {"tile_max", "neighbor", "reconstruct"};
    // Target 21 holds the tile results: tile_max writes its colour 0, neighbor its colour 1, and
    // the reconstruction returns to the scene target.
    const uint32_t targets[3] = {2100, 2101, 200};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[1 + i].program, "MotionBlur");
        EXPECT_EQ(draws[1 + i].technique, techniques[i]);
        EXPECT_EQ(draws[1 + i].targets, std::vector<uint32_t>{targets[i]});
    }
    EXPECT_TRUE(draws[1].HasView(1, 8));
    EXPECT_TRUE(draws[2].HasView(2, 29));
    EXPECT_TRUE(draws[3].HasView(0, 13) && draws[3].HasView(3, 30));

    const std::vector<float>& m = draws[3].ps.at(12);
    // A tile covers 16 by 16 screen pixels, so the tile targets are one sixteenth of the screen on
    // each side.
    const float tileW = kScreenW / 16;
    const float tileH = kScreenH / 16;
    const float expected[16] = {
        0.6f, 0.8f, 5.0f,         1.0f / 6.0f,  0.008f * 0.008f, 0.8f,           0.0f, 0.0f, 2.0f, 2.0f,
        0.5f, 0.5f, 1.0f / tileW, 1.0f / tileH, 1.0f / kScreenW, 1.0f / kScreenH};
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
    EXPECT_EQ(draws[1].ps.at(12), m);  // one block for the three draws
    EXPECT_EQ(m_context->GetRenderState(31), 1);
    EXPECT_EQ(m_context->GetTechniqueHash(), "main"_h);
    // The slots must be emptied, because a view left bound for reading conflicts with a later pass
    // that binds the same texture as a target.
    for (uint32_t slot = 0; slot < 4; ++slot) EXPECT_TRUE(SlotEmpty(slot)) << slot;
}

}  // namespace
}  // namespace varo
