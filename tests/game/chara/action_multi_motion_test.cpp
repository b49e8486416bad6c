// The multi-motion rules of the action component on a real animation component: a main motion's
// extra motions on tracks 20.. take their weights from the rule its record names. A large
// creature's body bends by the move's pitch and side within the record's limits, a long-range
// charge aims up or down at its target or drains, and a slider balance leans across the axis.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model_component.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/shared_job_queues.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/arrangement/map_object_properties.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::AllocatorTableScope;
using varo::test::CustomParamTest;

constexpr float kMultiTestPi = 3.14159265f;

class ActionMultiMotionTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        CompleteCharaActParamClass();
        CompleteCharaActionClass();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        CreateAnimationContext(nullptr, &GetPlayAnimeLists().players, &GetShareObjAnimeListManager().GetLists());
        SetAnimationJobPostsEnabled(false);
        assetwriter::AnimeSpec spec;
        spec.targets = {"root"};
        for (const char* name : {"main", "x0", "x1", "x2", "x3", "x4"}) {
            assetwriter::AnimeCurve curve;
            curve.kind = 11;
            curve.times = {0, 100};
            curve.keys = {{0.0}, {1.0}};
            spec.motions.push_back(
                assetwriter::AnimeMotion{.name = name, .start = 0, .end = 100, .rate = 30, .tracks = {{"root", {curve}}}});
        }
        m_animeImage = assetwriter::WriteAnime(spec).Emit(false);
        ASSERT_TRUE(m_anime.Setup(kAreaNotOwned, m_animeImage.data(), static_cast<uint32_t>(m_animeImage.size())));
        m_anime.SetNameHash("body.q7mt"_h);
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        if (m_set != nullptr) {
            m_set->Release();
            m_set.reset();
        }
        GetAnimationJobQueue().Term();
        SetAnimationJobPostsEnabled(true);
        ReleaseAnimationContext();
        ReleasePlayAnimeLists();
        GetShareObjAnimeListManager().Term();
        m_anime.Release();
        CustomParamTest::TearDown();
    }
    // A character playing "main" with `extras` extra motions under the rule `rule` (its five
    // values given), the action component holding the set.
    CCharaAction* Make(const char* rule, uint32_t extras, const float (&values)[5], bool permanent = false) {
        cfgw::Writer w;
        if (permanent) w.Entry("ACT_PLAY_EXT_MOT_NAME").Int(static_cast<int32_t>(static_cast<uint32_t>("main"_h)));
        w.Entry("ACT_MULTI_MOT_INFO_LIST_BEGIN").Int(1);
        w.Entry("SET_MULTI_MOT_INFO_BEGIN").Str("main").Str(rule);
        const char* names[] = {"x0", "x1", "x2", "x3", "x4"};
        for (uint32_t i = 0; i < extras; ++i) w.Entry("MUTL_MOT_NAME").Str(names[i]).Float(values[i]);
        w.Entry("SET_MULTI_MOT_INFO_END");
        w.Entry("ACT_MULTI_MOT_INFO_LIST_END");
        m_image = w.Build();
        m_set = std::make_unique<CActCfg>("multi_act"_h);
        m_set->SetAreaId(kArea);
        if (!LoadActCfg(m_set.get(), 0, m_image.data(), static_cast<uint32_t>(m_image.size()))) return nullptr;
        m_set->m_loaded = 1;
        m_chara = MakeModel("chara");
        m_animation = FindAnimation(m_chara, true);
        if (m_animation == nullptr || !m_animation->RegisterAnimeResource(0, &m_anime, 0, m_anime.GetNameHash()))
            return nullptr;
        FindOrAddCharaActParam(m_chara);
        CCharaAction* action = FindOrAddCharaAction(m_chara);
        if (action == nullptr) return nullptr;
        action->Setup();
        EXPECT_TRUE(action->SetActCfg(m_set.get()));
        uint32_t handle = 0;
        m_animation->PlayAnime(&handle, "main"_h, 0, 0, 0, 0);
        for (uint32_t i = 0; i < extras; ++i) {
            uint32_t extra = 0;
            m_animation->PlayAnime(&extra, CalcNameHash(names[i]), 0, static_cast<uint8_t>(20 + i), 0, 0);
        }
        ActionPart& part = action->CurrentPart();
        part.actionId = kActIdRun;
        part.playingMotion = "main"_h;
        part.motionsUsed = 1;
        return action;
    }
    float WeightOn(uint8_t track) const {
        const PLAY_MANAGE_INFO* e = m_animation->GetPlayer()->FindEntryOn(track, 0);
        return e != nullptr ? e->m_weight : -1.0f;
    }

    AllocatorTableScope m_frameScope{{{kArea, &m_heap}, {ParallelJobQueue::kNodeAreaId, &m_heap}}};
    std::vector<uint8_t> m_animeImage;
    std::vector<uint8_t> m_image;
    std::unique_ptr<CActCfg> m_set;
    CResAnime m_anime;
    CModelObject* m_chara = nullptr;
    gmdCAnimation* m_animation = nullptr;
};

