// The AI's move unit: the routine table, move requests and the step, attack tokens, guard levels,
// the avoid step with a seeded channel, and the stuck and home tests.
#include "game/battle/ai/btl_ai_move.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/ai/btl_ai_routines.h"
#include "game/world/objects/map_object.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Rows are expected at the index of their own type, so a new type has to go in at its number and
// not simply at the end. Types 1 to 25 must each give a routine, and 26 is the first number past
// the table.
TEST(BtlAiRoutineTable, EveryTypeFindsItsRowAndBadTypesFindNone) {
    const AiMoveRoutineEntry* table = GetAiMoveRoutineTable();
    ASSERT_EQ(GetAiMoveRoutineCount(), 26u);
    for (uint32_t type = 0; type < 26; ++type) EXPECT_EQ(table[type].type, type);
    EXPECT_EQ(FindAiMoveRoutine(AI_MOVE_NONE), nullptr);
    for (uint32_t type : {26u, 1000u, 0xFFFFFFFFu}) EXPECT_EQ(FindAiMoveRoutine(type), nullptr) << type;
    for (uint32_t type = 1; type <= 25; ++type) {
        const AiMoveRoutine routine = FindAiMoveRoutine(type);
        ASSERT_NE(routine, nullptr) << type;
        // Without a character (or, for a routine not written yet, always) the routine fails at
        // once, so the definition ends.
        BtlAiRoutineContext context;
        EXPECT_EQ(routine(&context, nullptr), kAiMoveFailed) << type;
    }
    // The lookup on another table: only the low 32 bits of a type count; a miss gives the default.
    const AiMoveRoutine fallback = table[1].routine;
    // The middle row's type is 2^32 + 5. Its low 32 bits are 5, so a search for 5 finds it, while
    // a compare at full width would miss it and return the null default.
    const AiMoveRoutineEntry rows[3] = {{2, nullptr}, {0x100000005ull, fallback}, {9, nullptr}};
    EXPECT_EQ(FindAiMoveRoutine(5, rows, 3, nullptr), fallback);
    EXPECT_EQ(FindAiMoveRoutine(4, rows, 3, fallback), fallback);
    // A null table must give the default even though the count passed with it says 3.
    EXPECT_EQ(FindAiMoveRoutine(4, nullptr, 3, fallback), fallback);
}

TEST(BtlAiRoutineTable, ParametersReadAcrossTypesWithDefaultsForZeroOrLess) {
    // The four entries cover a fraction to cut off, an integer read as a float, a negative value
    // and an entry that holds nothing.
    varo::ParamValue params[4] = {varo::ParamValue::Float(2.9f), varo::ParamValue::Int(3),
                                  varo::ParamValue::Float(-1.0f), varo::ParamValue{}};
    // With a count of 0 the entry has no value to convert. It reads like zero, so the reader with
    // a default gives 2.5 for it.
    params[3].m_count = 0;
    // The fraction is cut off, not rounded: 2.9 becomes 2.
    EXPECT_EQ(GetAiMoveParamInt(params, 0), 2);
    EXPECT_FLOAT_EQ(GetAiMoveParamFloat(params, 1), 3.0f);
    EXPECT_FLOAT_EQ(GetAiMoveParamFloatOr(params, 2, 12.0f), 12.0f);
    EXPECT_FLOAT_EQ(GetAiMoveParamFloatOr(params, 3, 2.5f), 2.5f);
    // Index 7 is past the four entries and must answer 0.
    EXPECT_EQ(GetAiMoveParamInt(params, 7), 0);
}

