// The effect component's frame: stages played in order and the object ended after the last, a
// loop kept only while something holds it, the distance fade, the load limit of an owner that
// never becomes ready, and the warp of an effect that follows nothing.
#include "engine/effect/effect_obj_component.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/model/model_object.h"
#include "engine/object/object_flags.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

// Plays straight on the owner's player: no motion data is needed to see which stage runs.
uint32_t PlayOnOwnPlayer(CObject* object, uint32_t motion, uint32_t flags) {
    gmdCAnimation* animation = FindAnimation(object);
    gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    uint32_t handle = 0;
    return player != nullptr ? player->Play(&handle, motion, flags, 0, 0, 0) : 0;
}

class EffectObjStageTest : public test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        ASSERT_TRUE(CreatePlayAnimeLists(kArea, 8, 32));
        const uint32_t caps[4] = {4, 4, 4, 4};
        ASSERT_TRUE(GetShareObjAnimeListManager().Init(kArea, 4, caps, 4, 4));
        CreateAnimationContext(nullptr, &GetPlayAnimeLists().players, &GetShareObjAnimeListManager().GetLists());
        EFFECT_MODEL_OPS ops;
        ops.playMotion = &PlayOnOwnPlayer;
        SetEffectModelOps(&ops);
        m_object = CreateObjectInArea<CModelObject>(kArea, "eff_stage", nullptr, 0);
        ASSERT_NE(FindAnimation(m_object, true), nullptr);
        m_effect = static_cast<CEffectObjComponent*>(CreateRegisteredObject(m_object, kArea, "CEffectObjComponent"_h));
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override {
        SetCurrentCamera(nullptr);
        SetEffectModelOps(nullptr);
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        if (m_events != nullptr) {
            m_events->Release();
            m_events->~CResMotEvent();
            FreeToAllocator(m_events, kArea);
        }
        ReleaseAnimationContext();
        ReleasePlayAnimeLists();
        GetShareObjAnimeListManager().Term();
        ObjectSystemTest::TearDown();
    }

    // The stages and the first one started, as the effect manager leaves them.
    void Start(uint32_t m0, uint32_t m1, uint32_t m2, uint8_t first) {
        m_effect->SetStage(0, m0, 0);
        m_effect->SetStage(1, m1, 1);
        m_effect->SetStage(2, m2, 2);
        m_effect->SetCurrentStage(first);
        ASSERT_NE(PlayAnimeOnObject(m_effect), 0u);
    }
    PLAY_MANAGE_INFO* Entry() const { return FindAnimation(m_object)->GetPlayer()->FirstEntry(); }
    void EndMotion() { Entry()->m_reachedEnd = 1; }
    bool Deleted() const { return m_object->HasFlag(kObjectPendingDelete); }

    CModelObject* m_object = nullptr;
    CEffectObjComponent* m_effect = nullptr;
    CResMotEvent* m_events = nullptr;
};

TEST_F(EffectObjStageTest, StagesWithoutALoopPlayStartThenEndThenTheObjectGoes) {
    Start("start"_h, 0, "end"_h, 0);
    m_effect->Step(0.1f);
    EXPECT_TRUE(m_effect->IsSetUp());
    EXPECT_TRUE(m_object->HasFlag(kObjectDisplay));
    EXPECT_EQ(m_effect->GetCurrentStage(), 0);  // the start motion still plays
    EndMotion();
    m_effect->Step(0.1f);
    EXPECT_EQ(m_effect->GetCurrentStage(), 2);  // the empty loop stage is passed over
    EXPECT_EQ(Entry()->m_motionHash, "end"_h);
    EXPECT_NE(Entry()->m_playFlags & 0x10u, 0u);  // played once
    EXPECT_FALSE(Deleted());
    EndMotion();
    m_effect->Step(0.1f);
    EXPECT_TRUE(Deleted());
}

