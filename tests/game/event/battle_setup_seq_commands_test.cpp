// The battle set-up family's sequence commands: the hold on the battle's end marks the outcome
// record only during an encounter, sets the wait time only for seconds above 0, and answers 0
// without its argument. The boss finish's end puts the time scale back at once and fades the
// finish's white out on the draw slot; the map mask fill uncovers one floor of one map. A party
// squad is sent after a battle character and back to the leader, and warped with its units.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/foundation/hash.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/battle_manager.h"
#include "game/funya/funya_chara.h"
#include "game/funya/funya_units.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/event/seq_command_harness.h"

#include "engine/foundation/seq/seq_context.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "tests/game/funya/funya_fixture.h"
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

// A held squad of two units in party slot 2, a battle character standing as the field object "boss",
// and the controlled leader.
class SeqFunyaSquadCommandsTest : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        const CharaHandle squad = PlaceSquad(2, 1);
        ASSERT_TRUE(Party().m_FunyaCollection.Add(squad));  // held: found by its parameter id
        funya->UpdatePartyFunyaSquads(false);
        ASSERT_EQ(funya->GetSquad(2)->count, 2);
        MAP_OBJECT_DESC info;
        info.name = "boss";
        boss = world->GetMapObjects().CreateMapObject(info);
        info.name = "leader";
        leader = world->GetMapObjects().CreateMapObject(info);
        world->SetPartyHandle(0, leader);
        GetGameDataContainer()->playData.m_controlledCharaIndex = 0;
        battle = std::make_unique<CBattleManager>();
        battle->m_charas[7].inUse = (1u << 16) | 7u;
        battle->m_charas[7].objectHandle = boss;
        previousBattle = SetBattleManager(battle.get());
    }
    void TearDown() override {
        SetBattleManager(previousBattle);
        battle.reset();
        seq.reset();  // its frame's memory goes before the fixture counts what is left
        world->SetPartyHandle(0, 0);
        FunyaFixture::TearDown();
    }
    FUNYA_UNIT& Leader() { return *GetFunyaUnit(funya->GetSquad(2)->members[0]); }
    MapObject* SceneChara(uint32_t unit) {
        const FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(GetFunyaUnit(unit)->charaHandle);
        return chara != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle) : nullptr;
    }
    std::optional<test::SeqCommandHarness> seq{std::in_place};
    std::unique_ptr<CBattleManager> battle;
    CBattleManager* previousBattle = nullptr;
    uint32_t boss = 0;
    uint32_t leader = 0;
};

TEST_F(SeqFunyaSquadCommandsTest, ASquadIsSentAfterABattleCharacterAndBackToTheLeader) {
    const uint32_t squad = kSquadParam;
    EXPECT_EQ(seq->Run(seq_cmd::SetFunyaSquadTargetCmd, {test::SeqUInt(squad), test::SeqText("boss")}), 1);
    const FUNYA_TARGET boss7{battle->m_charas[7].inUse, kFunyaTargetBattleChara};
    EXPECT_EQ(Leader().orderTarget, boss7);
    const FUNYA_SQUAD_ORDER* order = funya->GetSquadOrder(2);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->order, 2);
    EXPECT_EQ(order->pending, 1);
    EXPECT_EQ(order->first, boss7);
    // No battle character of that name: 0, the order left.
    EXPECT_EQ(seq->Run(seq_cmd::SetFunyaSquadTargetCmd, {test::SeqUInt(squad), test::SeqText("nobody")}), 0);
    EXPECT_FALSE(seq->Empty());
    EXPECT_EQ(funya->GetSquadOrder(2)->first, boss7);

    EXPECT_EQ(seq->Run(seq_cmd::ResetFunyaSquadTargetCmd, {test::SeqUInt(squad)}), 1);
    const FUNYA_TARGET home{leader, kFunyaTargetFieldObject};
    EXPECT_EQ(Leader().orderTarget, home);
    EXPECT_EQ(funya->GetSquadOrder(2)->first, home);

    // A squad the party does not hold: not handled; without the battle manager: 0.
    EXPECT_EQ(seq->Call(seq_cmd::SetFunyaSquadTargetCmd, {test::SeqUInt(0x9999), test::SeqText("boss")}),
              seq_cmd::kSeqCommandNotHandled);
    EXPECT_EQ(seq->Call(seq_cmd::ResetFunyaSquadTargetCmd, {test::SeqUInt(0x9999)}), seq_cmd::kSeqCommandNotHandled);
    SetBattleManager(nullptr);
    EXPECT_EQ(seq->Run(seq_cmd::SetFunyaSquadTargetCmd, {test::SeqUInt(squad), test::SeqText("boss")}), 0);
    EXPECT_FALSE(seq->Empty());
    SetBattleManager(battle.get());
}

// 10688 for a funya whose squad holds a slot: every unit of the squad is put at the place.
TEST_F(SeqFunyaSquadCommandsTest, AWarpedFunyaMovesItsWholeSquad) {
    FunyaParamRecord funyaRecord{};
    CHARA_PARAM_INFO param{};
    param.paramId = kSquadParam;
    param.charaBaseId = kSquadBase;
    param.funyaParams = &funyaRecord;
    GDSCharaParam* params = TableOf<GDSCharaParam>(GameDataSlot::CharaParam);
    Install(params, params->m_records, {param});
    EXPECT_EQ(seq->Run(seq_cmd::WarpCharaCmd, {test::SeqUInt(kSquadParam), test::SeqFloat(4.0f), test::SeqFloat(0.0f),
                                              test::SeqFloat(-2.0f), test::SeqFloat(180.0f), test::SeqInt(1)}),
              1);
    for (uint32_t i = 0; i < 2; ++i) {
        MapObject* object = SceneChara(funya->GetSquad(2)->members[i]);
        ASSERT_NE(object, nullptr) << i;
        EXPECT_EQ(object->placed, 1) << i;
        EXPECT_FLOAT_EQ(object->placedPosition.z, -2.0f) << i;
        EXPECT_NEAR(object->placedYaw, 3.1415927f, 1e-6f) << i;
        EXPECT_EQ(object->warpKeepGround, 0) << i;
    }
    EXPECT_FALSE(Party().work.squadPlacement[0].handle);  // moved now, nothing kept for later
}

}  // namespace
}  // namespace vesk
