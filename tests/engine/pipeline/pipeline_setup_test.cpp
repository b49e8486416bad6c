// Pipeline set-up: the pattern texture's ranks, and a set-up that stops at the view table when
// no display targets exist, leaving what it made for Release.
#include "engine/pipeline/pipeline_setup.h"

#include <gtest/gtest.h>

#include "engine/render/occlusion.h"
#include "tests/engine/pipeline/pipeline_test_support.h"

namespace varo {
namespace {

// Checks pipeline set-up by what it leaves behind: the pattern bytes, the objects that remain when
// set-up fails part-way, the lens flare queries, and the menu targets borrowed from the display
// table. Passing nullptr for the targets makes SetupRenderPipeline return false only after the
// buffers and queries are made, so the partial state can be looked at. The caller then still has
// to call Release, and comparing the device's live count before and after shows whether anything
// was kept.
TEST(PipelineSetup, PatternTextureRanks) {
    uint8_t texels[16 * 16 * 4];
    BuildPatternTexture(texels);
    // The first eight of the sixteen texels in the top row; x * 4 steps over one four-byte texel.
    const uint8_t row0[8] = {5, 20, 127, 143, 12, 28, 135, 151};
    for (uint32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(texels[x * 4], row0[x]) << x;
        EXPECT_EQ(texels[x * 4 + 3], row0[x]) << x;  // all four channels alike
    }
    uint32_t largest = 0;
    for (uint32_t i = 0; i < 256; ++i) largest = texels[i * 4] > largest ? texels[i * 4] : largest;
    EXPECT_EQ(largest, 250u);  // rank 255 is capped
}

// The base fixture's destructor calls Release and Detach again, so both must bear a second call
// after a test has made its own.
class PipelineSetupDevice : public test::PipelineTest {};

TEST_F(PipelineSetupDevice, MissingDisplayTargetsFailSetupAndReleaseFreesEverything) {
    const uint32_t liveBefore = m_device.GetLiveCount();
    EXPECT_FALSE(SetupRenderPipeline(*m_block, nullptr));
    EXPECT_NE(m_block->m_frameUniforms.current, nullptr);
    EXPECT_TRUE(m_block->m_quadVertices.IsValid());
    EXPECT_EQ(m_block->m_quadVertices.GetVertexCount(), 4u);
    EXPECT_TRUE(m_block->m_luminanceBuffer.IsValid());
    EXPECT_EQ(m_block->m_effectSourceCapacity, kEffectSourceCapacity);
    EXPECT_NE(m_block->m_lensFlareQueries[1].nameHash, 0u);
    EXPECT_EQ(m_block->m_lensFlareQueries[1].nameHash, "lensflare1"_h);
    m_block->Release();
    EXPECT_EQ(m_block->m_effectSources, nullptr);
    EXPECT_EQ(m_block->m_frameUniforms.current, nullptr);
    // The light data is global and outlives the block, so it is detached separately before the
    // live counts are compared.
    GetCurrentLightData()->Detach();
    EXPECT_EQ(m_device.GetLiveCount(), liveBefore);
}

TEST_F(PipelineSetupDevice, LensFlareQueriesAreMadeInThePredicationList) {
    // The list has to exist before set-up for the queries to be made. The live count is taken
    // after this call and matched once the list is gone, so an empty list must hold no device
    // objects.
    ASSERT_TRUE(CreateDrawingPredicationList(8));
    const uint32_t liveBefore = m_device.GetLiveCount();
    EXPECT_FALSE(SetupRenderPipeline(*m_block, nullptr));  // no display targets: stops later
    OcclusionQueryPool& list = GetPredicationList();
    EXPECT_EQ(list.GetCount(), 2u);
    for (uint32_t j = 0; j < 2; ++j) {
        const LENS_FLARE_QUERY& query = m_block->m_lensFlareQueries[j];
        EXPECT_EQ(query.nameHash, j == 0 ? "lensflare0"_h : "lensflare1"_h);
        const OcclusionQueryEntry* entry = list.Get(OcclusionHandle{query.handle});
        ASSERT_NE(entry, nullptr) << j;
        EXPECT_EQ(entry->key, query.nameHash);
        EXPECT_EQ(entry->userByte, 25);
        EXPECT_EQ(entry->kind, kOcclusionQuery);
        EXPECT_NE(entry->object, nullptr);
        // The lens flare keeps its own copy of the handle, which must match the block's; Release
        // sets both back to 0.
        EXPECT_EQ(m_block->m_lensFlare.m_querySlot[j], query.handle);
    }
    EXPECT_NE(m_block->m_lensFlareQueries[0].handle, m_block->m_lensFlareQueries[1].handle);

    // Release hands them back; two sweeps free them.
    m_block->Release();
    EXPECT_EQ(m_block->m_lensFlareQueries[0].handle, 0u);
    EXPECT_EQ(m_block->m_lensFlare.m_querySlot[1], 0u);
    list.Sweep();
    list.Sweep();
    EXPECT_EQ(list.GetCount(), 0u);
    // The list is global and the fixture does not release it, while the test without a list
    // depends on there being none.
    ReleaseDrawingPredicationList();
    GetCurrentLightData()->Detach();
    EXPECT_EQ(m_device.GetLiveCount(), liveBefore);
}

TEST_F(PipelineSetupDevice, WithoutAPredicationListTheQueriesStayEmpty) {
    EXPECT_FALSE(SetupRenderPipeline(*m_block, nullptr));
    // Handle 0 means no query. The name is hashed regardless, so a nonzero nameHash does not prove
    // that a query exists.
    EXPECT_EQ(m_block->m_lensFlareQueries[0].handle, 0u);
    EXPECT_EQ(m_block->m_lensFlareQueries[1].handle, 0u);
    EXPECT_EQ(m_block->m_lensFlareQueries[0].nameHash, "lensflare0"_h);
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

// The two menu targets take the scene's free 8-bit attachment and the menus' target from the
// display table, follow the table when it is made again at another size, and hold nothing once
// let go.
TEST_F(PipelineSetupDevice, MenuTargetsShareTheDisplayTargetsAndFollowThemThroughAResize) {
    const uint32_t liveBefore = m_device.GetLiveCount();
    RenderTarget targets[kDisplayTargetCount] = {};
    ASSERT_TRUE(SetupDisplayTargets(targets, DisplayTargetParams{1280, 720, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m_block->GetMenuTarget(CRenderPipeline::kMenuTargetIcons), nullptr);  // not shared yet
    // With kRT_Main as the count, that index lies just past the end of the table, so sharing has
    // to refuse it.
    EXPECT_FALSE(m_block->ShareMenuTargets(targets, kRT_Main));  // a table without RT_Main

    for (const uint16_t width : {1280, 640}) {
        // The first round uses the table as made, the second resizes it to 640 x 360. The menu
        // targets follow only through the ShareMenuTargets call after the resize.
        if (width != 1280) ASSERT_TRUE(ResizeDisplayTargets(targets, width, 360));
        ASSERT_TRUE(m_block->ShareMenuTargets(targets, kDisplayTargetCount));
        RenderTarget* icons = m_block->GetMenuTarget(CRenderPipeline::kMenuTargetIcons);
        RenderTarget* output = m_block->GetMenuTarget(CRenderPipeline::kMenuTargetOutput);
        ASSERT_NE(icons, nullptr);
        ASSERT_NE(output, nullptr);
        EXPECT_STREQ(icons->name, "RT_MenuIcon");
        EXPECT_EQ(icons->colors[0].texture, targets[kRT_Main].colors[4].texture);
        EXPECT_EQ(icons->width, width);
        EXPECT_EQ(icons->depth->texture, nullptr) << "the icons are drawn without depth";
        EXPECT_EQ(output->colors[0].texture, targets[kRT_Post].colors[0].texture);
        // Bit 0 marks colour 0 as shared, the texture taken from RT_Post.
        EXPECT_EQ(output->sharedColorMask, 0b1);
        EXPECT_EQ(output->width, width);
    }
    // An empty table lets go of the sharing and counts as success. This comes before
    // ReleaseDisplayTargets so that the menu targets do not outlast the textures they borrow.
    ASSERT_TRUE(m_block->ShareMenuTargets(nullptr, 0));
    EXPECT_EQ(m_block->GetMenuTarget(CRenderPipeline::kMenuTargetOutput), nullptr);
    ReleaseDisplayTargets(targets);
    EXPECT_EQ(m_device.GetLiveCount(), liveBefore);
}

}  // namespace
}  // namespace varo
