// The menus' item list: filters over the container's inventory, key item groups, the exchange
// sort with its "over" top bit, and pinning.
#include "game/save/items/inventory_menu_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/data/events/event_condition.h"
#include "game/data/items/item_config.h"
#include "game/save/items/inventory_status.h"
#include "tests/support/condition_text.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Weapons "w60", "w61" (sub-kinds 60, 61; stat 4 = 30 and 10), "w63" (sub-kind 63), consumable
// "herb"; key items "k0" (sort 2220), "k1" (2221, holds), "k2" (2222, fails), "k3" (3000).
class InventoryMenuListTest : public ::testing::Test {
protected:
    // The table's lists point into these vectors instead of copying them, so the vectors must be
    // filled before Init and neither grown nor destroyed while the table is in use. MarkLoaded
    // comes last, once the lists and the sorted index are in place.
    void SetUp() override {
        m_equipment = {Equip("w60", 60, 30), Equip("w61", 61, 10), Equip("w63", 63, 20)};
        m_consume.resize(1);
        m_consume[0].header = Header("herb", kItemConsume, 7, 0);
        m_keys = {Key("k0", 2220, nullptr), Key("k1", 2221, Holds(1)), Key("k2", 2222, Holds(0)), Key("k3", 3000, nullptr)};
        // An index row joins an item's hash to its position in the list of its own kind. "k2" is
        // row 2 of the key items and "w63" row 2 of the equipment, so a change in the order of a
        // vector above must be matched here.
        m_index = {{"w60"_h, 0, kItemEquipment}, {"w61"_h, 1, kItemEquipment}, {"w63"_h, 2, kItemEquipment},
                   {"herb"_h, 0, kItemConsume},  {"k0"_h, 0, kItemImportant},  {"k1"_h, 1, kItemImportant},
                   {"k2"_h, 2, kItemImportant},  {"k3"_h, 3, kItemImportant}};
        GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(m_equipment.data(), 3);
        items.m_lists.consume.Init(m_consume.data(), 1);
        items.m_lists.important.Init(m_keys.data(), 4);
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        m_list = std::make_unique<InventoryAggregate>(&m_data.Data().inventoryStatus);
    }
    // m_data is declared before the vectors and so is destroyed after them. Clearing the lists
    // here keeps the table from holding pointers into freed records while the fixture comes down.
    void TearDown() override { m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists(); }

    // Names are numbered in the order the headers are made: w60 gets 1, w61 2, w63 3, herb 4 and
    // the key items 5 to 8. Sort key 22 orders by this number. Each name has its own allocation,
    // so the pointer kept in the header stays good while m_names grows.
    ItemHeader Header(const char* id, uint8_t kind, uint8_t subKind, uint16_t sort) {
        ItemHeader h{};
        h.itemId = varo::CalcNameHash(id);
        h.kind = kind;
        h.category = subKind;
        h.headWord2 = sort;
        m_names.push_back(std::make_unique<varo::NounInfoRecord>());
        m_names.back()->number = static_cast<uint16_t>(m_names.size());
        h.nameText = m_names.back().get();
        return h;
    }
    // stats[4] is the value that sort key 11 orders by.
    ItemEquipmentRecord Equip(const char* id, uint8_t subKind, int32_t stat4) {
        ItemEquipmentRecord r{};
        r.header = Header(id, kItemEquipment, subKind, 0);
        r.stats[4] = stat4;
        return r;
    }
    // A null condition makes the key item count as held, as k0 and k3 do.
    ItemImportantRecord Key(const char* id, uint16_t sort, const ConditionBuffer* condition) {
        ItemImportantRecord r{};
        r.header = Header(id, kItemImportant, 0, sort);
        r.condition = condition;
        return r;
    }
    // The text is decoded within its own buffer, which is given as both source and destination. A
    // short std::string keeps its characters inside the object, so the strings are held by
    // pointer: growing m_texts then moves only the pointers and the decoded buffer keeps its
    // address.
    const ConditionBuffer* Holds(int32_t value) {
        m_texts.push_back(std::make_unique<std::string>(test::ConditionTextPushing(value)));
        return DecodeConditionText(m_texts.back()->data(), m_texts.back()->data());
    }
    ItemHandle Add(const char* id) {
        return m_data.Data().inventoryStatus.AddItem(varo::CalcNameHash(id), 1, nullptr);
    }
    // Rows for stored pieces carry a handle, and their item hash is read from the inventory
    // record. Rows for key items have a null handle, since those are not stored, and give their
    // own itemId.
    std::vector<uint32_t> Ids() {
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < m_list->GetCount(); ++i) {
            const VS_INVINFO_MENU* r = m_list->At(i);
            ids.push_back(r->handle ? m_data.Data().inventoryStatus.GetRecordOfHandle(r->handle)->item_id_crc : r->itemId);
        }
        return ids;
    }

    test::PlayDataRootFixture m_data;
    std::vector<std::unique_ptr<varo::NounInfoRecord>> m_names;
    std::vector<std::unique_ptr<std::string>> m_texts;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemImportantRecord> m_keys;
    std::vector<ItemIndexRecord> m_index;
    std::unique_ptr<InventoryAggregate> m_list;
};

