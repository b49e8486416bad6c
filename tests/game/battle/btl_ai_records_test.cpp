// The battle AI records: handles by slot and shared serial, reservations and their delays,
// think-set choice by difficulty and phases, the execution step (commands, moves, the ordered
// attack) and the battle manager's AI services and battle data around them.
#include "game/battle/ai/btl_ai_records.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/object/property/param_value.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/ai/btl_ai_conditions.h"
#include "game/battle/ai/btl_ai_routines.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/btl_services_miasma.h"
#include "game/data/chara/chara_parts_param.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/btl_trigger.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/chara/chara_tables.h"
#include "game/save/access/play_counters.h"
#include "game/world/objects/map_object.h"
#include "tests/game/battle/btl_ai_think_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using test::AiFakes;
using varo::operator""_h;

class BtlAiRecordsTest : public test::BtlAiThinkFixture {};

TEST_F(BtlAiRecordsTest, HandlesCarryTheSharedSerialWhichSkipsZeroAndAFullTableRefuses) {
    BtlAiManager& ai = battle->m_aiTable;
    ai.SetSerial(0xFFFE);
    const uint32_t a = ai.Create(BtlAiCreateRequest{0, 11, 0, 0});
    const uint32_t b = ai.Create(BtlAiCreateRequest{0, 12, 0, 0});
    EXPECT_EQ(a, 0u | (0xFFFFu << 16));
    EXPECT_EQ(b, 1u | (1u << 16));  // after 0xFFFF comes 1
    EXPECT_EQ(ai.GetRecord(12), ai.Get(b));
    ai.Delete(a);
    EXPECT_EQ(ai.Get(a), nullptr);  // stale
    EXPECT_FALSE(ai.ResetThink(a));
    const uint32_t c = ai.Create(BtlAiCreateRequest{0, 13, 0, 0});
    EXPECT_EQ(c & 0xFFFFu, 0u);  // the freed slot again, with a new serial
    EXPECT_EQ(ai.Get(a), nullptr);
    for (uint32_t i = 2; i < BtlAiManager::kRecordCount; ++i) ASSERT_NE(ai.Create(BtlAiCreateRequest{0, 100 + i, 0, 0}), 0u);
    EXPECT_EQ(ai.Create(BtlAiCreateRequest{0, 999, 0, 0}), 0u);
}

TEST_F(BtlAiRecordsTest, APendingReservationGivesWayOnlyToAForcedOneAndItsDelayHoldsTheStart) {
    AddCmd(0x51);
    AddCmd(0x52);
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    BtlAiActionRequest first;
    first.action.id = 0x51;
    first.action.kind = 1;
    first.action.delay = 0.25f;
    BtlAiActionRequest second = first;
    second.action.id = 0x52;
    EXPECT_TRUE(battle->ReserveCharaAction(enemy, first));
    EXPECT_FALSE(battle->ReserveCharaAction(enemy, second));
    EXPECT_EQ(Ai(enemy).think.reserved.id, 0x51u);
    EXPECT_EQ(Ai(enemy).think.reserved.interrupt, 1);
    second.forced = 1;
    EXPECT_TRUE(battle->ReserveCharaAction(enemy, second));
    EXPECT_EQ(Ai(enemy).think.reserved.id, 0x52u);
    // The delay runs down in the think unit's update; until then nothing starts.
    Think(enemy, 0.1f);
    Think(enemy, 0.1f);
    EXPECT_TRUE(AiFakes::issued.empty());
    Think(enemy, 0.1f);
    ASSERT_EQ(AiFakes::issued.size(), 1u);
    EXPECT_EQ(AiFakes::issued[0].cmdId, 0x52u);
    EXPECT_EQ(AiFakes::issued[0].charaHandle, enemy);
    EXPECT_EQ(Ai(enemy).think.reserved.id, 0u);
    // A stale handle or a character without a record answers false.
    EXPECT_FALSE(battle->ReserveCharaAction(enemy + 0x10000, first));
    const uint32_t bare = battle->AddEnemyChara(0, 0);
    EXPECT_FALSE(battle->ResetCharaAiThink(bare));
    EXPECT_TRUE(battle->ResetCharaAiThink(enemy));
}

// The AI pass leaves a character the super-mode camera holds alone: its reserved command waits
// until the hold ends.
TEST_F(BtlAiRecordsTest, TheAiPassSkipsACharacterTheCameraHolds) {
    AddCmd(0x53);
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    battle->GetChara(enemy)->active = 1;
    BtlAiActionRequest request;
    request.action.id = 0x53;
    request.action.kind = 1;
    ASSERT_TRUE(battle->ReserveCharaAction(enemy, request));
    battle->GetChara(enemy)->cameraHold = 1;
    UpdateBtlAiPass(*battle, 0.1f);
    EXPECT_TRUE(AiFakes::issued.empty());
    EXPECT_EQ(Ai(enemy).think.reserved.id, 0x53u);
    battle->GetChara(enemy)->cameraHold = 0;
    UpdateBtlAiPass(*battle, 0.1f);
    ASSERT_EQ(AiFakes::issued.size(), 1u);
    EXPECT_EQ(AiFakes::issued[0].cmdId, 0x53u);
}

// The AI pass hands each character whether it fights and whether its object stands in the
// serious stance; with the escape switched off it gets neither.
TEST_F(BtlAiRecordsTest, TheAiPassGivesActiveAndStanceFlagsOnlyWhileTheEscapeIsOn) {
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    battle->GetChara(enemy)->active = 1;
    MapObject* object = GetBtlCharaMapObject(*battle->GetChara(enemy));
    ASSERT_NE(object, nullptr);
    struct Case {
        uint8_t stance, escapeDisabled, active, serious;
    };
    for (const Case& c : {Case{1, 0, 1, 1}, Case{0, 0, 1, 0}, Case{1, 1, 0, 0}, Case{0, 1, 0, 0}}) {
        object->battle.stance = c.stance;
        battle->escapeDisabled = c.escapeDisabled;
        UpdateBtlAiPass(*battle, 0.1f);
        EXPECT_EQ(Ai(enemy).active, c.active) << int(c.stance) << int(c.escapeDisabled);
        EXPECT_EQ(Ai(enemy).serious, c.serious) << int(c.stance) << int(c.escapeDisabled);
    }
    battle->escapeDisabled = 0;
}

