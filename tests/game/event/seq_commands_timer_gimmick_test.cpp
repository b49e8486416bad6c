// The timer, gimmick and guardian sequence commands: a countdown set twice keeps one timer with
// the second time and fires trigger kind 71 with its id when it runs out; the fixed answers; the
// request ids; the guardian battle state cleared; the map refresh without a map controller.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "game/object/property_values.h"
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

    world->GetGuardianBattle().battleId = 9;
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
