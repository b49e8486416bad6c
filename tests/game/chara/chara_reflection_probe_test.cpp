// The reflection probe: the mirror child a character gets, the foot effects on their timers (a
// model without foot nodes plays at itself and holds the other foot), the mirrored camera and
// floor plane, the blur kernel and the blocks handed to the shader.
#include "game/chara/look/chara_reflection_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/model/model_component.h"
#include "engine/model/model_display.h"
#include "engine/object/class_registry.h"
#include "engine/runtime/frame_clock.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/chara_reflection_probe_peek.h"

namespace vesk {
namespace {

using namespace varo;

// Records every play; answers a play object unless told to refuse.
class RecordingEffects final : public IEffectController {
public:
    std::vector<EFFECT_PLAY_PARAM> plays;
    bool refuse = false;
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override {
        plays.push_back(request);
        return refuse ? nullptr : reinterpret_cast<CEffectObjComponent*>(&m_token);
    }

private:
    alignas(16) unsigned char m_token[16] = {};
};

class ReflectionProbeTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        CompleteCharaReflectionProbeClass();  // the start-up did it; a second call is harmless
        m_previous = SetEffectController(&m_effects);
        m_chara = MakeModel("chara", nullptr, true);
        ASSERT_NE(m_chara, nullptr);
        m_savedParam = GetReflectionProbeGlobalParam().length;
    }
    void TearDown() override {
        SetEffectController(m_previous);
        SetFrameTime(1.0f / 60.0f);
        GetReflectionProbeGlobalParam().length = m_savedParam;
        GetReflectionProbeGlobalParam().rotate = TVector3();
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        CustomParamTest::TearDown();
    }

    RecordingEffects m_effects;
    IEffectController* m_previous = nullptr;
    CModelObject* m_chara = nullptr;
    float m_savedParam = 0.0f;
};

TEST_F(ReflectionProbeTest, TheCharacterGetsOneProbeWhoseChildDrawsTheCharactersOwnModel) {
    auto* probe = dynamic_cast<CCharaReflectionProbe*>(AddCharaReflectionProbe(m_chara));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(AddCharaReflectionProbe(m_chara), probe);
    CModelObject* child = probe->GetChild();
    ASSERT_NE(child, nullptr);
    char name[32];
    std::snprintf(name, sizeof name, "reflection_child_%u", m_chara->GetSearchHandle());
    EXPECT_STREQ(child->GetName(), name);
    EXPECT_EQ(child->GetParent(), m_chara);
    EXPECT_EQ(child->GetModel().m_pInstanceSource, &m_chara->GetModel());
    gmdCObjModelComponent* model = FindModelComponent(child);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->m_renderCallback, &CCharaReflectionProbe::DrawChild);
    EXPECT_NE(child->FindProperty("CPhysicsClothComponent"_h, false), nullptr);
    // The child is ready and drawable once the character it mirrors is.
    EXPECT_EQ(model->PollSetup(), m_chara->GetModel().GetBoneCount() != 0);
}

TEST_F(ReflectionProbeTest, AModelWithoutFootNodesPlaysAtItselfAndHoldsTheOtherFoot) {
    auto* probe = dynamic_cast<CCharaReflectionProbe*>(AddCharaReflectionProbe(m_chara));
    ASSERT_NE(probe, nullptr);
    SetFrameTime(0.05f);
    probe->UpdatePhase02();  // 0.05 of the first 0.1 s period: nothing plays
    EXPECT_TRUE(m_effects.plays.empty());
    SetFrameTime(0.06f);
    probe->UpdatePhase02();  // wraps
    ASSERT_EQ(m_effects.plays.size(), 1u);
    const EFFECT_PLAY_PARAM& play = m_effects.plays[0];
    EXPECT_EQ(play.effectId, "ee02010"_h);
    EXPECT_EQ(play.flagA, 9);
    EXPECT_EQ(play.scale.x, GetReflectionProbeGlobalParam().effScale);
    EXPECT_EQ(play.rotation.w, 1.0f);
    const TMatrix34& world = m_chara->GetWorldMatrix();
    EXPECT_EQ(play.position.x, world.m[0][3]);
    EXPECT_EQ(play.position.z, world.m[2][3]);
    EXPECT_NEAR(probe->GetFootTimer(0).time, 0.01f, 1e-6f);
    EXPECT_GE(probe->GetFootTimer(0).period, 1.5f);
    EXPECT_LT(probe->GetFootTimer(0).period, 2.3f);
    // The other foot did not move this frame.
    EXPECT_EQ(probe->GetFootTimer(1).time, 0.05f);
    EXPECT_EQ(probe->GetFootTimer(1).period, 0.1f);

    // A refused play keeps the old period; the foot tries again a period later.
    m_effects.refuse = true;
    const float period = probe->GetFootTimer(0).period;
    for (int i = 0; i < 100 && m_effects.plays.size() < 2; ++i) probe->UpdatePhase02();
    EXPECT_EQ(m_effects.plays.size(), 2u);
    EXPECT_EQ(probe->GetFootTimer(0).period, period);
}