TEST_F(BtlAiRecordsTest, TheThinkSetStepsDownTheDifficultiesAndPhasesChangeOnlyOnceSettled) {
    AddCmd(0x61);
    AddCmd(0x62);
    BattleAiCmdData first[] = {Entry(0x61, 1)};
    BattleAiCmdData second[] = {Entry(0x62, 1)};
    AddThinkSet(5, first, 1);
    AddThinkSet(6, second, 1);
    const test::CondBytes yes = test::CondCode(2, test::CondInt(1));
    BattleAiPhaseSet sets[] = {{0, 1, 5, Code(yes)}, {1, 0, 6, nullptr}};
    phases.push_back(BattleAiPhase{7, 2, sets});
    Publish();
    GetPlayData()->m_Permanent.m_GameDifficulty = 2;
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    BtlAiChara& ai = Ai(enemy);
    ai.thinkSetIds[0] = 5;
    ai.SelectThinkSet();
    EXPECT_EQ(ai.currentThinkSet, 5u);  // {5, 0, 0} at difficulty 2
    EXPECT_EQ(ai.difficultyUsed, 2);
    // Through the phase set: its first entry's think set.
    ai.thinkSetIds[0] = 7;
    ai.SelectThinkSet();
    EXPECT_EQ(ai.phaseList, &phases[0]);
    EXPECT_EQ(ai.currentThinkSet, 5u);
    // The transition holds at once, but the phase is not settled until it issued a command.
    ai.previousPhase = 1;
    AiFakes::canAct = false;
    Think(enemy);
    EXPECT_EQ(ai.phase, 0);
    ai.forcePhaseCheck = 1;
    Think(enemy);
    EXPECT_EQ(ai.phase, 1);
    EXPECT_EQ(ai.nextThinkSet, 6u);
    EXPECT_EQ(ai.think.slots[0].id, 0x62u);
    AiFakes::canAct = true;
    Think(enemy);  // the next queued decision makes the next think set current
    EXPECT_EQ(ai.currentThinkSet, 6u);
    ASSERT_FALSE(AiFakes::issued.empty());
    EXPECT_EQ(AiFakes::issued.back().cmdId, 0x62u);
    ai.RestartPhase();
    EXPECT_EQ(ai.phase, 0);
    EXPECT_EQ(ai.nextThinkSet, 5u);
    GetPlayData()->m_Permanent.m_GameDifficulty = 0;
}

TEST_F(BtlAiRecordsTest, StepsIssueInOrderAndAMoveStepWaitsWhileBusy) {
    AddCmd(0x71);
    AddCmd("cmd_ordered"_h);
    BattleAiCmdId steps[] = {{0x71, 1}, {"move_step"_h, 2}, {"attack_order_dummy"_h, 1}};
    actions.push_back(BattleAiCmdSet{"act_three"_h, steps, 3, 0, -1});
    Publish();
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    battle->GetChara(enemy)->aiOrderedAttackCmd = "cmd_ordered"_h;
    BtlAiActionRequest request;
    request.action.id = "act_three"_h;
    request.action.kind = 0;
    ASSERT_TRUE(battle->ReserveCharaAction(enemy, request));
    BtlAiChara& ai = Ai(enemy);
    EXPECT_EQ(ai.ExecuteStep(false, false), 0);  // nothing queued yet
    Think(enemy);
    ASSERT_EQ(AiFakes::issued.size(), 1u);
    EXPECT_EQ(AiFakes::issued[0].cmdId, 0x71u);
    EXPECT_EQ(ai.think.stepCounter, 1u);
    // The move step while busy and not forced: answered 1, the step counter unchanged.
    EXPECT_EQ(ai.ExecuteStep(true, false), 1);
    EXPECT_EQ(ai.think.stepCounter, 1u);
    EXPECT_EQ(ai.ExecuteStep(false, false), 2);
    EXPECT_EQ(ai.move.pending.id, "move_step"_h.value);
    EXPECT_EQ(ai.ExecuteStep(false, false), 1);
    ASSERT_EQ(AiFakes::issued.size(), 2u);
    EXPECT_EQ(AiFakes::issued[1].cmdId, "cmd_ordered"_h.value);  // the ordered-attack command
    EXPECT_EQ(ai.lastStepId, "cmd_ordered"_h.value);
    EXPECT_TRUE(ai.think.IsCurrentDone());
}

TEST_F(BtlAiRecordsTest, AChosenActionWaitsForTheCurrentOneButAReservationInterruptsIt) {
    AddCmd(0x81);
    AddCmd(0x82);
    BattleAiCmdId steps[] = {{0x81, 1}, {0x81, 1}, {0x81, 1}};
    actions.push_back(BattleAiCmdSet{"act_long"_h, steps, 3, 0, -1});
    BattleAiCmdData entries[] = {Entry(0x82, 1)};
    AddThinkSet(9, entries, 1);
    Publish();
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0}, 9);
    BtlAiChara& ai = Ai(enemy);
    ai.think.current.id = "act_long"_h;
    ai.think.current.kind = 0;
    ai.think.stepCounter = 1;
    Think(enemy);  // the choice waits: the current action still has steps
    ASSERT_EQ(AiFakes::issued.size(), 1u);
    EXPECT_EQ(AiFakes::issued[0].cmdId, 0x81u);
    BtlAiActionRequest request;
    request.action.id = 0x82;
    request.action.kind = 1;
    ASSERT_TRUE(ai.ReserveAction(request));
    Think(enemy);
    ASSERT_EQ(AiFakes::issued.size(), 2u);
    EXPECT_EQ(AiFakes::issued[1].cmdId, 0x82u);
    EXPECT_EQ(ai.think.previous.id, "act_long"_h.value);
    // A frame in which the character may not start runs neither decision nor step.
    AiFakes::canAct = false;
    Think(enemy);
    EXPECT_EQ(AiFakes::issued.size(), 2u);
}