TEST_F(EffectObjStageTest, ALoopLastsOnlyWhileHeldThenTheEndStageFollows) {
    Start(0, "loop"_h, "end"_h, 1);
    EXPECT_EQ(Entry()->m_playFlags & 0x10u, 0u);  // a loop stage loops
    EndMotion();
    for (int i = 0; i < 3; ++i) {
        m_effect->SetHold(0.0f);  // what the manager's SetFadeOut does each frame
        m_effect->Step(0.1f);
        EXPECT_EQ(m_effect->GetCurrentStage(), 1);
        EXPECT_EQ(Entry()->m_playFlags & 0x10u, 0u);
    }
    // A positive hold time holds as long as it lasts.
    m_effect->SetHold(0.25f);
    m_effect->Step(0.1f);
    m_effect->Step(0.1f);
    EXPECT_EQ(m_effect->GetCurrentStage(), 1);
    m_effect->Step(0.1f);  // the hold time runs out within this frame
    EXPECT_EQ(m_effect->GetCurrentStage(), 2);
    EXPECT_EQ(Entry()->m_motionHash, "end"_h);

    // A stage request moves on at once, even while the motion plays; past the last stage the
    // object goes.
    m_effect->RequestNextStage();
    m_effect->Step(0.1f);
    EXPECT_TRUE(Deleted());
}

TEST_F(EffectObjStageTest, TheDistanceFadeScalesTheModelAlphaBetweenNearAndFar) {
    Start(0, "loop"_h, 0, 1);
    CCamera camera("fade_camera");
    camera.SetLocalPos(TVector3(0.0f, 0.0f, 0.0f));
    SetCurrentCamera(&camera);
    m_effect->SetDistanceFade(true, 20.0f, 100.0f);
    const struct {
        float distance, alpha;
    } cases[] = {{60.0f, 0.5f}, {10.0f, 1.0f}, {150.0f, 0.0f}};
    for (const auto& c : cases) {
        m_object->SetLocalPos(TVector3(c.distance, 0.0f, 0.0f));
        m_effect->SetHold(0.0f);
        m_effect->Step(0.1f);
        EXPECT_FLOAT_EQ(m_object->GetModel().m_alpha, c.alpha) << c.distance;
    }
    m_effect->SetDistanceFadeAlpha(0.25f, 1.0f);
    m_object->SetLocalPos(TVector3(60.0f, 0.0f, 0.0f));
    m_effect->SetHold(0.0f);
    m_effect->Step(0.1f);
    EXPECT_FLOAT_EQ(m_object->GetModel().m_alpha, 0.375f);
}