// Bits inside one group are alternatives: 0x10 gives sub-kind 60 and 0x70 gives 60 and 61. Bits
// from two groups must both be met, unless each group is given whole, as in 0x70 | 0x380, which
// returns all three weapons.
TEST_F(InventoryMenuListTest, SubKindBitsSelectWithinTheirGroupAndAcrossGroups) {
    Add("w60");
    Add("w61");
    Add("w63");
    Add("herb");
    struct Case {
        uint32_t flags;
        std::vector<uint32_t> ids;
    };
    const Case cases[] = {
        {0x10, {"w60"_h}},
        {0x70, {"w60"_h, "w61"_h}},
        {0x10 | 0x80, {}},  // a piece would have to be of sub-kinds 60 and 63 at once
        {0x70 | 0x380, {"w60"_h, "w61"_h, "w63"_h}},
        {0x4, {}},  // consumables are not equipment
    };
    for (const Case& c : cases) {
        // AddEquipment appends to what the list already holds, so each case starts from a new
        // list. Its result says whether this call added a row.
        m_list = std::make_unique<InventoryAggregate>(&m_data.Data().inventoryStatus);
        EXPECT_EQ(m_list->AddEquipment(c.flags, nullptr), !c.ids.empty()) << c.flags;
        EXPECT_EQ(Ids(), c.ids) << c.flags;
    }
    m_list = std::make_unique<InventoryAggregate>(&m_data.Data().inventoryStatus);
    EXPECT_TRUE(m_list->AddConsumables(0x8, nullptr));
    EXPECT_EQ(m_list->At(0)->count, 1);
    EXPECT_FALSE(m_list->AddConsumables(0x4, nullptr));  // sub-kind 7 needs 0x8
}

// Three equal pieces go in, one worn and one locked. With disposableOnly set only the third is
// left, so the list has a single row and that row is not held.
TEST_F(InventoryMenuListTest, DisposableListsLeaveOutWornAndLockedPieces) {
    const ItemHandle worn = Add("w60");
    const ItemHandle locked = Add("w60");
    Add("w60");
    CGDDInventoryStatus& inv = m_data.Data().inventoryStatus;
    CGDDCharaStatus& charas = m_data.Data().charaStatus;
    ASSERT_TRUE(charas.EquipCharaWeaponSet(charas.AddChara(0, 1), worn, 0, -1));
    inv.SetItemLock(locked, true);
    INVENTORY_LIST_FILTER filter;
    filter.disposableOnly = 1;
    ASSERT_TRUE(m_list->AddEquipment(0x70, &filter));
    ASSERT_EQ(m_list->GetCount(), 1u);
    EXPECT_EQ(m_list->At(0)->held, 0);
    // Without the filter the worn piece is listed too, and comes first because it has inventory
    // index 0. Its count is 0 although the piece exists: held pieces are marked by held and left
    // out of count.
    m_list = std::make_unique<InventoryAggregate>(&inv);
    m_list->AddEquipment(0x70, nullptr);
    EXPECT_EQ(m_list->At(0)->held, 1);
    EXPECT_EQ(m_list->At(0)->count, 0);
}

