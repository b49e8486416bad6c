// The timer, gimmick and guardian sequence commands: a countdown set twice keeps one timer with
// the second time and fires trigger kind 71 with its id when it runs out; the fixed answers; the
// request ids; the guardian battle state cleared; the map refresh without a map controller; a
// quest step's timer held until started and ended without firing; an NPC controlled by
// sub-command; a guardian battle started from its records and read back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "game/data/battle/encount_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/field/npc/npc_controller.h"
#include "game/object/property_values.h"
#include "game/save/npc_state_lists.h"
#include "game/save/quest_status.h"
#include "game/timer/timer_list.h"
#include "game/world/quest_timer.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/peek/game/field/npc/npc_controller_peek.h"

namespace vesk {
namespace {

using test::SeqFloat;
using test::SeqInt;
using test::SeqText;
using test::SeqUInt;
using varo::operator""_h;
namespace sc = seq_cmd;

class SeqTimerGimmickCommandsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        test::FieldWorldFixture::SetUp();
        ASSERT_TRUE(world->GetTimers().Create(CScnGameWorld::kTimerAreaId, CScnGameWorld::kTimerCapacity));
    }
    void TearDown() override {
        world->GetTimers().Release();
        test::FieldWorldFixture::TearDown();
    }
    uint32_t TimerCount(uint32_t id) {
        uint32_t n = 0;
        for (const TIMER_INFO* t = world->GetTimers().FindFirst(id); t != nullptr; t = world->GetTimers().FindNext(t))
            ++n;
        return n;
    }
    test::SeqCommandHarness seq;
};

TEST_F(SeqTimerGimmickCommandsTest, ACountdownKeepsOneTimerAndFiresItsTriggerWhenItRunsOut) {
    AcceptTriggers({71});
    TimerList& timers = world->GetTimers();
    EXPECT_EQ(seq.Run(sc::SetWorldTimerCmd, {SeqText("count"), SeqFloat(2.0f)}), 1);
    EXPECT_EQ(seq.Run(sc::SetWorldTimerCmd, {SeqText("count"), SeqFloat(5.0f)}), 1);
    EXPECT_EQ(TimerCount("count"_h), 1u);
    const TIMER_INFO* timer = timers.FindFirst("count"_h);
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->remaining, 5.0f);
    EXPECT_NE(timer->flags & kTimerRunning, 0);
    EXPECT_EQ(seq.Call(sc::SetWorldTimerCmd, {SeqText("count")}), sc::kSeqCommandNotHandled);

    timers.UpdateTimers(3.0f);
    EXPECT_TRUE(TakeQueued().empty());
    for (int i = 0; i < 2; ++i) timers.UpdateTimers(2.5f);
    const std::vector<TRIGGER_SCRIPT_ENTRY> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, 71);
    EXPECT_EQ(queued[0].id, "count"_h);
    EXPECT_EQ(TimerCount("count"_h), 0u);

    // The battle timer needs the battle manager: without it the command still answers 1.
    EXPECT_EQ(seq.Run(sc::SetBattleTimerCmd, {SeqText("b"), SeqFloat(1.0f)}), 1);
    EXPECT_EQ(seq.Call(sc::SetBattleTimerCmd, {SeqText("b")}), sc::kSeqCommandNotHandled);
}

TEST_F(SeqTimerGimmickCommandsTest, AQuestStepsTimerIsHeldUntilStartedAndEndsWithoutFiring) {
    AcceptTriggers({71});
    root.SetQuests({{"q_escort"_h, 0}});
    TimerList& timers = world->GetTimers();
    EXPECT_EQ(seq.Run(sc::StartTimedQuestCmd, {SeqText("escort"), SeqFloat(3.0f), SeqText("q_escort"), SeqInt(4)}), 1);
    const QUEST_TIMER_BINDING& bound = GetQuestStatus()->m_questTimer;
    EXPECT_EQ(bound.questId, "q_escort"_h);
    EXPECT_EQ(bound.phase, 4);
    const TIMER_INFO* timer = timers.FindFirst("escort"_h);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->flags & kTimerRunning, 0);  // held
    timers.UpdateTimers(5.0f);
    EXPECT_NE(timers.FindFirst("escort"_h), nullptr);
    ASSERT_TRUE(StartQuestTimer());
    timers.UpdateTimers(1.0f);
    EXPECT_EQ(seq.Run(sc::EndTimedQuestCmd, {}), 1);
    for (int i = 0; i < 3; ++i) timers.UpdateTimers(2.0f);
    EXPECT_TRUE(TakeQueued().empty());  // ended: no trigger
    EXPECT_EQ(TimerCount("escort"_h), 0u);
    EXPECT_EQ(GetQuestStatus()->m_questTimer.questId, 0u);
    EXPECT_EQ(seq.Run(sc::EndTimedQuestCmd, {}), 1);  // nothing bound: still 1

    EXPECT_EQ(seq.Call(sc::StartTimedQuestCmd, {SeqText("escort"), SeqFloat(3.0f)}), sc::kSeqCommandNotHandled);
    SetScnGameWorld(nullptr);  // no world: no timer to bind
    EXPECT_EQ(seq.Call(sc::StartTimedQuestCmd, {SeqText("t"), SeqFloat(3.0f), SeqText("q_escort")}),
              sc::kSeqCommandNotHandled);
    SetScnGameWorld(world.get());
}