TEST_F(ActionMultiMotionTest, ALargeCreatureBendsByTheMovesPitchAndSideWithinItsLimits) {
    // Limits: up 30, down 60, right 90, left 45 degrees.
    CCharaAction* action = Make("DORARANARGA_MOVE", 5, {0.0f, 30.0f, 60.0f, 90.0f, 45.0f});
    ASSERT_NE(action, nullptr);
    const float deg = kMultiTestPi / 180.0f;
    // 15 degrees up and 45 to the right of the facing: (15/30)^2 and (45/90)^2.
    const float pitch = 15.0f * deg, side = 45.0f * deg;
    action->m_MoveDir = TVector3(std::sin(side) * std::cos(pitch), std::sin(pitch), std::cos(side) * std::cos(pitch));
    action->UpdateMultiMotionWeights(1.0f / 32.0f);
    EXPECT_FLOAT_EQ(WeightOn(20), 1.0f);
    EXPECT_NEAR(WeightOn(21), 0.25f, 1e-4f);
    EXPECT_EQ(WeightOn(22), 0.0f);
    EXPECT_NEAR(WeightOn(23), 0.25f, 1e-4f);
    EXPECT_EQ(WeightOn(24), 0.0f);
    // Far down and to the left: both past their limits.
    action->m_MoveDir = varo::NormalizeVec3(TVector3(-1.0f, -2.0f, 0.2f));
    action->UpdateMultiMotionWeights(1.0f / 32.0f);
    EXPECT_EQ(WeightOn(21), 0.0f);
    EXPECT_FLOAT_EQ(WeightOn(22), 1.0f);
    EXPECT_EQ(WeightOn(23), 0.0f);
    EXPECT_FLOAT_EQ(WeightOn(24), 1.0f);
}

TEST_F(ActionMultiMotionTest, ALongRangeChargeAimsAtItsTargetAndDrainsWhenAsked) {
    CCharaAction* action = Make("LONG_LANGE_CHARGE", 3, {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f});
    ASSERT_NE(action, nullptr);
    ActionPart& part = action->CurrentPart();
    // No target: both aim weights 0.
    action->UpdateMultiMotionWeights(1.0f / 32.0f);
    EXPECT_EQ(WeightOn(21), 0.0f);
    EXPECT_EQ(WeightOn(22), 0.0f);
    EXPECT_EQ(part.aimValue, 0.0f);
    // A fixed target far above: the aim rises towards "up" over frames.
    part.fixedTargetSet = 1;
    part.fixedTarget = TVector3(0.0f, 100.0f, 1.0f);
    for (int i = 0; i < 64; ++i) action->UpdateMultiMotionWeights(1.0f / 32.0f);
    EXPECT_EQ(WeightOn(21), 0.0f);
    EXPECT_GT(WeightOn(22), 0.9f);
    // A drain takes both down by its rate, not below 0.
    CCharaActParam* p = FindCharaActParam(m_chara);
    ASSERT_NE(p, nullptr);
    p->m_chargeDrainRate = 16.0f;
    const float before = WeightOn(22);
    action->UpdateMultiMotionWeights(1.0f / 32.0f);
    EXPECT_NEAR(WeightOn(22), before - 0.5f, 1e-4f);
    action->UpdateMultiMotionWeights(1.0f / 32.0f);
    EXPECT_EQ(WeightOn(22), 0.0f);
}

