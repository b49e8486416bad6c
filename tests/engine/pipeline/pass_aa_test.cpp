// The post chain's opening passes on the recording device: the copy pass's parameter, the
// temporal pass's jitter and history update, FXAA's constants, and the SMAA sequence for modes 3
// and 4 with its sub-sample indices.
#include "engine/pipeline/passes/pass_aa.h"

#include <gtest/gtest.h>

#include "tests/engine/pipeline/pass_aa_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

using test::PostPassDraw;

class PassAa : public test::PostPassTest {};

// Compares just the leading values, so a block may be longer than the list. The function returns
// void because ASSERT_GE leaves through a plain return, which ends this helper and not the calling
// test.
void ExpectFloats(const std::vector<float>& got, std::initializer_list<float> want, const char* what) {
    ASSERT_GE(got.size(), want.size()) << what;
    uint32_t i = 0;
    for (float w : want) {
        EXPECT_FLOAT_EQ(got[i], w) << what << " [" << i << "]";
        ++i;
    }
}

// The fixture's constructor never publishes, so the three passes run here without frame values and
// have to record no draw.
TEST_F(PassAa, NothingIsDrawnBeforeTheFirstPublish) {
    DrawTemporalAaCb(m_context.get(), User(), 0);
    DrawFxaaCb(m_context.get(), User(), 0);
    DrawSmaaCb(m_context.get(), User(), 1);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(PassAa, CopyViewUnpacksTargetAttachmentAndView) {
    // The parameter packs three numbers: 0x20106 is target 2, colour attachment 1 and source view
    // 6, which Draws() reports as target 201. 0x20007 is target 2, attachment 0 and view 7.
    CopyViewCb(m_context.get(), User(), 0x20106);
    CopyViewCb(m_context.get(), User(), 0x20007);
    const std::vector<PostPassDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].program, "2d_direct");
    EXPECT_EQ(draws[0].targets, std::vector<uint32_t>{201});
    EXPECT_TRUE(draws[0].HasView(0, 6));
    EXPECT_EQ(draws[1].targets, std::vector<uint32_t>{200});
    EXPECT_TRUE(draws[1].HasView(0, 7));
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 0);
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
}

TEST_F(PassAa, ResetPostStateLeavesItsBytesForTheNextPasses) {
    // Sets the bytes to 1 first, so that the zeros checked below must come from the pass.
    for (uint32_t b : {1u, 4u, 5u, 16u}) m_context->SetRenderState(b, 1);
    ResetPostStateCb(m_context.get(), User(), 0);
    EXPECT_EQ(m_context->GetRenderState(16), 0);
    EXPECT_EQ(m_context->GetRenderState(1), 0);
    EXPECT_EQ(m_context->GetRenderState(4), 0);
    EXPECT_EQ(m_context->GetRenderState(5), 0);
    EXPECT_EQ(m_context->GetRenderState(27), 1);
    // The values persist although the state stack is at depth 0, so they were not written to a
    // pushed copy that a pop would discard.
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
}

TEST_F(PassAa, TemporalJitterWrapsAndTheHistoryIsBlendedEvenAfterAReset) {
    // Frame 9 selecting entry 1 shows that the frame number wraps around the jitter table.
    m_block->m_frameCount = 9;  // Halton entry 1: (1/4, 2/3)
    m_block->m_taaUvOffset[0] = 2.0f;
    m_block->m_taaUvOffset[1] = 3.0f;
    m_block->m_taaJitterSize[0] = 5.0f;  // the first component is not the one the pass reads
    m_block->m_taaJitterSize[1] = 4.0f;
    m_block->m_taaTemporalBlendRate = 0.25f;
    // Both settings must give the same two draws. The flag changes the technique of the first one,
    // while the history draw keeps its blend rate of 0.25 even when the history is invalid.
    for (uint8_t invalid : {0, 1}) {
        const size_t mark = Mark();
        m_block->m_historyInvalid = invalid;
        Publish();
        DrawTemporalAaCb(m_context.get(), User(), 0);
        const std::vector<PostPassDraw> draws = Draws(mark);
        ASSERT_EQ(draws.size(), 2u);
        const PostPassDraw& taa = draws[0];
        EXPECT_EQ(taa.program, "TemporalAA");
        EXPECT_EQ(taa.technique, invalid ? "one_frame" : "main");
        EXPECT_EQ(taa.targets, std::vector<uint32_t>{200});
        const float w = kScreenW;
        const float h = kScreenH;
        // Offsets are turned from pixels into texture units: 2 becomes 2/1280 and 3 becomes 3/720.
        // The jitter is the 4 from m_taaJitterSize[1] times the Halton pair, divided by the screen
        // size in the same way.
        ExpectFloats(taa.ps.at(0),
                     {2.0f / w, 3.0f / h, 4.0f * 0.25f / w, 4.0f * (2.0f / 3.0f) / h, 0.5f, 0.5f}, "ps0");
        EXPECT_EQ(taa.vs.at(0), taa.ps.at(0));
        EXPECT_TRUE(taa.HasView(0, 7) && taa.HasView(1, 39) && taa.HasView(2, 8));

        const PostPassDraw& history = draws[1];
        EXPECT_EQ(history.program, "2d_uvoffset");
        EXPECT_EQ(history.technique, "main");
        // Target 100 is the previous-frame target. It is filled from view 6, which is attachment
        // 200, the one that the temporal draw has just written, so the two draws can't change
        // places.
        EXPECT_EQ(history.targets, std::vector<uint32_t>{100});
        ExpectFloats(history.ps.at(0), {0.0f, 0.0f, 0.25f}, "history");
        EXPECT_TRUE(history.HasView(0, 6));
        // The slots must be empty afterwards, because these textures become render targets
        // elsewhere in the chain and can't be bound for reading and writing at once.
        for (uint32_t slot = 0; slot < 3; ++slot) EXPECT_TRUE(SlotEmpty(slot)) << slot;
    }
    EXPECT_EQ(m_context->GetTechniqueHash(), "main"_h);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 0);
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
}