TEST_F(SeqTimerGimmickCommandsTest, FixedAnswersRequestIdsAndTheGuardianState) {
    EXPECT_EQ(seq.Run(sc::ReturnZeroCmd, {SeqInt(5)}), 0);
    EXPECT_FALSE(seq.Empty());
    EXPECT_EQ(seq.Call(sc::ReturnZeroCmd, {}), sc::kSeqCommandNotHandled);
    seq.Call(sc::GetWorldStatusByteCmd, {});
    EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned);
    EXPECT_EQ(seq.Run(sc::NoOperation2Cmd, {}), 1);

    ASSERT_TRUE(PropertyValues::Create(4));
    EXPECT_EQ(seq.Run(sc::SetRequestIdsCmd, {SeqText("req"), SeqUInt(77)}), 1);
    EXPECT_EQ(static_cast<uint32_t>(PropertyValues::GetInt("gds_request_id"_h)), "req"_h);
    EXPECT_EQ(PropertyValues::GetInt("gds_request_textId"_h), 77);
    EXPECT_EQ(PropertyValues::Get("gds_request_id"_h)->m_value.m_type, varo::kParamUInt);
    EXPECT_EQ(seq.Call(sc::SetRequestIdsCmd, {SeqText("req")}), sc::kSeqCommandNotHandled);
    PropertyValues::Release();

    // The battle's record gives its four values to the references (none: nothing stored); the
    // result is left as it was.
    std::vector<GurdianBattleRecord> battles(1, GurdianBattleRecord{});
    battles[0].id = 9;
    for (int i = 0; i < 4; ++i) battles[0].floats[i] = 0.5f + static_cast<float>(i);
    auto& table = *root.Root().GetTable<GDSGurdianBattleConfig>(GameDataSlot::GurdianBattleConfig);
    table.m_battles.Init(battles.data(), 1);
    table.MarkLoaded(nullptr, 0);
    const int32_t l0 = test::SeqCommandHarness::kLocal0;
    const std::vector<varo::ExprValue> refs{test::SeqRef(l0), test::SeqRef(l0 + 1), test::SeqRef(l0 + 2), test::SeqRef(l0 + 3)};
    for (int i = 0; i < 4; ++i) seq.Local(i)->SetInt(-1);
    seq.result.SetInt(7);
    EXPECT_EQ(sc::GetGuardianBattleFloatsCmd(&seq.result, seq.frame, refs.data(), 4), sc::kSeqCommandDone);
    EXPECT_EQ(seq.Local(0)->ToInt(), -1);  // no battle
    world->GetGuardianBattle().battleId = 9;
    EXPECT_EQ(sc::GetGuardianBattleFloatsCmd(&seq.result, seq.frame, refs.data(), 4), sc::kSeqCommandDone);
    EXPECT_EQ(seq.result.ToInt(), 7);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(seq.Local(i)->ToFloat(), 0.5f + static_cast<float>(i)) << i;
    table.m_battles.Clear();

    world->GetGuardianBattle().level = 3;
    EXPECT_EQ(seq.Run(sc::ResetGuardianBattleInfoCmd, {}), 1);
    EXPECT_EQ(world->GetGuardianBattle().battleId, 0u);
    EXPECT_EQ(world->GetGuardianBattle().level, 0);

    // Without the map controller the refresh leaves the result as it was.
    ASSERT_EQ(varo::GetMapController(), nullptr);
    seq.result.SetInt(42);
    EXPECT_EQ(sc::RefreshMapConditionCmd(&seq.result, seq.frame, nullptr, 0), sc::kSeqCommandDone);
    EXPECT_EQ(seq.result.ToInt(), 42);
}