TEST_F(BtlAiRecordsTest, AGuardCommandHoldsTheMemberUntilTheHoldOpens) {
    AddCmd(0x91, 0, kBtlAiCmdGuard);
    AddCmd(0x92);
    Publish();
    const uint32_t member = AddAiChara(kBtlSideParty, {0, 0, 0});
    BtlAiChara& ai = Ai(member);
    BtlAiActionRequest request;
    request.action.id = 0x91;
    request.action.kind = 1;
    ASSERT_TRUE(ai.ReserveAction(request));
    Think(member);
    ASSERT_EQ(AiFakes::issued.size(), 1u);
    ASSERT_EQ(ai.think.guardHold, 1);
    // Nothing starts during the hold; without a target it opens from 0.8 s on.
    request.action.id = 0x92;
    ASSERT_TRUE(ai.ReserveAction(request));
    Think(member, 0.5f);
    Think(member, 0.5f);
    EXPECT_EQ(AiFakes::issued.size(), 1u);
    Think(member, 0.5f);
    ASSERT_EQ(AiFakes::issued.size(), 2u);
    EXPECT_EQ(AiFakes::issued[1].cmdId, 0x92u);
    EXPECT_EQ(ai.think.guardHold, 0);  // a decision that does not guard ends the hold
}

TEST_F(BtlAiRecordsTest, AnAttackWaitsWhileAnotherAttackerHoldsTheTargetsToken) {
    AddCmd(0xA1, 1);
    Publish();
    const uint32_t target = AddAiChara(kBtlSideParty, {0, 0, 2});
    const uint32_t holder = AddAiChara(kBtlSideStandard, {1, 0, 0});
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    BtlAiManager& manager = battle->m_aiTable;
    ASSERT_FALSE(manager.RequestAttackToken(Ai(holder), target));
    BtlAiChara& ai = Ai(enemy);
    ai.usesTokens = 1;
    // The action being replaced names the target whose token is asked for.
    ai.think.current.id = 0xA1;
    ai.think.current.kind = 1;
    ai.think.current.targetHandle = target;
    ai.think.current.targetKind = kBtlAiTargetChara;
    ai.think.stepCounter = 1;
    BtlAiActionRequest request;
    request.action.id = 0xA1;
    request.action.kind = 1;
    ASSERT_TRUE(ai.ReserveAction(request));
    Think(enemy);
    EXPECT_TRUE(AiFakes::issued.empty());  // neither the new attack nor the finished one again
    EXPECT_EQ(ai.waiting, 1);
    EXPECT_EQ(ai.think.reserved.id, 0xA1u);
    // The holder's time runs out and the token passes to the waiter, whose attack then goes out.
    manager.UpdateTokens(3.5f);
    EXPECT_EQ(ai.holding, 1);
    Think(enemy);
    ASSERT_EQ(AiFakes::issued.size(), 1u);
    EXPECT_EQ(AiFakes::issued[0].cmdId, 0xA1u);
}

TEST_F(BtlAiRecordsTest, APointMoveStepCarriesItsDestinationOrIsNotIssued) {
    AddCmd(0xB1);
    BattleAiCmdId steps[] = {{0xB1, 1}, {0xB1, 1}};
    actions.push_back(BattleAiCmdSet{"act_point"_h, steps, 2, 0, 0});
    // Step 0: a point group handed over as the extra word; step 1: an absolute place with no
    // ground under it.
    BattleAiPointMoveSet sets[2] = {};
    sets[0].value1 = 0;
    sets[0].value2 = 4;
    sets[0].value3 = 4;
    sets[0].params[0] = varo::ParamValue::Int(77);
    sets[0].params[1] = varo::ParamValue::Int(1);
    sets[0].paramCount = 2;
    sets[1].value1 = 1;
    sets[1].value2 = 2;
    for (uint32_t i = 0; i < 3; ++i) sets[1].params[i] = varo::ParamValue::Float(1.0f);
    sets[1].paramCount = 3;
    BattleAiPointMove pointMove{"act_point"_h, 2, sets};
    Publish();
    Common().m_pointMoves.Init(&pointMove, 1);
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    BtlAiActionRequest request;
    request.action.id = "act_point"_h;
    ASSERT_TRUE(Ai(enemy).ReserveAction(request));
    Think(enemy);
    ASSERT_EQ(AiFakes::issued.size(), 1u);
    EXPECT_EQ(AiFakes::issued[0].pointFound, 1);
    EXPECT_EQ(AiFakes::issued[0].pointExtra, 77u);
    EXPECT_EQ(AiFakes::issued[0].pointWord, 4u);
    Think(enemy);
    EXPECT_EQ(AiFakes::issued.size(), 1u);
    EXPECT_EQ(Ai(enemy).think.stepCounter, 2u);  // the step still counts
    Common().m_pointMoves.Init(nullptr, 0);
}

TEST_F(BtlAiRecordsTest, TheEnemyRecordNamesTheMoveSetWhoseFirstTwelveEntriesBecomeTheMoveSlotsAndTheGuardLevel) {
    // Set 40: 13 entries, the last loaded one a wait move (its condition names a group); set 41:
    // 12 plain entries. The own table is not asked while the common one has the set.
    BattleAiCondition waitCondition{};
    waitCondition.flag20 = 1;
    BattleAiMoveData longSet[13] = {};
    for (uint32_t i = 0; i < 13; ++i) {
        longSet[i].value1 = 0x600 + i;
        longSet[i].value3 = 9;
        longSet[i].value4 = static_cast<uint16_t>(i + 1);
    }
    longSet[11].condition = &waitCondition;
    BattleAiMoveData plainSet[12] = {};
    for (uint32_t i = 0; i < 12; ++i) plainSet[i].value1 = 0x700 + i;
    BattleAiMoveInfo sets[] = {{40, longSet, 13}, {41, plainSet, 12}};
    Common().m_moveInfos.Init(sets, 2);
    Publish();
    EnemyParamRecord waits{};
    waits.battleAiId = 40;
    waits.value6 = 3;  // its guard level
    EnemyParamRecord plain{};
    plain.battleAiId = 41;
    EnemyParamRecord missing{};
    missing.battleAiId = 42;
    root.SetCharaParams({{0x5601, 0, nullptr, nullptr, &waits},
                         {0x5602, 0, nullptr, nullptr, &plain},
                         {0x5603, 0, nullptr, nullptr, &missing}});
    BtlAiManager& ai = battle->m_aiTable;
    BtlAiChara& a = *ai.Get(ai.Create(BtlAiCreateRequest{0, 21, 0x5601, 0}));
    ASSERT_EQ(a.move.slotCount, 12u);
    EXPECT_EQ(a.move.slots[0].id, 0x600u);
    EXPECT_EQ(a.move.slots[11].id, 0x60Bu);
    EXPECT_EQ(a.move.slots[3].weight, 4);
    EXPECT_EQ(a.move.slots[3].rate.tag, 9u);
    EXPECT_EQ(a.move.slots[11].condition, &waitCondition);
    EXPECT_EQ(a.usesTokens, 1);
    EXPECT_EQ(a.guardLevel, 3u);
    BtlAiChara& b = *ai.Get(ai.Create(BtlAiCreateRequest{0, 22, 0x5602, 0}));
    EXPECT_EQ(b.move.slotCount, 12u);
    EXPECT_EQ(b.usesTokens, 0);
    EXPECT_EQ(b.guardLevel, 0u);
    BtlAiChara& c = *ai.Get(ai.Create(BtlAiCreateRequest{0, 23, 0x5603, 0}));
    EXPECT_EQ(c.move.slotCount, 0u);
    Common().m_moveInfos.Init(nullptr, 0);
    root.SetCharaParams({});
}

