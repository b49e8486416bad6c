// The kingdom character action file read back in place: action values in their fields (the
// optional fifteenth, flags of any non-zero value), positions and moves sorted at their list
// ends and found by name, the action scan, and the text form refused.
#include "game/data/kingdom/kingdom_chara_action_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kKingdomCharaActionArea = 12;

TEST(KingdomCharaActionFileTest, ActionsPositionsAndMovesReadBack) {
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kKingdomCharaActionArea}};
    GDSKingdomCharaActionConfig table;
    cfgw::Writer w;
    w.Entry("CHARA_ACTION_INFO_LIST_BEG").Int(0);  // refused
    w.Entry("CHARA_ACTION_INFO_LIST_BEG").Int(0x10003);  // 16 bits: 3
    // 14 values: the fifteenth field stays 0; value 6 of -3 is a set flag.
    w.Entry("CHARA_ACTION_INFO").Int(30).Int(7).Int(2).Int(4).Float(5).Int(-3).Int(7).Int(0).Int(9)
        .Float(10).Float(11).Float(12).Int(13).Float(14);
    w.Entry("CHARA_ACTION_INFO").Int(10).Int(7).Int(2).Int(0).Float(0).Int(0).Int(0).Int(1).Int(0)
        .Float(0).Float(0).Float(0).Int(0).Float(0).Int(15);
    w.Entry("CHARA_ACTION_INFO").Int(20).Int(7).Int(-1);  // short: later fields read as 0
    w.Entry("CHARA_ACTION_INFO_LIST_END");
    w.Entry("CHARA_POS_INFO_LIST_BEG").Int(2);
    w.Entry("CHARA_POS_INFO").Int(200).Float(1).Float(2).Float(3).Float(4);
    w.Entry("CHARA_POS_INFO").Int(100).Float(5).Float(6).Float(7).Float(8);
    w.Entry("CHARA_POS_INFO_LIST_END");
    w.Entry("CHARA_MOVE_INFO_LIST_BEG").Int(1);
    w.Entry("CHARA_MOVE_INFO").Int(300).Int(100).Int(200).Float(0.5f).Int(511);
    w.Entry("CHARA_MOVE_INFO_LIST_END");
    std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(GDSKingdomCharaActionConfig::GetLoadCallback()(kKingdomCharaActionArea, &table, image.data(),
                                                             static_cast<uint32_t>(image.size())));
    ASSERT_EQ(table.m_actions.GetCount(), 3u);
    EXPECT_TRUE(table.m_actions.IsSorted());
    const KingdomCharaActionRecord& a10 = table.m_actions.Data()[0];
    EXPECT_EQ(a10.id, 10u);
    EXPECT_EQ(a10.hash15, 15u);
    EXPECT_EQ(a10.flag8, 1);
    const KingdomCharaActionRecord& a30 = table.m_actions.Data()[2];
    EXPECT_EQ(a30.hash15, 0u);
    EXPECT_EQ(a30.flag6, 1);
    EXPECT_EQ(a30.flag8, 0);
    EXPECT_FLOAT_EQ(a30.values10to12[1], 11.0f);
    EXPECT_FLOAT_EQ(a30.value14, 14.0f);
    EXPECT_EQ(a30.hash13, 13u);
    EXPECT_EQ(table.m_actions.Data()[1].value14, 0.0f);  // overwritten by the absent value
    // The scan takes the first action in list order with the selecting hash and number.
    EXPECT_EQ(table.FindCharaAction(7, 2), &a10);
    EXPECT_EQ(table.FindCharaAction(7, 0xFFFFFFFFu), &table.m_actions.Data()[1]);
    EXPECT_EQ(table.FindCharaAction(8, 2), nullptr);

    const KingdomCharaMoveRecord* move = table.FindCharaMove(300);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->value5, 255);
    const KingdomCharaPosRecord* start = table.FindCharaPos(move->startPos);
    ASSERT_NE(start, nullptr);
    EXPECT_FLOAT_EQ(start->vector[3], 8.0f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(start->vector) % 16, 0u);
    EXPECT_EQ(table.FindCharaPos(0), nullptr);

    table.Release();
    EXPECT_EQ(table.FindCharaMove(300), nullptr);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    const std::string text = w.BuildText().value_or("");
    EXPECT_FALSE(GDSKingdomCharaActionConfig::GetLoadCallback()(
        kKingdomCharaActionArea, &table, const_cast<char*>(text.data()), static_cast<uint32_t>(text.size())));
    EXPECT_FALSE(table.IsLoaded());
}

}  // namespace
}  // namespace vesk
