// Pass draw callbacks on a draw context over the recording device: the Gaussian weight table, the
// velocity-source geometry, the previous view-projection, the compute camera block, the
// power-velocity frame block, and the begin/end pairs leaving the context as they found it.
#include "engine/pipeline/passes/pass_callbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/foundation/math.h"
#include "engine/render/device/compute_device.h"
#include "engine/render/draw/draw_context.h"
#include "tests/engine/pipeline/frame_stage_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

// Calls the pass callbacks and their helpers directly, without running a whole frame. The free
// tests check pure computations: Gaussian weights and velocity-source vertices and indices. The
// fixture tests write frame values into the block, publish them, call a callback with the context,
// and then inspect the transforms, uniform blocks, view holders and compute-device pointer it left
// behind. Callbacks see the published values, so a later write to the block has no effect until
// the next publish, and each begin callback must be matched by its end callback.
TEST(GaussWeights, SumToOneHalfWithTheCentreCountedOnce) {
    float w[8];
    ASSERT_TRUE(ComputeGaussWeights(w, 1.0f));
    // Deviation 1 gives weights in proportion to exp(-i * i / 2): index 1 yields exp(-0.5) and
    // index 2 yields exp(-2), both relative to index 0.
    EXPECT_NEAR(w[0] / w[1], std::exp(0.5f), 1e-5f);
    float sum = 0.0f;
    for (float x : w) sum += x;
    EXPECT_NEAR(sum, 0.5f, 1e-6f);
    EXPECT_NEAR(w[2] / w[0], std::exp(-2.0f), 1e-6f);
}

TEST(GaussWeights, NoDeviationDrawsNothing) {
    for (float s :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        float w[8];
        // The table is filled with 7 first, so the zeros found afterwards prove that a failing
        // call clears it instead of leaving old weights behind.
        std::fill(std::begin(w), std::end(w), 7.0f);
        EXPECT_FALSE(ComputeGaussWeights(w, s)) << s;
        for (float x : w) EXPECT_EQ(x, 0.0f) << s;
    }
}

TEST(VelocityGeometry, CornersAreRowsTimesCornerAndIndicesMoveBySource) {
    TMatrix44 m[2];
    m[0] = GetIdentityMatrix44();
    m[1] = GetIdentityMatrix44();
    // Corner (1, 0, 1, 1) through this matrix gives x = 2 * 1 = 2 and z = 1 + 5 = 6. Reading the
    // matrix as row-vector would lose the translation from z.
    m[1].m[0][0] = 2.0f;  // x scaled
    m[1].m[2][3] = 5.0f;  // z moved (column-vector translation)
    // Each source has four corners of five floats, a four-value position and the source index, so
    // the second source starts at float 20.
    float v[2 * 4 * 5];
    uint32_t idx[12];
    BuildVelocityQuads(m, 2, v, idx);
    const float* second = v + 20;
    EXPECT_EQ(second[0], 2.0f);  // corner (1, 0, 1, 1)
    EXPECT_EQ(second[2], 6.0f);
    EXPECT_EQ(second[4], 1.0f);  // source index
    // A quad takes six indices and four vertices, so the second quad's indices begin at element 6
    // and are raised by 4.
    EXPECT_EQ(idx[6], 4u);
    EXPECT_EQ(idx[11], 7u);

    float bv[2 * 8 * 5];
    // A box takes 36 indices and eight vertices, so source 1 starts at index 36 with its vertex
    // numbers raised by 8.
    uint32_t bidx[72];
    BuildVelocityBoxes(m, 2, bv, bidx);
    EXPECT_EQ(bv[6 * 5 + 1], -1.0f);  // corner 6 of source 0: (-1, -1, -1)
    EXPECT_EQ(bidx[36 + 6], 7u + 8u);  // "7 6 5" starts the third triangle
    EXPECT_EQ(bidx[71], 7u + 8u);
}

