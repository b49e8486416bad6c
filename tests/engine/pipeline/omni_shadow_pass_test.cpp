// The point-light shadow passes: the light box turned onto the shadow direction, the volume block
// of a light, and the passes drawing nothing while the manager has no render records.
#include "engine/pipeline/passes/omni_shadow_pass.h"

#include <cmath>
#include <string>

#include "engine/light/omni_shadow.h"
#include "engine/pipeline/render_pipeline.h"
#include "tests/engine/pipeline/effect_pass_test_support.h"
#include "tests/support/peek/engine/light/omni_shadow_peek.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

OMNI_SHADOW_LIGHT ShadowLight(const TVector3& direction) {
    OMNI_SHADOW_LIGHT light;
    light.Reset();
    light.positionRadius = TVector4(1, 2, 3, 2);
    light.direction = direction;
    light.coneAngle = 2.0f;
    light.shadowColor = TVector4(0.25f, 0.5f, 0.75f, 1.0f);
    return light;
}

TVector3 Apply(const TMatrix44& m, const TVector3& v) {
    return TVector3(m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
                    m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
                    m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z);
}

// (0, -1, 0) lands on the direction, scaled by the radius, for no turn, a half turn and a side.
TEST(OmniShadowBoxMatrix, TurnsDownOntoTheShadowDirection) {
    const TVector3 directions[] = {TVector3(0, -1, 0), TVector3(0, 1, 0), TVector3(1, 0, 0),
                                   TVector3(0, 0.6f, -0.8f)};
    for (const TVector3& d : directions) {
        const TMatrix44 m = MakeOmniShadowBoxMatrix(ShadowLight(d));
        const TVector3 down = Apply(m, TVector3(0, -1, 0));
        EXPECT_NEAR(down.x, 2.0f * d.x, 1e-5f) << d.x << d.y << d.z;
        EXPECT_NEAR(down.y, 2.0f * d.y, 1e-5f) << d.x << d.y << d.z;
        EXPECT_NEAR(down.z, 2.0f * d.z, 1e-5f) << d.x << d.y << d.z;
        EXPECT_EQ(m.m[0][3], 1.0f);
        EXPECT_EQ(m.m[2][3], 3.0f);
    }
}

class OmniShadowPasses : public test::EffectPassTest {
protected:
    ~OmniShadowPasses() override { GetOmnidirectionalShadow().Release(); }
};

TEST_F(OmniShadowPasses, VolumeBlockCarriesTheLightAndItsAtlasQuarter) {
    PipelineFrameValues frame;
    frame.m_nearZ = 0.5f;
    frame.m_farZ = 100.0f;
    frame.m_tanHalfFovAspect = 1.5f;
    frame.m_tanHalfFov = 0.75f;
    const OMNI_SHADOW_LIGHT light = ShadowLight(TVector3(0, -1, 0));
    float block[60];
    BuildOmniShadowVolumeBlock(block, *m_context, frame, light, 2);
    EXPECT_EQ(block[0], 0.5f);
    EXPECT_EQ(block[3], 0.75f);
    EXPECT_EQ(block[36], 1.1920929e-7f);
    EXPECT_EQ(block[37], 2.0f);  // radius
    EXPECT_EQ(block[38], 1.0f);  // half the cone
    EXPECT_EQ(block[40], 0.25f);
    EXPECT_EQ(block[41], 1.0f);
    EXPECT_EQ(block[42], 0.5f);  // light 2's quarter starts at half the atlas width
    const RenderTarget* atlas = GetPassTarget(kRT_OmnidirectionalShadow);
    ASSERT_NE(atlas, nullptr);
    EXPECT_FLOAT_EQ(block[44], 0.8f / (atlas->width / 4.0f));
    EXPECT_FLOAT_EQ(block[45], 0.5f / atlas->height);
    EXPECT_EQ(block[46], 1.0f);
    EXPECT_EQ(block[56], 0.25f);
    EXPECT_EQ(block[59], 1.0f);
    // The projection is passed unchanged.
    EXPECT_EQ(block[20], 1.0f);
    EXPECT_EQ(block[35], 1.0f);
}

TEST_F(OmniShadowPasses, NothingIsDrawnWithoutRenderRecords) {
    Publish();
    EXPECT_TRUE(Run(&DrawOmniShadowVolumeCb).empty());  // not created
    ASSERT_TRUE(GetOmnidirectionalShadow().Create());
    GetOmnidirectionalShadow().Snapshot(nullptr);
    EXPECT_EQ(GetOmnidirectionalShadow().GetRenderCount(), 0);
    EXPECT_TRUE(Run(&DrawOmniShadowVolumeCb).empty());
    EXPECT_TRUE(Run(&DrawOmniShadowApplyCb).empty());
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 1);
}

// Two render records: the volume pass draws one 36-index light box per record into the quarter
// target, the last record first, each with its own block (atlas quarter, shadow colour); the
// apply pass then draws one full-screen strip over the quarter buffer and the scene.
TEST_F(OmniShadowPasses, VolumesGoLastRecordFirstThenOneApply) {
    COmnidirectionalShadowManager& manager = GetOmnidirectionalShadow();
    ASSERT_TRUE(manager.Create());
    auto* live =
        const_cast<OMNI_SHADOW_LIGHT*>(varo::OmnidirectionalShadowManagerPeek::GetLiveLights(manager));
    live[0] = ShadowLight(TVector3(0, -1, 0));
    live[1] = ShadowLight(TVector3(1, 0, 0));
    live[1].shadowColor = TVector4(0.5f, 0.5f, 0.5f, 1.0f);
    manager.now_light_num = 2;
    manager.Snapshot(nullptr);
    ASSERT_EQ(manager.GetRenderCount(), 2);
    Publish();
    const std::vector<test::PassDraw> volumes = Run(&DrawOmniShadowVolumeCb);
    ASSERT_EQ(volumes.size(), 2u);
    const float offsets[2] = {0.25f, 0.0f};  // record 1's quarter, then record 0's
    const float reds[2] = {0.5f, 0.25f};
    for (size_t i = 0; i < volumes.size(); ++i) {
        EXPECT_EQ(volumes[i].count, 36u);
        ASSERT_EQ(volumes[i].colors.size(), 1u);
        EXPECT_EQ(volumes[i].colors[0].rfind(std::to_string(kRT_Quarter) + "/", 0), 0u) << volumes[i].colors[0];
        const std::vector<float>& block = volumes[i].psBlocks.at(kOmniShadowBlockSlot);
        ASSERT_GE(block.size(), 60u);
        EXPECT_EQ(block[42], offsets[i]);
        EXPECT_EQ(block[56], reds[i]);
    }
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 1);

    const std::vector<test::PassDraw> apply = Run(&DrawOmniShadowApplyCb);
    ASSERT_EQ(apply.size(), 1u);
    EXPECT_EQ(apply[0].count, 4u);
    EXPECT_EQ(apply[0].psViews.at(0), 24);
    EXPECT_EQ(apply[0].psViews.at(1), 4);
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
}

}  // namespace
}  // namespace varo