// An entry goes from pending to current in StartPending and from current to previous in EndMove.
// The request alone already sets running, before anything has started.
TEST(BtlAiMoveUnit, RequestsStartAtTheStepAndAForcedPendingMoveStays) {
    BtlAiMove move;
    BtlAiMoveTarget target{7, 0, 1, 0};
    move.RequestMove(11, target);
    EXPECT_EQ(move.running, 1);
    // This unforced request is dropped, not queued behind 11: after 11 has ended, StartPending
    // finds nothing pending and falls back to a turn.
    move.SetPending(12, false, target, 3);
    EXPECT_EQ(move.pending.id, 11u);  // the forced one waits
    ASSERT_TRUE(move.StartPending());
    EXPECT_EQ(move.current.id, 11u);
    EXPECT_TRUE(move.IsCurrentForced());
    // Only EndMove makes room for the next move; a second start is refused while 11 is current.
    EXPECT_FALSE(move.StartPending());  // one is current
    move.EndMove();
    EXPECT_EQ(move.previous.id, 11u);
    // Nothing pending: a turn towards the previous move's target.
    ASSERT_TRUE(move.StartPending());
    EXPECT_EQ(move.current.id, "move_turn"_h);
    EXPECT_EQ(move.current.targetHandle, 7u);
    EXPECT_EQ(move.moveTimer, -1.0f);
    // An approach keeps its distance; id 0 clears it and is not forced.
    move.RequestApproach(21, 3.0f, target);
    EXPECT_EQ(move.approachRequest, 1);
    EXPECT_FLOAT_EQ(move.attackDistance, 3.0f);
    // The approach with id 21 is still pending and forced. Left there, it would hold off the
    // unforced request that follows, just as 11 held off 12.
    move.pending = BtlAiMoveEntry{};
    move.RequestApproach(0, 3.0f, target);
    EXPECT_EQ(move.approachRequest, 0);
    // -1 stands for no attack distance, which keeps it apart from a real distance of 0.
    EXPECT_EQ(move.attackDistance, -1.0f);
    // The turn started above was never ended, yet clearing the approach leaves running at 0.
    EXPECT_EQ(move.running, 0);
}

// Step takes the request from pending through current to previous in one call. If it stayed
// current instead, a mistyped id would keep the unit running for good.
TEST(BtlAiMoveUnit, AMoveWithoutDefinitionEndsAtOnceAndCountsAsFinished) {
    BtlAiMove move;
    move.RequestMove("no_such_move"_h, BtlAiMoveTarget{});
    // The true says nothing about whether the move goes on; running has to be read for that.
    EXPECT_TRUE(move.Step(1.0f / 30.0f, false));
    EXPECT_EQ(move.running, 0);
    EXPECT_EQ(move.current.id, 0u);
    EXPECT_EQ(move.previous.id, "no_such_move"_h);
}

TEST(BtlAiMoveUnit, TheStuckTestFiresOnlyWhileWalkingAndStill) {
    BtlAiMove move;
    auto object = std::make_unique<MapObject>();
    object->position = varo::TVector3(1.0f, 0.0f, 1.0f);
    // The result is ignored because there is no earlier place to compare with. Still time starts
    // with the next call, so the three calls after this one bring it to 0.1, 0.2 and 0.3 s.
    move.IsStuck(*object, 4, 0.1f);  // remembers the place
    EXPECT_FALSE(move.IsStuck(*object, 4, 0.1f));
    EXPECT_FALSE(move.IsStuck(*object, 4, 0.1f));
    // Changing from 4 to 7 does not restart the time, as both count as walking.
    EXPECT_TRUE(move.IsStuck(*object, 7, 0.1f));  // 0.3 s still
    // Firing clears the time, so a character that stays stuck is reported again only after another
    // full wait.
    EXPECT_EQ(move.stillTime, 0.0f);
    // Ten calls make a whole second in one place, over three times the limit, and still nothing
    // fires.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(move.IsStuck(*object, 1, 0.1f));
    // Moving keeps resetting it.
    for (int i = 0; i < 10; ++i) {
        // A shift of 0.1 units between calls is enough to count as having moved.
        object->position.x += 0.1f;
        EXPECT_FALSE(move.IsStuck(*object, 4, 0.1f));
    }
}

// The place tested is the position plus the direction times the step length and one more unit,
// measured from a home left at the origin. From x = 3, a step of 1.5 gives 3 + 1.5 + 1 = 5.5,
// outside the radius of 5, and a step of 0.5 gives 4.5, inside it.
TEST(BtlAiMoveUnit, TheHomeTestLooksOneUnitPastTheStep) {
    BtlAiMove move;
    move.homeRadius = 5.0f;
    const varo::TVector3 at(3.0f, 0.0f, 0.0f);
    EXPECT_FALSE(move.LeavesHome(at, varo::TVector3(-1.0f, 0.0f, 0.0f), 1.0f, false));
    EXPECT_TRUE(move.LeavesHome(at, varo::TVector3(1.0f, 0.0f, 0.0f), 1.5f, false));  // 5.5 out
    EXPECT_FALSE(move.LeavesHome(at, varo::TVector3(1.0f, 0.0f, 0.0f), 0.5f, false));  // 4.5
    move.noHomeLimit = 1;
    // This step would end 14 units out, so only the switched-off limit can let it pass.
    EXPECT_FALSE(move.LeavesHome(at, varo::TVector3(1.0f, 0.0f, 0.0f), 10.0f, false));
}

