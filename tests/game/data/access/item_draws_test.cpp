// Item draws over drop tables installed in the root, and the item questions asked through it.
#include "game/save/access/item_draws.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/items/item_config.h"
#include "game/save/access/item_queries.h"
#include "game/save/items/inventory_status.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Items: "potion" (kind 10), "sword" (kind 30, sub-kind 60), "sword_u" (kind 40 on "sword"),
// "bag" (kind 20, sub-kind 42, with side values 7, 8, 9). Common tables "mixed" and
// "common_hitable", map tables "map_eq" and "lose30".
class ItemDrawsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_consume.resize(1);
        m_consume[0].header = Header("potion", kItemConsume, 1);
        m_consume[0].header.stackMax = 99;
        m_equipment.resize(1);
        m_equipment[0].header = Header("sword", kItemEquipment, 60);
        m_unique.resize(1);
        m_unique[0].header = Header("sword_u", kItemUnique, 60);
        // The link to the base item is what the resolved queries follow: asked for "sword_u", they
        // answer with the record of "sword".
        m_unique[0].baseItemId = "sword"_h;
        m_important.resize(1);
        m_important[0].header = Header("bag", kItemImportant, 42);
        m_index = {{"potion"_h, 0, kItemConsume}, {"sword"_h, 0, kItemEquipment}, {"sword_u"_h, 0, kItemUnique},
                   {"bag"_h, 0, kItemImportant}};
        m_exParams = {{{static_cast<int32_t>("bag"_h), 7, 8, 9, 0}}};
        GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.consume.Init(m_consume.data(), 1);
        items.m_lists.equipment.Init(m_equipment.data(), 1);
        items.m_lists.unique.Init(m_unique.data(), 1);
        items.m_lists.important.Init(m_important.data(), 1);
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.m_lists.exParam.Init(m_exParams.data(), 1);
        items.MarkLoaded(nullptr, 0);

        // A row is an item, a count and a weight. The table records below point into this vector,
        // so it must be complete before they are built and must not grow afterwards.
        m_commonRows = {Row("potion", 3, 10), Row("money", 500, 10), Row("sword_u", 1, 10), Row("potion", 2, 0)};
        // A table gives its name, first row, row count and a pointer to that first row. The
        // position and the pointer have to agree, as in 2 and &m_commonRows[2].
        m_common = {{"mixed"_h, 0, 1, &m_commonRows[0]},
                    {"only_u"_h, 2, 1, &m_commonRows[2]},
                    {"common_hitable"_h, 1, 1, &m_commonRows[1]},
                    {"zero"_h, 3, 1, &m_commonRows[3]}};
        Install(GameDataSlot::CommonItemTableConfig, m_common, m_commonRows);
        m_mapRows = {Row("sword", 1, 10), Row("lose", 0, 30), Row("potion", 1, 10)};
        // "lose30" spans two rows, the losing entry of weight 30 and a potion of weight 10.
        m_map = {{"map_eq"_h, 0, 1, &m_mapRows[0]}, {"lose30"_h, 1, 2, &m_mapRows[1]}};
        Install(GameDataSlot::MapItemTableConfig, m_map, m_mapRows);
        // A fixed seed makes the draws repeat from run to run, so the bounds on the number of
        // losses do not fail by chance now and then.
        varo::SeedRandomChannels(7);
    }
    // The lists are dropped while the vectors behind them still exist; m_data is declared first
    // and so outlives them.
    void TearDown() override {
        m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
        m_data.Root().GetTable<GDSItemTableConfig>(GameDataSlot::CommonItemTableConfig)->ClearLists();
        m_data.Root().GetTable<GDSItemTableConfig>(GameDataSlot::MapItemTableConfig)->ClearLists();
    }
    static ItemHeader Header(const char* id, uint8_t kind, uint8_t subKind) {
        ItemHeader h{};
        h.itemId = varo::CalcNameHash(id);
        h.kind = kind;
        h.category = subKind;
        return h;
    }
    static ItemTableRow Row(const char* id, int32_t count, uint8_t weight) {
        return {static_cast<int32_t>(varo::CalcNameHash(id)), count, weight, 0, nullptr};
    }
    // The tables are sorted but the rows are not: tables refer to rows by position and pointer, so
    // moving a row would hand it to another table.
    void Install(GameDataSlot slot, std::vector<ItemTableRecord>& tables, std::vector<ItemTableRow>& rows) {
        GDSItemTableConfig& config = *m_data.Root().GetTable<GDSItemTableConfig>(slot);
        config.m_rows.Init(rows.data(), static_cast<uint32_t>(rows.size()));
        config.m_tables.Init(tables.data(), static_cast<uint32_t>(tables.size()));
        config.m_tables.SortOnce();
        config.MarkLoaded(nullptr, 0);
    }

    test::PlayDataRootFixture m_data;
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemUniqueRecord> m_unique;
    std::vector<ItemImportantRecord> m_important;
    std::vector<ItemIndexRecord> m_index;
    std::vector<ItemExParamRecord> m_exParams;
    std::vector<ItemTableRow> m_commonRows, m_mapRows;
    std::vector<ItemTableRecord> m_common, m_map;
};