// k0, k1 and k2, with sort values 2220 to 2222, share one row shown under k0's id. The row counts
// k0 and k1, whose conditions hold, which gives 2. k3 at 3000 stands in a row of its own with
// count 1.
TEST_F(InventoryMenuListTest, KeyItemGroupsCountTheirHeldMembers) {
    ASSERT_TRUE(m_list->AddTableItems(0x2, nullptr));
    ASSERT_EQ(Ids(), (std::vector<uint32_t>{"k0"_h, "k3"_h}));
    EXPECT_EQ(m_list->At(0)->count, 2);  // k1 holds, k2 does not; both are consumed
    EXPECT_EQ(m_list->At(1)->count, 1);
    m_list = std::make_unique<InventoryAggregate>(&m_data.Data().inventoryStatus);
    EXPECT_FALSE(m_list->AddTableItems(0x2 | 0x8000, nullptr));  // none of sub-kind 42
}

// The inventory order is w61 at index 0, w60 at 1, w63 at 2 and w60 at 3. Only w61 is marked over.
// Its stat of 10 would put it last in the descending sort, yet it comes first there as well as in
// the ascending one.
TEST_F(InventoryMenuListTest, OverPiecesLeadBothSortDirectionsAndTiesKeepTableOrder) {
    const ItemHandle a = Add("w61");  // stat 4 = 10
    Add("w60");  // 30
    Add("w63");  // 20
    Add("w60");  // 30, later in the inventory
    m_data.Data().inventoryStatus.GetEquipmentRecordOfHandle(a)->is_over = true;
    m_list->AddEquipment(0x70 | 0x380, nullptr);
    m_list->Sort(11, true);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{"w61"_h, "w60"_h, "w60"_h, "w63"_h}));
    EXPECT_EQ(m_list->At(1)->handle.Index(), 1u);  // the tie keeps inventory order
    m_list->Sort(11, false);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{"w61"_h, "w63"_h, "w60"_h, "w60"_h}));
    m_list->Sort(19, false);  // item table order, then inventory index
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{"w61"_h, "w60"_h, "w60"_h, "w63"_h}));

    const uint32_t pins[] = {"w63"_h, "w60"_h};
    // Pinned ids come first in the order of the array, and all rows of one id move together.
    // Pinning outranks the over mark: w61, which led after each sort, now follows both pinned
    // items.
    m_list->OrderByIds(pins, 2);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{"w63"_h, "w60"_h, "w60"_h, "w61"_h}));
}

// The records are written straight into the arrays and no recount follows, so the list has to find
// them by their handles and not by the collections' entry counts. 1810 pieces and 500 stacks give
// 2310 rows. The second AddEquipment has room for 200 more and still answers true, and the next
// call finds no room and answers false.
TEST_F(InventoryMenuListTest, AFullListOrNoItemTableAddsNothing) {
    CGDDInventoryStatus& inv = m_data.Data().inventoryStatus;
    for (uint32_t i = 0; i < 1810; ++i) {
        inv.invEquip[i].handle = ItemHandle::Make(i, 1);
        inv.invEquip[i].item_id_crc = "w60"_h;
    }
    for (uint32_t i = 0; i < 500; ++i) {
        inv.invCosume[i].handle = ItemHandle::Make(i, 0);
        inv.invCosume[i].item_id_crc = "herb"_h;
    }
    EXPECT_TRUE(m_list->AddEquipment(0x70, nullptr));
    EXPECT_TRUE(m_list->AddConsumables(0x8, nullptr));
    EXPECT_EQ(m_list->GetCount(), 2310u);
    EXPECT_TRUE(m_list->AddEquipment(0x70, nullptr));  // stops at the 2,510th record
    EXPECT_EQ(m_list->GetCount(), 2510u);
    EXPECT_FALSE(m_list->AddTableItems(0x2, nullptr));
    m_data.Unload(GameDataSlot::ItemConfig);
    InventoryAggregate empty(&inv);
    EXPECT_FALSE(empty.AddEquipment(0x70, nullptr));
}