// Four enemy characters, each with an AI record, share one battle manager. Character 0 is the one
// attacked and the other three compete for its attack token.
class BtlAiTokensTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetBtlAiManager().Clear();
        m_manager = std::make_unique<CBattleManager>();
        m_previous = SetBattleManager(m_manager.get());
        for (uint32_t& h : m_handles) {
            h = m_manager->AddEnemyChara(0, 0);
            // A handle of 0 means that no record was made. Record() dereferences its lookup
            // unchecked, so the set-up has to stop here in that case.
            ASSERT_NE(GetBtlAiManager().Create(BtlAiCreateRequest{0, h, 0, 0}), 0u);
        }
        for (int i = 1; i < 4; ++i) Record(i).usesTokens = 1;
    }
    void TearDown() override {
        // The records are dropped while the battle manager that owns their characters is still
        // installed.
        GetBtlAiManager().Clear();
        SetBattleManager(m_previous);
    }
    // The lookup goes by character handle. The record's own handle is a different number, and it
    // is the one OnAttackLanded takes and tokenHolder stores.
    BtlAiChara& Record(int i) { return *GetBtlAiManager().GetRecord(m_handles[i]); }

    // The AI records come from memory area 7.
    varo::test::TestAllocator m_alloc;
    // Members are destroyed in reverse order, so the battle manager below goes before this scope
    // and the allocator. Declaring it above them would let it outlive the memory area.
    varo::test::AllocatorTableScope m_area{&m_alloc, {BtlAiManager::kAreaId}};
    std::unique_ptr<CBattleManager> m_manager;
    CBattleManager* m_previous = nullptr;
    uint32_t m_handles[4] = {};  // 0 the target, 1-3 attackers
};

// RequestAttackToken answers true when the attacker has to wait and false when it may go ahead.
// The target's record keeps the holder and the time left, and each attacker's record keeps its own
// waiting state and priority.
TEST_F(BtlAiTokensTest, OneAttackerHoldsTheTokenAndItPassesToTheLongestWaiter) {
    BtlAiManager& ai = GetBtlAiManager();
    EXPECT_EQ(Record(1).move.charaHandle, m_handles[1]);  // a new record's move unit knows its character
    EXPECT_FALSE(ai.RequestAttackToken(Record(1), m_handles[0]));
    EXPECT_EQ(Record(1).holding, 1);
    EXPECT_FLOAT_EQ(Record(0).tokenTimer, 3.5f);
    EXPECT_FLOAT_EQ(Record(1).priorityCap, 2.0f);
    EXPECT_TRUE(ai.RequestAttackToken(Record(2), m_handles[0]));
    ai.UpdateTokens(1.0f);
    EXPECT_TRUE(ai.RequestAttackToken(Record(3), m_handles[0]));
    // Record 2 asked before the one-second update and stands at 3.5 when record 3 joins with 2.5.
    // The higher priority decides who is next.
    EXPECT_FLOAT_EQ(Record(2).waitPriority, 3.5f);
    EXPECT_FLOAT_EQ(Record(3).waitPriority, 2.5f);
    // A target without a record makes nobody wait.
    EXPECT_FALSE(ai.RequestAttackToken(Record(2), m_handles[0] + 0x10000));

    // Together with the first second this makes 3.5 s, exactly the token's time, so it has to run
    // out at zero and pass on within the same update.
    ai.UpdateTokens(2.5f);  // the token runs out
    EXPECT_EQ(Record(1).holding, 0);
    EXPECT_FLOAT_EQ(Record(1).priorityCap, 1.0f);
    EXPECT_EQ(Record(0).tokenHolder, Record(2).handle);
    EXPECT_EQ(Record(2).holding, 1);
    EXPECT_EQ(Record(2).waiting, 0);
    // The new holder's priority starts over, while the attacker still waiting keeps what it has
    // gathered and gains more.
    EXPECT_EQ(Record(2).waitPriority, 0.0f);
    EXPECT_FLOAT_EQ(Record(3).waitPriority, 2.5f + 1.75f);
    EXPECT_FLOAT_EQ(Record(0).tokenTimer, 3.5f);
}

