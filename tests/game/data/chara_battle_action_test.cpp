// The character battle action file end to end: creature actions with and without their optional
// values, battle actions with their defaults, creature links (found, absent, or in a list that
// comes later), movement functions whose string arguments count without being stored, refused
// counts and links, and files cut short without harm.
#include "game/data/chara/chara_battle_action.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kCharaBattleActionArea = 12;

class CharaBattleActionFile : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSCharaBattleAction::GetLoadCallback()(kCharaBattleActionArea, &table, image.data(),
                                                       static_cast<uint32_t>(image.size()));
    }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kCharaBattleActionArea}};
    std::vector<uint8_t> image;
    GDSCharaBattleAction table;
};

// An action entry of 21 values whose creature action id is `funya`, then `extra` values.
cfgw::EntryBuilder& Action(cfgw::Writer& w, int32_t id, int32_t funya) {
    auto& e = w.Entry("CHARA_BATTLE_ACTION_INFO").Int(id);
    for (int32_t v = 2; v <= 9; ++v) e.Int(v);
    e.Float(10.5f).Float(11).Float(12).Float(13.5f).Int(14).Int(1).Int(0).Float(17.5f).Int(0).Int(2).Int(1);
    return e.Int(funya);
}

cfgw::Writer CharaBattleActionWriter() {
    cfgw::Writer w;
    w.Entry("BTL_FUNYA_ACTION_INFO_LIST_BEG").Int(0);  // refused
    w.Entry("BTL_FUNYA_ACTION_INFO_LIST_BEG").Int(2);
    w.Entry("BTL_FUNYA_ACTION_INFO").Int(7).Int(2).Int(3).Int(4).Float(5.5f);  // exactly five values
    w.Entry("BTL_FUNYA_ACTION_INFO").Int(3).Int(2).Int(3).Int(4).Float(5).Int(6).Int(7).Int(8).Float(9.5f);
    w.Entry("CHARA_BATTLE_ACTION_INFO_MOVE_FUNC").Int(1);  // no action yet: refused
    w.Entry("CHARA_BATTLE_ACTION_INFO_LIST_BEG").Int(4);
    Action(w, 30, 7);  // 21 values: value 22 is -1.0
    w.Entry("CHARA_BATTLE_ACTION_INFO_MOVE_FUNC").Int(5).Int(2).Float(3.5f);
    Action(w, 10, 99).Float(0.25f);
    w.Entry("CHARA_BATTLE_ACTION_INFO_MOVE_FUNC").Int(6).Str("x").Float(1.0f);
    Action(w, 20, 0);
    w.Entry("CHARA_BATTLE_ACTION_INFO_MOVE_FUNC").Int(7);
    w.Entry("CHARA_BATTLE_ACTION_INFO_LIST_END");
    return w;
}

TEST_F(CharaBattleActionFile, ActionsCreatureActionsAndMoveFunctionsReadBack) {
    ASSERT_TRUE(Load(CharaBattleActionWriter()));
    EXPECT_FALSE(table.m_funyaActions.IsSorted());
    const FunyaActionRecord* five = table.FindFunyaAction(7);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->value5, 5.5f);
    EXPECT_EQ(five->values6to8[2], 0);
    EXPECT_EQ(five->value9, 0.0f);
    EXPECT_EQ(table.FindFunyaAction(3)->values6to8[2], 8);
    EXPECT_EQ(table.FindFunyaAction(3)->value9, 9.5f);

    EXPECT_TRUE(table.m_actions.IsSorted());
    EXPECT_EQ(table.m_actions.GetCount(), 4u);
    const CharaBattleActionRecord* a = table.FindBattleAction(30);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->values2to9[7], 9);
    EXPECT_EQ(a->values10to13[3], 13.5f);
    EXPECT_EQ(a->value14, 14);
    EXPECT_EQ(a->value17, 17.5f);
    EXPECT_EQ(a->value22, -1.0f);
    const bool flags[5] = {true, false, false, true, true};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(a->flags[i], flags[i]) << i;
    EXPECT_EQ(a->funyaAction, five);
    EXPECT_EQ(a->moveFuncId, 5);
    EXPECT_EQ(a->moveArgCount, 2);
    EXPECT_EQ(a->moveArgs[0].value, 2.0f);
    EXPECT_EQ(a->moveArgs[0].type, 2u);
    EXPECT_EQ(a->moveArgs[1].value, 3.5f);

    const CharaBattleActionRecord* b = table.FindBattleAction(10);
    EXPECT_EQ(b->funyaAction, nullptr);  // 99 is not there
    EXPECT_EQ(b->value22, 0.25f);
    EXPECT_EQ(b->moveArgCount, 2);  // the string is not consumed: both steps see it
    EXPECT_EQ(b->moveArgs[0].type, 0u);
    EXPECT_EQ(b->moveArgs[1].type, 0u);

    const CharaBattleActionRecord* c = table.FindBattleAction(20);
    EXPECT_EQ(c->funyaAction, nullptr);
    EXPECT_EQ(c->moveFuncId, 7);
    EXPECT_EQ(c->moveArgCount, 0);
    EXPECT_EQ(table.FindBattleAction(0), nullptr);  // the unfilled fourth record keeps id 0
}

TEST_F(CharaBattleActionFile, LaterCreatureListsRefusedCountsAndCutFiles) {
    cfgw::Writer w;
    w.Entry("CHARA_BATTLE_ACTION_INFO_LIST_BEG").Int(1);
    Action(w, 1, 7);
    w.Entry("CHARA_BATTLE_ACTION_INFO_LIST_END");
    w.Entry("BTL_FUNYA_ACTION_INFO_LIST_BEG").Int(1);
    w.Entry("BTL_FUNYA_ACTION_INFO").Int(7).Int(2).Int(3).Int(4).Float(5);
    ASSERT_TRUE(Load(w));
    ASSERT_NE(table.FindBattleAction(1), nullptr);
    EXPECT_EQ(table.FindBattleAction(1)->funyaAction, nullptr);  // the creature list came later
    EXPECT_NE(table.FindFunyaAction(7), nullptr);
    table.Release();

    const size_t full = CharaBattleActionWriter().Build().size();
    for (size_t cut : {full - 2, full / 2, size_t{16}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(CharaBattleActionWriter(), knobs);
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
    EXPECT_EQ(table.FindBattleAction(30), nullptr);
}

}  // namespace
}  // namespace vesk