TEST_F(SeqTimerGimmickCommandsTest, AnNpcIsControlledBySubCommand) {
    CNpcData* npc = AddNpcRecord(5, 1, 0, 0);
    ASSERT_NE(npc, nullptr);
    const auto control = [&](std::vector<varo::ExprValue> args) { return seq.Call(sc::ControlNpcCmd, args); };
    EXPECT_EQ(control({SeqInt(1)}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(control({SeqInt(4), SeqInt(5)}), sc::kSeqCommandNotHandled);  // the guide needs its id
    EXPECT_EQ(control({SeqInt(1), SeqInt(99)}), sc::kSeqCommandDone);  // no such NPC: nothing, 1
    EXPECT_EQ(seq.result.ToInt(), 1);
    EXPECT_EQ(control({SeqInt(42), SeqInt(5)}), sc::kSeqCommandDone);  // another number: nothing

    // The motion values by state: 2 (facing) for 1, 2 and 3; 7 (a scripted move) in phase 2 for
    // 3 only; any other state is left alone.
    struct Case {
        int32_t sub;
        uint32_t state;
        uint32_t phase;
        float first, second;
    };
    const Case cases[] = {
        {1, kNpcKindFace, 0, 9.0f, 0.0f},     {2, kNpcKindFace, 0, 9.0f, -1.0f},
        {3, kNpcKindFace, 0, 0.01f, 0.1f},    {3, kNpcKindMove, 2, 0.01f, 0.1f},
        {3, kNpcKindMove, 1, 9.0f, 9.0f},     {1, kNpcKindStand, 0, 9.0f, 9.0f},
        {2, kNpcKindMove, 2, 9.0f, 9.0f},
    };
    for (const Case& c : cases) {
        npc->SetCurrentKind(c.state);
        npc->move.phase = c.phase;
        npc->motionValues[0] = npc->motionValues[1] = 9.0f;
        EXPECT_EQ(seq.Run(sc::ControlNpcCmd, {SeqInt(c.sub), SeqInt(5)}), 1);
        EXPECT_FLOAT_EQ(npc->motionValues[0], c.first) << c.sub << " " << c.state;
        EXPECT_FLOAT_EQ(npc->motionValues[1], c.second) << c.sub << " " << c.state;
    }
    npc->SetCurrentKind(kNpcKindStand);
    npc->move = NpcMoveState{};

    // Look target: a facing with 3 arguments, a point with 5; a move in mode 1 keeps its own.
    EXPECT_EQ(seq.Run(sc::ControlNpcCmd, {SeqInt(7), SeqInt(5), SeqFloat(90.0f)}), 1);
    EXPECT_EQ(npc->move.mode, 2u);
    EXPECT_NEAR(npc->move.targetYaw, 1.5707963f, 1e-6f);
    EXPECT_EQ(seq.Run(sc::ControlNpcCmd, {SeqInt(7), SeqInt(5), SeqFloat(1.0f), SeqFloat(2.0f), SeqFloat(3.0f)}), 1);
    EXPECT_EQ(npc->move.mode, 4u);
    EXPECT_FLOAT_EQ(npc->move.target.z, 3.0f);
    EXPECT_EQ(seq.Run(sc::ControlNpcCmd, {SeqInt(7), SeqInt(5), SeqFloat(4.0f), SeqFloat(0.0f), SeqFloat(6.0f),
                                          SeqFloat(180.0f)}),
              1);
    EXPECT_EQ(npc->move.mode, 3u);
    EXPECT_NEAR(npc->move.targetYaw, 3.1415927f, 1e-6f);
    npc->move.mode = 1;
    seq.Run(sc::ControlNpcCmd, {SeqInt(7), SeqInt(5), SeqFloat(1.0f), SeqFloat(2.0f), SeqFloat(8.0f)});
    seq.Run(sc::ControlNpcCmd, {SeqInt(7), SeqInt(5), SeqFloat(45.0f)});
    EXPECT_EQ(npc->move.mode, 1u);
    EXPECT_FLOAT_EQ(npc->move.target.z, 6.0f);
    EXPECT_NEAR(npc->move.targetYaw, 3.1415927f, 1e-6f);

    // The wait starts the scripted move over with its timing; the outer action keeps its kind.
    EXPECT_EQ(seq.Run(sc::ControlNpcCmd, {SeqInt(5), SeqInt(5), SeqFloat(1.5f), SeqFloat(2.5f)}), 1);
    EXPECT_EQ(npc->move.mode, 0u);
    EXPECT_FLOAT_EQ(npc->move.delay, 1.5f);
    EXPECT_FLOAT_EQ(npc->move.motionTime, 2.5f);
    EXPECT_EQ(seq.Run(sc::ControlNpcCmd, {SeqInt(6), SeqInt(5)}), 1);
    EXPECT_EQ(npc->outerAction.kind, 12u);
    EXPECT_EQ(npc->outerAction.secondFlag, 1);

    // The guide's distances: d1 from the record, d2 and d3 from the defaults; five flag bits.
    std::vector<GuideInfoRecord> guides(1, GuideInfoRecord{});
    guides[0].nameHash = "guide_a"_h;
    guides[0].values5to7[0] = 2.0f;
    guides[0].value10 = 0x3F;
    GDSGuideInfo& guideTable = *root.Root().GetTable<GDSGuideInfo>(GameDataSlot::GuideInfo);
    guideTable.m_guides.Init(guides.data(), 1);
    guideTable.MarkLoaded(nullptr, 0);
    EXPECT_EQ(seq.Run(sc::ControlNpcCmd, {SeqInt(4), SeqInt(5), SeqText("guide_a")}), 1);
    const float squared[6] = {4.0f, 6.25f, 9.0f, 12.25f, 56.25f, 72.25f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(npc->guideWork.squaredDistances[i], squared[i]) << i;
    EXPECT_FLOAT_EQ(npc->guideWork.speedFactor, 0.1f);
    EXPECT_EQ(npc->guideWork.flags, 0x1F);
    guideTable.m_guides.Clear();

    // Talk: the NPC becomes the talking one and faces the controlled leader.
    EXPECT_EQ(seq.Run(sc::ControlNpcCmd, {SeqInt(0), SeqInt(5)}), 1);
    EXPECT_TRUE(vesk::CharaNpcControllerPeek::IsTalkActive(*npcs));
    EXPECT_EQ(npcs->GetTalkNpcId(), 5u);
    EXPECT_EQ(npcs->GetCurrentTalkNpcId(), 5u);
    NpcEventList& events = npcs->GetEvents();
    varo::ListNode* node = FindFirstNpcEvent(events, 5);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(events.GetElement(node)->kind, kNpcEventTalk);
    EXPECT_EQ(events.GetElement(node)->targetId, Object(player).idHash);  // the face step's id
    EXPECT_NE(Object(player).idHash, 0u);
    EXPECT_EQ(seq.Run(sc::ControlNpcCmd, {SeqInt(0), SeqInt(5)}), 1);  // replaced, not added
    EXPECT_EQ(NextNpcEventSameNpc(events, FindFirstNpcEvent(events, 5)), nullptr);

    CCharaNpcController* installed = SetNpcController(nullptr);
    EXPECT_EQ(control({SeqInt(1), SeqInt(5)}), sc::kSeqCommandNotHandled);
    SetNpcController(installed);
}

// 10191: the value of the talk the NPC's current talk entry names, unsigned; 0 for an NPC
// without an entry or an entry without a talk.
TEST_F(SeqTimerGimmickCommandsTest, AnNpcsTalkValueComesFromItsCurrentTalk) {
    PlayStateList<CURRENT_NPC_TALK>& talks = root.Data().npcLists.talks;
    ASSERT_TRUE(SetupNpcListCapacity(talks, 4));
    TalkLine line{};
    line.value7 = -2;
    talks.GetElement(talks.InsertKey("npc_a"_h))->talk = &line;
    talks.InsertKey("npc_b"_h);
    seq.Call(sc::GetNpcTalkValueCmd, {SeqText("npc_a")});
    EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned);
    EXPECT_EQ(seq.result.ToUnsigned(), 0xFFFFFFFEu);
    for (const char* npc : {"npc_b", "npc_c"}) {
        seq.Call(sc::GetNpcTalkValueCmd, {SeqText(npc)});
        EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned) << npc;
        EXPECT_EQ(seq.result.ToUnsigned(), 0u) << npc;
    }
    EXPECT_EQ(seq.Call(sc::GetNpcTalkValueCmd, {}), sc::kSeqCommandNotHandled);
}

// A guardian battle of record 9: placement 30's first character is encounter 40 (one member);
// the level is the record's base within its maximum (no fight counted); no item table, so no
// reward. 10218 gives the state back through its references.
TEST_F(SeqTimerGimmickCommandsTest, AGuardianBattleStartsFromItsRecordsAndIsReadBack) {
    std::vector<GurdianBattleRecord> battles(1, GurdianBattleRecord{});
    battles[0].id = 9;
    battles[0].value7 = 30;
    battles[0].value8 = 77;
    battles[0].value4 = 6;  // base
    battles[0].value5 = 2;  // step
    battles[0].value6 = 4;  // maximum
    auto& battleTable = *root.Root().GetTable<GDSGurdianBattleConfig>(GameDataSlot::GurdianBattleConfig);
    battleTable.m_battles.Init(battles.data(), 1);
    battleTable.MarkLoaded(nullptr, 0);
    EnemyPlacementParam first{1, 40, 0, nullptr};
    std::vector<EnemyPlacementRecord> placements(1, EnemyPlacementRecord{});
    placements[0].id = 30;
    placements[0].count = 1;
    placements[0].params = &first;
    auto& placementTable = *root.Root().GetTable<GDSEnemyPlacementConfig>(GameDataSlot::EnemyPlacementConfigCommon);
    placementTable.m_configs.Init(placements.data(), 1);
    placementTable.MarkLoaded(nullptr, 0);
    EncountMember member{123, 1, 1, 0};
    std::vector<EncountRecord> encounters(1, EncountRecord{});
    encounters[0].id = 40;
    encounters[0].members = &member;
    encounters[0].memberCount = 1;
    auto& encountTable = *root.Root().GetTable<GDSEncountConfig>(GameDataSlot::EncountConfigCommon);
    encountTable.m_encounts.Init(encounters.data(), 1);
    encountTable.MarkLoaded(nullptr, 0);
    Object(player).position = varo::TVector3(1.0f, 2.0f, 3.0f);

    EXPECT_EQ(seq.Call(sc::StartGuardianBattleCmd, {}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Run(sc::StartGuardianBattleCmd, {SeqInt(9)}), 1);
    const GUARDIAN_BATTLE_INFO& state = world->GetGuardianBattle();
    EXPECT_EQ(state.battleId, 9u);
    EXPECT_EQ(state.value1, 40u);
    EXPECT_EQ(state.value2, 30);
    EXPECT_EQ(state.level, 4);
    EXPECT_EQ(state.value4, 77u);
    EXPECT_FLOAT_EQ(state.startPosition[2], 3.0f);
    EXPECT_EQ(state.rewardCount, 0u);

    const int32_t l0 = test::SeqCommandHarness::kLocal0;
    std::vector<varo::ExprValue> refs;
    for (int32_t i = 0; i < 12; ++i) refs.push_back(test::SeqRef(l0 + i));
    EXPECT_EQ(seq.Run(sc::GetGuardianBattleInfoCmd, refs), 1);
    EXPECT_EQ(seq.Local(0)->ToUnsigned(), 9u);
    EXPECT_EQ(seq.Local(0)->m_kind, varo::kExprUnsigned);
    EXPECT_EQ(seq.Local(1)->ToUnsigned(), 40u);
    EXPECT_EQ(seq.Local(3)->ToUnsigned(), 4u);
    EXPECT_EQ(seq.Local(4)->ToUnsigned(), 77u);
    EXPECT_EQ(seq.Local(6)->m_kind, varo::kExprFloat);
    EXPECT_FLOAT_EQ(seq.Local(7)->ToFloat(), 2.0f);
    EXPECT_EQ(seq.Local(11)->ToUnsigned(), 0u);

    // An encounter without members, and id 0: only the state is cleared; the result is 1.
    encounters[0].memberCount = 0;
    EXPECT_EQ(seq.Run(sc::StartGuardianBattleCmd, {SeqInt(9)}), 1);
    EXPECT_EQ(world->GetGuardianBattle().battleId, 0u);
    world->GetGuardianBattle().battleId = 5;
    EXPECT_EQ(seq.Run(sc::StartGuardianBattleCmd, {SeqInt(0)}), 1);
    EXPECT_EQ(world->GetGuardianBattle().battleId, 0u);
    battleTable.m_battles.Clear();
    placementTable.m_configs.Clear();
    encountTable.m_encounts.Clear();
}

}  // namespace
}  // namespace vesk