// The losing weight counts against 100, not against the other rows. Shares of 30 and 10 would lose
// 75% of the draws, but about 31% are lost, and the potion takes all the rest despite its weight
// of 10.
TEST_F(ItemDrawsTest, ALosingEntryEndsTheDrawForDrawsAtOrBelowItsWeight) {
    int lost = 0;
    for (int i = 0; i < 1000; ++i) {
        ITEM_TABLE_DRAW request;
        request.mapTable1 = "lose30"_h;
        ITEM_DRAW_RESULT out;
        if (!DrawFromItemTables(request, out)) {
            ++lost;
        } else {
            EXPECT_EQ(out.itemId, "potion"_h);  // losing entries are never drawn
        }
    }
    // About 310 losses are expected in 1000 draws, with a standard deviation near 15, so the
    // bounds leave roughly four deviations on either side.
    EXPECT_GT(lost, 250);  // 31 of 100 draws (0-30) lose
    EXPECT_LT(lost, 370);
    ITEM_TABLE_DRAW request;
    request.mapTable1 = "lose30"_h;
    // With losing entries ignored the potion is the one row left, so no draw can fail.
    request.ignoreLose = 1;
    ITEM_DRAW_RESULT out;
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(DrawFromItemTables(request, out));
}

TEST_F(ItemDrawsTest, TablesAreTriedInOrderAndEquipmentStopsAtTheFirst) {
    ITEM_TABLE_DRAW request;
    request.commonTable1 = "mixed"_h;  // only a potion
    // The map table does hold a sword, which would satisfy the request below. The failure
    // therefore shows that the search ended at the first table.
    request.mapTable2 = "map_eq"_h;
    request.requiredKind = kItemEquipment;
    ITEM_DRAW_RESULT out;
    EXPECT_FALSE(DrawFromItemTables(request, out));  // required kind 30: the map table is not tried
    // Without a required kind the first table's potion is accepted, which also shows that
    // commonTable1 comes before mapTable2.
    request.requiredKind = 0;
    ASSERT_TRUE(DrawFromItemTables(request, out));
    EXPECT_EQ(out.itemId, "potion"_h);
    request.commonTable1 = "only_u"_h;  // a unique piece counts as equipment
    request.requiredKind = kItemEquipment;
    ASSERT_TRUE(DrawFromItemTables(request, out));
    EXPECT_EQ(out.itemId, "sword_u"_h);
    // For consumables the search does go on past the first table. The result still holds "sword_u"
    // from the draw before, so reading "potion" proves a new one.
    request.requiredKind = kItemConsume;
    request.commonTable1 = "missing"_h;  // absent tables are skipped
    request.mapTable2 = "lose30"_h;
    request.ignoreLose = 1;
    ASSERT_TRUE(DrawFromItemTables(request, out));
    EXPECT_EQ(out.itemId, "potion"_h);

    ITEM_TABLE_DRAW zero;
    zero.commonTable3 = "zero"_h;  // a weight of 0 without a rank boost is never drawn
    EXPECT_FALSE(DrawFromItemTables(zero, out));
}

TEST_F(ItemDrawsTest, HitableDropsCutCountsButMoney) {
    ITEM_DRAW_RESULT out;
    ASSERT_TRUE(DrawHitableDrop(0, 0, out));  // common_hitable: 500 money
    EXPECT_EQ(out.itemId, "money"_h);
    EXPECT_EQ(out.count, 500u);
    // Overwriting the row in place is enough, since the installed table points at it. The count of
    // 3 is cut to 1, where the 500 of money was kept.
    m_commonRows[1] = Row("potion", 3, 10);
    ASSERT_TRUE(DrawHitableDrop(0, 0, out));
    EXPECT_EQ(out.count, 1u);
    m_data.Unload(GameDataSlot::CommonItemTableConfig);
    // Filled with marker values to show that a failed draw leaves the caller's item id as it was.
    ITEM_DRAW_RESULT none{11, 12, 13};
    EXPECT_FALSE(DrawHitableDrop(0, 0, none));
    EXPECT_EQ(none.itemId, 11u);
}

