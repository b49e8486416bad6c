// The motion-event effect list: adding from the next slot and refusing a seventeenth, renewing a
// record by effect id and match id, the end modes once the owner's play has ended (an owner
// without animation has no live play), the end time with and without keep, stale effects, and the
// named events, and the frame a motion-synced effect takes from the character.
#include "game/effect/mot_ev_effect_component.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "game/battle/bullets/btl_shake.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/game/effect/mot_ev_effect_component_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

class MotEvEffectListTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        owner = MakeObject("chara");
        ASSERT_NE(owner, nullptr);
        list = FindOrAddMotEvEffectComponent(owner, true);
        ASSERT_NE(list, nullptr);
    }
    // An effect object attached to the owner.
    uint32_t Effect(const char* name) {
        varo::CObject* effect = MakeObject(name);
        effect->SetAttachKey(owner->GetNameCrc(), 0);
        return effect->GetSearchHandle();
    }
    static MOTEV_EFFECT_INFO Info(uint32_t effectId, uint8_t endMode, float endTime = -1.0f,
                                  int32_t match = -1) {
        MOTEV_EFFECT_INFO info;
        info.effectId = effectId;
        info.effectNameHash = effectId;
        info.endMode = endMode;
        info.endTime = endTime;
        info.matchId = match;
        return info;
    }
    varo::CObject* owner = nullptr;
    CMotEvEffectComponent* list = nullptr;
};

TEST_F(MotEvEffectListTest, SixteenRecordsFromTheNextSlotThenRefused) {
    EXPECT_EQ(FindOrAddMotEvEffectComponent(owner, false), list);
    for (uint32_t i = 0; i < CMotEvEffectComponent::kCapacity; ++i)
        ASSERT_TRUE(list->AddEffect(Info(i + 1, CMotEvEffectComponent::kEndRunOn), Effect("fx"), 0.25f));
    EXPECT_EQ(list->GetCount(), 16u);
    EXPECT_EQ(list->GetNextSlot(), 0u);
    EXPECT_FALSE(list->AddEffect(Info(99, 0), Effect("fx"), 0.0f));
    const MOTEV_EFFECT_INFO& first = list->GetRecord(0);
    EXPECT_EQ(first.skipOnce, 1);
    EXPECT_FLOAT_EQ(first.elapsed, 0.25f);
}

TEST_F(MotEvEffectListTest, SlotOperationsAnswerIndicesAndCopies) {
    MOTEV_EFFECT_INFO info = Info(5, CMotEvEffectComponent::kEndRunOn);
    info.matchId = 3;
    EXPECT_EQ(list->AddMotEvSlot(info, Effect("fx"), 0.5f), 0);
    EXPECT_EQ(list->AddMotEvSlot(Info(6, 0), Effect("fx"), 0.0f), 1);
    MOTEV_EFFECT_INFO copy;
    ASSERT_TRUE(list->FindMotEvSlot(5, 3, &copy));
    EXPECT_FLOAT_EQ(copy.elapsed, 0.5f);
    EXPECT_FALSE(list->FindMotEvSlot(5, 4, &copy));
    EXPECT_FALSE(list->FindMotEvSlot(6, -1, &copy));  // no match id: never matched
    // An update of a record that runs on keeps it as it is, held for the frame.
    MOTEV_EFFECT_INFO other = info;
    other.effectNameHash = 77;
    EXPECT_TRUE(list->UpdateMotEvSlot(other, 0.0f));
    EXPECT_EQ(list->GetRecord(0).effectNameHash, 5u);
    EXPECT_FALSE(list->UpdateMotEvSlot(Info(9, 0), 0.0f));
    EXPECT_TRUE(list->KeepMotEvSlot(1));
    EXPECT_FALSE(list->KeepMotEvSlot(2));  // not in use
    EXPECT_FALSE(list->KeepMotEvSlot(CMotEvEffectComponent::kCapacity));
    for (uint32_t i = 2; i < CMotEvEffectComponent::kCapacity; ++i)
        ASSERT_GE(list->AddMotEvSlot(Info(i + 10, 0), Effect("fx"), 0.0f), 0);
    EXPECT_EQ(list->AddMotEvSlot(Info(99, 0), Effect("fx"), 0.0f), -1);
}