// Collect answers the full mask of each category that gave at least one row, not the bits that
// were asked: 0x10 answers 0x70. In the last case 0x800 gives no row and is missing from the
// result, while the other three categories give 1 + 1 + 2 = 4 rows.
TEST_F(InventoryMenuListTest, CollectAnswersTheCategoriesThatGaveRows) {
    EXPECT_EQ(m_list->Collect(0, nullptr), 0u);
    EXPECT_EQ(m_list->GetCount(), 0u);
    Add("w60");
    Add("herb");
    struct Case {
        uint32_t flags;
        uint32_t result;
        uint32_t rows;
    };
    const Case cases[] = {
        {0x70, 0x70, 1},  // only sub-kind 60 matched, the whole category answers
        {0x10, 0x70, 1},
        {0x380, 0, 0},
        {0x8, 0x8, 1},
        {0xE0004, 0, 0},  // the herb is of the second consumable group
        {0x2, 0x2, 2},  // k0's group and k3
        {0x70 | 0x8 | 0x2 | 0x800, 0x70 | 0x8 | 0x2, 4},
    };
    for (const Case& c : cases) {
        // Emptying the list first makes the row count belong to this case alone.
        m_list->ClearCount();
        EXPECT_EQ(m_list->Collect(c.flags, nullptr), c.result) << std::hex << c.flags;
        EXPECT_EQ(m_list->GetCount(), c.rows) << std::hex << c.flags;
    }
    // A list made without an inventory collects nothing instead of reading through a missing
    // container.
    InventoryAggregate noPlayData;
    EXPECT_EQ(noPlayData.Collect(0x70 | 0x8, nullptr), 0u);
}

TEST_F(InventoryMenuListTest, CollectFillsEachWeaponGroupUnderItsOwnSubKindBitsAndInGroupOrder) {
    Add("w63");
    Add("w61");
    Add("w60");
    // Each group hears only its own bits: 0x10 picks sub-kind 60 of the first, 0x80 sub-kind 63
    // of the second (one AddEquipment call with both finds nothing, see above); the first group's
    // rows come first whatever the pieces' places.
    EXPECT_EQ(m_list->Collect(0x10 | 0x80, nullptr), 0x70u | 0x380u);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{"w60"_h, "w63"_h}));
    m_list->ClearCount();
    // Within one group the rows keep inventory order. w61 was added before w60 and so leads it
    // here, while w63, added first of all, still waits for the second group.
    EXPECT_EQ(m_list->Collect(0x70 | 0x380, nullptr), 0x70u | 0x380u);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{"w61"_h, "w60"_h, "w63"_h}));
}

TEST_F(InventoryMenuListTest, IteratorsWalkTheEntriesUpToTheCount) {
    EXPECT_TRUE(m_list->begin() == m_list->end());
    Add("w60");
    Add("w61");
    m_list->Collect(0x70, nullptr);
    std::vector<const VS_INVINFO_MENU*> walked;
    for (const VS_INVINFO_MENU* row : *m_list) walked.push_back(row);
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(walked[0], m_list->At(0));
    EXPECT_EQ(walked[1], m_list->At(1));
    auto it = m_list->begin();
    // The increment's result is copied here, so advanced stays at position 1 when the iterator
    // moves on. The second step reaches position 2, which equals the row count and therefore the
    // end.
    const auto advanced = ++it;
    ++it;
    EXPECT_EQ(advanced.Position(), 1);
    EXPECT_TRUE(it == m_list->end());
}

