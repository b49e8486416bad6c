// Scene bindings, cascade cameras and the light-tile block on a draw context over the recording
// device.
#include "engine/pipeline/scene_bindings.h"

#include <gtest/gtest.h>

#include "engine/foundation/math.h"
#include "engine/pipeline/light_tiles.h"
#include "engine/render/draw/draw_context.h"
#include "tests/engine/pipeline/frame_stage_test_support.h"

namespace varo {
namespace {

// Calls the binding and cascade callbacks on a draw context owned by the fixture and compares what
// they bind with the block's own view table by address. Values the callbacks take from the frame
// have to be published first, so tests that change the block call PublishFrame before binding. The
// cascade occlusion test reads appended nodes instead, and the light-tile test needs neither
// context nor block.
class SceneBindings : public test::FrameStageTest {
protected:
    // The bindings point at views inside the base fixture's block; this body runs before the
    // members and the base are destroyed, so the block still exists.
    ~SceneBindings() override { m_context.ReleaseBindings(); }
    const void* Pixel(uint32_t slot) {
        return m_context.GetResourceSlot(CDrawContext::kStagePixel, slot)->holder;
    }
    const CTextureView* View(uint32_t n) { return &m_block->m_views[n]; }
    CDrawContext m_context;
};

TEST_F(SceneBindings, LowResBindsTheOneThirdTargetOnlyWhenItsFlagIsSet) {
    // The flag is passed by address and read when the callback runs, so changing it between two
    // calls is enough to switch the bindings.
    uint8_t flag = 0;
    BindLowResCb(&m_context, m_block.get(), &flag);
    EXPECT_EQ(Pixel(21), View(kViewWhite));
    EXPECT_EQ(Pixel(22), View(kViewWhite));
    flag = 1;
    BindLowResCb(&m_context, m_block.get(), &flag);
    EXPECT_EQ(Pixel(21), View(21));
    EXPECT_EQ(Pixel(22), View(51));
}

TEST_F(SceneBindings, CascadeCameraWritesNoColourAndUnbindsTheShadowMap) {
    BindShadowSamplerCb(&m_context, m_block.get(), 0);
    EXPECT_EQ(Pixel(15), View(kViewShadowMap));
    EXPECT_EQ(m_context.GetSamplerState(15, sampler_state::kComparison), 5u);
    const uint8_t mask = m_context.GetRenderState(render_state::kColorWriteMask);
    TMatrix44 view = GetIdentityMatrix44();
    // One element off the identity marks this matrix: transform 1 shows 2 once the camera is set
    // and 0 again after the pop.
    view.m[0][3] = 2.0f;
    TMatrix44 projection = GetIdentityMatrix44();
    SetCascadeCameraCb(&m_context, &view, &projection);
    EXPECT_EQ(m_context.GetRenderState(render_state::kColorWriteMask), 0u);
    EXPECT_EQ(Pixel(15), nullptr);
    EXPECT_EQ(m_context.GetTransform(1).m[0][3], 2.0f);
    // The pop brings back the colour write mask and the view transform, but not the shadow map in
    // slot 15.
    PopCascadeStateCb(&m_context, 0, 0);
    EXPECT_EQ(m_context.GetRenderState(render_state::kColorWriteMask), mask);
    EXPECT_EQ(m_context.GetTransform(1).m[0][3], 0.0f);
    EXPECT_EQ(Pixel(15), nullptr);  // until the sampler pass binds it again
}

TEST_F(SceneBindings, SceneResourcesFollowPacksAndTheScatterRequest) {
    m_context.SetPixelTextureView(8, View(3));  // a binding slot 8 keeps without an environment pack
    m_block->m_historyInvalid = 1;
    m_block->PublishFrame();
    BindSceneResourcesCb(&m_context, m_block.get(), 0);
    EXPECT_EQ(Pixel(5), nullptr);
    EXPECT_EQ(Pixel(6), nullptr);
    EXPECT_EQ(Pixel(8), View(3));
    EXPECT_EQ(Pixel(13), View(kViewWhite));
    EXPECT_EQ(Pixel(14), View(kViewWhite));
    EXPECT_EQ(m_context.GetSamplerState(14, sampler_state::kMinFilter), 0u);
    EXPECT_EQ(Pixel(15), View(kViewShadowMap));
    EXPECT_EQ(Pixel(18), View(kViewPattern));

    m_block->m_scatterOcclusionRequest = 1;
    // The request reaches the callback through the published values, so setting the member without
    // publishing again would leave white in slot 14.
    m_block->PublishFrame();
    BindSceneResourcesCb(&m_context, m_block.get(), 0);
    EXPECT_EQ(Pixel(14), View(15));
    EXPECT_EQ(m_context.GetSamplerState(14, sampler_state::kMagFilter), 1u);
}

TEST_F(SceneBindings, CascadeOcclusionNodesUseThePublishedMatrices) {
    AppendCascadeOcclusionNodes(*m_block, 1);
    const auto nodes = Nodes();
    ASSERT_EQ(nodes.size(), 2u);
    const PipelineFrameValues& v = GetFrameValuesForNodes(*m_block);
    EXPECT_EQ(nodes[0].userData, reinterpret_cast<uint64_t>(&v.m_shadowMatrices[9]));
    EXPECT_EQ(nodes[0].parameter, reinterpret_cast<uint64_t>(&v.m_shadowMatrices[7]));
    // The block is itself a PipelineFrameValues, so nodes could point at its live members by
    // mistake; they must use the published copy, which the main thread's next writes do not touch.
    EXPECT_NE(&v, static_cast<PipelineFrameValues*>(m_block.get()));
    EXPECT_EQ(nodes[1].parameter, 0xFFFF02u);
}

TEST(LightTiles, LargeScreenFlagAboveTheFixedGrid) {
    PipelineFrameValues values;
    values.m_nearZ = 0.1f;
    values.m_farZ = 500.0f;
    struct Case {
        uint32_t w, h;
        float large;
    };
    // The grid covers 1920 by 1088 pixels. 1920x1200 exceeds it in height alone, which is enough
    // to set the flag; 1920x1080 still fits.
    for (const Case& c :
         {Case{1920, 1080, 0.0f}, Case{2560, 1440, 1.0f}, Case{1920, 1200, 1.0f}, Case{1280, 720, 0.0f}}) {
        const LIGHT_TILE_BLOCK b = MakeLightTileBlock(values, c.w, c.h);
        EXPECT_EQ(b.large, c.large) << c.w << "x" << c.h;
        EXPECT_EQ(b.width, c.w);
        EXPECT_EQ(b.farZ, 500.0f);
    }
    EXPECT_EQ(kLightTileGroupsX * 16, 1920u);
    // 1080 lines are 67.5 groups of 16, rounded up to 68, hence 1088.
    EXPECT_EQ(kLightTileGroupsY * 16, 1088u);
}

}  // namespace
}  // namespace varo