TEST_F(BtlAiTokensTest, ALandedAttackRaisesPriorityUpToTheCapAndAStrayOneDisengages) {
    BtlAiManager& ai = GetBtlAiManager();
    ai.RequestAttackToken(Record(1), m_handles[0]);
    ai.OnAttackLanded(Record(1).handle, Record(0).handle);
    EXPECT_FLOAT_EQ(Record(1).waitPriority, 2.0f);  // 4.0 capped at 2.0
    // The hit lands on someone other than the engaged target, which ends record 1's engagement.
    // The token itself stays taken, so record 2 is still told to wait below.
    ai.OnAttackLanded(Record(1).handle, Record(3).handle);
    EXPECT_EQ(Record(1).engagedTarget, 0u);
    EXPECT_EQ(Record(1).waitPriority, 0.0f);
    // A waiter whose target left stops waiting.
    EXPECT_TRUE(ai.RequestAttackToken(Record(2), m_handles[0]));
    // The character is only marked for deletion and can still be looked up, so the token update
    // has to check the mark itself.
    m_manager->GetChara(m_handles[0])->deleteRequest = 1;
    ai.UpdateTokens(0.1f);
    EXPECT_EQ(Record(2).waiting, 0);
    EXPECT_EQ(Record(2).engagedTarget, 0u);
}

TEST(BtlAiGuard, LevelsGiveTheirChanceAndPreference) {
    struct Case {
        uint8_t level;
        int32_t chance;
        int32_t preference;
    };
    // Levels 1 to 6 raise the chance from 5 to 50, and a preference appears from level 3 on. 7 and
    // 255 lie past the last level and must act like level 0, not read beyond the levels.
    const Case cases[] = {{0, 0, 0}, {1, 5, 0}, {2, 10, 0}, {3, 20, 50}, {4, 30, 60},
                          {5, 40, 80}, {6, 50, 90}, {7, 0, 0}, {255, 0, 0}};
    for (const Case& c : cases) {
        const BtlAiGuardLevel level = GetBtlAiGuardLevel(c.level);
        // The braces turn the uint8_t into an int, since a failure message would otherwise print
        // it as a character.
        EXPECT_EQ(level.chance, c.chance) << int{c.level};
        EXPECT_EQ(level.preference, c.preference) << int{c.level};
    }
    // A level that never reacts, or a command that allows no reaction, draws nothing.
    BtlAiChara record;
    BtlCharaWork self{};
    BtlCharaWork attacker{};
    BtlAiReaction out;
    varo::IRand* random = varo::GetRandomChannel(1);
    ASSERT_NE(random, nullptr);
    random->Seed(3);
    // The draw count shows whether a refusal came before the random channel was touched. A
    // needless draw would shift the numbers of whatever reads the channel next.
    const uint32_t draws = random->GetDrawCount();
    EXPECT_FALSE(DecideGuard(record, self, attacker, BtlAiReactionBlock{}, false, &out));
    record.guardLevel = 6;
    // Level 6 would react about half the time, so the refusal here has to come from the command's
    // side.
    EXPECT_FALSE(DecideGuard(record, self, attacker, BtlAiReactionBlock{100.0f, 0, 0}, true, &out));
    EXPECT_EQ(random->GetDrawCount(), draws);
}

// Adds what an avoid needs to the token set-up: a party member with a level, an active record and
// leave to act. Tests then take away one condition at a time.
class BtlAiAvoidTest : public BtlAiTokensTest {
protected:
    void SetUp() override {
        BtlAiTokensTest::SetUp();
        m_table = std::make_unique<CBtlCharaDataTable>();
        m_previousTable = SetBtlCharaDataTable(m_table.get());
        // The slot's handle and the defender's dataHandle below are both 5, which ties the
        // defender to the level set here.
        m_table->m_slots[5].handle = SlotHandle{5};
        m_table->m_slots[5].level = 99;  // 0.7 x 99 + 40 is over 100: always avoids
        Defender().dataHandle = 5;
        Defender().sideFlags = kBtlSideParty;
        Record(0).active = 1;
        Record(0).canAct = [](uint32_t) { return true; };
    }
    void TearDown() override {
        SetBtlCharaDataTable(m_previousTable);
        BtlAiTokensTest::TearDown();
    }
    BtlCharaWork& Defender() { return *m_manager->GetChara(m_handles[0]); }

