// The action component's sequence player and queries on a set read from a small action file, with
// no animation (so no step's motion starts): steps that cannot start are passed over, a held step
// waits for its release, a time limit ends a step but not in the frame it started, the attack
// phase tables, the interpolation between two parts, the state of a serial, and the two bounded
// queues.
#include "game/chara/action/chara_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/peek/game/chara/action/chara_action_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
constexpr uint8_t kActionTestArea = 14;

class CharaActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        cfgw::Writer w;
        w.Entry("ACT_LIST_BEGIN").Int(3);
        w.Entry("SET_ACT_BEGIN").Str("ATTACK");
        w.Entry("MOT_NAME").Str("atk");
        w.Entry("SET_ACT_END");
        for (const char* name : {"STAND", "WALK"}) {
            w.Entry("SET_ACT_BEGIN").Str(name);
            w.Entry("MOT_NAME").Str(name[0] == 'S' ? "idle" : "walkm");
            w.Entry("SET_ACT_END");
        }
        w.Entry("ACT_LIST_END");
        w.Entry("ACT_INTERP_LIST_BEGIN").Int(2).Int(1);
        w.Entry("ACT_INTERP_ACT").Str("STAND").Str("WALK").Float(8.0f);
        w.Entry("ACT_INTERP_ACT").Str("WALK").Str("").Float(6.0f);  // from a walk to anything
        w.Entry("ACT_INTERP_BETWEEN_MOT").Str("idle").Str("turn").Str("walkm").Float(4.0f);
        w.Entry("ACT_INTERP_LIST_END");
        w.Entry("ACT_SEQ_LIST_BEGIN").Int(4);
        // Only SET_VISIBLE steps.
        w.Entry("ACT_SEQ_BEGIN").Int(static_cast<int32_t>("seq_visible"_h));
        w.Entry("SET_VISIBLE").Int(1);
        w.Entry("SET_VISIBLE").Int(0);
        w.Entry("ACT_SEQ_END");
        // One held step (step time -1).
        w.Entry("ACT_SEQ_BEGIN").Int(static_cast<int32_t>("seq_held"_h));
        w.Entry("PLAY_ACT").Int(static_cast<int32_t>("ATTACK"_h)).Float(-1.0f).Int(0).Float(-1.0f);
        w.Entry("ACT_SEQ_END");
        // One step limited to 2.5 s.
        w.Entry("ACT_SEQ_BEGIN").Int(static_cast<int32_t>("seq_timed"_h));
        w.Entry("PLAY_ACT").Int(static_cast<int32_t>("ATTACK"_h)).Float(-1.0f).Int(0).Float(2.5f);
        w.Entry("ACT_SEQ_END");
        // The attack phases in order, then a step of another name.
        w.Entry("ACT_SEQ_BEGIN").Int(static_cast<int32_t>("seq_phases"_h));
        for (const char* name : {"ATTACK_IN", "ATTACK_CHARGE_LOOP", "ATTACK_MOVE", "ATTACK_LOOP", "ATTACK_END", "JUMP"})
            w.Entry("PLAY_ACT").Int(static_cast<int32_t>(varo::CalcNameHash(name)));
        w.Entry("ACT_SEQ_END");
        w.Entry("ACT_SEQ_LIST_END");
        m_image = w.Build();
        m_set = std::make_unique<CActCfg>("test_act"_h);
        m_set->SetAreaId(kActionTestArea);
        ASSERT_TRUE(LoadActCfg(m_set.get(), 0, m_image.data(), static_cast<uint32_t>(m_image.size())));
        m_set->m_loaded = 1;
        ASSERT_TRUE(action.SetActCfg(m_set.get()));
        EXPECT_EQ(m_set->GetRefCount(), 1u);
    }
    void TearDown() override {
        action.Detach();
        EXPECT_EQ(m_set->GetRefCount(), 0u);  // the component gave its reference back
        m_set->Release();
        m_set.reset();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // The current part bound to the sequence of that key, as the change binds it.
    ActionPart& Bind(uint32_t key, uint8_t category, uint8_t actionId = kActIdAttack) {
        ActionPart& part = action.CurrentPart();
        InitActionPart(part);
        part.category = category;
        part.actionId = actionId;
        part.serial = action.NextActionSerial();
        part.sequence = action.FindSeqAction(key);
        EXPECT_NE(part.sequence, nullptr);
        part.mode = kActModeSequence;
        part.stepTotal = part.sequence != nullptr ? static_cast<uint8_t>(part.sequence->parts.GetCount()) : 0;
        return part;
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kActionTestArea}};
    std::unique_ptr<CActCfg> m_set;
    std::vector<uint8_t> m_image;
    CCharaAction action;
};