// The think cycle over the command table itself: the facts come from the records below through
// the program's lookup, and (where a test asks for it) commands go out through the battle
// manager's own issue callback into its command list.
class BtlAiTableCmdsTest : public BtlAiRecordsTest {
protected:
    void SetUp() override {
        BtlAiRecordsTest::SetUp();
        battle->m_aiTable.SetCmdLookup(&LookUpBtlAiCmdInTable);
    }
    void TearDown() override {
        GDSBattleCmd& table = Commands();
        table.ClearLists();
        table.ClearLoaded();
        Common().m_moveDefs.Init(nullptr, 0);
        BtlAiRecordsTest::TearDown();
    }
    GDSBattleCmd& Commands() { return *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd); }
    static BtlCmdRecord Command(int32_t id, float attackDistance, int32_t approachMoveId) {
        BtlCmdRecord record{};
        record.cmdId = record.secondId = id;
        record.baseIndex = record.firstSteffIndex = record.hitIndex = -1;
        record.attackDistance = attackDistance;
        record.approachMoveId = approachMoveId;
        return record;
    }
    void LoadCommands() {
        Commands().m_commands.Init(commands.data(), static_cast<uint32_t>(commands.size()));
        Commands().MarkLoaded(nullptr, 0);
    }
    // An enemy at the origin told to use `cmdId` on a party member standing `distance` ahead.
    uint32_t Attack(uint32_t cmdId, float distance) {
        const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
        const uint32_t target = AddAiChara(kBtlSideParty, {0, 0, distance});
        BtlAiActionRequest request;
        request.action.id = cmdId;
        request.action.kind = 1;
        request.action.targetHandle = target;
        request.action.targetKind = kBtlAiTargetChara;
        EXPECT_TRUE(Ai(enemy).ReserveAction(request));
        return enemy;
    }
    std::vector<BtlCmdRecord> commands;
};

TEST_F(BtlAiTableCmdsTest, TheRecordsAttackDistanceSendsAnApproachWithItsMoveBeforeTheCommand) {
    commands = {Command(0x621, 3.0f, static_cast<int32_t>("table_approach"_h.value)), Command(0x622, 3.0f, 0),
                Command(0x623, -1.0f, static_cast<int32_t>("table_approach"_h.value))};
    LoadCommands();
    Publish();
    struct Case {
        uint32_t cmdId;
        float distance;
        uint32_t wantMove;  // 0: no approach
    };
    const Case cases[] = {
        {0x621, 8.0f, "table_approach"_h},
        {0x621, 2.5f, 0},  // within reach: issued as it is
        {0x622, 8.0f, "move_attack_distance_run_near"_h},  // no move named: the common run
        {0x623, 50.0f, 0},  // no attack distance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.cmdId << " at " << c.distance);
        AiFakes::issued.clear();
        const uint32_t enemy = Attack(c.cmdId, c.distance);
        Think(enemy);
        ASSERT_EQ(AiFakes::issued.size(), 1u);
        EXPECT_EQ(AiFakes::issued[0].cmdId, c.cmdId);
        EXPECT_EQ(AiFakes::issued[0].approach, c.wantMove != 0 ? 1 : 0);
        const BtlAiMove& move = Ai(enemy).move;
        EXPECT_EQ(move.approachRequest, c.wantMove != 0 ? 1 : 0);
        EXPECT_FLOAT_EQ(move.attackDistance, c.wantMove != 0 ? 3.0f : -1.0f);
        EXPECT_EQ(move.pending.id, c.wantMove);  // it starts in the next frame's move step
        EXPECT_EQ(move.pending.forced, c.wantMove != 0 ? 1 : 0);
    }
}

