// The battle set-up family's sequence commands: the hold on the battle's end marks the outcome
// record only during an encounter, sets the wait time only for seconds above 0, and answers 0
// without its argument. The boss finish's end puts the time scale back at once and fades the
// finish's white out on the draw slot; the map mask fill uncovers one floor of one map.
#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/battle_manager.h"
#include "tests/game/event/seq_command_harness.h"

#include "engine/foundation/seq_context.h"
#include "game/command/seq_command_handlers.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

TEST(BattleSetupSeqCommands, TheVictoryHoldMarksTheOutcomeOnlyDuringAnEncounter) {
    test::PlayDataRootFixture fixture;
    GameDataTableSet& data = fixture.Data();
    struct Case {
        uint32_t encounterId;
        int argc;
        float seconds;
        int32_t result;
        uint8_t wait;
        float waitTime;
    };
    const Case cases[] = {
        {7, 0, 0.0f, 0, 0, 1.5f},  // no argument: nothing held
        {0, 1, 3.0f, 1, 0, 1.5f},  // no encounter: nothing held
        {7, 1, 3.0f, 1, 1, 3.0f},
        {7, 1, 0.0f, 1, 1, 1.5f},  // 0 seconds: held, the time left as it was
        {7, 1, -2.0f, 1, 1, 1.5f},
    };
    for (const Case& c : cases) {
        data.partyStatus.work.battle.encounterId = c.encounterId;
        data.battleOutcome.eventWait = 0;
        data.battleOutcome.eventWaitTime = 1.5f;
        varo::ExprValue arg{};
        arg.SetFloat(c.seconds);
        varo::ExprValue result{};
        varo::ExprContext frame;
        EXPECT_EQ(seq_cmd::HoldVictoryWaitCmd(&result, frame, &arg, static_cast<uint32_t>(c.argc)),
                  seq_cmd::kSeqCommandDone);
        EXPECT_EQ(result.ToInt(), c.result) << c.encounterId << " " << c.argc << " " << c.seconds;
        EXPECT_EQ(data.battleOutcome.eventWait, c.wait) << c.encounterId << " " << c.seconds;
        EXPECT_FLOAT_EQ(data.battleOutcome.eventWaitTime, c.waitTime) << c.seconds;
    }
    data.partyStatus.work.battle.encounterId = 0;
}

TEST(BattleSetupSeqCommands, TheBossFinishEndsAtOnceAndFadesItsWhiteOut) {
    test::SeqCommandHarness seq;
    varo::FADE_SLOT_SET fades{};
    varo::InitFadeSlots(&fades);
    varo::FADE_SLOT_SET* previousFades = varo::GetFadeSlotSet();
    varo::SetFadeSlotSet(&fades);
    auto battle = std::make_unique<CBattleManager>();
    battle->bossDeathCamera = 1;
    CBattleManager* previous = SetBattleManager(battle.get());
    varo::SetGlobalTimeScale(0.2f);
    EXPECT_EQ(seq.Run(seq_cmd::EndBossFinishCmd, {}), 1);
    EXPECT_EQ(battle->bossDeathCamera, 0);
    EXPECT_FLOAT_EQ(varo::GetGlobalTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(varo::GetFadeAlpha(&fades, varo::kFadeSlotOnDraw), 1.0f);
    EXPECT_TRUE(varo::IsFadeBusy(&fades, varo::kFadeSlotOnDraw));
    varo::UpdateFadeSlots(&fades, 0.5f);
    EXPECT_FLOAT_EQ(varo::GetFadeAlpha(&fades, varo::kFadeSlotOnDraw), 0.0f);
    // Without a battle manager the rest still happens.
    SetBattleManager(nullptr);
    EXPECT_EQ(seq.Run(seq_cmd::EndBossFinishCmd, {}), 1);
    EXPECT_EQ(seq.Run(seq_cmd::DisbandFunyaSquadCmd, {test::SeqInt(1)}), 1);
    SetBattleManager(previous);
    varo::SetFadeSlotSet(previousFades);
    varo::ResetFrameClock();
}

// Removing the temporary enemies of a parameter leaves other parameters' and non-temporary
// characters; both temporary-enemy commands answer 0 without a battle manager.
TEST(BattleSetupSeqCommands, TemporaryEnemiesGoByTheirParameterOnly) {
    test::SeqCommandHarness seq;
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(battle.get());
    struct Chara {
        uint32_t param;
        uint32_t side;
        bool stays;
    };
    const Chara charas[] = {{7, kBtlSideTemp, false}, {8, kBtlSideTemp, true}, {7, kBtlSideTemp, false},
                            {7, kBtlSideTemp | 0x01, true}};
    uint32_t handles[4] = {};
    for (uint32_t i = 0; i < 4; ++i) {
        handles[i] = battle->AddEnemyChara(0, 0);
        ASSERT_NE(battle->GetChara(handles[i]), nullptr);
        battle->GetChara(handles[i])->charaId = charas[i].param;
        battle->GetChara(handles[i])->sideFlags = charas[i].side;
    }
    EXPECT_EQ(seq.Run(seq_cmd::RemoveTemporaryEnemiesCmd, {test::SeqInt(7)}), 1);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(battle->GetChara(handles[i]) != nullptr, charas[i].stays) << i;
    // A parameter id of 0 adds nobody, yet the command is done.
    EXPECT_EQ(seq.Run(seq_cmd::AddTemporaryEnemyCmd, {test::SeqInt(0), test::SeqInt(3)}), 1);
    EXPECT_EQ(battle->FindCharaByParam(0), nullptr);
    SetBattleManager(nullptr);
    EXPECT_EQ(seq.Run(seq_cmd::AddTemporaryEnemyCmd, {test::SeqInt(7), test::SeqInt(3)}), 0);
    EXPECT_EQ(seq.Run(seq_cmd::RemoveTemporaryEnemiesCmd, {test::SeqInt(7)}), 0);
    SetBattleManager(previous);
}

TEST(BattleSetupSeqCommands, TheMapMaskFillUncoversOneFloorOfOneMap) {
    test::PlayDataRootFixture fixture;
    test::SeqCommandHarness seq;
    CGDDMapMenuHideMask& mask = fixture.Data().mapMenuHideMask;
    const uint32_t d04 = varo::ConstCrc32("d04");
    EXPECT_EQ(seq.Run(seq_cmd::FillMapMaskCmd, {test::SeqUInt(d04), test::SeqInt(2)}), 1);
    EXPECT_EQ(mask.GetHideMaskBit(&d04, 1, 63, 63), 1u);
    EXPECT_EQ(mask.GetHideMaskBit(&d04, 0, 0, 0), 0u);
    EXPECT_EQ(mask.GetHideMaskBit(&d04, 2, 0, 0), 0u);
    // Floor 0, a floor past the map's, or a map without a mask: nothing, still 1.
    EXPECT_EQ(seq.Run(seq_cmd::FillMapMaskCmd, {test::SeqUInt(d04), test::SeqInt(0)}), 1);
    EXPECT_EQ(seq.Run(seq_cmd::FillMapMaskCmd, {test::SeqUInt(d04), test::SeqInt(9)}), 1);
    EXPECT_EQ(seq.Run(seq_cmd::FillMapMaskCmd, {test::SeqUInt(12345), test::SeqInt(1)}), 1);
    EXPECT_EQ(mask.GetHideMaskBit(&d04, 0, 0, 0), 0u);
}

}  // namespace
}  // namespace vesk