// Fixture that joins a draw context to a compute device, so callbacks that hand data to compute
// work can be checked through the same context.
class PassCallbacks : public test::FrameStageTest {
protected:
    PassCallbacks() {
        m_context.SetFrameAreas(3, 3);
        m_context.SetComputeDevice(&m_compute);
    }
    // Bindings are released in the destructor body, while the compute device and the base
    // fixture's block still exist; members are destroyed after the body, the compute device before
    // the context.
    ~PassCallbacks() override { m_context.ReleaseBindings(); }
    // Gives the holder bound to a pixel-stage slot, so tests can compare it with the address of an
    // entry in the block's view table.
    const void* PixelHolder(uint32_t slot) {
        return m_context.GetResourceSlot(CDrawContext::kStagePixel, slot)->holder;
    }
    CDrawContext m_context;
    CComputeDeviceDX11 m_compute;
};

TEST_F(PassCallbacks, CameraSetsThePreviousViewProjectionAsRowProduct) {
    m_block->m_prevView = GetIdentityMatrix44();
    // The two off-diagonal values tell the multiplication orders apart. Projection times view
    // gives element [0][0] = 1 * 1 + 1 * 3 = 4, whereas view times projection would give 1.
    m_block->m_prevView.m[3][0] = 3.0f;
    m_block->m_prevProjection = GetIdentityMatrix44();
    m_block->m_prevProjection.m[0][3] = 1.0f;
    m_block->m_view.m[0][0] = 9.0f;
    m_block->PublishFrame();
    m_block->m_view.m[0][0] = 1.0f;  // written after the publish: not seen
    SetPipelineCameraCb(&m_context, 0, 0);
    const TMatrix44& pv = m_context.GetTransform(5);
    EXPECT_EQ(pv.m[0][0], 4.0f);  // row 0 (1, 0, 0, 1) times the previous view
    EXPECT_EQ(pv.m[1][0], 0.0f);
    EXPECT_EQ(m_context.GetTransform(1).m[0][0], 9.0f);
}

TEST_F(PassCallbacks, CullViewStoresTheCascadeCameraForTheComputeDevice) {
    m_block->m_shadowMatrices[9].m[0][0] = 7.0f;  // occlusion view of cascade 1
    m_block->m_shadowMatrices[7].m[1][1] = 8.0f;  // occlusion projection of cascade 1
    m_block->PublishFrame();
    SetCullViewCb(&m_context, m_block.get(), 1);
    // The device receives one pointer to two adjacent matrices, view first and projection second,
    // and the block is 16-byte aligned.
    const auto* camera = static_cast<const TMatrix44*>(m_compute.GetExtra(0));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(camera) % 16, 0u);
    EXPECT_EQ(camera[0].m[0][0], 7.0f);
    EXPECT_EQ(camera[1].m[1][1], 8.0f);
    // Clearing must reset the pointer to null, or a later reader would still find this cascade's
    // camera.
    ClearCullCameraCb(&m_context, 0, 0);
    EXPECT_EQ(m_compute.GetExtra(0), nullptr);
}

TEST_F(PassCallbacks, PowerVelocityMapSkipsWithoutSourcesAndFillsItsFrameBlock) {
    // With no sources the callback returns before binding its frame block, so slot 11 is still
    // empty.
    DrawPowerVelocityMapCb(&m_context, m_block.get(), 0);
    EXPECT_EQ(m_context.GetUniformBlockSlot(CDrawContext::kStagePixel, 11)->m_pBuffer, nullptr);

    TMatrix44 source = GetIdentityMatrix44();
    const float record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The block stores just a pointer to this local matrix, so the local has to outlive the
    // callback.
    m_block->m_velocitySources = &source;
    m_block->m_velocitySourceRecords = reinterpret_cast<const float(*)[8]>(record);
    m_block->m_velocitySourceCount = 1;
    m_block->m_velocityMapMove[0] = 4.0f;
    m_block->m_velocityMapMove[2] = 2.0f;
    const float sizePow[4] = {8.0f, 16.0f, 0.25f, 0.5f};
    std::memcpy(m_block->m_powerVelocitySizePow, sizePow, sizeof(sizePow));
    m_block->m_powerVelocityExtra[0] = 0.9f;
    m_block->m_powerVelocityExtra[1] = 1.0f / 60.0f;
    m_block->PublishFrame();
    DrawPowerVelocityMapCb(&m_context, m_block.get(), 0);
    const auto* frame =
        static_cast<const float*>(m_context.GetUniformBlockSlot(CDrawContext::kStagePixel, 11)->m_pBuffer);
    ASSERT_NE(frame, nullptr);
    // The first two values are the move divided by the map size, the second negated: 4 / 8 = 0.5
    // and -(2 / 16) = -0.125. The extra pair and the last two size values follow unchanged.
    const float expected[6] = {0.5f, -0.125f, 0.9f, 1.0f / 60.0f, 0.25f, 0.5f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(frame[i], expected[i]) << i;
    const auto* sources =
        static_cast<const float*>(m_context.GetUniformBlockSlot(CDrawContext::kStagePixel, 12)->m_pBuffer);
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(sources[7], 8.0f);
    EXPECT_EQ(m_context.GetRenderStateDepth(), 0u);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(m_context), 0u);
}