// The command an approach waits for is held in the battle's command list; the enemy decides
// nothing else while the approach (here a timed wait) runs, the command starts when it ends, and
// a reset cancels a held one.
TEST_F(BtlAiTableCmdsTest, AnApproachsCommandIsHeldUntilTheApproachEndsAndAResetCancelsIt) {
    battle->m_aiTable.SetCallbacks(&AiFakes::CanAct, &CBattleManager::IssueAiCommand);
    commands = {Command(0x631, 3.0f, static_cast<int32_t>("table_wait"_h.value)), Command(0x632, 2.0f, 0)};
    LoadCommands();
    BattleAiMoveDef wait{};
    wait.id = "table_wait"_h;
    wait.value2 = AI_MOVE_WAIT;
    wait.params[0] = varo::ParamValue::Float(1.0f);  // 0.5 to 1.5 s
    Common().m_moveDefs.Init(&wait, 1);
    Publish();
    const uint32_t enemy = Attack(0x631, 8.0f);
    BtlCharaWork& chara = *battle->GetChara(enemy);
    Think(enemy);
    const uint32_t held = chara.heldCmd;
    ASSERT_NE(held, 0u);
    ASSERT_NE(battle->GetCmdInfo(held), nullptr);
    EXPECT_EQ(battle->GetCmdInfo(held)->state, kBtlCmdHeld);
    EXPECT_EQ(Ai(enemy).move.pending.id, "table_wait"_h.value);
    // Another reservation waits behind the held command.
    BtlAiActionRequest other;
    other.action.id = 0x632;
    other.action.kind = 1;
    ASSERT_TRUE(Ai(enemy).ReserveAction(other));
    int frames = 0;
    while (Ai(enemy).move.running != 0 && frames < 60) {
        battle->m_cmdList.Update(1.0f / 30.0f);
        EXPECT_EQ(battle->GetCmdInfo(held)->state, kBtlCmdHeld);
        EXPECT_EQ(chara.heldCmd, held);
        Think(enemy);
        ++frames;
    }
    EXPECT_GT(frames, 10);  // at least half a second of waiting
    EXPECT_LT(frames, 60);
    ASSERT_NE(battle->GetCmdInfo(held), nullptr);
    EXPECT_EQ(battle->GetCmdInfo(held)->state, kBtlCmdWaiting);  // started by the think cycle
    EXPECT_EQ(chara.heldCmd, 0u);
    EXPECT_EQ(Ai(enemy).move.approachRequest, 0);

    // A second enemy's held command is cancelled by a reset of its decision.
    const uint32_t second = Attack(0x631, 8.0f);
    Think(second);
    const uint32_t cancelled = battle->GetChara(second)->heldCmd;
    ASSERT_NE(cancelled, 0u);
    Ai(second).ResetThink();
    EXPECT_EQ(battle->GetChara(second)->heldCmd, 0u);
    EXPECT_EQ(Ai(second).move.approachRequest, 0);
    battle->m_cmdList.Update(1.0f / 30.0f);
    EXPECT_EQ(battle->GetCmdInfo(cancelled), nullptr);

    // A third enemy's held command dropped by the list itself leaves no handle behind, and the
    // approach's end then clears its reach with nothing to start.
    const uint32_t third = Attack(0x631, 8.0f);
    Think(third);
    const uint32_t dropped = battle->GetChara(third)->heldCmd;
    ASSERT_NE(dropped, 0u);
    ASSERT_TRUE(battle->m_cmdList.EndCmd(dropped, 0));
    battle->m_cmdList.Update(1.0f / 30.0f);
    EXPECT_EQ(battle->GetCmdInfo(dropped), nullptr);
    EXPECT_EQ(battle->GetChara(third)->heldCmd, 0u);
    for (int i = 0; i < 60 && Ai(third).move.running != 0; ++i) Think(third);
    EXPECT_EQ(Ai(third).move.running, 0);
    EXPECT_EQ(Ai(third).move.approachRequest, 0);
    EXPECT_FLOAT_EQ(Ai(third).move.attackDistance, -1.0f);
}

// A party member's command whose sub key names a charge run arms the chain at the position of
// the action's next step among the run's command ids; a next step outside the run arms it at 0.
// A status whose group raises flag B holds the character still: its running move ends in the
// next step without the routine being called, and moves run again once the status is gone.
const AddStatusRecord* FindHoldingStatus(uint32_t id) {
    static AddStatusParam row{};
    static const AddStatusRecord records[2] = {{1, kAddStatusGroupFlagB, &row, 1}, {2, kAddStatusGroupFlagA, &row, 1}};
    return id == 1 || id == 2 ? &records[id - 1] : nullptr;
}

TEST_F(BtlAiTableCmdsTest, AStatusThatHoldsTheCharacterStillEndsItsMoveUntilItIsGone) {
    BattleAiMoveDef wait{};
    wait.id = "table_wait"_h;
    wait.value2 = AI_MOVE_WAIT;
    wait.params[0] = varo::ParamValue::Float(10.0f);  // far longer than the test
    Common().m_moveDefs.Init(&wait, 1);
    Publish();
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({&FindHoldingStatus, nullptr});
    statuses->Init();
    BtlAddStatusTable* previousStatuses = SetBtlAddStatusTable(statuses.get());
    CBtlCharaDataTable data;
    CBtlCharaDataTable* previousData = SetBtlCharaDataTable(&data);
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    BTL_CHARA_CREATE_INFO info;
    battle->GetChara(enemy)->dataHandle = data.AllocBtlCharaData(info);
    const uint32_t record = data.GetBtlCharaData(battle->GetChara(enemy)->dataHandle)->addStatusSlot;
    ASSERT_NE(record, 0u);
    BtlAiMove& move = Ai(enemy).move;
    const float dt = 1.0f / 30.0f;
    const auto add = [&](uint32_t id) {
        BTL_ADD_STATUS_REQ request;
        request.addStatusId = id;
        ASSERT_TRUE(statuses->AddStatus(record, request, true));
    };
    move.RequestMove("table_wait"_h, BtlAiMoveTarget{});
    EXPECT_TRUE(move.Step(dt, false));
    EXPECT_EQ(move.running, 1);
    add(2);  // flag A alone holds nobody
    EXPECT_TRUE(move.Step(dt, false));
    EXPECT_EQ(move.current.id, "table_wait"_h.value);
    add(1);
    EXPECT_TRUE(move.Step(dt, false));
    EXPECT_EQ(move.running, 0);
    EXPECT_EQ(move.current.id, 0u);
    EXPECT_EQ(move.previous.id, "table_wait"_h.value);
    statuses->ClearAll();
    move.RequestMove("table_wait"_h, BtlAiMoveTarget{});
    EXPECT_TRUE(move.Step(dt, false));
    EXPECT_EQ(move.running, 1);
    EXPECT_EQ(move.current.id, "table_wait"_h.value);
    SetBtlCharaDataTable(previousData);
    SetBtlAddStatusTable(previousStatuses);
}

