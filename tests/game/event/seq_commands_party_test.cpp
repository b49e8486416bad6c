// The character and party sequence commands: their argument rules, money added within its clamp,
// the dodiv commands without the member they name, the field party refresh without a world, the
// line-up (joining, leaving, order, field modes, attachments, a member's recovery, its record's
// name and kind bytes) and the funya commands (adding within the squad size limit, placing, and
// counting a squad's use), the field party placed around a point or its leader, and the party's
// companion saved for a map and taken as the placed one there.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "game/battle/battle_manager.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/party/field_party.h"
#include "game/world/party/party_followers.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/peek/game/world/game_world_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using test::SeqFloat;
using test::SeqInt;
using test::SeqText;
using test::SeqUInt;
namespace sc = seq_cmd;

class SeqPartyCommandsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    test::SeqCommandHarness seq;
};

TEST_F(SeqPartyCommandsTest, CommandsRefuseWithTooFewArgumentsAndAnswerWithoutTheirCharacter) {
    struct Case {
        varo::SequenceCommandFn command;
        uint32_t needed;
    };
    for (const Case& c : {Case{sc::EquipCharaItemCmd, 2}, Case{sc::SetCharaSkillCmd, 3}, Case{sc::GetCharaColumnCmd, 2},
                          Case{sc::SetCharaDodivStyleCmd, 2}, Case{sc::SetCharaDodivSlotCmd, 3}}) {
        std::vector<varo::ExprValue> args(c.needed - 1, SeqInt(0));
        EXPECT_EQ(seq.Call(c.command, args), sc::kSeqCommandNotHandled) << c.needed;
    }
    // A stale character handle: nothing equipped, column 0.
    EXPECT_EQ(seq.Run(sc::EquipCharaItemCmd, {SeqUInt(0x12345u), SeqUInt(0x10001u)}), 0);
    EXPECT_FALSE(seq.Empty());
    seq.Call(sc::GetCharaColumnCmd, {SeqUInt(0x12345u), SeqInt(3)});
    EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned);
    EXPECT_EQ(seq.result.ToUnsigned(), 0u);
    EXPECT_EQ(seq.Run(sc::SetCharaSkillCmd, {SeqUInt(0x12345u), SeqInt(5), SeqInt(1)}), 1);
    EXPECT_EQ(seq.Run(sc::LearnCharaSkillCmd, {SeqUInt(0x12345u), SeqInt(5)}), 1);
    // No party member carries the parameter id: 0.
    EXPECT_EQ(seq.Run(sc::SetCharaDodivStyleCmd, {SeqText("nobody"), SeqInt(1)}), 0);
    EXPECT_FALSE(seq.Empty());
    EXPECT_EQ(seq.Run(sc::SetCharaDodivSlotCmd, {SeqText("nobody"), SeqInt(1), SeqInt(7)}), 0);
    // No field world: the party refresh gives 0.
    ASSERT_EQ(GetScnGameWorld(), nullptr);
    EXPECT_EQ(seq.Run(sc::RefreshFieldPartyCmd, {}), 0);
    EXPECT_FALSE(seq.Empty());
}

TEST_F(SeqPartyCommandsTest, MoneyIsAddedWithinItsClamp) {
    int32_t& money = Data().playData.m_Permanent.money;
    money = 100;
    EXPECT_EQ(seq.Run(sc::AddMoneyCmd, {SeqInt(50)}), 1);
    EXPECT_EQ(money, 150);
    EXPECT_EQ(seq.Run(sc::AddMoneyCmd, {SeqInt(-500)}), 1);
    EXPECT_EQ(money, 0);
    EXPECT_EQ(seq.Run(sc::AddMoneyCmd, {SeqInt(20000000)}), 1);
    EXPECT_EQ(money, 9999999);
    money = 0;

    // The kingdom points a sequence adds keep the same clamp.
    int32_t& points = Data().playData.m_Permanent.m_kingdom_point;
    points = 10;
    for (const auto& [amount, expected] : {std::pair{-20, 0}, std::pair{5, 5}, std::pair{20000000, 9999999}}) {
        EXPECT_EQ(seq.Run(sc::AddPlayAmountCmd, {SeqInt(amount)}), 1) << amount;
        EXPECT_EQ(points, expected) << amount;
    }
    points = 0;
}

