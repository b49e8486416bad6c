// The character self shadow on a model with a head bone and three mesh nodes, through the light
// data's upload and the draw query on a draw context (no pixels): the light's rows in the light
// data, the camera distance that switches it, the receiver's technique, sampler and depth slot
// and the technique given back per draw context, the target's size limits and a zero radius.
#include "game/chara/look/chara_self_shadow.h"

#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/model/render_event.h"
#include "engine/object/class_registry.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_target.h"
#include "game/light/chara_light_data.h"
#include "game/light/chara_light_params.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"
#include "tests/support/peek/game/chara/look/chara_self_shadow_peek.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::AllocatorTableScope;
using varo::test::CustomParamTest;
using varo::test::TestAllocator;

class CharaSelfShadowTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        InstallCharaLightParamCtrl();
        ASSERT_NE(MakeObject("scene"), nullptr);
        m_main.SetFrameAreas(3, 3);
        m_other.SetFrameAreas(3, 3);
        m_chara = MakeModel("chara", nullptr, false);
        ASSERT_NE(m_chara, nullptr);
        ASSERT_TRUE(m_chara->GetModel().ResetPose(0));
        m_light = dynamic_cast<CCharaLightData*>(CreateRegisteredObject(m_chara, kArea, "CCharaLightData"_h));
        ASSERT_NE(m_light, nullptr);
        m_camera = CreateObjectInArea<CCamera>(kArea, "camera", nullptr, 0);
        ASSERT_NE(m_camera, nullptr);
        m_previousCamera = SetCurrentCamera(m_camera);
    }
    void TearDown() override {
        SetCurrentCamera(m_previousCamera);
        m_main.ReleaseBindings();
        m_other.ReleaseBindings();
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        if (m_camera != nullptr) CObject::Delete(m_camera);
        FlushPendingDeletes();
        SetCharaLightParamCtrl(nullptr);
        CustomParamTest::TearDown();
    }
    // The shadow on the head ("head" sits at (2, 0, 0)), cast by "hat" onto "cape".
    CCharaSelfShadow* Shadow(uint32_t size = 256, float radius = 0.5f) {
        return m_shadow = CreateWith<CCharaSelfShadow>(m_chara, "CCharaSelfShadow"_h,
                                            {{"m_attachBoneNameCrc", ParamValue::UInt("head"_h)},
                                             {"m_senderMeshNameCrc", ParamValue::UInt("hat"_h)},
                                             {"m_receiverMeshNameCrc", ParamValue::UInt("cape"_h)},
                                             {"m_rtBufferSize", ParamValue::UInt(size)},
                                             {"m_areaRadius", ParamValue::Float(radius)}});
    }
    void CameraAt(float x, float y, float z) { m_camera->SetLocalPos(TVector3(x, y, z)); }
    bool Draw(CDrawContext& context, uint16_t node, uint16_t pass) {
        MODEL_RENDER_EVENT event;
        event.context = &context;
        event.model = &m_chara->GetModel();
        event.meshIndex = 0;
        event.subIndex = node;  // 0 "body", 1 "hat", 2 "cape"
        event.passCode = pass;
        return m_shadow->OnMessage("gmdCObjectOnRender"_h, &event, 1, nullptr);
    }

    TestAllocator m_blockArea;
    TestAllocator m_frameArea;
    TestAllocator m_targetArea;
    AllocatorTableScope m_areas{{{kArea, &m_heap},
                                 {3, &m_frameArea},
                                 {CCharaLightData::kBlockArea, &m_blockArea},
                                 {CCharaSelfShadow::kTargetArea, &m_targetArea}}};
    CDrawContext m_main;
    CDrawContext m_other;
    CModelObject* m_chara = nullptr;
    CCharaLightData* m_light = nullptr;
    CCamera* m_camera = nullptr;
    CCamera* m_previousCamera = nullptr;
    CCharaSelfShadow* m_shadow = nullptr;
};

TEST_F(CharaSelfShadowTest, TheLightNearTheHeadGoesIntoTheLightData) {
    CCharaSelfShadow* shadow = Shadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->m_isEnable);
    EXPECT_EQ(CCharaSelfShadow::GetNodeCount(), 1u);
    ASSERT_NE(shadow->GetTarget(), nullptr);
    EXPECT_STREQ(shadow->GetTarget()->name, "RT_SelfShadow");
    EXPECT_EQ(shadow->GetTarget()->width, 256u);
    EXPECT_NE(shadow->GetTarget()->depth, nullptr);
    ASSERT_NE(shadow->GetDepthView(), nullptr);

    CameraAt(2.0f, 0.0f, 3.0f);  // 3 from the head
    m_light->UploadParams();
    ASSERT_TRUE(shadow->IsActive());
    const CHARA_LIGHT_PARAM& p = m_light->m_params;
    EXPECT_EQ(p.selfShadowTarget.x, 256.0f);
    EXPECT_EQ(p.selfShadowTarget.w, 1.0f / 256.0f);
    // The light sits 0.5 along +z of the head and looks back at it: rows scaled by 2 / (2r), 2 /
    // (2r) and -1 / r.
    const TMatrix44& view = vesk::CharaSelfShadowPeek::GetLightView(*shadow);
    EXPECT_NEAR(view.m[2][2], 1.0f, 1e-6f);
    EXPECT_NEAR(view.m[2][3], -0.5f, 1e-6f);
    EXPECT_NEAR(p.selfShadowMatrix.m[2][3], 1.0f, 1e-6f);  // -1 / 0.5 * -0.5
    EXPECT_NEAR(p.selfShadowMatrix.m[0][0], 2.0f * view.m[0][0], 1e-6f);
    EXPECT_EQ(vesk::CharaSelfShadowPeek::GetLightProjection(*shadow).m[0][0], 2.0f);
    EXPECT_EQ(vesk::CharaSelfShadowPeek::GetLightProjection(*shadow).m[2][2], -2.0f);

    // Too far from the head: inactive, the rows stay and nothing is drawn.
    CameraAt(2.0f, 0.0f, 10.0f);
    m_light->m_params.selfShadowTarget.x = 1.0f;
    m_light->UploadParams();
    EXPECT_FALSE(shadow->IsActive());
    EXPECT_EQ(m_light->m_params.selfShadowTarget.x, 1.0f);
    const uint32_t technique = m_main.GetTechniqueHash();
    EXPECT_FALSE(Draw(m_main, 2, CCharaSelfShadow::kPassMain));
    EXPECT_EQ(m_main.GetTechniqueHash(), technique);
}