TEST_F(BtlAiTableCmdsTest, TheChargeRunsCommandIdsPlaceTheChainStepOfAPartyMembersAction) {
    std::vector<BtlChargeInfo> infos = {{0x700, 0.0f}, {0x701, 0.0f}, {0x702, 0.0f}};
    std::vector<BtlChargeRecord> charges = {{0x641, 0, 3}};
    commands = {Command(0x641, -1.0f, 0), Command(0x702, -1.0f, 0), Command(0x799, -1.0f, 0)};
    Commands().m_charges.Init(charges.data(), static_cast<uint32_t>(charges.size()));
    Commands().m_chargeInfos.Init(infos.data(), static_cast<uint32_t>(infos.size()));
    LoadCommands();
    BattleAiCmdId into[] = {{0x641, 1}, {0x702, 1}};
    BattleAiCmdId outside[] = {{0x641, 1}, {0x799, 1}};
    actions.push_back(BattleAiCmdSet{"act_into_run"_h, into, 2, 0, -1});
    actions.push_back(BattleAiCmdSet{"act_outside_run"_h, outside, 2, 0, -1});
    Publish();
    for (const auto& [action, wantIndex] : {std::pair{"act_into_run"_h.value, 2}, std::pair{"act_outside_run"_h.value, 0}}) {
        SCOPED_TRACE(action);
        AiFakes::issued.clear();
        const uint32_t member = AddAiChara(kBtlSideParty, {0, 0, 0});
        BtlAiActionRequest request;
        request.action.id = action;
        request.action.kind = 0;
        ASSERT_TRUE(Ai(member).ReserveAction(request));
        Think(member);
        ASSERT_EQ(AiFakes::issued.size(), 1u);
        EXPECT_EQ(AiFakes::issued[0].cmdId, 0x641u);
        EXPECT_EQ(Ai(member).think.chainArmed, 1);
        EXPECT_EQ(Ai(member).think.chainStepIndex, wantIndex);
    }
}

TEST(BtlAiOrderedAttack, TheVariantBandsAreStrictAtTheirEdges) {
    varo::SeedRandomChannels(3);
    struct Band {
        float d2;
        int expectEights;  // out of 800 draws: weight 4 of 8 at 20.0, 1 of 5 above it, none far
    } bands[] = {{20.0f, 400}, {20.01f, 160}, {49.0f, 160}, {49.01f, 0}};
    for (const Band& band : bands) {
        int eights = 0;
        int fours = 0;
        for (int i = 0; i < 800; ++i) {
            bool keep = false;
            const uint8_t v = DrawOrderedAttackVariant(band.d2, &keep);
            eights += v == 8 ? 1 : 0;
            fours += v == 4 ? 1 : 0;
            EXPECT_EQ(keep, v == 0);
        }
        EXPECT_EQ(fours, 0) << band.d2;  // weight 0 at every band
        EXPECT_NEAR(eights, band.expectEights, 60) << band.d2;
    }
}

TEST_F(BtlAiRecordsTest, OnlyActiveEnemiesHaveTheirAiResetAndTheDeleteReleasesTheRecord) {
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    const uint32_t idle = AddAiChara(kBtlSideStandard, {0, 0, 0});
    battle->GetChara(enemy)->active = 1;
    Ai(enemy).think.reserved.id = 3;
    Ai(idle).think.reserved.id = 3;
    battle->ResetActiveEnemyAi();
    EXPECT_EQ(Ai(enemy).think.reserved.id, 0u);
    EXPECT_EQ(Ai(idle).think.reserved.id, 3u);
    NoteAiHitBy(Ai(enemy), 5);
    NoteAiHitBy(Ai(enemy), 5);
    EXPECT_EQ(Ai(enemy).hitCount, 2u);
    NoteAiHitBy(Ai(enemy), 6);
    EXPECT_EQ(Ai(enemy).hitCount, 1u);
    // The stored action is reserved again over the pending one.
    Ai(enemy).stored.id = 13;
    Ai(enemy).think.reserved.id = 12;
    EXPECT_TRUE(battle->ResetAiAndReserve(enemy));
    EXPECT_EQ(Ai(enemy).think.reserved.id, 13u);
    EXPECT_TRUE(battle->DeleteChara(enemy));
    EXPECT_EQ(battle->m_aiTable.GetRecord(enemy), nullptr);
}

// A trigger rule's "CancalAICmdList" makes the struck character's AI drop its decision; it asks a
// hit on a battle character with an AI record.
TEST_F(BtlAiRecordsTest, ATriggerCancelsTheStruckCharactersAiDecision) {
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    Ai(enemy).think.current.id = 3;
    BTL_DAMAGE_RESULT result;
    BTL_TRIGGER_EVENT event;
    event.kind = kBtlTriggerEventOther;
    event.targetId = enemy;
    event.targetKind = kHitTargetChara;
    event.result = &result;
    BTL_TRIGGER_CONTEXT context{battle.get(), &event, nullptr};
    EXPECT_FALSE(CancalAICmdList(&context, nullptr));  // not a hit
    EXPECT_EQ(Ai(enemy).think.current.id, 3u);
    event.kind = kBtlTriggerEventHit;
    EXPECT_TRUE(CancalAICmdList(&context, nullptr));
    EXPECT_EQ(Ai(enemy).think.current.id, 0u);
    event.targetId = enemy + 1;  // no such character
    EXPECT_FALSE(CancalAICmdList(&context, nullptr));
}

// The condition "IsRunNowCmdAllChara" asks whether any character's AI last issued an action:
// every record is asked, not only the actor's, and what counts is the step it issued last, not
// the action it is deciding.
TEST_F(BtlAiRecordsTest, TheRunningActionQuestionAsksEveryCharactersAi) {
    BindConditionRegistries();
    const auto ask = [](std::initializer_list<ConditionValue> args) {
        ConditionStack stack;
        ResetConditionStack(stack);
        stack.registry = &GetBtlAiConditionFuncSet();
        for (const ConditionValue& v : args) stack.Push(v);
        CallConditionPredicate(stack, varo::CalcNameHash("IsRunNowCmdAllChara"), static_cast<int32_t>(args.size()));
        return stack.Top() != nullptr ? stack.Top()->ToS32() : -1;
    };
    const uint32_t actor = AddAiChara(kBtlSideStandard, {0, 0, 0});
    const uint32_t other = AddAiChara(kBtlSideStandard, {3, 0, 0});
    SetBtlAiConditionContext(nullptr, &actor, 0, 0, nullptr);
    const ConditionValue id = ConditionValue::Make(kCondS32, 77);
    Ai(other).think.current.id = 77;
    EXPECT_EQ(ask({id}), 0);
    Ai(other).lastStepId = 77;
    EXPECT_EQ(ask({id}), 1);
    EXPECT_EQ(ask({ConditionValue::Make(kCondS32, 78)}), 0);
    Ai(other).lastStepId = 0;
    EXPECT_EQ(ask({ConditionValue::Make(kCondS32, 0)}), 0);  // id 0 is no action
    EXPECT_EQ(ask({}), 0);
    EXPECT_FALSE(battle->IsAiActionRunning(0));
    SetBtlAiConditionContext(nullptr, nullptr, 0, 0, nullptr);
}

