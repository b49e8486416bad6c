// The battle sequence commands, reached as a battle sequence reaches them: through the battle
// table chained in front of the main table. A handle that names no live character (or no battle
// manager) answers int 0; AI reservations are forced and compared by kind alone; the model flag
// and loading state come from the character's field object; a shaped command object is spawned
// with the record id of its kind.
#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/command/sequence/seq_command_tables.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using test::SeqFloat;
using test::SeqInt;
using test::SeqText;
using test::SeqUInt;
namespace sc = seq_cmd;

constexpr uint32_t kChara = (1u << 16) | 7u;

class SeqBattleCommandsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        test::FieldWorldFixture::SetUp();
        savedMain = GetMainSeqCommands();
        savedBattle = GetBattleSeqCommands();
        savedRoot = varo::SequenceCommandLinkRoot.next;
        // As the battle scene starts: the battle table in front of the main one.
        SetupMainSeqCommands();
        SetupBattleSeqCommands(&GetMainSeqCommands());
        battle = std::make_unique<CBattleManager>();
        battle->m_charas[7].inUse = kChara;
        previousBattle = SetBattleManager(battle.get());
        ASSERT_NE(GetBtlAiManager().Get(GetBtlAiManager().Create(BtlAiCreateRequest{0, kChara, 0, 0})), nullptr);
    }
    void TearDown() override {
        GetBtlAiManager().ReleaseRecord(kChara);
        SetBattleManager(previousBattle);
        battle.reset();
        GetMainSeqCommands() = savedMain;
        GetBattleSeqCommands() = savedBattle;
        varo::SequenceCommandLinkRoot.next = savedRoot;
        test::FieldWorldFixture::TearDown();
    }
    // The command of `id` as the battle chain binds it.
    varo::SequenceCommandFn Bound(uint32_t id) {
        varo::SequenceCommandFn command = varo::SequenceCommandLink::Find(&GetBattleSeqCommands(), id);
        EXPECT_NE(command, nullptr) << id;
        return command;
    }

    test::SeqCommandHarness seq;
    std::unique_ptr<CBattleManager> battle;
    CBattleManager* previousBattle = nullptr;
    varo::SequenceCommandLink savedMain;
    varo::SequenceCommandLink savedBattle;
    varo::SequenceCommandLink* savedRoot = nullptr;
};

TEST_F(SeqBattleCommandsTest, TheChainReachesBothTablesAndStaleCharactersGiveZero) {
    EXPECT_EQ(Bound(30000), &sc::AddBattleCmdRequestCmd);
    EXPECT_EQ(Bound(10210), &sc::SetWorldTimerCmd);  // through the main table behind it
    for (uint32_t id : {30000u, 30100u, 30150u, 30160u, 30161u, 30200u, 30201u}) {
        EXPECT_EQ(seq.Call(Bound(id), {}), sc::kSeqCommandDone) << id;
        EXPECT_EQ(seq.result.m_kind, varo::kExprInt) << id;
        EXPECT_EQ(seq.result.ToInt(), 0) << id;
        EXPECT_EQ(seq.Run(Bound(id), {SeqUInt(kChara + 0x10000u), SeqInt(1), SeqInt(1)}), 0) << id;  // stale
    }
    SetBattleManager(nullptr);
    EXPECT_EQ(seq.Run(Bound(30200), {SeqUInt(kChara), SeqInt(1), SeqInt(5)}), 0);
    SetBattleManager(battle.get());
    // A command request for a live character is submitted and answered 1.
    EXPECT_EQ(seq.Run(Bound(30000), {SeqUInt(kChara), SeqText("no_cmd"), SeqUInt(3)}), 1);
}

TEST_F(SeqBattleCommandsTest, AiReservationsAreForcedAndComparedByKind) {
    const BtlAiChara& ai = *GetBtlAiManager().GetRecord(kChara);
    EXPECT_EQ(seq.Run(Bound(30200), {SeqUInt(kChara), SeqInt(1), SeqInt(5)}), 1);
    EXPECT_EQ(ai.think.reserved.id, 5u);
    EXPECT_EQ(ai.think.reserved.slotIndex, -1);
    EXPECT_EQ(ai.think.reserved.targetKind, 0u);
    // The second replaces the pending first: it is forced.
    EXPECT_EQ(seq.Run(Bound(30200), {SeqUInt(kChara), SeqInt(0x100), SeqInt(6), SeqUInt(9)}), 1);
    EXPECT_EQ(ai.think.reserved.id, 6u);
    EXPECT_EQ(ai.think.reserved.kind, 0u);  // 0x100: the low 8 bits are 0
    EXPECT_EQ(ai.think.reserved.targetHandle, 9u);
    EXPECT_EQ(ai.think.reserved.targetKind, 1u);
    EXPECT_EQ(seq.Run(Bound(30201), {SeqUInt(kChara), SeqInt(0), SeqInt(123)}), 1);  // any action id
    EXPECT_EQ(seq.Run(Bound(30201), {SeqUInt(kChara), SeqInt(2)}), 0);
    // The current action counts only when asked for.
    GetBtlAiManager().GetRecord(kChara)->think.current.id = 4;
    GetBtlAiManager().GetRecord(kChara)->think.current.kind = 1;
    EXPECT_EQ(seq.Run(Bound(30201), {SeqUInt(kChara), SeqInt(1), SeqInt(0)}), 0);
    EXPECT_EQ(seq.Run(Bound(30201), {SeqUInt(kChara), SeqInt(1), SeqInt(0), SeqInt(1)}), 1);
}

TEST_F(SeqBattleCommandsTest, ModelCommandsActOnTheFieldObjectAndShapesFollowTheirKind) {
    // Without a field object: 0.
    EXPECT_EQ(seq.Run(Bound(30161), {SeqUInt(kChara), SeqInt(1)}), 0);
    const uint32_t object = AddObject("chara", varo::TVector3(0.0f, 0.0f, 0.0f));
    battle->m_charas[7].objectHandle = object;
    Object(object).flags0 = 0;
    EXPECT_EQ(seq.Run(Bound(30161), {SeqUInt(kChara), SeqInt(1)}), 1);
    EXPECT_EQ(Object(object).flags0, kMapObjectShown);
    EXPECT_EQ(seq.Run(Bound(30161), {SeqUInt(kChara), SeqInt(0)}), 1);
    EXPECT_EQ(Object(object).flags0, 0);
    EXPECT_EQ(seq.Run(Bound(30160), {SeqUInt(kChara)}), 0);
    EXPECT_EQ(seq.Run(Bound(30150), {SeqUInt(kChara)}), 1);

    // Kind 9: no shape floats, record 10,000,009.
    const uint32_t before = battle->m_cmdObjList.GetCount();
    EXPECT_EQ(seq.Run(Bound(30100), {SeqUInt(kChara), SeqInt(0), SeqFloat(1.0f), SeqFloat(2.0f), SeqFloat(3.0f),
                                     SeqFloat(0.5f), SeqUInt(9), SeqFloat(4.0f)}),
              1);
    ASSERT_EQ(battle->m_cmdObjList.GetCount(), before + 1);
    const BTL_CMD_OBJ* spawned = battle->m_cmdObjList.First();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->cmdId, 10000009u);
    EXPECT_EQ(spawned->owner, kChara);
    EXPECT_FLOAT_EQ(spawned->offsetZ, 3.0f);
}

}  // namespace
}  // namespace vesk