TEST_F(ItemDrawsTest, OverflowReportsTheFirstCategoryOverItsCap) {
    CGDDInventoryStatus& inv = *GetInventory();
    INVENTORY_OVERFLOW out;
    EXPECT_FALSE(GetInventoryOverflow(out));
    // Growing the two vectors may move their storage, so both lists have to be set again with the
    // new addresses. The appended index entry also calls for another sort.
    m_equipment.push_back({});
    m_equipment[1].header = Header("bow", kItemEquipment, 63);
    m_index.push_back({"bow"_h, 1, kItemEquipment});
    GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.equipment.Init(m_equipment.data(), 2);
    items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
    items.m_lists.index.SortOnce();
    // The entries are filled directly instead of through the add function, which is why
    // RecountEntries must follow before the counts are used.
    for (uint32_t i = 0; i < 603; ++i) {
        inv.invEquip[i].handle = ItemHandle::Make(i, 1);
        inv.invEquip[i].item_id_crc = i < 302 ? "bow"_h : "sword"_h;  // 302 of category 2, 301 of category 1
    }
    inv.RecountEntries();
    ASSERT_TRUE(GetInventoryOverflow(out));
    // 301 swords with an excess of 1 mean a cap of 300. Category 1 is reported although the bows
    // come first in the array and exceed their cap by more, so the order is by category number.
    EXPECT_EQ(out.collectionKind, 1u);
    EXPECT_EQ(out.category, 1);
    EXPECT_EQ(out.excess, 1u);
    // Entry 302 is the first sword; emptying its handle leaves 300, exactly the cap, which is
    // allowed. The report moves on to the 302 bows, 2 over.
    inv.invEquip[302].handle = ItemHandle{};
    ASSERT_TRUE(GetInventoryOverflow(out));
    EXPECT_EQ(out.category, 2);
    EXPECT_EQ(out.excess, 2u);
}

TEST_F(ItemDrawsTest, QueriesThroughTheRootFollowUniquesAndTolerateBadHandles) {
    EXPECT_EQ(GetKind30ItemRecord("sword_u"_h)->header.itemId, "sword"_h);
    EXPECT_EQ(GetItemRecordResolved("sword_u"_h)->itemId, "sword"_h);
    EXPECT_EQ(GetWeaponSubKind("sword_u"_h), 60);
    EXPECT_EQ(GetWeaponSubKind("potion"_h), 0);
    // The piece is stored as "sword", so its handle leads to the base record and a resolved count
    // of "sword_u" finds it.
    const ItemHandle piece = AddItemToInventory("sword_u"_h, 1, nullptr);
    EXPECT_EQ(GetKind30RecordOfHandle(piece)->header.itemId, "sword"_h);
    EXPECT_EQ(GetItemCountResolved("sword_u"_h, false, false, false), 1u);
    EXPECT_EQ(GetItemCountResolved("sword_u"_h, false, true, false), 0u);  // stored under its base
    EXPECT_TRUE(HasItemResolved("sword_u"_h));
    EXPECT_TRUE(IsNewItem(piece));
    ClearNewItemFlag(piece);
    EXPECT_FALSE(IsNewItem(piece));
    // 6 is the answer when no equipment piece stands behind the handle, be it empty as here or a
    // potion as below.
    EXPECT_EQ(GetItemRareQualityOfHandle(ItemHandle{}), 6);
    const ItemHandle potion = AddItemToInventory("potion"_h, 2, nullptr);
    // The handle is valid but belongs to a consumable, so the removal is refused.
    EXPECT_FALSE(RemoveEquipmentPiece(potion));
    EXPECT_EQ(GetItemRarityOfHandle(potion), 6);
    EXPECT_FALSE(HasCursedPiece());
    GetEquipmentRecordOfHandle(piece)->status.bDLCCurce = true;
    EXPECT_TRUE(HasCursedPiece());
    EXPECT_TRUE(RemoveEquipmentPiece(piece));
    // The handle went stale with the first removal, so a second one finds nothing and returns
    // false.
    EXPECT_FALSE(RemoveEquipmentPiece(piece));

    uint32_t info[3] = {};
    ASSERT_TRUE(GetKeyItemInfo("bag"_h, info));
    // The side values are stored as 7, 8, 9 but come out as 9, 7, 8: the third one is delivered
    // first.
    EXPECT_EQ(info[0], 9u);
    EXPECT_EQ(info[1], 7u);
    EXPECT_EQ(info[2], 8u);
    uint32_t flag = 0;
    EXPECT_FALSE(GetKeyItemByteFlag("bag"_h, flag));  // sub-kind 42 is not a byte-flag item
    EXPECT_FALSE(DevelopKingdomAbility(0));
}

}  // namespace
}  // namespace vesk