TEST_F(BtlAiRecordsTest, TheBattleFrameRunsTheThinkCycleOfEveryCharacterWhoseAiIsOn) {
    AddCmd(0x91);
    BattleAiCmdData entries[] = {Entry(0x91, 1)};
    AddThinkSet(4, entries, 1);
    Publish();
    const uint32_t on = AddAiChara(kBtlSideStandard, {0, 0, 0}, 4);
    const uint32_t off = AddAiChara(kBtlSideStandard, {3, 0, 0}, 4);
    battle->GetChara(on)->active = 1;
    battle->GetChara(off)->active = 1;
    battle->GetChara(off)->aiOff = 1;
    battle->Update(1.0f / 30.0f);
    ASSERT_EQ(AiFakes::issued.size(), 1u);
    EXPECT_EQ(AiFakes::issued[0].charaHandle, on);
    // The battle's AI hold keeps everyone from choosing.
    battle->aiHold = 1;
    battle->GetChara(off)->aiOff = 0;
    battle->Update(1.0f / 30.0f);
    EXPECT_EQ(AiFakes::issued.size(), 1u);
}

// The command facts the AI reads come from the command record and its command info; the funya
// order's target class (GetCmdTargetClass) follows the same info, guard rule included.
TEST(BtlAiCmdFactsLookup, TheInfoGivesFlagsAndTargetClassAndAGuardIsAimedAtTheOpponents) {
    test::PlayDataRootFixture data;
    struct Case {
        int32_t cmdId;
        int16_t infoIndex;  // -1: no command info
        uint8_t infoClass;
        uint32_t infoFlags;
        uint8_t wantClass;
        bool subRecord;  // its sub key names a charge entry
        bool wantOrderClass;  // GetCmdTargetClass answers
    };
    const Case cases[] = {
        {0x501, 0, 5, kBtlAiCmdInterrupt, 5, false, true},       // interrupt flag, class as named
        {0x502, 1, 6, kBtlAiCmdGuard | 0x100, 3, false, true},   // guard: the opponents' class
        {0x503, 2, 0, 0, 0, false, true},                        // class 0 is kept, not taken for "none"
        {0x504, -1, 0, 0, 3, false, false},                      // no info: the default class, no flags
        {0x505, 7, 0, 0, 3, false, false},                       // info index past the list: as no info
        {0x506, 3, 4, kBtlAiCmdGuard, 3, true, false},           // sub-commands: the order asks them
    };
    std::vector<BtlCmdRecord> commands;
    std::vector<BtlCmdBaseRecord> infos(4);
    std::vector<BtlChargeRecord> charges = {{0x5A6, 0, 0}};
    for (const Case& c : cases) {
        BtlCmdRecord record{};
        record.cmdId = c.cmdId;
        record.secondId = c.subRecord ? 0x5A6 : c.cmdId;
        record.baseIndex = c.infoIndex;
        record.firstSteffIndex = -1;
        record.hitIndex = -1;
        record.cmdType = 2;
        commands.push_back(record);
        if (c.infoIndex >= 0 && c.infoIndex < 4) {
            infos[c.infoIndex].value2 = c.infoClass;
            infos[c.infoIndex].flags = c.infoFlags;
        }
    }
    GDSBattleCmd& table = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    table.m_commands.Init(commands.data(), static_cast<uint32_t>(commands.size()));
    table.m_bases.Init(infos.data(), static_cast<uint32_t>(infos.size()));
    table.m_charges.Init(charges.data(), static_cast<uint32_t>(charges.size()));
    table.MarkLoaded(nullptr, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmdId);
        BtlAiCmdFacts facts;
        ASSERT_TRUE(LookUpBtlAiCmdInTable(static_cast<uint32_t>(c.cmdId), &facts));
        EXPECT_EQ(facts.found, 1);
        EXPECT_EQ(facts.type, 2);
        EXPECT_EQ(facts.targetClass, c.wantClass);
        EXPECT_EQ(facts.infoFlags, c.infoIndex >= 0 && c.infoIndex < 4 ? c.infoFlags : 0u);
        uint8_t orderClass = 0xEE;
        EXPECT_EQ(GetCmdTargetClass(static_cast<uint32_t>(c.cmdId), &orderClass), c.wantOrderClass);
        EXPECT_EQ(orderClass, c.wantOrderClass ? c.wantClass : 0xEE);
    }
    BtlAiCmdFacts untouched;
    untouched.targetClass = 9;
    untouched.infoFlags = 0x77;
    EXPECT_FALSE(LookUpBtlAiCmdInTable(0x5FF, &untouched));
    EXPECT_FALSE(LookUpBtlAiCmdInTable(0, &untouched));
    EXPECT_FALSE(GetCmdTargetClass(0x5FF, nullptr));
    EXPECT_EQ(untouched.found, 0);
    EXPECT_EQ(untouched.targetClass, 9);
    EXPECT_EQ(untouched.infoFlags, 0x77u);
    table.ClearLists();
    table.ClearLoaded();
}