TEST_F(SeqPartyCommandsTest, PartyMpIsRecoveredForMembersWithBattleData) {
    auto table = std::make_unique<CBtlCharaDataTable>();
    BtlCharaData& chara = table->m_slots[3];
    chara.handle = SlotHandle{3};
    chara.maxMp = 10;
    chara.curMp = 2.0f;
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(table.get());
    PartyMemberWork& member = Data().partyStatus.work.members[0];
    const PartyMemberWork saved = member;
    member.handle = CharaHandle::Make(0, 1);
    member.battleDataId = 3;
    EXPECT_EQ(seq.Run(sc::RecoverPartyMpCmd, {}), 1);
    EXPECT_FLOAT_EQ(chara.curMp, 10.0f);
    member = saved;
    SetBtlCharaDataTable(previous);
    EXPECT_EQ(seq.Run(sc::RecoverPartyMpCmd, {}), 1);  // no table: nothing, still 1
}

// 10703: a character waiting on a delayed command request gives it up and is asked for its idle
// (reaction class 3 at the full rate) unless its reaction queue is full; the others are left.
TEST_F(SeqPartyCommandsTest, BattleCharactersWaitingOnADelayedCommandSettleIntoTheirIdle) {
    auto battle = std::make_unique<CBattleManager>();
    for (uint32_t slot : {7u, 8u, 9u}) battle->m_charas[slot].inUse = (1u << 16) | slot;
    battle->m_charas[7].reservedPending = 1;
    battle->m_charas[7].reservedRequest.cmdId = 5;
    battle->m_charas[9].reservedPending = 1;
    battle->m_reactionQueues[9].count = BTL_REACTION_QUEUE::kCapacity;
    CBattleManager* previous = SetBattleManager(battle.get());
    EXPECT_EQ(seq.Run(sc::IdleBattleCharasCmd, {}), 1);
    EXPECT_EQ(battle->m_charas[7].reservedPending, 0);
    EXPECT_EQ(battle->m_charas[7].reservedRequest.cmdId, 0u);
    ASSERT_EQ(battle->m_reactionQueues[7].count, 1u);
    EXPECT_EQ(battle->m_reactionQueues[7].requests[0].reactionClass, 3);
    EXPECT_FLOAT_EQ(battle->m_reactionQueues[7].requests[0].value, 1.0f);
    EXPECT_EQ(battle->m_reactionQueues[8].count, 0u);
    EXPECT_EQ(battle->m_charas[9].reservedPending, 0);
    EXPECT_EQ(battle->m_reactionQueues[9].count, BTL_REACTION_QUEUE::kCapacity);
    SetBattleManager(previous);
    EXPECT_EQ(seq.Run(sc::IdleBattleCharasCmd, {}), 1);  // no battle: nothing, still 1
}

