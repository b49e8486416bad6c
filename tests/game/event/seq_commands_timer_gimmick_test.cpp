// The timer, gimmick and guardian sequence commands: a countdown set twice keeps one timer with
// the second time and fires trigger kind 71 with its id when it runs out; the fixed answers; the
// request ids; the guardian battle state cleared; the map refresh without a map controller; a
// quest step's timer held until started and ended without firing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "game/data/guide_guardian_sound_config.h"
#include "game/object/property_values.h"
#include "game/save/quest_status.h"
#include "game/world/quest_timer.h"
#include "game/timer/timer_list.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/field/field_world_fixture.h"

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

}  // namespace
}  // namespace vesk