TEST_F(ReflectionProbeTest, TheMirroredCameraLooksFromTheEyeReflectedInTheFloor) {
    CReflectionProbeGlobalParam& p = GetReflectionProbeGlobalParam();
    p.length = 2.0f;
    p.rotate = TVector3();
    p.MirrorCamera(TVector3(0, 5, 10), TVector3(0, 1, 0));
    EXPECT_EQ(vesk::ReflectionProbeGlobalParamPeek::GetFloorPlane(p)[1], 1.0f);
    EXPECT_EQ(vesk::ReflectionProbeGlobalParamPeek::GetFloorPlane(p)[3], 2.0f);
    // The floor quad: scaled to its half size, raised to the floor's height.
    EXPECT_EQ(vesk::ReflectionProbeGlobalParamPeek::GetFloorMatrix(p).m[0][0], p.groundScale);
    EXPECT_EQ(vesk::ReflectionProbeGlobalParamPeek::GetFloorMatrix(p).m[1][1], p.groundScale);
    EXPECT_EQ(vesk::ReflectionProbeGlobalParamPeek::GetFloorMatrix(p).m[3][1], 2.0f);
    // The eye at (0, 5, 10) mirrors to (0, -1, 10): the view takes it to its origin, the target
    // (0, 3, 0) straight ahead (negative z).
    const TMatrix44& v = p.GetMirroredView();
    auto apply = [&](const TVector3& q) {
        return TVector3(v.m[0][0] * q.x + v.m[0][1] * q.y + v.m[0][2] * q.z + v.m[0][3],
                        v.m[1][0] * q.x + v.m[1][1] * q.y + v.m[1][2] * q.z + v.m[1][3],
                        v.m[2][0] * q.x + v.m[2][1] * q.y + v.m[2][2] * q.z + v.m[2][3]);
    };
    const TVector3 eye = apply(TVector3(0, -1, 10));
    EXPECT_NEAR(LengthVec3(eye), 0.0f, 1e-5f);
    const TVector3 target = apply(TVector3(0, 3, 0));
    EXPECT_NEAR(target.x, 0.0f, 1e-5f);
    EXPECT_NEAR(target.y, 0.0f, 1e-5f);
    EXPECT_NEAR(target.z, -std::sqrt(16.0f + 100.0f), 1e-4f);
    // Its inverse undoes it.
    const TMatrix44& inv = vesk::ReflectionProbeGlobalParamPeek::GetMirroredViewInverse(p);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += v.m[r][k] * inv.m[k][c];
            EXPECT_NEAR(sum, r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
        }
    }
    // A turned floor keeps a unit normal, and a point on the floor is its own mirror image.
    p.rotate = TVector3(0.3f, 0.0f, 0.2f);
    p.MirrorCamera(TVector3(1, 4, 6), TVector3(0, 0, 0));
    const float* n = vesk::ReflectionProbeGlobalParamPeek::GetFloorPlane(p);
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
    EXPECT_LT(n[1], 1.0f);
}

TEST_F(ReflectionProbeTest, TheKernelAndTheBlocksCarryTheTuningValues) {
    CReflectionProbeGlobalParam& p = GetReflectionProbeGlobalParam();
    float w[8];
    p.ComputeKernel(w);
    float sum = 0.0f;
    for (float x : w) sum += x;
    EXPECT_NEAR(sum, 0.5f, 1e-6f);  // each weight over twice the sum
    EXPECT_NEAR(w[1] / w[0], std::exp(-0.5f / (1.6f * 1.6f)), 1e-6f);
    for (int i = 1; i < 8; ++i) EXPECT_LT(w[i], w[i - 1]);

    float h[16];
    float v[16];
    p.BuildBlurBlock(h, true, w, 480.0f, 270.0f);
    p.BuildBlurBlock(v, false, w, 480.0f, 270.0f);
    EXPECT_FLOAT_EQ(h[0], 0.8f / 480.0f);
    EXPECT_EQ(h[1], 0.0f);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_FLOAT_EQ(v[1], 0.8f / 270.0f);
    EXPECT_EQ(h[4], 1.01f);
    EXPECT_EQ(h[7], 1.0f);
    EXPECT_EQ(std::memcmp(h + 8, w, sizeof w), 0);

    p.length = 0.0f;
    p.rotate = TVector3();
    p.MirrorCamera(TVector3(0, 2, 5), TVector3(0, 1, 0));
    float g[44];
    p.BuildGroundBlock(g, GetIdentityMatrix44(), GetIdentityMatrix44());
    // With identity transforms matrix A is the mirrored view and B its inverse.
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(g[i], p.GetMirroredView().m[i / 4][i % 4]) << i;
        EXPECT_FLOAT_EQ(g[16 + i], vesk::ReflectionProbeGlobalParamPeek::GetMirroredViewInverse(p).m[i / 4][i % 4]) << i;
    }
    EXPECT_EQ(g[33], 1.0f);  // the plane's normal y
    EXPECT_EQ(g[36], 0.7f);
    EXPECT_FLOAT_EQ(g[37], 1.0f / 0.8f);
    EXPECT_EQ(g[38], 0.03f);
    EXPECT_FLOAT_EQ(g[39], 0.1f);
    EXPECT_EQ(g[40], 10.0f);
    EXPECT_EQ(g[41], -2.0f);
}

TEST_F(ReflectionProbeTest, WithoutItsResourcesTheProbeNeitherFollowsTheCameraNorDraws) {
    CReflectionProbeGlobalParam& p = GetReflectionProbeGlobalParam();
    ASSERT_NE(AddCharaReflectionProbe(m_chara), nullptr);
    EXPECT_FALSE(p.IsReady());  // no device here: never set up
    const TMatrix44 before = p.GetMirroredView();
    const uint32_t passes = vesk::ReflectionProbeGlobalParamPeek::GetGroundPassCount(p);
    p.length = 3.0f;
    p.UpdateCamera(nullptr);
    p.RegisterGroundPass();
    p.RegisterClearPass();
    EXPECT_EQ(std::memcmp(&before, &p.GetMirroredView(), sizeof before), 0);
    EXPECT_EQ(vesk::ReflectionProbeGlobalParamPeek::GetGroundPassCount(p), passes);
}

}  // namespace
}  // namespace vesk
