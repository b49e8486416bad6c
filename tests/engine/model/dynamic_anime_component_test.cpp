// The dynamic animation component through the engine's own frames: the setting file sets up the
// first plan, the chain swings and is written back into the pose, the distance fade, the events
// and a file that never arrives.
#include "engine/model/anime/dynamic_anime_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/file/res_list.h"
#include "engine/file/res_request.h"
#include "engine/model/res_model_kinds.h"
#include "engine/runtime/frame_clock.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/model/anime/dynamic_anime_component_peek.h"

namespace varo::test {
namespace {

// A strand from the fixture's root through "arm" (both pinned) to a free tip one unit further out;
// gravity leans a little toward +x, so the tip hangs off the arm's y axis.
constexpr const char* kSetting =
    "DA_BONE_LINE_START \"arm\";\n"
    "DA_LINE \"root\", 0;\n"
    "DA_LINE \"arm\", 0;\n"
    "DA_LINE_TERM 1, 0, 0, 0.0;\n"
    "DA_BONE_LINE_END;\n"
    "GRAVITY 0.01, -0.05, 0;\n";
constexpr const char* kPath = "#/chr/sample/arm.dyna";

// Counts the pose requests its object receives.
class PoseRequestCounter final : public CProperty {
public:
    PoseRequestCounter() { m_receivesMessages = 1; }
    bool OnMessage(uint32_t hash, void*, int32_t, const void*) override {
        if (hash == "ReserveInitPose"_h) ++requests;
        return false;
    }
    int requests = 0;
};

class DynamicAnimeTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_TRUE(TResListRegistry<CResDynamicAnime>::GetGlobalList().CreateResourceList(kArea, 4));
        TResListRegistry<CResDynamicAnime>::RegisterGlobalList();
        m_text = kSetting;
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        TResListRegistry<CResDynamicAnime>::UnregisterGlobalList();
        TResListRegistry<CResDynamicAnime>::GetGlobalList().Release();
        CustomParamTest::TearDown();
    }
    // The setting file as if loaded (its bytes stay the test's).
    CResDynamicAnime* LoadedSetting() {
        CResDynamicAnime* res = GetOrAddResource<CResDynamicAnime>(CalcNameHash(kPath));
        if (res != nullptr && !res->IsLoaded())
            res->Setup(kAreaNotOwned, m_text.data(), static_cast<uint32_t>(m_text.size()));
        return res;
    }
    CDynamicAnimeComponent* MakeSwinging(CModelObject** outObject) {
        CModelObject* obj = MakeModel("swing", nullptr, false);
        *outObject = obj;
        m_counter = new (AllocateFromAllocator(sizeof(PoseRequestCounter), kArea, ALLOC_ALIGN{16, 0}))
            PoseRequestCounter();
        m_counter->SetMemHandle(kArea);
        obj->PushProperty(m_counter);
        auto* c = CreateWith<CDynamicAnimeComponent>(obj, "CDynamicAnimeComponent"_h, {});
        if (c != nullptr) c->LoadFile(kPath);
        return c;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) RunFrame(1.0f / 60.0f);
    }
    std::string m_text;
    PoseRequestCounter* m_counter = nullptr;
};

TEST_F(DynamicAnimeTest, TheSettingFileSetsUpAPlanAndTheChainSwingsIntoThePose) {
    ASSERT_NE(LoadedSetting(), nullptr);
    CModelObject* obj = nullptr;
    CDynamicAnimeComponent* c = MakeSwinging(&obj);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->GetInstanceCount(), obj->GetModel().GetMeshPartCount());
    EXPECT_EQ(c->GetInstance(0)->state, kDynamicAnimeWaiting);
    EXPECT_EQ(c->GetInstance(0)->resource->GetRefCount(), 1u);

    Frames(1);  // set up: the next step settles
    ASSERT_EQ(c->GetInstance(0)->state, kDynamicAnimeRunning);
    const ClothPlan& plan = c->GetInstance(0)->plan;
    EXPECT_EQ(plan.m_vertexCount, 3u);
    EXPECT_EQ(varo::DynamicAnimeComponentPeek::GetSettleIterations(*c), 30);
    EXPECT_EQ(m_counter->requests, 0);

    Frames(1);
    EXPECT_EQ(varo::DynamicAnimeComponentPeek::GetSettleIterations(*c), 1);
    EXPECT_EQ(m_counter->requests, 1);
    // The tip sank under gravity: the arm bone turned about z, its world matrix with it.
    const BONE_POSE& arm = obj->GetModel().GetLocalPose()[1];
    EXPECT_LT(arm.rotation.z, -0.01f);
    EXPECT_LT(obj->GetModel().GetBoneMatrices()[1].m[1][0], -0.01f);
    EXPECT_NEAR(arm.translation.x, 1.0f, 1e-4f);  // the pinned root keeps it in place

    // Detaching releases the plan and the file's reference.
    CResDynamicAnime* res = c->GetInstance(0)->resource;
    obj->RemoveProperty(c);
    EXPECT_EQ(res->GetRefCount(), 0u);
}

