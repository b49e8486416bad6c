// The point-light shadow passes: the light box turned onto the shadow direction, the volume block
// of a light, and the passes drawing nothing while the manager has no render records.
#include "engine/pipeline/omni_shadow_pass.h"

#include <cmath>

#include "engine/light/omni_shadow.h"
#include "engine/pipeline/render_pipeline.h"
#include "tests/engine/pipeline/effect_pass_test_support.h"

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
    EXPECT_EQ(m_context->GetTargetDepth(), 1);
}

}  // namespace
}  // namespace varo