    std::unique_ptr<CBtlCharaDataTable> m_table;
    CBtlCharaDataTable* m_previousTable = nullptr;
};

// A step already reserved answers true at once, a running recast answers false, and only a hit
// that passes both can draw a number.
TEST_F(BtlAiAvoidTest, AnAvoidReservesAForcedStepAndLaterHitsMissWhileItIsOn) {
    varo::IRand* random = varo::GetRandomChannel(3);
    ASSERT_NE(random, nullptr);
    random->Seed(11);
    const uint32_t draws = random->GetDrawCount();
    BtlAiChara& record = Record(0);
    // There is no attacker, so the hit direction alone picks the step.
    EXPECT_TRUE(TryAvoid(record, Defender(), nullptr, varo::TVector3(0.0f, 0.0f, 1.0f)));
    EXPECT_EQ(random->GetDrawCount(), draws + 1);
    EXPECT_EQ(record.think.reserved.id, "avoid_step_front"_h);
    EXPECT_EQ(record.think.reserved.kind, 1u);
    EXPECT_EQ(record.think.reserved.force, 1);
    EXPECT_EQ(record.think.reserved.interrupt, 1);
    EXPECT_FLOAT_EQ(record.avoidTimer, 1.5f);
    // While the step is reserved every hit misses, without a draw.
    EXPECT_TRUE(TryAvoid(record, Defender(), nullptr, varo::TVector3()));
    EXPECT_EQ(random->GetDrawCount(), draws + 1);
    // Once it is gone the recast holds further avoids off until it has run down.
    record.think.reserved = BtlAiAction{};
    EXPECT_FALSE(TryAvoid(record, Defender(), nullptr, varo::TVector3()));
    record.avoidTimer = 0.0f;  // the recast ran down
    // A zero hit direction does not prevent the avoid.
    EXPECT_TRUE(TryAvoid(record, Defender(), nullptr, varo::TVector3()));
    // A member that cannot act, or whose AI is off, takes the hit.
    record.think.reserved = BtlAiAction{};
    // Both leftovers must be cleared: a reserved step would make the next call answer true, and a
    // running recast would make it answer false for the wrong reason.
    record.avoidTimer = 0.0f;
    record.canAct = [](uint32_t) { return false; };
    EXPECT_FALSE(TryAvoid(record, Defender(), nullptr, varo::TVector3()));
    // Acting is allowed again before the AI is switched off, so each refusal is shown to work
    // alone.
    record.canAct = [](uint32_t) { return true; };
    Defender().aiOff = 1;
    EXPECT_FALSE(TryAvoid(record, Defender(), nullptr, varo::TVector3()));
}

TEST_F(BtlAiAvoidTest, ALowLevelMemberAvoidsOnlyWhenTheDrawFallsUnderItsChance) {
    m_table->m_slots[5].level = 1;  // 40.7 percent
    varo::IRand* random = varo::GetRandomChannel(3);
    ASSERT_NE(random, nullptr);
    int avoided = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        random->Seed(seed);
        BtlAiChara& record = Record(0);
        // An avoid in one round leaves a step and a recast behind, and these would settle the next
        // round without a draw.
        record.think.reserved = BtlAiAction{};
        record.avoidTimer = 0.0f;
        // Reads the number TryAvoid is about to draw. Seeding again afterwards puts the channel
        // back, so the call gets the same number.
        const float u = [&] {
            random->Seed(seed);
            return random->RandFloat();
        }();
        random->Seed(seed);
        // The draw u from 0 to 1 becomes a roll from 1 to 100, and a roll equal to the chance
        // still avoids. Against 40.7, u = 0.40 rolls 40.6 and avoids, while u = 0.41 rolls 41.59
        // and is hit. At level 99 the chance is 109.3, above every roll.
        const bool expected = 1.0f * 0.7f + 40.0f >= u * 99.0f + 1.0f;
        EXPECT_EQ(TryAvoid(record, Defender(), nullptr, varo::TVector3()), expected) << seed;
        avoided += expected ? 1 : 0;
    }
    // Both outcomes must occur, or the seeds would not have tried both sides of the comparison.
    EXPECT_GT(avoided, 0);
    EXPECT_LT(avoided, 200);
}

}  // namespace
}  // namespace vesk