TEST_F(DynamicAnimeTest, TheEffectFadesWithDistanceAndRestartsFromThePose) {
    ASSERT_NE(LoadedSetting(), nullptr);
    CModelObject* obj = nullptr;
    CDynamicAnimeComponent* c = MakeSwinging(&obj);
    ASSERT_NE(c, nullptr);
    gmdCObjModel& model = obj->GetModel();
    Frames(2);
    c->m_fadeTime = 0.1f;
    model.m_lodDistance = 20.0f;  // beyond 10: fade out over 0.1 s
    Frames(1);
    EXPECT_EQ(c->GetFadeDirection(), -1);
    EXPECT_NEAR(c->m_fadeRate, 1.0f - (1.0f / 60.0f) / 0.1f, 1e-5f);
    Frames(6);
    EXPECT_EQ(c->m_fadeRate, 0.0f);
    EXPECT_EQ(c->GetFadeDirection(), 0);
    EXPECT_TRUE(varo::DynamicAnimeComponentPeek::IsReenablePending(*c));
    const int requests = m_counter->requests;
    model.GetLocalPose()[1].rotation = TVector4(0, 0, 0, 1);
    Frames(2);
    EXPECT_EQ(m_counter->requests, requests);  // faded out: the pose is left alone
    EXPECT_EQ(model.GetLocalPose()[1].rotation.z, 0.0f);

    model.m_lodDistance = 9.5f;  // between 90 % and the limit: the direction holds
    Frames(1);
    EXPECT_EQ(c->GetFadeDirection(), 0);
    model.m_lodDistance = 5.0f;
    Frames(1);
    EXPECT_EQ(c->GetFadeDirection(), 1);
    EXPECT_FALSE(varo::DynamicAnimeComponentPeek::IsReenablePending(*c));
    // The first frame back snapped the chain to the pose instead of swinging from where it was.
    const ClothPlan& plan = c->GetInstance(0)->plan;
    EXPECT_NEAR(plan.m_pPositions[2].x, 2.0f, 0.01f);
    EXPECT_GT(m_counter->requests, requests);

    // A fade time of 0 switches at once instead of dividing by it.
    c->m_fadeTime = 0.0f;
    model.m_lodDistance = 20.0f;
    Frames(1);
    EXPECT_EQ(c->m_fadeRate, 0.0f);
    model.m_lodDistance = 1.0f;
    Frames(1);
    EXPECT_EQ(c->m_fadeRate, 1.0f);
}

TEST_F(DynamicAnimeTest, EventsSetTheWindTheSettlingAndOneFrozenFrame) {
    ASSERT_NE(LoadedSetting(), nullptr);
    CModelObject* obj = nullptr;
    CDynamicAnimeComponent* c = MakeSwinging(&obj);
    ASSERT_NE(c, nullptr);
    Frames(2);
    float wind[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(obj->SendEvent("SetWind"_h, wind, 1));
    EXPECT_EQ(c->m_wind_velocity.y, 2.0f);
    EXPECT_TRUE(obj->SendEvent("ResetCloth"_h));
    EXPECT_EQ(varo::DynamicAnimeComponentPeek::GetSettleIterations(*c), 30);
    EXPECT_TRUE(obj->SendEvent("CharaStateFreeze"_h));
    EXPECT_TRUE(c->IsFrozen());
    EXPECT_FALSE(obj->SendEvent("NotForCloth"_h));
    Frames(1);
    EXPECT_EQ(varo::DynamicAnimeComponentPeek::GetSettleIterations(*c), 1);
    EXPECT_FALSE(c->IsFrozen());  // exactly one frame
}

TEST_F(DynamicAnimeTest, AFileThatNeverLoadsIsGivenUpForGood) {
    CModelObject* obj = nullptr;
    CDynamicAnimeComponent* c = MakeSwinging(&obj);  // no data, and no loader to bring it
    ASSERT_NE(c, nullptr);
    Frames(1);
    EXPECT_EQ(c->GetInstance(0)->state, kDynamicAnimeGivenUp);
    EXPECT_EQ(c->GetInstance(0)->resource, nullptr);
    ASSERT_NE(LoadedSetting(), nullptr);  // arriving later changes nothing
    Frames(2);
    EXPECT_EQ(c->GetInstance(0)->state, kDynamicAnimeGivenUp);
    EXPECT_EQ(m_counter->requests, 0);
}

}  // namespace
}  // namespace varo::test