TEST_F(ActionMultiMotionTest, ASliderBalanceLeansAcrossTheAxis) {
    CCharaAction* action = Make("SLIDER_MOVE", 3, {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f});
    ASSERT_NE(action, nullptr);
    // No gimmick reference: the weights stay as they are.
    action->UpdateMultiMotionWeights(1.0f / 32.0f);
    EXPECT_FLOAT_EQ(WeightOn(20), 1.0f);
    CMapGimmickRef* ref = FindOrAddMapGimmickRef(m_chara);
    ASSERT_NE(ref, nullptr);
    // Square across the axis (facing +z, axis +x): balanced, the middle motion alone.
    ref->m_sliderAxis = TVector3(1.0f, 0.0f, 0.0f);
    action->UpdateMultiMotionWeights(1.0f / 32.0f);
    EXPECT_FLOAT_EQ(WeightOn(20), 0.0f);
    EXPECT_FLOAT_EQ(WeightOn(21), 1.0f);
    EXPECT_FLOAT_EQ(WeightOn(22), 0.0f);
    // Facing along the axis the balance drifts to 0 and the third motion takes over.
    ref->m_sliderAxis = TVector3(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 64; ++i) action->UpdateMultiMotionWeights(1.0f / 32.0f);
    EXPECT_LT(action->GetCurrentPart().sliderBalance, 0.1f);
    EXPECT_FLOAT_EQ(WeightOn(20), 0.0f);
    EXPECT_FLOAT_EQ(WeightOn(21), 0.0f);
    EXPECT_FLOAT_EQ(WeightOn(22), 1.0f);
}

// The bomber's two extra motions play at full weight and mark the model's pose changed each frame.
TEST_F(ActionMultiMotionTest, TheBombersExtraMotionsPlayFullAndMarkTheModelChanged) {
    CCharaAction* action = Make("CHUDAIN_BOMBER", 2, {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f});
    ASSERT_NE(action, nullptr);
    action->UpdateMultiMotionWeights(1.0f / 32.0f);  // no model component: the weights alone
    EXPECT_FLOAT_EQ(WeightOn(20), 1.0f);
    EXPECT_FLOAT_EQ(WeightOn(21), 1.0f);
    gmdCObjModelComponent* model = AddModelComponent(m_chara, kArea);
    ASSERT_NE(model, nullptr);
    model->m_changed = 0;
    action->UpdateMultiMotionWeights(1.0f / 32.0f);
    EXPECT_EQ(model->m_changed, 1);
}

TEST_F(ActionMultiMotionTest, ThePermanentExtraMotionStartsOnceWithItsLayersAndTheirCount) {
    CCharaAction* action = Make("NO_SUCH_HANDLER", 3, {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f}, true);
    ASSERT_NE(action, nullptr);
    action->CurrentPart().motionsUsed = 0;
    action->UpdateMultiMotionWeights(1.0f / 32.0f);
    const PLAY_MANAGE_INFO* base = m_animation->GetPlayer()->FindEntryOn(30, 0);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->m_motionHash, "main"_h);
    EXPECT_FLOAT_EQ(WeightOn(31), 1.0f);
    EXPECT_FLOAT_EQ(WeightOn(32), 0.0f);
    EXPECT_FLOAT_EQ(WeightOn(33), 0.0f);
    EXPECT_EQ(WeightOn(34), -1.0f);  // no fourth layer
    EXPECT_EQ(FindCharaActParam(m_chara)->m_extMotionLayers, 2);
    // Later frames start nothing again; a name without a handler leaves the start weights.
    const uint32_t entries = m_animation->GetPlayer()->m_entryCount;
    action->UpdateMultiMotionWeights(1.0f / 32.0f);
    EXPECT_EQ(m_animation->GetPlayer()->m_entryCount, entries);
    EXPECT_FLOAT_EQ(WeightOn(31), 1.0f);
}

TEST_F(ActionMultiMotionTest, ThePermanentExtraMotionsLayersFollowTheRuleItsSetNames) {
    CCharaAction* action = Make("SUICIDE_TIMER_CHANGE", 3, {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f}, true);
    ASSERT_NE(action, nullptr);
    CCharaActParam* p = FindCharaActParam(m_chara);
    ASSERT_NE(p, nullptr);
    action->CurrentPart().motionsUsed = 0;
    action->UpdateMultiMotionWeights(1.0f / 32.0f);  // started: the first layer shows
    EXPECT_FLOAT_EQ(WeightOn(31), 1.0f);
    // The timer a quarter into its first step: the first two layers share it.
    p->m_layerTimerIndex = 0;
    p->m_layerTimerRate = 0.25f;
    action->UpdateMultiMotionWeights(1.0f / 32.0f);
    EXPECT_FLOAT_EQ(WeightOn(31), 0.75f);
    EXPECT_FLOAT_EQ(WeightOn(32), 0.25f);
    EXPECT_FLOAT_EQ(WeightOn(33), 0.0f);
}

}  // namespace
}  // namespace vesk