TEST_F(CharaActionTest, StepsThatCannotStartArePassedOverAndTheActionEnds) {
    for (uint32_t key : {"seq_visible"_h.value, "seq_timed"_h.value}) {
        ActionPart& part = Bind(key, kActCategoryNamed);
        EXPECT_FALSE(action.StartSequenceStep(part, -1.0f)) << key;  // no animation: nothing starts
        EXPECT_EQ(part.stepIndex, part.stepTotal) << key;
        EXPECT_EQ(GetSequenceStep(part.sequence, part.stepIndex), nullptr) << key;
        EXPECT_TRUE(action.TestActionEnd()) << key;
        EXPECT_EQ(part.cancelable, 1) << key;
    }
}

TEST_F(CharaActionTest, AHeldStepWaitsForItsReleaseAndATimeLimitEndsAStepAfterItsFirstFrame) {
    ActionPart& held = Bind("seq_held"_h, kActCategoryNamed);
    held.stepFlags = kActStepHeld;  // as the step's start leaves a held step
    EXPECT_TRUE(action.IsStepTimed());
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(action.TestActionEnd()) << frame;
    action.SetAttackHold(true);
    EXPECT_EQ(held.stepLimit, -1.0f);
    action.SetAttackHold(false);
    EXPECT_FALSE(action.IsStepTimed());
    EXPECT_TRUE(action.TestActionEnd());  // released: it ends with its (absent) motion

    // The hold switch only answers to the attack action.
    ActionPart& other = Bind("seq_held"_h, kActCategoryNamed, kActIdStand);
    action.SetAttackHold(true);
    EXPECT_EQ(other.stepFlags & kActStepHeld, 0);

    ActionPart& timed = Bind("seq_timed"_h, kActCategoryNamed);
    timed.stepLimit = 2.5f;
    timed.stepTime = 3.0f;
    timed.stepFlags = kActStepStartedThisFrame;
    EXPECT_FALSE(action.TestActionEnd());  // not in the frame the step started
    timed.stepFlags = 0;
    timed.stepTime = 2.0f;
    EXPECT_FALSE(action.TestActionEnd());
    timed.stepTime = 2.5f;
    EXPECT_TRUE(action.TestActionEnd());
}

TEST_F(CharaActionTest, AttackPhasesAndEndChecksAreFoundByName) {
    const struct {
        const char* name;
        uint8_t phase;
    } phases[] = {{"ATTACK_IN", 0},   {"ATTACK_CHARGE", 1}, {"ATTACK_CHARGE_LOOP", 2}, {"ATTACK_MOVE", 3},
                  {"ATTACK_MOVE_LOOP", 4}, {"ATTACK", 5}, {"ATTACK_LOOP", 6}, {"ATTACK_END", 7}, {"JUMP", 8}};
    for (const auto& row : phases) EXPECT_EQ(GetAttackPhase(varo::CalcNameHash(row.name)), row.phase) << row.name;
    for (const char* name : {"CheckEndSeqNearTrg", "CheckEndSeqHit", "CheckEndSeqFlyTopY", "CheckEndSeqColGround",
                             "CheckEndSeqFlyTopYAndColGround", "CheckEndSeqArrivedLoopEnd", "CheckEndSeqHitOrNearTrg"})
        EXPECT_NE(FindSeqEndCheck(varo::CalcNameHash(name)), nullptr) << name;
    EXPECT_EQ(FindSeqEndCheck("CheckEndSeqNothing"_h), nullptr);

    // The class of each step of a battle-command sequence, and where it goes on.
    ActionPart& part = Bind("seq_phases"_h, kActCategoryBattle);
    const uint8_t classes[] = {1, 2, 3, 4, 5, 0};
    const bool loops[] = {false, true, false, true, false, false};
    for (uint8_t i = 0; i < 6; ++i) {
        part.stepIndex = i;
        EXPECT_EQ(action.GetAttackPhaseClass(), classes[i]) << int(i);
        EXPECT_EQ(action.IsInLoopPhase(), loops[i]) << int(i);
        EXPECT_EQ(action.IsInAttackStart(), i == 0) << int(i);
    }
    uint8_t next = 99;
    part.stepIndex = 3;
    part.attackPhaseActions[7] = "atk_end"_h;
    EXPECT_TRUE(action.HasNextAttackPhase(part, &next));
    EXPECT_EQ(next, 7);
    part.stepIndex = 4;  // followed by a step that is no attack phase: the command is over
    EXPECT_FALSE(action.HasNextAttackPhase(part, &next));
}