// A line-up of characters 1 to 9 (1-5 may join the party, 6-9 are funya of squad size 3, 4, 3, 1)
// on their own records; character 1's base record carries a Japanese name and four kind bytes.
class SeqLineUpCommandsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        for (uint32_t id = 1; id <= 9; ++id) {
            CHARA_PARAM_INFO p{};
            p.paramId = id;
            p.charaBaseId = id;
            p.battleParams = &battle;
            if (id >= 6) {
                funya[id - 6].value3 = static_cast<uint8_t>(id == 6 ? 3 : id == 7 ? 4 : id == 8 ? 3 : 1);
                p.funyaParams = &funya[id - 6];
            }
            params.push_back(p);
        }
        SetCharaParams(params);
        CHARA_BASE_INFO base{};
        base.charaId = 1;
        base.nameString = "ヴェスク";
        base.value6 = 11;
        base.value7 = 12;
        base.sizeClass = 30;
        base.actionSet = 4;
        bases.push_back(base);
        auto* table = Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
        table->m_records.Init(bases.data(), static_cast<uint32_t>(bases.size()));
        table->MarkLoaded(nullptr, 0);
    }
    CharaHandle Join(uint32_t id) { return CharaHandle{static_cast<uint32_t>(seq.Run(seq_cmd::JoinPartyAtCmd, {SeqInt(static_cast<int32_t>(id)), SeqInt(0)}))}; }
    PARTY_CHARA_INFO_P* Entry(CharaHandle h) { return Data().partyStatus.FindPartyMember(h); }
    uint16_t SlotOf(uint32_t funyaId) { return GetFunyaSquadSlotOfParam(funyaId); }
    uint16_t GetFunyaSquadSlotOfParam(uint32_t funyaId) {
        const CharaHandle h = Data().partyStatus.FindFunyaById(funyaId);
        if (!h) return 0xFFFF;  // not held
        for (const PARTY_FUNYA_INFO_P& squad : Data().partyStatus.m_InfoPermanent.partyFunyaList.m_buffer) {
            if (squad.charaHdl == h) return squad.teamId;
        }
        return 0;
    }

    test::SeqCommandHarness seq;
    BattleParamRecord battle{};
    FunyaParamRecord funya[4]{};
    std::vector<CHARA_PARAM_INFO> params;
    std::vector<CHARA_BASE_INFO> bases;
};