TEST_F(CharaSelfShadowTest, TheReceiverSamplesTheDepthAndEachContextGetsItsTechniqueBack) {
    CCharaSelfShadow* shadow = Shadow();
    ASSERT_NE(shadow, nullptr);
    CameraAt(2.0f, 0.0f, 1.0f);
    m_light->UploadParams();
    ASSERT_TRUE(shadow->IsActive());
    m_main.SetTechnique("main"_h, 0);
    m_other.SetTechnique("toon"_h, 0);

    EXPECT_TRUE(Draw(m_main, 2, CCharaSelfShadow::kPassMain));
    EXPECT_EQ(m_main.GetTechniqueHash(), "selfShadow"_h);
    EXPECT_EQ(m_main.GetSamplerState(CCharaSelfShadow::kDepthSlot, 10), 5u);
    EXPECT_EQ(m_main.GetSamplerState(CCharaSelfShadow::kDepthSlot, sampler_state::kAddressU), 4u);
    EXPECT_EQ(m_main.GetSamplerState(CCharaSelfShadow::kDepthSlot, 14), 255u);
    EXPECT_EQ(shadow->GetSavedTechnique(&m_main), "main"_h);
    // A second receiver primitive keeps the first saved technique.
    EXPECT_TRUE(Draw(m_main, 2, CCharaSelfShadow::kPassMain));
    EXPECT_EQ(shadow->GetSavedTechnique(&m_main), "main"_h);
    // Another context draws its receiver meanwhile: its own technique is kept apart.
    EXPECT_TRUE(Draw(m_other, 2, CCharaSelfShadow::kPassMain));
    EXPECT_EQ(shadow->GetSavedTechnique(&m_other), "toon"_h);

    // The next other primitive of each context gets its own technique back, once.
    EXPECT_TRUE(Draw(m_other, 0, CCharaSelfShadow::kPassMain));
    EXPECT_EQ(m_other.GetTechniqueHash(), "toon"_h);
    EXPECT_TRUE(Draw(m_main, 0, CCharaSelfShadow::kPassMain));
    EXPECT_EQ(m_main.GetTechniqueHash(), "main"_h);
    EXPECT_FALSE(Draw(m_main, 0, CCharaSelfShadow::kPassMain));
    // Other passes change nothing (the sender's depth pass goes on to the ordinary shadow draw).
    EXPECT_FALSE(Draw(m_main, 2, 1));
    EXPECT_FALSE(Draw(m_main, 1, CCharaSelfShadow::kPassShadow));
    EXPECT_EQ(m_main.GetTechniqueHash(), "main"_h);
    EXPECT_EQ(varo::DrawContextPeek::GetTransformDepth(m_main), 0u);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(m_main), 0u);
}

TEST_F(CharaSelfShadowTest, SizeAndRadiusFromDataAreBounded) {
    CCharaSelfShadow* huge = Shadow(1000000);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->GetTargetSize(), CCharaSelfShadow::kMaxTargetSize);
    EXPECT_EQ(huge->GetTarget()->width, CCharaSelfShadow::kMaxTargetSize);
    CCharaSelfShadow* none = Shadow(0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetTarget()->depth, nullptr);  // no size: no depth buffer
    EXPECT_EQ(CCharaSelfShadow::GetNodeCount(), 2u);
    CObject::Delete(m_chara);
    m_chara = nullptr;
    EXPECT_EQ(CCharaSelfShadow::GetNodeCount(), 0u);
    EXPECT_EQ(m_targetArea.LiveBlocks(), 0u);
}

TEST_F(CharaSelfShadowTest, AZeroRadiusOrAZeroLightVectorAreSafe) {
    CCharaSelfShadow* shadow = Shadow(256, 0.0f);
    ASSERT_NE(shadow, nullptr);
    CameraAt(2.0f, 0.0f, 1.0f);
    EXPECT_FALSE(shadow->UpdateLight());
    EXPECT_FALSE(shadow->IsActive());
    shadow->m_areaRadius = 0.5f;
    shadow->m_selfLightVec = TVector3(0.0f, 0.0f, 0.0f);  // taken as +z
    EXPECT_TRUE(shadow->UpdateLight());
    EXPECT_NEAR(vesk::CharaSelfShadowPeek::GetLightView(*shadow).m[2][3], -0.5f, 1e-6f);
    shadow->m_isEnable = false;
    EXPECT_FALSE(shadow->UpdateLight());
}

}  // namespace
}  // namespace vesk
