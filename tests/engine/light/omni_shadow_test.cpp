// The point-light shadow manager: lights chosen around the camera focus only when a caster is in
// reach, rank weights and the fades towards them, the reset, masks of the casters, the fisheye
// records, and the latched mask of a caster.
#include "engine/light/omni_shadow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/camera.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/light/omni_shadow_peek.h"

namespace varo::test {
namespace {

class OmniShadowTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_TRUE(m_pool.Init(8));
        m_previousPool = SetPointLightPool(&m_pool);
        ASSERT_TRUE(Manager().Create());
        m_camera = CreateObjectInArea<CCamera>(kArea, "cam", nullptr, 0);
        ASSERT_NE(m_camera, nullptr);
        m_camera->SetEye(TVector3(0, 0, -10));
        m_camera->SetRef(TVector3(0, 0, 0));
        m_camera->SetUp(TVector3(0, 1, 0));
    }
    void TearDown() override {
        Manager().Release();
        Manager().m_stepShadowRate = 1.0f;
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        SetPointLightPool(m_previousPool);
        m_pool.Term();
        CustomParamTest::TearDown();
    }
    static COmnidirectionalShadowManager& Manager() { return GetOmnidirectionalShadow(); }
    // A caster whose unit box (-1..1) stands at `at`.
    COmnidirectionalShadow* Caster(const char* name, const TVector3& at) {
        CModelObject* model = MakeModel(name);
        if (model == nullptr) return nullptr;
        TMatrix44& w = model->GetModel().m_worldMatrix;
        w.m[0][3] = at.x;
        w.m[1][3] = at.y;
        w.m[2][3] = at.z;
        return CreateWith<COmnidirectionalShadow>(model, "COmnidirectionalShadow"_h, {});
    }
    POINT_LIGHT_HDL Light(const TVector3& at, float radius) {
        POINT_LIGHT_DESC desc;
        desc.position[0] = at.x;
        desc.position[1] = at.y;
        desc.position[2] = at.z;
        desc.radius = radius;
        desc.color[0] = 1.0f;
        desc.intensity = 1.0f;
        desc.kindMask = kPointLightShadow;
        const POINT_LIGHT_HDL h = m_pool.Alloc(desc);
        m_pool.Snapshot();
        return h;
    }

    PointLightPool m_pool;
    PointLightPool* m_previousPool = nullptr;
    CCamera* m_camera = nullptr;
};

// The focus is one unit beyond the look-at point, (0, 0, 1). The nearer light has no caster in
// reach; the farther one has, and takes rank 0 with weight 1.
TEST_F(OmniShadowTest, OnlyLightsWithACasterInReachAreChosen) {
    Light(TVector3(0, 0, 1), 4.0f);
    const POINT_LIGHT_HDL far = Light(TVector3(6, 0, 1), 4.0f);
    COmnidirectionalShadow* caster = Caster("rock", TVector3(6.5f, 0, 1));
    ASSERT_NE(caster, nullptr);
    Manager().m_stepShadowRate = 2.0f;
    Manager().Update(0.5f, m_camera);
    EXPECT_EQ(Manager().now_light_num, 1u);
    const OMNI_SHADOW_LIGHT& record = varo::OmnidirectionalShadowManagerPeek::GetLiveLights(Manager())[0];
    EXPECT_EQ(record.handle, far);
    EXPECT_FLOAT_EQ(record.fade, 1.0f);  // 0 + (1 - 0) x 0.5 x 2
    EXPECT_EQ(record.positionRadius.w, 4.0f);
    EXPECT_TRUE(varo::OmnidirectionalShadowManagerPeek::GetLiveLights(Manager())[1].handle.IsNone());
    // The light stands inside the caster's box: reach bit and inside bit.
    EXPECT_EQ(caster->m_lightMask, 0x10001u);
    EXPECT_EQ(caster->m_eligible, 1);

    // Latched at the frame event; the snapshot hands the records to drawing.
    EXPECT_TRUE(caster->GetObject()->SendEventToLink(caster, "uniBlockPropUpdate"_h, nullptr, 0));
    EXPECT_EQ(caster->m_latchedMask, 0x10001u);
    Manager().Snapshot(nullptr);
    EXPECT_EQ(Manager().GetRenderCount(), 1);
    EXPECT_EQ(Manager().GetRenderLights()[0].handle, far);

    // The fisheye: near D (1 - cos(pi - a/2)) / 2, far 2D, f = 1 / tan(a/4) seen from (0, 0, D).
    const float a = kPointLightDefaultCone;
    const float nearZ = 4.0f * (1.0f - std::cos(3.14159265f - a * 0.5f)) * 0.5f;
    EXPECT_NEAR(record.projection.m[0][0], 1.0f / std::tan(a * 0.25f), 1e-5f);
    EXPECT_NEAR(record.projection.m[3][3], 4.0f, 1e-5f);  // -1 x -D
    EXPECT_NEAR(record.projection.m[2][2], (nearZ + 8.0f) / (nearZ - 8.0f), 1e-5f);

    // A disabled caster is no longer eligible: no lights at all.
    caster->m_isEnable = false;
    Manager().Update(0.5f, m_camera);
    EXPECT_EQ(Manager().now_light_num, 0u);
    EXPECT_FALSE(caster->GetObject()->SendEventToLink(caster, "uniBlockPropUpdate"_h, nullptr, 0));
}