TEST_F(MotEvEffectListTest, EndModesOnceThePlayHasEnded) {
    struct Case {
        uint8_t mode;
        bool deleted;
        bool kept;
        bool released;
    };
    const Case cases[] = {
        {CMotEvEffectComponent::kEndRelease, false, true, true},
        {CMotEvEffectComponent::kEndDelete, true, false, false},
        {CMotEvEffectComponent::kEndForget, false, false, false},
        {CMotEvEffectComponent::kEndRunOn, false, true, false},
        {200, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const uint32_t handle = Effect("fx");
        varo::CObject* effect = varo::FindObjectBySearchHandle(handle);
        ASSERT_TRUE(list->AddEffect(Info(7, c.mode), handle, 0.0f));
        const MOTEV_EFFECT_INFO* record = list->FindByEffect(handle);
        ASSERT_NE(record, nullptr);
        // The first step only clears the skip-once byte.
        list->Step(0.1f);
        EXPECT_EQ(list->FindByEffect(handle), record);
        EXPECT_NE(effect->GetAttachTargetCrc(), 0u);
        list->Step(0.1f);
        EXPECT_EQ(list->FindByEffect(handle) != nullptr, c.kept);
        EXPECT_EQ(effect->GetAttachTargetCrc() == 0u, c.released);
        if (c.mode >= CMotEvEffectComponent::kEndRunOn) EXPECT_EQ(record->effectNameHash, 0u);
        if (!c.deleted) EXPECT_EQ(varo::FindObjectBySearchHandle(handle), effect);
        // Clear the list for the next case.
        for (uint32_t i = 0; i < CMotEvEffectComponent::kCapacity; ++i)
            if (list->GetRecord(i).inUse != 0)
                varo::FindObjectBySearchHandle(list->GetRecord(i).effectHandle)->RequestDelete();
        varo::FlushPendingDeletes();
        list->Step(0.1f);
        EXPECT_EQ(list->GetCount(), 0u);
    }
}

TEST_F(MotEvEffectListTest, TheEndTimeReleasesAndKeepDecidesWhetherTheRecordStays) {
    const uint32_t kept = Effect("fx_a");
    const uint32_t dropped = Effect("fx_b");
    MOTEV_EFFECT_INFO info = Info(1, CMotEvEffectComponent::kEndRunOn, 0.5f);
    ASSERT_TRUE(list->AddEffect(info, kept, 0.0f));
    info.effectId = 2;
    info.keep = 0;
    ASSERT_TRUE(list->AddEffect(info, dropped, 0.3f));
    list->Step(0.25f);
    EXPECT_EQ(list->FindByEffect(dropped), nullptr);  // 0.55 s: released and forgotten
    ASSERT_NE(list->FindByEffect(kept), nullptr);
    list->Step(0.25f);
    ASSERT_NE(list->FindByEffect(kept), nullptr);
    EXPECT_EQ(varo::FindObjectBySearchHandle(kept)->GetAttachTargetCrc(), 0u);
    EXPECT_EQ(varo::FindObjectBySearchHandle(dropped)->GetAttachTargetCrc(), 0u);
    // A step of no time does nothing; a gone effect frees its record.
    varo::FindObjectBySearchHandle(kept)->RequestDelete();
    varo::FlushPendingDeletes();
    list->Step(0.0f);
    EXPECT_EQ(list->GetCount(), 1u);
    list->Step(0.1f);
    EXPECT_EQ(list->GetCount(), 0u);
}

TEST_F(MotEvEffectListTest, AMatchingEventRenewsItsRecordAndNamedEventsReachTheList) {
    const uint32_t handle = Effect("fx");
    ASSERT_TRUE(list->AddEffect(Info(5, 0, 2.0f, 3), handle, 0.0f));
    list->Step(0.1f);
    EXPECT_EQ(list->GetRecord(0).skipOnce, 0);
    MOTEV_EFFECT_INFO renewed = Info(5, 0, 4.0f, 3);
    renewed.effectNameHash = 0x55u;
    EXPECT_NE(list->FindMatching(5, 3), nullptr);
    EXPECT_EQ(list->FindMatching(5, -1), nullptr);
    ASSERT_TRUE(list->AddEffect(renewed, 0, 0.5f));
    EXPECT_EQ(list->GetCount(), 1u);
    const MOTEV_EFFECT_INFO& record = list->GetRecord(0);
    EXPECT_EQ(record.effectHandle, handle);
    EXPECT_FLOAT_EQ(record.endTime, 4.0f);
    EXPECT_FLOAT_EQ(record.elapsed, 0.5f);
    EXPECT_EQ(record.skipOnce, 1);

    // The hit stop as the battle sends it (one value holding time and recovery), or as two values;
    // the effect that follows it holds its animation that long.
    varo::gmdCAnimation* effectAnimation = varo::FindAnimation(varo::FindObjectBySearchHandle(handle), true);
    ASSERT_NE(effectAnimation, nullptr);
    EXPECT_TRUE(SendHitStopEvent(owner, 0.2f, 0.5f));
    EXPECT_FLOAT_EQ(vesk::MotEvEffectComponentPeek::GetHitStopTime(*list), 0.2f);
    EXPECT_FLOAT_EQ(vesk::MotEvEffectComponentPeek::GetHitStopScale(*list), 0.5f);
    EXPECT_FLOAT_EQ(effectAnimation->GetHoldTime(), 0.2f);
    const varo::ParamValue pair[2] = {varo::ParamValue::Float(0.3f), varo::ParamValue::Int(1)};
    EXPECT_TRUE(owner->SendEvent("HitStop"_h, const_cast<varo::ParamValue*>(pair), 2));
    EXPECT_FLOAT_EQ(effectAnimation->GetHoldTime(), 0.3f);
    EXPECT_FLOAT_EQ(vesk::MotEvEffectComponentPeek::GetHitStopScale(*list), 1.0f);
    varo::ParamValue lone = varo::ParamValue::Float(0.9f);
    EXPECT_FALSE(list->OnMessage("HitStop"_h, &lone, 1, nullptr));
    EXPECT_FLOAT_EQ(vesk::MotEvEffectComponentPeek::GetHitStopTime(*list), 0.3f);
    MOTEV_EFFECT_INFO synced = Info(6, 0);
    synced.motionSync = 1;
    ASSERT_TRUE(list->AddEffect(synced, Effect("fx2"), 0.0f));
    EXPECT_TRUE(owner->SendEvent("CancelMotSyncPerfect"_h));
    for (uint32_t i = 0; i < CMotEvEffectComponent::kCapacity; ++i)
        EXPECT_EQ(list->GetRecord(i).motionSync, 0);

    // A hit stop the character has just begun reaches the effects in the next step.
    varo::gmdCAnimation* own = varo::FindAnimation(owner, true);
    ASSERT_NE(own, nullptr);
    own->SetHoldAndRamp(0.4f, 0.2f);
    effectAnimation->SetHoldAndRamp(0.0f, 0.0f);
    list->Step(0.01f);
    EXPECT_FLOAT_EQ(effectAnimation->GetHoldTime(), 0.4f);
    EXPECT_FLOAT_EQ(effectAnimation->GetRampBaseSpeed(), 0.2f);
}

// A motion-synced effect stands at the character's point of its motion, scaled to its own length
// and start, never past its end; a character motion of no length leaves the effect where it is.
TEST(MotEvEffectSyncTest, TheEffectFrameFollowsTheCharactersMotionPosition) {
    using Entry = varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO;
    struct Case {
        uint16_t start, end;
        float frame;
        float expected;
    };
    // The effect's motion runs from frame 10 to 50; it stood at 12 before the step.
    const Case cases[] = {
        {0, 30, 15.0f, 30.0f},   // half way
        {20, 40, 20.0f, 10.0f},  // at the start
        {0, 30, 36.0f, 50.0f},   // past the character's end: held at the effect's end
        {5, 5, 5.0f, 12.0f},     // no length: untouched
    };
    for (const Case& c : cases) {
        Entry character;
        character.m_startFrame = c.start;
        character.m_endFrame = c.end;
        character.m_frame = c.frame;
        Entry effect;
        effect.m_startFrame = 10;
        effect.m_endFrame = 50;
        effect.m_frame = 12.0f;
        SyncMotEvEffectFrame(character, effect);
        EXPECT_FLOAT_EQ(effect.m_frame, c.expected) << c.start << "-" << c.end << " at " << c.frame;
    }
}

}  // namespace
}  // namespace vesk