// The rest of the facts are the record's own values: its category (not its command type), its
// attack distance and approach move, and the command ids of the charge run its sub key names.
TEST(BtlAiCmdFactsLookup, CategoryReachApproachAndSubCommandsComeFromTheRecordAndItsChargeRun) {
    test::PlayDataRootFixture data;
    std::vector<BtlChargeInfo> infos;
    for (int32_t i = 0; i < 10; ++i) infos.push_back(BtlChargeInfo{0x700 + i, 0.0f});
    std::vector<BtlChargeRecord> charges = {
        {0x611, 0, 3},  // three sub-commands
        {0x612, 0, 10},  // more than the facts hold: the first eight
        {0x613, 8, 5},  // a run past the list: a sub-record without sub-commands
    };
    struct Case {
        int32_t cmdId;
        int32_t subKey;  // 0: the command's own id
        uint8_t category;
        float attackDistance;
        int32_t approachMoveId;
        uint8_t wantSubRecords;
        uint8_t wantSubCount;
    };
    const Case cases[] = {
        {0x601, 0, 1, 3.5f, 0x4711, 0, 0},
        {0x602, 0, 24, -1.0f, 0, 0, 0},
        {0x603, 0x611, 2, 2.0f, 0, 1, 3},
        {0x604, 0x612, 5, -1.0f, 0, 1, 8},
        {0x605, 0x613, 1, -1.0f, 0, 1, 0},
    };
    std::vector<BtlCmdRecord> commands;
    for (const Case& c : cases) {
        BtlCmdRecord record{};
        record.cmdId = c.cmdId;
        record.secondId = c.subKey != 0 ? c.subKey : c.cmdId;
        record.baseIndex = record.firstSteffIndex = record.hitIndex = -1;
        record.cmdType = 7;  // never read as the category
        record.category = c.category;
        record.attackDistance = c.attackDistance;
        record.approachMoveId = c.approachMoveId;
        commands.push_back(record);
    }
    GDSBattleCmd& table = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    table.m_commands.Init(commands.data(), static_cast<uint32_t>(commands.size()));
    table.m_charges.Init(charges.data(), static_cast<uint32_t>(charges.size()));
    table.m_chargeInfos.Init(infos.data(), static_cast<uint32_t>(infos.size()));
    table.MarkLoaded(nullptr, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmdId);
        BtlAiCmdFacts facts;
        ASSERT_TRUE(LookUpBtlAiCmdInTable(static_cast<uint32_t>(c.cmdId), &facts));
        EXPECT_EQ(facts.type, 7);
        EXPECT_EQ(facts.category, c.category);
        EXPECT_EQ(facts.attackDistance, c.attackDistance);
        EXPECT_EQ(facts.approachMoveId, static_cast<uint32_t>(c.approachMoveId));
        EXPECT_EQ(facts.hasSubRecords, c.wantSubRecords);
        ASSERT_EQ(facts.subCmdCount, c.wantSubCount);
        for (uint32_t i = 0; i < c.wantSubCount; ++i) EXPECT_EQ(facts.subCmds[i], 0x700u + i);
    }
    table.ClearLists();
    table.ClearLoaded();
}

uint32_t DoubleIt(BtlCharaWork&, const MapObject*, uint32_t value) { return value * 2; }

TEST(BtlAiCharaQuery, TheCharacterQueryAnswersTheValueUnchangedWithoutAQuery) {
    CBattleManager manager;
    const uint32_t enemy = manager.AddEnemyChara(0, 0);
    EXPECT_EQ(manager.QueryCharaValue(enemy, 21), 21u);
    const BtlCharaQueryFn previous = SetBtlCharaQuery(&DoubleIt);
    EXPECT_EQ(manager.QueryCharaValue(enemy, 21), 42u);
    EXPECT_EQ(manager.QueryCharaValue(0, 21), 21u);
    SetBtlCharaQuery(previous);
}

TEST(BtlEnemyBattleData, AnEnemyOwnsItsSlotFromSetUpToDelete) {
    test::PlayDataRootFixture data;
    BattleParamRecord row{};
    row.level1[0] = 100;
    row.level99[0] = 1080;
    EnemyParamRecord enemyRow{};
    enemyRow.monsterTypeFlags = 0x18;  // the attribute bits attacks test against
    data.SetCharaParams({{0x7201, 0x8201, &row, nullptr, &enemyRow}});
    data.SetCharaBases({0x8201});
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&table);
    // The parameter's miasma phases: the set-up starts its machine at the first phase.
    const MiasmaPhaseData phases[] = {{{1, 1, 1}, {1.0f, 0.0f, 0.0f}, -1, 0}};
    const MiasmaPhaseInfo infos[] = {{0x7201, 0, 1}};
    const BTL_MIASMA_PHASE_TABLE miasma{phases, 1, nullptr, 0, nullptr, 0, infos, 1};
    const BTL_MIASMA_PHASE_TABLE* previousMiasma = SetBtlMiasmaPhaseTable(&miasma);
    CBattleManager manager;
    const uint32_t enemy = manager.AddEnemyChara(0, 0);
    const uint32_t id = SetupEnemyBattleData(manager, enemy, 0x7201, 50);
    SetBtlMiasmaPhaseTable(previousMiasma);
    ASSERT_NE(id, 0u);
    const BtlCharaWork& chara = *manager.GetChara(enemy);
    EXPECT_EQ(chara.dataHandle, id);
    EXPECT_EQ(chara.charaId, 0x7201u);
    EXPECT_EQ(chara.miasmaRecord, &infos[0]);
    EXPECT_EQ(chara.miasmaPhase, 0);
    EXPECT_EQ(chara.miasma, 1);
    EXPECT_EQ(table.GetBtlCharaData(id)->curHp, 590u);
    EXPECT_EQ(table.GetBtlCharaData(id)->attrFlags, 0x18);
    uint32_t maxHp = 0;
    uint32_t hp = 0;
    EXPECT_TRUE(GetBtlRecordHitPoints(chara, maxHp, hp));
    EXPECT_EQ(maxHp, 590u);
    EXPECT_EQ(SetupEnemyBattleData(manager, enemy + 0x10000, 0x7201, 1), 0u);  // stale
    EXPECT_TRUE(manager.DeleteChara(enemy));
    EXPECT_EQ(table.GetBtlCharaData(id), nullptr);
    // A slot the character was only pointed at stays.
    const uint32_t borrower = manager.AddEnemyChara(0, 0);
    BTL_CHARA_CREATE_INFO info;
    info.paramId = 0x7201;
    const uint32_t lent = table.AllocBtlCharaData(info);
    manager.GetChara(borrower)->dataHandle = static_cast<uint16_t>(lent);
    EXPECT_TRUE(manager.DeleteChara(borrower));
    EXPECT_NE(table.GetBtlCharaData(lent), nullptr);
    SetBtlCharaDataTable(previous);
}

}  // namespace
}  // namespace vesk