// Rank 1 moves towards 0.96 (fades are not clamped): 0.48, 0.72, 0.84 at dt x rate 0.5; after a
// reset the chosen lights start at their full rank weights.
TEST_F(OmniShadowTest, FadesMoveTowardsTheRankWeights) {
    const POINT_LIGHT_HDL first = Light(TVector3(0, 0, 1), 4.0f);
    const POINT_LIGHT_HDL second = Light(TVector3(0, 0, 3), 4.0f);
    ASSERT_NE(Caster("rock", TVector3(0, 0, 2)), nullptr);
    const float expected[3] = {0.48f, 0.72f, 0.84f};
    for (float e : expected) {
        Manager().Update(0.5f, m_camera);
        ASSERT_EQ(Manager().now_light_num, 2u);
        EXPECT_EQ(varo::OmnidirectionalShadowManagerPeek::GetLiveLights(Manager())[0].handle, first);
        EXPECT_EQ(varo::OmnidirectionalShadowManagerPeek::GetLiveLights(Manager())[1].handle, second);
        EXPECT_NEAR(varo::OmnidirectionalShadowManagerPeek::GetLiveLights(Manager())[1].fade, e, 1e-6f);
    }
    Manager().SetResetFlag();
    Manager().Update(0.5f, m_camera);
    EXPECT_FLOAT_EQ(varo::OmnidirectionalShadowManagerPeek::GetLiveLights(Manager())[0].fade, 1.0f);
    EXPECT_FLOAT_EQ(varo::OmnidirectionalShadowManagerPeek::GetLiveLights(Manager())[1].fade, 0.96f);
    // Shadow colour: L = (1, 0, 0), strength and colours 1: red 1 - fade, green and blue 1.
    const TVector4& c = varo::OmnidirectionalShadowManagerPeek::GetLiveLights(Manager())[0].shadowColor;
    EXPECT_FLOAT_EQ(c.x, 0.0f);
    EXPECT_FLOAT_EQ(c.y, 1.0f);
    EXPECT_FLOAT_EQ(c.w, 1.0f);
}

TEST(OmniShadowBox, PointToOrientedBoxDistance) {
    TMatrix34 box{};
    box.m[0][0] = 2.0f;  // half extents 2, 1, 1 turned nowhere, centre (10, 0, 0)
    box.m[1][1] = 1.0f;
    box.m[2][2] = 1.0f;
    box.m[0][3] = 10.0f;
    EXPECT_EQ(PointBoxDistanceSq(TVector3(11, 0.5f, 0), box), 0.0f);
    EXPECT_FLOAT_EQ(PointBoxDistanceSq(TVector3(15, 3, 0), box), 9.0f + 4.0f);
    box.m[2][2] = 0.0f;  // an axis of length 0 is skipped
    EXPECT_FLOAT_EQ(PointBoxDistanceSq(TVector3(10, 0, 50), box), 0.0f);
}

}  // namespace
}  // namespace varo::test