TEST_F(InventoryMenuListTest, EqualSortValuesKeepTheirOrderOverAFullList) {
    // Pieces of one item share their name, the only value of key 22: every run keeps its
    // inventory order, as a stable sort of the same rows does.
    CGDDInventoryStatus& inv = m_data.Data().inventoryStatus;
    const char* const ids[] = {"w63", "w61", "w60"};
    for (uint32_t i = 0; i < 1810; ++i) {
        inv.invEquip[i].handle = ItemHandle::Make(i, 1);
        // 7 leaves a remainder of 1 when divided by 3, so the ids simply repeat as w63, w61, w60.
        // Equal names are thus spread over the whole inventory, and an unstable sort would show up
        // as a changed order within one item.
        inv.invEquip[i].item_id_crc = varo::CalcNameHash(ids[(i * 7) % 3]);
    }
    ASSERT_EQ(m_list->Collect(0x70 | 0x380, nullptr), 0x70u | 0x380u);
    // Rows are compared by address, which tells apart rows with equal contents. This works because
    // Sort changes the order in which rows are visited and leaves the rows themselves where they
    // are.
    std::vector<const VS_INVINFO_MENU*> expected;
    for (const VS_INVINFO_MENU* row : *m_list) expected.push_back(row);
    // All rows here are equipment, so a handle index from 0 to 1809 names exactly one of them.
    std::vector<uint32_t> name(1810);
    for (const VS_INVINFO_MENU* row : expected) name[row->handle.Index()] = row->name->number;
    std::stable_sort(expected.begin(), expected.end(), [&](const VS_INVINFO_MENU* a, const VS_INVINFO_MENU* b) {
        return name[a->handle.Index()] > name[b->handle.Index()];
    });
    m_list->Sort(22, true);
    std::vector<const VS_INVINFO_MENU*> sorted;
    for (const VS_INVINFO_MENU* row : *m_list) sorted.push_back(row);
    EXPECT_EQ(sorted, expected);
}

TEST_F(InventoryMenuListTest, EveryKeyInBothDirectionsOrdersAFullListAsALibraryStableSortOfItsKeys) {
    CGDDInventoryStatus& inv = m_data.Data().inventoryStatus;
    const char* const ids[] = {"w63", "w61", "w60"};
    for (uint32_t i = 0; i < 1810; ++i) {
        inv.invEquip[i].handle = ItemHandle::Make(i, 1);
        inv.invEquip[i].item_id_crc = varo::CalcNameHash(ids[(i * 7) % 3]);
        inv.invEquip[i].status.itemId = inv.invEquip[i].item_id_crc;
        // Only five quality values and an over mark on one piece in eleven leave long runs of
        // equal keys, where a loss of stability can be seen.
        inv.invEquip[i].status.quality[1] = static_cast<uint8_t>(i % 5);
        inv.invEquip[i].is_over = i % 11 == 0;
    }
    Add("herb");
    using Row = InventoryAggregate::SORT_ROW;
    auto rows = [&] {
        std::vector<const VS_INVINFO_MENU*> out;
        for (const VS_INVINFO_MENU* row : *m_list) out.push_back(row);
        return out;
    };
    for (uint32_t key = 0; key <= 22; ++key) {
        for (const bool descending : {false, true}) {
            m_list->ClearCount();
            ASSERT_NE(m_list->Collect(0x70 | 0x380 | 0x8 | 0x2, nullptr), 0u);
            // The callback compares keys in ascending order for both directions. The direction and
            // the lead of the over pieces must therefore already be in the key that SortBy
            // prepares.
            m_list->SortBy(key, descending, [](Row* first, Row* last) {
                std::stable_sort(first, last, [](const Row& a, const Row& b) { return a.key < b.key; });
            });
            const std::vector<const VS_INVINFO_MENU*> expected = rows();
            // The list is collected again so that both sorts start from the same row order. The
            // refilled rows also take the same addresses, which the pointer comparison needs.
            m_list->ClearCount();
            m_list->Collect(0x70 | 0x380 | 0x8 | 0x2, nullptr);
            m_list->Sort(key, descending);
            EXPECT_EQ(rows(), expected) << key << descending;
            m_list->Sort(key, descending);  // sorted again: unchanged
            EXPECT_EQ(rows(), expected) << key << descending;
        }
    }
}

}  // namespace
}  // namespace vesk