TEST_F(PassCallbacks, BeginEndPairsRestoreTheContext) {
    // Multisample starts at 1 so that the begin callback's 0 is visible and the end callback has a
    // value to bring back.
    m_context.SetRenderState(render_state::kMultisample, 1);
    const uint8_t states = m_context.GetRenderStateDepth();
    const uint8_t transforms = varo::DrawContextPeek::GetTransformDepth(m_context);

    BeginOneThirdObjectsCb(&m_context, m_block.get(), 0);
    EXPECT_EQ(m_context.GetRenderState(render_state::kMultisample), 0u);
    EndOneThirdObjectsCb(&m_context, m_block.get(), 0);
    EXPECT_EQ(m_context.GetRenderState(render_state::kMultisample), 1u);

    const TMatrix44 state[3] = {};
    // These pairs are checked by stack depth: whatever states and transforms the begins push, the
    // ends must pop.
    BeginProjEffAddCb(&m_context, &state[0], &state[1]);
    EndProjEffCb(&m_context, m_block.get(), 0);
    BeginOcclusionDepthViewCb(&m_context, &state[0], &state[0]);
    EndOcclusionDepthCb(&m_context, 0, 0);
    EXPECT_EQ(m_context.GetRenderStateDepth(), states);
    EXPECT_EQ(varo::DrawContextPeek::GetTransformDepth(m_context), transforms);

    // The effects' end binds the work depth even without compositing.
    BeginOneThirdEffectsCb(&m_context, m_block.get(), 0);
    EndOneThirdEffectsCb(&m_context, m_block.get(), 0);
    EXPECT_EQ(PixelHolder(13), &m_block->m_views[50]);
    EXPECT_EQ(m_context.GetRenderState(render_state::kMultisample), 1u);
}

TEST_F(PassCallbacks, MapAfterSeesWhiteInPlaceOfTheWaveMapWithoutSources) {
    // The wave map is switched on in the light data, which leaves the lack of velocity sources as
    // the reason for the white view.
    const uint8_t waveOn = 1;
    ASSERT_TRUE(WriteLightValue(GetCurrentLightData(), CalcNameHash("is_wave_enable"), &waveOn, 1));
    BindMapAfterResourcesCb(&m_context, m_block.get(), 0);
    EXPECT_EQ(PixelHolder(8), &m_block->m_views[kViewWhite]);
    EXPECT_EQ(PixelHolder(6), &m_block->m_views[kViewBlack]);
    EXPECT_EQ(m_context.GetSamplerState(7, sampler_state::kBorderRed), 255u);

    TMatrix44 source = GetIdentityMatrix44();
    m_block->m_velocitySources = &source;
    m_block->m_velocitySourceCount = 1;
    // The new source count reaches the callback through this publish; slot 8 then changes from
    // white to view 44.
    m_block->PublishFrame();
    BindMapAfterResourcesCb(&m_context, m_block.get(), 1);
    EXPECT_EQ(PixelHolder(8), &m_block->m_views[44]);
    EXPECT_EQ(PixelHolder(6), &m_block->m_views[40]);
}

}  // namespace
}  // namespace varo