TEST_F(SeqLineUpCommandsTest, TooFewArgumentsAndUnknownMembersGiveTheirOwnAnswers) {
    struct Case {
        const char* name;
        varo::SequenceCommandFn command;
        uint32_t needed;
        bool intZero;  // int 0 rather than "not handled" with fewer arguments
    };
    const Case cases[] = {
        {"10674", sc::SetPartyCharaSkillCmd, 3, false}, {"10675", sc::EquipPartyCharaCmd, 2, false},
        {"10676", sc::GetCharaInfoCmd, 2, false},       {"10678", sc::RemovePartyMemberCmd, 1, false},
        {"10679", sc::AddFunyaCmd, 1, false},           {"10680", sc::CountFunyaSquadCmd, 2, false},
        {"10681", sc::CountSquadSlotCmd, 2, false},     {"10682", sc::JoinPartyAtCmd, 1, false},
        {"10696", sc::PlaceFunyaSquadCmd, 1, false},    {"10689", sc::SetPartyMemberModeCmd, 2, true},
        {"10694", sc::RecoverPartyCharaCmd, 2, true},   {"10697", sc::SetPartyMemberValuesCmd, 3, true},
        {"10698", sc::SetPartyOrderCmd, 1, true},       {"10699", sc::SetPartyWeaponStanceCmd, 2, true},
        {"10692", sc::AddPlayAmountCmd, 1, false},      {"10693", sc::UnequipPartyCharaCmd, 2, false},
    };
    for (const Case& c : cases) {
        std::vector<varo::ExprValue> args(c.needed - 1, SeqInt(1));
        const int32_t answer = seq.Call(c.command, args);
        if (c.intZero) {
            EXPECT_EQ(answer, sc::kSeqCommandDone) << c.name;
            EXPECT_EQ(seq.result.m_kind, varo::kExprInt) << c.name;
            EXPECT_EQ(seq.result.ToInt(), 0) << c.name;
        } else {
            EXPECT_EQ(answer, sc::kSeqCommandNotHandled) << c.name;
        }
    }
    // Nobody of character 2 in the party.
    EXPECT_EQ(seq.Call(sc::RemovePartyMemberCmd, {SeqInt(2)}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Run(sc::SetPartyMemberModeCmd, {SeqInt(2), SeqInt(2), SeqInt(1)}), 0);
    EXPECT_EQ(seq.Call(sc::SetPartyMemberValuesCmd, {SeqInt(2), SeqText("a"), SeqText("b")}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Run(sc::RecoverPartyCharaCmd, {SeqInt(2), SeqFloat(50.0f)}), 0);
    EXPECT_EQ(seq.Call(sc::SetPartyWeaponStanceCmd, {SeqInt(2), SeqInt(1)}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Call(sc::SetPartyOrderCmd, {SeqInt(2), SeqInt(1)}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Run(sc::UnequipPartyCharaCmd, {SeqInt(2), SeqInt(2), SeqInt(-2)}), 1);
    // No funya held, no record, no squad slot.
    EXPECT_EQ(seq.Call(sc::CountFunyaSquadCmd, {SeqInt(6), SeqInt(1)}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Call(sc::AddFunyaCmd, {SeqInt(99)}), sc::kSeqCommandNotHandled);
}

TEST_F(SeqLineUpCommandsTest, MembersJoinLeaveAndTakeTheirPlaceInTheOrder) {
    const CharaHandle a = Join(1);
    ASSERT_TRUE(a);
    EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned);
    const CharaHandle guest{static_cast<uint32_t>(seq.Run(sc::JoinPartyAtCmd, {SeqInt(2), SeqInt(kPartyCharaGuest1)}))};
    ASSERT_TRUE(guest);
    EXPECT_EQ(Entry(guest)->partyType, kPartyCharaGuest1);
    const CharaHandle c = Join(3);
    EXPECT_EQ(seq.Run(sc::JoinPartyAtCmd, {SeqInt(3), SeqInt(0)}), 0);  // held already
    CCollectionBase<7>& order = Data().partyStatus.m_Collection;
    ASSERT_EQ(order.IndexOf(c), 2);
    EXPECT_EQ(seq.Run(sc::SetPartyOrderCmd, {SeqInt(3), SeqInt(0), SeqInt(1)}), 1);
    EXPECT_EQ(order.IndexOf(c), 0);
    EXPECT_EQ(order.IndexOf(a), 1);
    EXPECT_EQ(seq.Run(sc::SetPartyOrderCmd, {SeqInt(3), SeqInt(7)}), 0);  // no seventh place
    EXPECT_EQ(order.IndexOf(c), 0);

    EXPECT_EQ(seq.Run(sc::RemovePartyMemberCmd, {SeqInt(3)}), 1);
    EXPECT_EQ(order.IndexOf(c), -1);
    EXPECT_EQ(Data().charaStatus.GetCharaStatus(c), nullptr);
    EXPECT_EQ(seq.Call(sc::RemovePartyMemberCmd, {SeqInt(3)}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(order.count, 2u);
}

TEST_F(SeqLineUpCommandsTest, FieldModesAndAttachmentsAreWrittenIntoTheMembersEntry) {
    const CharaHandle h = Join(1);
    ASSERT_TRUE(h);
    PARTY_CHARA_INFO_P& e = *Entry(h);
    struct Case {
        int32_t kind;
        bool on;
        bool PARTY_CHARA_INFO_P::*flag;
    };
    for (const Case& c : {Case{2, true, &PARTY_CHARA_INFO_P::subInfo_isAlwaysDrawWeapon},
                          Case{4, true, &PARTY_CHARA_INFO_P::subInfo_isNoMoveForward},
                          Case{5, true, &PARTY_CHARA_INFO_P::subInfo_isNoTarget},
                          Case{6, true, &PARTY_CHARA_INFO_P::subInfo_isNoBattleJoin},
                          Case{2, false, &PARTY_CHARA_INFO_P::subInfo_isAlwaysDrawWeapon}}) {
        EXPECT_EQ(seq.Run(sc::SetPartyMemberModeCmd, {SeqInt(c.kind), SeqInt(1), SeqInt(c.on ? 1 : 0)}), 1) << c.kind;
        EXPECT_EQ(e.*c.flag, c.on) << c.kind;
    }
    EXPECT_EQ(seq.Run(sc::SetPartyMemberModeCmd, {SeqInt(1), SeqInt(1), SeqText("FLY_MODE")}), 1);
    EXPECT_EQ(e.fpMode.value, varo::CalcNameHash("FLY_MODE"));
    seq.Run(sc::SetPartyMemberModeCmd, {SeqInt(3), SeqInt(1), SeqInt(1)});
    EXPECT_TRUE(e.subInfo_isScared);
    EXPECT_EQ(e.fpMode.value, varo::CalcNameHash("SCARED_MODE"));
    seq.Run(sc::SetPartyMemberModeCmd, {SeqInt(3), SeqInt(1), SeqInt(0)});  // scared off clears the mode
    EXPECT_FALSE(e.subInfo_isScared);
    EXPECT_EQ(e.fpMode.value, 0u);
    EXPECT_EQ(seq.Run(sc::SetPartyMemberModeCmd, {SeqInt(9), SeqInt(1), SeqInt(1)}), 1);  // another kind: nothing

    EXPECT_EQ(seq.Run(sc::SetPartyMemberValuesCmd, {SeqInt(1), SeqText("wp_box"), SeqText("null_back")}), 1);
    EXPECT_EQ(e.attach_modelID.value, varo::CalcNameHash("wp_box"));
    EXPECT_EQ(e.attach_nullCRC.value, varo::CalcNameHash("null_back"));
}

TEST_F(SeqLineUpCommandsTest, AMembersRecoveryAndItsRecordsNameAndKindBytes) {
    const CharaHandle h = Join(1);
    ASSERT_TRUE(h);
    auto table = std::make_unique<CBtlCharaDataTable>();
    BtlCharaData& chara = table->m_slots[3];
    chara.handle = SlotHandle{3};
    chara.maxHp = 200;
    chara.curHp = 50;
    chara.maxMp = 40;
    chara.curMp = 0.0f;
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(table.get());
    PartyMemberWork& work = Data().partyStatus.work.members[0];
    const PartyMemberWork saved = work;
    work.handle = h;
    work.battleDataId = 3;
    EXPECT_EQ(seq.Run(sc::RecoverPartyCharaCmd, {SeqInt(1), SeqFloat(25.0f), SeqFloat(50.0f)}), 1);
    EXPECT_EQ(chara.curHp, 100u);
    EXPECT_FLOAT_EQ(chara.curMp, 20.0f);
    EXPECT_EQ(seq.Run(sc::RecoverPartyCharaCmd, {SeqInt(1), SeqFloat(-30.0f)}), 1);  // takes nothing away
    EXPECT_EQ(chara.curHp, 100u);
    EXPECT_EQ(seq.Run(sc::RecoverPartyCharaCmd, {SeqInt(1), SeqFloat(500.0f)}), 1);
    EXPECT_EQ(chara.curHp, 200u);
    work = saved;
    SetBtlCharaDataTable(previous);

    struct Case {
        int32_t field;
        uint32_t value;
    };
    for (const Case& c : {Case{1, 11}, Case{2, 12}, Case{3, 30}, Case{4, 4}, Case{5, 0}}) {
        seq.Call(sc::GetCharaInfoCmd, {SeqInt(1), SeqInt(c.field)});
        EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned) << c.field;
        EXPECT_EQ(seq.result.ToUnsigned(), c.value) << c.field;
    }
    ASSERT_EQ(seq.Call(sc::GetCharaInfoCmd, {SeqInt(1), SeqInt(0)}), sc::kSeqCommandDone);
    EXPECT_STREQ(seq.result.GetString(seq.frame.GetDataArea()), "ヴェスク");
    EXPECT_EQ(seq.Call(sc::GetCharaInfoCmd, {SeqInt(2), SeqInt(1)}), sc::kSeqCommandNotHandled);  // no base record
}

TEST_F(SeqLineUpCommandsTest, FunyaJoinWithinTheSquadLimitAndArePlacedAndCounted) {
    // 6 (size 3) asks for slot 2; 7 (size 4) for slot 2 too, which is held: it joins without a
    // slot; 8 (size 3) takes the first free slot; 9 (size 1) asks for slot 4, and the placed sizes
    // (3 + 3) with its own stay within ten.
    EXPECT_EQ(seq.Run(sc::AddFunyaCmd, {SeqInt(6), SeqInt(1), SeqInt(2)}), 1);
    EXPECT_EQ(seq.Run(sc::AddFunyaCmd, {SeqInt(7), SeqInt(1), SeqInt(2)}), 1);
    EXPECT_EQ(seq.Run(sc::AddFunyaCmd, {SeqInt(8), SeqInt(1), SeqInt(0), SeqInt(1)}), 1);
    EXPECT_EQ(SlotOf(6), 2);
    EXPECT_EQ(SlotOf(7), 0);
    EXPECT_EQ(SlotOf(8), 1);
    // 7 placed into slot 3: 3 + 3 + 4 = 10 placed. A funya whose squad holds a slot stays.
    EXPECT_EQ(seq.Run(sc::PlaceFunyaSquadCmd, {SeqInt(7), SeqInt(3)}), 1);
    EXPECT_EQ(SlotOf(7), 3);
    EXPECT_EQ(seq.Run(sc::PlaceFunyaSquadCmd, {SeqInt(7), SeqInt(4)}), 1);
    EXPECT_EQ(SlotOf(7), 3);
    // 9 asks for slot 4 with ten placed: it joins without a slot; placed into the free slot 4.
    EXPECT_EQ(seq.Run(sc::AddFunyaCmd, {SeqInt(9), SeqInt(1), SeqInt(4)}), 1);
    EXPECT_EQ(SlotOf(9), 0);
    EXPECT_EQ(seq.Run(sc::PlaceFunyaSquadCmd, {SeqInt(9)}), 1);
    EXPECT_EQ(SlotOf(9), 4);
    // A funya the party does not hold placed into slot 1: only the removal happens, 8 leaves it.
    EXPECT_EQ(seq.Run(sc::PlaceFunyaSquadCmd, {SeqInt(99), SeqInt(1)}), 1);
    EXPECT_EQ(SlotOf(8), 0);
    EXPECT_EQ(SlotOf(9), 4);

    // Counting a squad's use, by the funya and by the slot.
    const CharaHandle six = Data().partyStatus.FindFunyaById(6);
    const CharaListEntry* entry = Data().charaStatus.GetCharaStatusEntryOfHandle(six);
    ASSERT_NE(entry, nullptr);
    entry->work->perLevelLimit = 10;
    const uint32_t before = entry->status->funyaNum;
    EXPECT_EQ(seq.Run(sc::CountFunyaSquadCmd, {SeqInt(6), SeqInt(2)}), 1);
    EXPECT_EQ(seq.Run(sc::CountSquadSlotCmd, {SeqInt(2), SeqInt(3)}), 1);
    EXPECT_EQ(entry->status->funyaNum, before + 5);
    EXPECT_EQ(seq.Call(sc::CountFunyaSquadCmd, {SeqInt(8), SeqInt(1)}), sc::kSeqCommandNotHandled);  // no slot
}

// 10688 without a field: a member without a field object and a funya (in no squad slot, or
// without the funya manager) keep the place for when they are next made, in the entry that
// already names them or the first free one.
TEST_F(SeqLineUpCommandsTest, AWarpOfACharacterNotInTheFieldIsKeptForItsNextPlacement) {
    const CharaHandle member = Join(1);
    ASSERT_TRUE(member);
    EXPECT_EQ(seq.Run(sc::AddFunyaCmd, {SeqInt(7), SeqInt(1), SeqInt(0)}), 1);
    const CharaHandle funya = Data().partyStatus.FindFunyaById(7);
    ASSERT_TRUE(funya);
    const auto warp = [&](int32_t id, float x, float yawDegrees) {
        return seq.Call(sc::WarpCharaCmd, {SeqInt(id), SeqFloat(x), SeqFloat(2.0f), SeqFloat(3.0f), SeqFloat(yawDegrees)});
    };
    PartyWork& work = Data().partyStatus.work;
    EXPECT_EQ(warp(1, 1.0f, 90.0f), sc::kSeqCommandDone);
    EXPECT_EQ(seq.result.ToInt(), 1);
    EXPECT_EQ(work.memberPlacement[0].handle, member);
    EXPECT_FLOAT_EQ(work.memberPlacement[0].posRot[0], 1.0f);
    EXPECT_NEAR(work.memberPlacement[0].posRot[3], 1.5707963f, 1e-6f);
    EXPECT_EQ(warp(1, 5.0f, 0.0f), sc::kSeqCommandDone);  // the same entry again
    EXPECT_FLOAT_EQ(work.memberPlacement[0].posRot[0], 5.0f);
    EXPECT_FALSE(work.memberPlacement[1].handle);

    EXPECT_EQ(warp(7, 8.0f, 0.0f), sc::kSeqCommandDone);
    EXPECT_EQ(seq.result.ToInt(), 1);
    EXPECT_EQ(work.squadPlacement[0].handle, funya);
    EXPECT_FLOAT_EQ(work.squadPlacement[0].posRot[0], 8.0f);
    EXPECT_FLOAT_EQ(work.squadPlacement[0].posRot[2], 3.0f);

    // No record, a member not in the party, a funya not held, no arguments: not handled.
    EXPECT_EQ(warp(99, 0.0f, 0.0f), sc::kSeqCommandNotHandled);
    EXPECT_EQ(warp(2, 0.0f, 0.0f), sc::kSeqCommandNotHandled);
    EXPECT_EQ(warp(6, 0.0f, 0.0f), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Call(sc::WarpCharaCmd, {}), sc::kSeqCommandNotHandled);
}

class SeqFieldPartyPlaceTest : public test::FieldWorldFixture {
protected:
    test::SeqCommandHarness seq;
};

TEST_F(SeqFieldPartyPlaceTest, ThePartyIsPlacedAroundAPointOrWhereItsLeaderStands) {
    const uint32_t follower = AddObject("follower", varo::TVector3(50.0f, 0.0f, 50.0f));
    world->GetFieldPartySlot(1).objectHandle = follower;
    Object(player).position = varo::TVector3(4.0f, 0.0f, 6.0f);
    struct Case {
        std::vector<varo::ExprValue> args;
        varo::TVector3 centre;
        float yaw;
    };
    const Case cases[] = {
        {{SeqFloat(10.0f), SeqFloat(0.0f), SeqFloat(20.0f), SeqFloat(90.0f)}, varo::TVector3(10.0f, 0.0f, 20.0f), 1.5707963f},
        {{SeqFloat(-3.0f), SeqFloat(0.0f), SeqFloat(2.0f)}, varo::TVector3(-3.0f, 0.0f, 2.0f), 0.0f},
        {{}, varo::TVector3(4.0f, 0.0f, 6.0f), 0.0f},  // where the leader stands
    };
    for (const Case& c : cases) {
        Object(follower).placed = 0;
        EXPECT_EQ(seq.Run(seq_cmd::PlacePartyCmd, c.args), 1);
        const varo::TVector3 expected = PlaceFollowerOffset(c.centre, c.yaw, 1);
        EXPECT_NEAR(Object(follower).placedPosition.x, expected.x, 1e-4f) << c.args.size();
        EXPECT_NEAR(Object(follower).placedPosition.z, expected.z, 1e-4f) << c.args.size();
        EXPECT_NEAR(Object(follower).placedYaw, c.yaw, 1e-5f) << c.args.size();
        EXPECT_EQ(Object(player).placed, 0);  // the leader itself is left where it is
    }
    Object(follower).placed = 0;
    world->GetFieldPartySlot(1).objectHandle = 0;
    SetScnGameWorld(nullptr);
    EXPECT_EQ(seq.Run(seq_cmd::PlacePartyCmd, {}), 0);
    EXPECT_FALSE(seq.Empty());
    SetScnGameWorld(world.get());
}

TEST_F(SeqFieldPartyPlaceTest, TheWorldsRequestByteIsRaisedOnlyWithTheWorld) {
    EXPECT_EQ(seq.Run(seq_cmd::SetWorldRequestByteCmd, {}), 1);
    EXPECT_EQ(vesk::ScnGameWorldPeek::GetSequenceRequestByte(*world), 1);
    SetScnGameWorld(nullptr);
    EXPECT_EQ(seq.Run(seq_cmd::SetWorldRequestByteCmd, {}), 0);
    EXPECT_FALSE(seq.Empty());
    SetScnGameWorld(world.get());
}

TEST_F(SeqFieldPartyPlaceTest, ACompanionIsSavedForAMapAndPlacedWhenTheWorldShowsIt) {
    std::vector<GuideInfoRecord> rows(1, GuideInfoRecord{});
    rows[0].nameHash = varo::CalcNameHash("guide_01");
    rows[0].value3 = 41;  // the companion's character id
    GDSGuideInfo& guides = *root.Root().GetTable<GDSGuideInfo>(GameDataSlot::GuideInfo);
    guides.m_guides.Init(rows.data(), 1);
    guides.MarkLoaded(nullptr, 0);
    CGDDPartyStatus& party = root.Data().partyStatus;
    const CharaHandle hero = root.Data().charaStatus.AddChara(0, 41);
    party.m_Collection.Add(hero);
    SetWorldMap(0x77, 1);
    const GUIDE_INFO& saved = party.m_InfoPermanent.guideInfo;
    const GUIDE_INFO& placed = party.work.placedGuide;

    EXPECT_EQ(seq.Run(seq_cmd::SetPartyCompanionCmd, {SeqText("guide_01"), SeqUInt(0x88), SeqInt(2)}), 1);
    EXPECT_EQ(saved.charaHdl, hero);
    EXPECT_EQ(saved.mapId.value, 0x88u);
    EXPECT_EQ(saved.overWrightLayoutId, 2u);
    EXPECT_FALSE(placed.charaHdl);  // not applied
    // The companion walks with the party as a follower: taken as the guide it escorts the leader.
    FieldParty& followers = world->GetFieldParty();
    FieldPartyMember& escort = followers.members[1];
    escort.objectHandle = AddObject("companion", varo::TVector3(0.0f, 0.0f, -2.0f));
    escort.memberId = hero.value;
    followers.requestCount = 0;
    EXPECT_EQ(seq.Run(seq_cmd::SetPartyCompanionCmd, {SeqText("guide_01"), SeqUInt(0x77), SeqInt(0), SeqInt(1)}), 1);
    EXPECT_EQ(placed.charaHdl, hero);
    EXPECT_EQ(placed.mapId.value, 0x77u);
    ASSERT_EQ(followers.GetRequestCount(), 1u);
    EXPECT_EQ(followers.GetRequest(0).kind, kPartyRequestEscortOn);
    EXPECT_EQ(followers.GetRequest(0).member, escort.objectHandle);
    followers.requestCount = 0;
    EXPECT_EQ(seq.Run(seq_cmd::SetPartyCompanionCmd, {SeqText("guide_01")}), 0);
    EXPECT_FALSE(seq.Empty());

    EXPECT_EQ(seq.Run(seq_cmd::ClearPartyCompanionCmd, {}), 1);
    EXPECT_FALSE(saved.charaHdl);
    EXPECT_EQ(placed.charaHdl, hero);  // kept until applied
    EXPECT_EQ(followers.GetRequestCount(), 0u);
    EXPECT_EQ(seq.Run(seq_cmd::ClearPartyCompanionCmd, {SeqInt(1)}), 1);
    EXPECT_FALSE(placed.charaHdl);
    ASSERT_EQ(followers.GetRequestCount(), 1u);  // no guide any more: the escort ends
    EXPECT_EQ(followers.GetRequest(0).kind, kPartyRequestEscortOff);
    followers.requestCount = 0;
    escort = FieldPartyMember{};
    guides.ClearLists();
}

}  // namespace
}  // namespace vesk
