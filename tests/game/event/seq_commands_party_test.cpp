// The character and party sequence commands: their argument rules, money added within its clamp,
// the dodiv commands without the member they name, and the field party refresh without a world.
#include <gtest/gtest.h>

#include <memory>

#include "game/battle/battle_chara_data.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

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
}

TEST_F(SeqPartyCommandsTest, PartyMpIsRecoveredForMembersWithBattleData) {
    auto table = std::make_unique<CBtlCharaDataTable>();
    BtlCharaData& chara = table->m_slots[3];
    chara.number = 3;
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

}  // namespace
}  // namespace vesk
