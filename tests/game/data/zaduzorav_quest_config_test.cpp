// The Zaduzorav quest file read back in place: orders with their optional value, flag, condition
// and reference pairs (kept by the orders they followed through the sort), order data with its
// default 1.0, rewards, the shared item form with its optional pair, quest conditions; per-list
// indices, refused openings and surplus entries; the negated quest-addition test; the release
// giving the whole group back, and the text form refused.
#include "game/data/items/zaduzorav_quest_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kZaduzoravQuestArea = 12;

class ZaduzoravQuestTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSZaduzoravQuestConfig::GetLoadCallback()(kZaduzoravQuestArea, &table, image.data(),
                                                          static_cast<uint32_t>(image.size()));
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kZaduzoravQuestArea}};
    std::vector<uint8_t> image;
    GDSZaduzoravQuestConfig table;
};

TEST_F(ZaduzoravQuestTest, EveryListReadsBack) {
    cfgw::Writer w;
    w.Entry("ZADUZORAV_ORDER_DATA_LIST_BEG").Int(2);
    w.Entry("ZADUZORAV_ORDER_DATA").Int(11).Int(0x102).Int(3).Str(test::ConditionTextPushing(0));
    w.Entry("ZADUZORAV_ORDER_DATA").Int(12).Int(4).Int(5).Str("").Float(0.5f);
    w.Entry("ZADUZORAV_ORDER_DATA").Int(13).Int(0).Int(0).Str("");  // past the count
    w.Entry("ZADUZORAV_ORDER_DATA_LIST_END");
    w.Entry("ZADUZORAV_ORDER_REWARD_LIST_BEG").Int(1);
    w.Entry("ZADUZORAV_ORDER_REWARD").Int(21).Int(0x1FE);
    w.Entry("ZADUZORAV_ORDER_REWARD_LIST_END");
    w.Entry("COMSUME_ITEM_INFO_LIST_BEG").Int(2);
    w.Entry("COMSUME_ITEM_INFO").Int(31).Int(0x10002);
    w.Entry("COMSUME_ITEM_INFO").Int(30).Int(1).Int(2).Int(3);
    w.Entry("COMSUME_ITEM_INFO_LIST_END");
    w.Entry("EQUIP_ITEM_INFO_LIST_BEG").Int(1);
    w.Entry("EQUIP_ITEM_INFO").Int(40).Int(4).Int(5).Int(6);
    w.Entry("EQUIP_ITEM_INFO_LIST_END");
    w.Entry("DEFEAT_MONSTER_INFO_LIST_BEG").Int(0);  // refused: nothing to read into
    w.Entry("DEFEAT_MONSTER_INFO").Int(50).Int(1);
    w.Entry("DEFEAT_MONSTER_INFO_LIST_END");
    w.Entry("QUEST_ADD_VALID_INFO_LIST_BEG").Int(2);
    w.Entry("QUEST_ADD_VALID_INFO").Int(99).Str(test::ConditionTextPushing(0));
    w.Entry("QUEST_ADD_VALID_INFO").Int(99).Str(test::ConditionTextPushing(1));
    w.Entry("QUEST_ADD_VALID_INFO_LIST_END");
    w.Entry("ZADUZORAV_ORDER_INFO_REF_DATA").Int(1).Int(1);  // no order yet: refused
    w.Entry("ZADUZORAV_ORDER_INFO_LIST_BEG").Int(2);
    w.Entry("ZADUZORAV_ORDER_INFO").Int(20).Int(200).Int(0x103).Int(4).Int(1).Str("");
    w.Entry("ZADUZORAV_ORDER_INFO_REF_DATA").Int(0).Int(0x10001);
    w.Entry("ZADUZORAV_ORDER_INFO_REF_REWARD").Int(0).Int(7);
    w.Entry("ZADUZORAV_ORDER_INFO")
        .Int(10)
        .Int(100)
        .Int(3)
        .Int(4)
        .Int(0)
        .Str(test::ConditionTextPushing(1))
        .Int(77);
    w.Entry("ZADUZORAV_ORDER_INFO_REF_DATA").Int(1).Int(1);
    w.Entry("ZADUZORAV_ORDER_INFO").Int(5).Int(0).Int(0).Int(0).Int(0).Str("");  // past the count: refused
    w.Entry("ZADUZORAV_ORDER_INFO_REF_REWARD").Int(9).Int(9);  // its order was refused: refused too
    w.Entry("ZADUZORAV_ORDER_INFO_LIST_END");
    w.Entry("ZADUZORAV_ORDER_INFO_REF_DATA").Int(8).Int(8);  // after the sort: refused
    EXPECT_EQ(table.FindZaduzoravQuestRecord(10), nullptr);  // not loaded
    ASSERT_TRUE(Load(w));
    ASSERT_TRUE(table.IsLoaded());

    // Orders sorted 10, 20, each with the references that followed it in the file.
    ASSERT_EQ(table.m_orders.GetCount(), 2u);
    EXPECT_TRUE(table.m_orders.IsSorted());
    EXPECT_EQ(table.m_orders.Data()[0].id, 10u);
    const ZaduzoravOrderRecord* twenty = table.FindZaduzoravQuestRecord(20);
    ASSERT_NE(twenty, nullptr);
    EXPECT_EQ(twenty->textId, 200u);
    EXPECT_EQ(twenty->value3, 3);
    EXPECT_EQ(twenty->value4, 4u);
    EXPECT_EQ(twenty->flag, 1);
    EXPECT_EQ(twenty->optionalValue, 0u);  // six values
    EXPECT_EQ(twenty->condition, nullptr);
    EXPECT_EQ(twenty->dataRefs[0], 0);
    EXPECT_EQ(twenty->dataRefs[1], 1);
    EXPECT_EQ(twenty->rewardRefs[1], 7);
    const ZaduzoravOrderRecord* ten = table.FindZaduzoravQuestRecord(10);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->flag, 0);
    EXPECT_EQ(ten->optionalValue, 77u);
    EXPECT_TRUE(EvaluateCondition(ten->condition));
    EXPECT_EQ(ten->dataRefs[0], 1);
    EXPECT_EQ(ten->rewardRefs[0], 0);
    EXPECT_EQ(ten->rewardRefs[1], 0);
    EXPECT_EQ(table.FindZaduzoravQuestRecord(5), nullptr);
    EXPECT_EQ(table.FindZaduzoravQuestRecord(0), nullptr);

    // Order data and rewards in file order, by position.
    ASSERT_EQ(table.m_orderData.GetCount(), 2u);
    const ZaduzoravOrderData* data0 = table.GetOrderData(twenty->dataRefs[0]);
    ASSERT_NE(data0, nullptr);
    EXPECT_EQ(data0->value1, 11u);
    EXPECT_EQ(data0->value2, 2);
    EXPECT_EQ(data0->value3, 3);
    EXPECT_EQ(data0->optionalValue, 1.0f);
    EXPECT_FALSE(EvaluateCondition(data0->condition));
    EXPECT_EQ(table.GetOrderData(1)->optionalValue, 0.5f);
    EXPECT_EQ(table.GetOrderData(2), nullptr);
    EXPECT_EQ(table.GetOrderReward(0)->value1, 21u);
    EXPECT_EQ(table.GetOrderReward(0)->value2, 0xFE);
    EXPECT_EQ(table.GetOrderReward(7), nullptr);

    // Items: two values leave the optional pair 0; the list is sorted by id.
    EXPECT_EQ(table.m_consumeItems.Data()[0].id, 30u);
    const ZaduzoravItemRecord* item = table.FindConsumeItem(31);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value2, 2);
    EXPECT_EQ(item->value3, 0);
    EXPECT_EQ(item->value4, 0);
    EXPECT_EQ(table.FindConsumeItem(30)->value4, 3);
    EXPECT_EQ(table.FindEquipItem(40)->value3, 5);
    EXPECT_EQ(table.FindDefeatMonster(50), nullptr);
    EXPECT_EQ(table.m_defeatMonsters.GetCount(), 0u);

    // One quest-addition condition holds.
    EXPECT_FALSE(table.NoQuestAddConditionHolds());

    EXPECT_NE(table.m_pStringTable, nullptr);
    EXPECT_FALSE(Load(w));  // loaded already
    table.Release();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.m_orders.GetCount(), 0u);
    EXPECT_EQ(table.FindConsumeItem(31), nullptr);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);

    // The text form is refused: conditions are decoded in the string copy.
    const std::string text = w.BuildText().value_or("");
    EXPECT_FALSE(GDSZaduzoravQuestConfig::GetLoadCallback()(
        kZaduzoravQuestArea, &table, const_cast<char*>(text.data()), static_cast<uint32_t>(text.size())));
    EXPECT_FALSE(table.IsLoaded());
}

TEST_F(ZaduzoravQuestTest, QuestAdditionConditions) {
    EXPECT_TRUE(table.NoQuestAddConditionHolds());  // no entries
    cfgw::Writer w;
    w.Entry("QUEST_ADD_VALID_INFO_LIST_BEG").Int(2);
    w.Entry("QUEST_ADD_VALID_INFO").Int(0).Str(test::ConditionTextPushing(0));
    w.Entry("QUEST_ADD_VALID_INFO").Int(0).Str("not a condition");  // never holds
    w.Entry("QUEST_ADD_VALID_INFO_LIST_END");
    ASSERT_TRUE(Load(w));
    EXPECT_TRUE(table.NoQuestAddConditionHolds());
    table.Release();

    cfgw::Writer holds;
    holds.Entry("QUEST_ADD_VALID_INFO_LIST_BEG").Int(1);
    holds.Entry("QUEST_ADD_VALID_INFO").Int(0).Str("");  // no condition: holds
    ASSERT_TRUE(Load(holds));
    EXPECT_FALSE(table.NoQuestAddConditionHolds());
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

}  // namespace
}  // namespace vesk