TEST_F(CharaActionTest, ASerialIsPendingUntilItPlaysAndEndedAfter) {
    const uint32_t first = action.RequestNamedAction("atk"_h, true, false);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(action.QueryActionState(first, false), 1);  // asked for, not yet playing
    EXPECT_EQ(action.RequestNamedAction(0, true, false), 0u);
    ActionPart& part = Bind("seq_timed"_h, kActCategoryNamed);
    part.stepIndex = 0;
    EXPECT_EQ(action.QueryActionState(part.serial, false), 2);
    EXPECT_EQ(action.QueryActionState(first, false), 1);  // it never became current
    part.cancelable = part.endOnFinish = 1;
    EXPECT_EQ(action.QueryActionState(part.serial, false), 3);
    EXPECT_EQ(action.QueryActionState(part.serial + 100, false), 1);  // never handed out
}

TEST_F(CharaActionTest, TheHitQueueAndTheOwnMotionsAreBounded) {
    HitReactionRequest hit;
    for (uint32_t i = 0; i < CCharaAction::kHitReactionCapacity; ++i) EXPECT_TRUE(action.AddHitReaction(hit)) << i;
    EXPECT_FALSE(action.AddHitReaction(hit));  // the 17th is dropped
    EXPECT_EQ(vesk::CharaActionPeek::GetHitReactionCount(action), CCharaAction::kHitReactionCapacity);

    for (uint32_t i = 0; i < CCharaAction::kExtMotionCapacity; ++i) EXPECT_TRUE(action.AddExtMotion(100 + i, 200 + i));
    EXPECT_FALSE(action.AddExtMotion(999, 1));
    EXPECT_TRUE(action.AddExtMotion(100, 300));  // an existing key takes its new motion
    EXPECT_EQ(action.SubstituteMotion(100), 300u);
    EXPECT_EQ(action.SubstituteMotion(999), 999u);  // no own motion: the standard one
}


// The interpolation between two parts: an entry between their motions first, else between their
// actions; none for a pair the table does not name.
TEST_F(CharaActionTest, TheInterpolationIsFoundByMotionsFirstThenByActions) {
    ActionPart previous, next;
    InitActionPart(previous);
    InitActionPart(next);
    previous.actionId = kActIdStand;
    previous.actionData = action.FindActionData(kActIdStand);
    previous.playingMotion = "idle"_h;
    next.actionData = action.FindActionData("WALK"_h);
    ASSERT_NE(next.actionData, nullptr);
    EXPECT_EQ(next.actionData, action.FindActionData(kActIdWalk));  // a standard name is its id
    next.actionId = kActIdWalk;
    next.motion = "walkm"_h;
    const CActInterpData* found = action.FindActionInterp(previous, next);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->frames, 4.0f);
    EXPECT_EQ(found->via, "turn"_h);
    previous.playingMotion = "other"_h;
    found = action.FindActionInterp(previous, next);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->frames, 8.0f);
    next.actionData = action.FindActionData(kActIdAttack);
    next.actionId = kActIdAttack;
    EXPECT_EQ(action.FindActionInterp(previous, next), nullptr);
    // A record without a target serves every target of its source.
    previous.actionId = kActIdWalk;
    previous.actionData = action.FindActionData(kActIdWalk);
    found = action.FindActionInterp(previous, next);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->frames, 6.0f);
}

// What an event waiting for a character's action takes as busy: an action past standing while the
// player is switched on.
TEST(ActionBusy, AnActionPastStandingIsBusyWhileThePlayerIsOn) {
    struct Case {
        uint8_t actionId;
        bool enabled;
        bool busy;
    };
    for (const Case& c : {Case{0, true, false}, Case{kActIdStand, true, false}, Case{kActIdIdle, true, true},
                          Case{kActIdAttack, true, true}, Case{kActIdFree, true, true}, Case{kActIdAttack, false, false}}) {
        CCharaAction action;
        action.CurrentPart().actionId = c.actionId;
        action.SetEnable(c.enabled);
        EXPECT_EQ(action.IsActionBusy(), c.busy) << int(c.actionId) << " enabled " << c.enabled;
    }
    CCharaAction action;
    action.CurrentPart().actionId = kActIdAttack;
    action.ResetCharaActionState();  // stopped where it stands: free again
    EXPECT_FALSE(action.IsActionBusy());
}

TEST(ActionSerials, CompareAcrossTheWrap) {
    EXPECT_TRUE(ActionSerialAfter(2, 1));
    EXPECT_FALSE(ActionSerialAfter(1, 1));
    EXPECT_FALSE(ActionSerialAfter(1, 2));
    EXPECT_TRUE(ActionSerialAfter(1, 0xFFFFFFFFu));  // the serial after the largest
    EXPECT_TRUE(ActionSerialAfter(5, 0xFFFFFFF0u));
    EXPECT_FALSE(ActionSerialAfter(0xFFFFFFF0u, 5));
}

}  // namespace
}  // namespace vesk