TEST_F(EffectObjStageTest, AFadeInRaisesTheModelAlphaOverItsTimeAndHoldsWhileTheFadeFlagIsClear) {
    Start(0, "loop"_h, 0, 1);
    m_effect->SetFadeInTime(1.0f);
    const float expected[] = {0.25f, 0.5f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (int i = 0; i < 6; ++i) {
        m_effect->SetFadeFlag(i != 2);  // the third frame holds the fade where it is
        m_effect->SetHold(0.0f);
        m_effect->Step(0.25f);
        EXPECT_FLOAT_EQ(m_object->GetModel().m_alpha, expected[i]) << i;
    }
    EXPECT_EQ(varo::EffectObjComponentPeek::GetFadeInTime(*m_effect), 0.0f);  // over
    // The distance fade takes the fade-in along.
    CCamera camera("fade_in_camera");
    camera.SetLocalPos(TVector3(0.0f, 0.0f, 0.0f));
    SetCurrentCamera(&camera);
    m_object->SetLocalPos(TVector3(60.0f, 0.0f, 0.0f));
    m_effect->SetDistanceFade(true, 20.0f, 100.0f);
    m_effect->SetFadeInTime(2.0f);
    m_effect->SetHold(0.0f);
    m_effect->Step(0.5f);
    EXPECT_FLOAT_EQ(m_object->GetModel().m_alpha, 0.125f);
}

TEST_F(EffectObjStageTest, AnOwnerThatNeverBecomesReadyStaysHiddenAndGoesAtItsLoadLimit) {
    CObject* bare = Make("eff_bare");  // no animation: never ready
    auto* effect = static_cast<CEffectObjComponent*>(CreateRegisteredObject(bare, kArea, "CEffectObjComponent"_h));
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(bare->HasFlag(kObjectDisplay));
    m_effect->SetEnable(false);  // a component that does not step is never waited for
    for (int i = 0; i < 29; ++i) effect->Step(1.0f);
    EXPECT_FALSE(bare->HasFlag(kObjectPendingDelete));
    EXPECT_FALSE(effect->IsSetUp());
    // A scene that waits for its effects waits for this one only until its load limit.
    EXPECT_TRUE(CEffectObjComponent::IsAnyWaitingToSetUp());
    effect->Step(1.0f);
    EXPECT_TRUE(bare->HasFlag(kObjectPendingDelete));
    FlushPendingDeletes();
    EXPECT_FALSE(CEffectObjComponent::IsAnyWaitingToSetUp());
}

TEST_F(EffectObjStageTest, AWarpMovesOnlyAnEffectThatFollowsNothing) {
    float offset[3] = {1.0f, 0.0f, 0.0f};
    m_object->SetLocalPos(TVector3(2.0f, 3.0f, 4.0f));
    EXPECT_TRUE(m_object->SendEvent("MSG_EFFECT_WARP"_h, offset, 3));
    EXPECT_EQ(m_object->GetLocalPos().x, 3.0f);
    EXPECT_TRUE(m_object->SendEvent("MSG_EFFECT_WARP"_h, offset, 2));  // too few values
    EXPECT_EQ(m_object->GetLocalPos().x, 3.0f);
    m_object->SetAttachKey("hero"_h, 0);
    m_object->SendEvent("MSG_EFFECT_WARP"_h, offset, 3);
    EXPECT_EQ(m_object->GetLocalPos().x, 3.0f);
    m_effect->SetWarpDisabled(true);
    m_effect->DetachInPlace();
    m_object->SendEvent("MSG_EFFECT_WARP"_h, offset, 3);
    EXPECT_EQ(m_object->GetAttachTargetCrc(), 0u);
    EXPECT_EQ(m_object->GetLocalPos().x, 3.0f);
}

// The events of one name in the three stage motions: counted over every stage that has a motion,
// and copied stage by stage only up to the caller's room.
TEST_F(EffectObjStageTest, StageEventsAreCountedOverTheThreeStagesAndCopiedUpToTheRoom) {
    cfgw::Writer w;
    w.Entry("COUNT").Int(3).Int(5);
    w.Entry("MOT").Str("start");
    w.Entry("EVENT").Float(0.1f).Str("hit");
    w.Entry("EVENT").Float(0.6f).Str("hit");
    w.Entry("MOT").Str("loop");
    w.Entry("EVENT").Float(0.5f).Str("spark");
    w.Entry("MOT").Str("end");
    w.Entry("EVENT").Float(0.2f).Str("hit");
    w.Entry("EVENT").Float(0.4f).Str("spark");
    const std::vector<uint8_t> image = w.Build();
    void* data = AllocateFromAllocator(image.size(), kArea, ALLOC_ALIGN{16, 0});
    std::memcpy(data, image.data(), image.size());
    m_events = new (AllocateFromAllocator(sizeof(CResMotEvent), kArea, ALLOC_ALIGN{16, 0})) CResMotEvent("eff.mev"_h);
    ASSERT_TRUE(m_events->Setup(kArea, data, static_cast<uint32_t>(image.size())));
    ASSERT_TRUE(FindAnimation(m_object)->AddMotionEventResource(m_events));

    m_effect->SetStage(0, "start"_h, 0);
    m_effect->SetStage(1, "loop"_h, 1);
    m_effect->SetStage(2, "end"_h, 2);
    EXPECT_EQ(m_effect->CountStageEvents("hit"_h), 3u);
    EXPECT_EQ(m_effect->CountStageEvents("spark"_h), 2u);
    EXPECT_EQ(m_effect->CountStageEvents("none"_h), 0u);
    const MOT_EVENT* found[4] = {};
    ASSERT_EQ(m_effect->GetStageEvents(found, 4, "hit"_h), 3u);
    EXPECT_LT(found[0]->start, found[1]->start);  // the start motion's two, then the end motion's
    EXPECT_EQ(found[2]->nameHash, "hit"_h);
    const MOT_EVENT* room[2] = {};
    EXPECT_EQ(m_effect->GetStageEvents(room, 2, "hit"_h), 2u);
    EXPECT_EQ(m_effect->GetStageEvents(room, 0, "hit"_h), 0u);
    m_effect->SetStage(2, 0, 2);  // a stage without a motion adds nothing
    EXPECT_EQ(m_effect->CountStageEvents("hit"_h), 2u);
}

}  // namespace
}  // namespace varo