TEST_F(PassAa, FxaaConstantsAndAZeroBlendLength) {
    m_block->m_fxaaUvOffset = 2.0f;
    // A length of 8 gives a reciprocal of 0.125. Length 0 must give a reciprocal of 0 and not
    // infinity.
    for (float len : {8.0f, 0.0f}) {
        const size_t mark = Mark();
        m_block->m_fxaaBlendLen = len;
        Publish();
        DrawFxaaCb(m_context.get(), User(), 0);
        const std::vector<PostPassDraw> draws = Draws(mark);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].program, "FXAA");
        EXPECT_EQ(draws[0].targets, std::vector<uint32_t>{200});
        ExpectFloats(draws[0].ps.at(0),
                     {2.0f / kScreenW, 2.0f / kScreenH, 0.25f, len, len != 0.0f ? 1.0f / len : 0.0f}, "fxaa");
        EXPECT_EQ(draws[0].vs.at(0), draws[0].ps.at(0));
    }
}

TEST_F(PassAa, SmaaSequencesAndSubSampleIndices) {
    struct Case {
        uint64_t reprojection;
        uint32_t frame;
        uint32_t index;  // the first three sub-sample indices
    };
    // Without reprojection the index stays 0 whatever the frame. With it, frame 4 gives 1 and
    // frame 5 gives 2, so neighbouring frames use different sub-samples.
    const Case cases[] = {{0, 4, 0}, {0, 5, 0}, {1, 4, 1}, {1, 5, 2}};
    // The value 2 shows up in the third expected constant, 2/1280, while the fourth stays at
    // 1/720.
    m_block->m_aaReserved[0] = 2.0f;
    m_block->m_smaaEdgeThreshold = 0.2f;
    for (const Case& c : cases) {
        const size_t mark = Mark();
        m_block->m_frameCount = c.frame;
        Publish();
        DrawSmaaCb(m_context.get(), User(), c.reprojection);
        const std::vector<PostPassDraw> draws = Draws(mark);
        // Reprojection adds one draw at the end, which stores the result in the previous-frame
        // target for the next frame.
        ASSERT_EQ(draws.size(), c.reprojection != 0 ? 4u : 3u) << c.frame;
        for (const PostPassDraw& d : draws) {
            EXPECT_EQ(d.program, "SMAA");
            ExpectFloats(d.ps.at(0),
                         {1.0f / kScreenW, 1.0f / kScreenH, 2.0f / kScreenW, 1.0f / kScreenH, 0.2f, 16.0f},
                         "smaa");
        }
        EXPECT_EQ(draws[0].technique, "edgeDetecte");
        EXPECT_EQ(draws[0].targets, std::vector<uint32_t>{203});
        EXPECT_TRUE(draws[0].HasView(0, 7) && draws[0].HasView(1, 47));
        EXPECT_EQ(draws[1].technique, "blend");
        EXPECT_EQ(draws[1].targets, std::vector<uint32_t>{204});
        // View 2 is RT_Main colour 3, the attachment 203 that the edge draw wrote. The composing
        // draw likewise reads the weights of attachment 204 through view 10.
        EXPECT_TRUE(draws[1].HasView(0, 2));
        std::vector<uint32_t> indices(4);
        // Draws() hands out each block as floats, but these four are integers, so their 16 bytes
        // are copied back unchanged and not converted.
        std::memcpy(indices.data(), draws[1].ps.at(1).data(), 16);
        EXPECT_EQ(indices, (std::vector<uint32_t>{c.index, c.index, c.index, 0})) << c.frame;
        EXPECT_EQ(draws[2].technique, c.reprojection != 0 ? "composi_reproj" : "composi");
        EXPECT_EQ(draws[2].targets, std::vector<uint32_t>{200});
        EXPECT_TRUE(draws[2].HasView(0, 7) && draws[2].HasView(1, 10));
        if (c.reprojection != 0) {
            EXPECT_TRUE(draws[2].HasView(2, 39) && draws[2].HasView(3, 8));
            EXPECT_EQ(draws[3].technique, "temporal_target");
            EXPECT_EQ(draws[3].targets, std::vector<uint32_t>{100});
            // View 6 is attachment 200, so the stored history is the image composed by the draw
            // before it.
            EXPECT_TRUE(draws[3].HasView(0, 6) && draws[3].HasView(1, 8));
        }
        // The edge and weight attachments were cleared first.
        uint32_t clears = 0;
        // Draws() keeps no record of clears, so they are counted in the raw log from this round's
        // mark to its end.
        for (size_t i = mark; i < Mark(); ++i)
            clears += m_deferred->GetLog()[i].op == plat::gfx::CommandOp::kClearRenderTarget ? 1 : 0;
        EXPECT_EQ(clears, 2u);
    }
    EXPECT_EQ(m_context->GetTechniqueHash(), "main"_h);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 0);
}

}  // namespace
}  // namespace varo
