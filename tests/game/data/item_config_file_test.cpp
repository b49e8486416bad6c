// The item configuration file read back: each kind's values and defaults, index positions from
// the per-kind counters, names resolved in "ItemText" (ids kept when it is not loaded, battle
// items never resolved), unique records completed from their base equipment, the side lists and
// their sorts, the 18 accessory entries, and bad files.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/file/res_text.h"
#include "game/data/items/item_config.h"
#include "tests/support/play_data_root.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
constexpr uint8_t kItemConfigFileArea = 14;

class ItemConfigFileTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    // Callers may pass a temporary image that is gone when Load returns, so later reads such as
    // the "equip" string need the table to hold its own copy.
    bool Load(const std::vector<uint8_t>& image) {
        return GDSItemConfig::GetLoadCallback()(kItemConfigFileArea, &table,
                                                const_cast<uint8_t*>(image.data()),
                                                static_cast<uint32_t>(image.size()));
    }
    // Word and text entries (variant 0) for the ids, in "ItemText".
    void SetItemTexts(const std::vector<uint32_t>& ids) {
        // The text lists are set up over these vectors, which the fixture keeps as long as the
        // table, so call this at most once per test. Calling it before Load has names resolved
        // during the load; calling it after leaves them to be found on request.
        nouns.assign(ids.size(), varo::NounInfoRecord{});
        texts.assign(ids.size(), varo::TextInfoRecord{});
        for (size_t i = 0; i < ids.size(); ++i) {
            nouns[i].idHash = ids[i];
            texts[i] = {"text", 0, ids[i]};
        }
        varo::CResText* text = Root().GetTable<varo::CResText>(GameDataSlot::ItemText);
        text->m_nouns.Init(nouns.data(), static_cast<uint32_t>(nouns.size()));
        text->m_nouns.SortOnce();
        text->m_texts.Init(texts.data(), static_cast<uint32_t>(texts.size()));
        text->m_texts.SortOnce();
        // There is no release function, because the fixture's vectors own the memory.
        text->MarkLoaded(nullptr, 0);
    }
    // Runs after tests that already released the table and after a failed load, so Release has to
    // bear being called again.
    void TearDown() override { table.Release(); }
    std::vector<varo::NounInfoRecord> nouns;
    std::vector<varo::TextInfoRecord> texts;
    GDSItemConfig table;
};

// The six head values.
cfgw::EntryBuilder& Head(cfgw::Writer& w, const char* tag, int32_t id, int32_t kind) {
    // The name and description ids are derived from the item id, 300 giving 1300 and 2300. The
    // last two values are wider than their fields: 0x15C is kept as category 0x5C and 0x10041 as
    // headWord2 0x41. The builder is returned so callers can add values from the seventh on.
    return w.Entry(tag).Int(id).Int(id + 1000).Int(id + 2000).Int(kind).Int(0x15C).Int(0x10041);
}
// An equipment entry with `count` values (at least 16).
void Equipment(cfgw::Writer& w, int32_t id, int count) {
    cfgw::EntryBuilder& e = Head(w, "ITEM_EQUIPMENT_INFO", id, 30);
    // Each number equals its own place in the entry, so a field that reads back as 23 came from
    // value 23. Place 18 is the one string.
    for (int v = 7; v <= count; ++v) {
        if (v == 18) {
            e.Str("equip");
        } else {
            e.Int(v);
        }
    }
}

cfgw::Writer EveryItemTagFile() {
    cfgw::Writer w;
    w.Entry("ITEM_EQUIPMENT_INFO_LIST_BEG").Int(4);
    // The four lengths step through the optional tail: 16 stops before the string, 28 stops before
    // the prices, 30 includes them, and 34 adds the three keys and locusId.
    Equipment(w, 300, 16);
    Equipment(w, 301, 28);
    Equipment(w, 302, 30);
    Equipment(w, 303, 34);
    w.Entry("ITEM_EQUIPMENT_INFO_LIST_END");
    w.Entry("ITEM_UNIQUE_INFO_LIST_BEG").Int(3);
    // Value 6 is -5 and reads as 0, value 12 is -1 and leaves flag2 clear, and 0x10D keeps its low
    // byte 0x0D. Values 10 and 11 are 3 and 1, and both read as flags of 1.
    w.Entry("ITEM_UNIQUE_INFO").Int(400).Int(303).Int(3).Int(4).Int(5).Int(-5).Int(7).Str("u").Int(9).Int(3).Int(1)
        .Int(-1).Int(0x10D).Int(14);
    w.Entry("ITEM_UNIQUE_INFO").Int(401).Int(100).Int(0).Int(0).Int(0).Int(0).Int(0).Str("u2").Int(0).Int(0).Int(0)
        .Int(1);  // its base is a consumable: keeps its own fields
    w.Entry("ITEM_UNIQUE_INFO").Int(402).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Str("u3");
    w.Entry("ITEM_UNIQUE_INFO_LIST_END");
    w.Entry("ITEM_CONSUME_INFO_LIST_BEG").Int(2);
    // Value 7 is the stack maximum, 0x10063 being cut to 0x63. Ending after value 8 leaves the
    // selector at its default of 1.
    Head(w, "ITEM_CONSUME_INFO", 100, 10).Int(0x10063).Int(8);  // the shortest
    Head(w, "ITEM_CONSUME_INFO", 101, 10).Int(5).Int(8).Str("c").Int(0).Int(-7).Int(120).Int(60).Int(14).Int(15)
        .Int(16);
    w.Entry("ITEM_CONSUME_INFO_LIST_END");
    w.Entry("ITEM_IMPORTANT_INFO_LIST_BEG").Int(1);
    Head(w, "ITEM_IMPORTANT_INFO", 200, 20).Str("i").Int(2).Str("not base64 !").Int(9);
    w.Entry("ITEM_IMPORTANT_INFO_LIST_END");
    w.Entry("ITEM_BATTLE_INFO_LIST_BEG").Int(1);
    Head(w, "ITEM_BATTLE_INFO", 500, 50).Int(7).Int(8).Int(9);
    w.Entry("ITEM_BATTLE_INFO_LIST_END");
    w.Entry("ITEM_INDEX_INFO_LIST_BEG").Int(12);
    // Each kind has its own counter, so 300, 301, 302 and 303 get positions 0 to 3 while 100 and
    // 101 get 0 and 1, however the kinds are mixed. The order within a kind must therefore match
    // its record list.
    for (auto [id, kind] : {std::pair{300, 30}, {100, 10}, {301, 30}, {302, 30}, {303, 30}, {101, 10}, {200, 20},
                            {400, 40}, {401, 40}, {402, 40}, {500, 50}, {900, 77}}) {
        w.Entry("ITEM_INDEX_INFO").Int(id).Int(kind);
    }
    w.Entry("ITEM_INDEX_INFO_LIST_END");
    w.Entry("ITEM_EX_PRM_INFO_LIST_BEG").Int(2);
    w.Entry("ITEM_EX_PRM_INFO").Int(300).Int(2).Int(3).Int(4).Int(5);
    w.Entry("ITEM_EX_PRM_INFO").Int(100).Int(1).Int(1).Int(1).Int(1);
    w.Entry("ITEM_EX_PRM_INFO").Int(5).Int(1).Int(1).Int(1).Int(1);  // beyond the count
    w.Entry("ITEM_EX_PRM_INFO_LIST_END");
    w.Entry("ITEM_UNIQUE_EX_INFO_LIST_BEG").Int(1);
    w.Entry("ITEM_UNIQUE_EX_INFO").Int(400).Int(2).Int(3).Int(4).Int(5).Int(6);
    w.Entry("ITEM_UNIQUE_EX_INFO_LIST_END");
    w.Entry("ITEM_ACC_ADD_PRM_INFO").Int(1).Int(1);  // no entries yet: refused
    // This opening carries no count: it yields 18 entries, and the lines below fill them by
    // number.
    w.Entry("ITEM_ACC_ADD_PRM_INFO_LIST_BEG");
    w.Entry("ITEM_ACC_ADD_PRM_INFO").Int(18).Int(1).Int(2).Int(3).Int(4).Int(5).Int(0x10006);
    w.Entry("ITEM_ACC_ADD_PRM_INFO").Int(2).Int(9).Int(9).Int(9).Int(9).Int(9).Int(9);
    w.Entry("ITEM_ACC_ADD_PRM_INFO").Int(2).Int(7).Int(8);  // overwrites: the other four cleared
    w.Entry("ITEM_ACC_ADD_PRM_INFO").Int(0).Int(1);
    w.Entry("ITEM_ACC_ADD_PRM_INFO").Int(19).Int(1);
    // Numbers run from 1 to 18 and are turned into an index by subtracting 1, which would overflow
    // for INT32_MIN; hence the range test has to come first.
    w.Entry("ITEM_ACC_ADD_PRM_INFO").Int(INT32_MIN).Int(1);  // refused before its number is stepped down
    w.Entry("EQUIP_RANK_UP_INFO_LIST_BEG").Int(2);
    // The key keeps the low byte, so 0x105 is found as 5; it stands before 2, which leaves the
    // list unsorted until its end entry.
    w.Entry("EQUIP_RANK_UP_INFO").Int(0x105).Float(1.5f);
    w.Entry("EQUIP_RANK_UP_INFO").Int(2).Float(0.5f);
    w.Entry("EQUIP_RANK_UP_INFO_LIST_END");
    w.Entry("EQUIP_RANK_DOWN_INFO_LIST_BEG").Int(1);
    w.Entry("EQUIP_RANK_DOWN_INFO").Int(0).Float(-1.0f);
    w.Entry("EQUIP_RANK_DOWN_INFO_LIST_END");
    w.Entry("EQUIP_RATE_INFO_LIST_BEG").Int(1);
    w.Entry("EQUIP_RATE_INFO").Int(31).Int(1).Int(2).Int(3).Int(4).Int(5);
    w.Entry("EQUIP_RATE_INFO_LIST_END");
    return w;
}

TEST_F(ItemConfigFileTest, EveryKindReadsItsValuesAndDefaults) {
    // Item 301's texts are absent, so its name stays null, while battle item 500's are present to
    // show that a matching text alone does not resolve it.
    SetItemTexts({1300, 2300, 1303, 1100, 2100, 1200, 1500, 2500});
    ASSERT_TRUE(Load(EveryItemTagFile().Build()));

    // The index: positions from one counter per kind, in index order.
    EXPECT_EQ(table.FindItemIndex(300)->position, 0);
    EXPECT_EQ(table.FindItemIndex(100)->position, 0);
    EXPECT_EQ(table.FindItemIndex(301)->position, 1);
    EXPECT_EQ(table.FindItemIndex(101)->position, 1);
    // 900 gets an index entry although kind 77 has no list; its position leads nowhere and
    // FindItem answers null.
    EXPECT_EQ(table.FindItemIndex(900)->position, 0);
    EXPECT_EQ(table.FindItem(900), nullptr);  // no such kind
    EXPECT_EQ(table.FindItem(303), &table.m_lists.equipment.At(3)->header);
    EXPECT_EQ(table.FindItem(0), nullptr);

    const ItemEquipmentRecord* shortest = table.m_lists.equipment.At(0);
    EXPECT_EQ(shortest->header.itemId, 300u);
    EXPECT_EQ(shortest->header.kind, 30);
    EXPECT_EQ(shortest->header.category, 0x5C);
    EXPECT_EQ(shortest->header.headWord2, 0x41);
    EXPECT_EQ(shortest->modelValues[3], 10);
    // Value 11 goes to stats[7], not to the front; values 12 and 16 land in stats[2] and stats[6].
    EXPECT_EQ(shortest->stats[7], 11);
    EXPECT_EQ(shortest->stats[2], 12);
    EXPECT_EQ(shortest->stats[6], 16);
    EXPECT_EQ(shortest->stats[8], 0);
    // A 16-value entry leaves these at their defaults: -1 for headWord1, 1 for stackMax, and 0 or
    // null for the selector, string and rank key.
    EXPECT_EQ(shortest->header.headWord1, -1);
    EXPECT_EQ(shortest->header.selector, 0);
    EXPECT_EQ(shortest->header.stackMax, 1);
    EXPECT_EQ(shortest->header.string, nullptr);
    EXPECT_EQ(shortest->rankUpKey, 0);
    ASSERT_NE(shortest->header.nameText, nullptr);
    EXPECT_EQ(shortest->header.nameText->idHash, 1300u);
    ASSERT_NE(shortest->header.descText, nullptr);
    EXPECT_STREQ(*shortest->header.descText, "text");
    const ItemEquipmentRecord* e28 = table.m_lists.equipment.At(1);
    // The extra slots are not filled in file order: value 17 goes to slot 7, value 22 to slot 1
    // and value 28 to slot 6.
    EXPECT_EQ(e28->extra[7], 17);
    EXPECT_STREQ(e28->header.string, "equip");
    EXPECT_EQ(e28->header.selector, 19);
    EXPECT_EQ(e28->header.headWord1, 20);
    EXPECT_EQ(e28->extra[1], 22);
    EXPECT_EQ(e28->header.headByte, 23);
    EXPECT_EQ(e28->extra[6], 28);
    EXPECT_EQ(e28->header.price, 0);
    EXPECT_EQ(e28->header.saleValue, 0);
    EXPECT_EQ(e28->header.nameText, nullptr);  // no such text
    EXPECT_EQ(table.m_lists.equipment.At(2)->header.price, 29);
    EXPECT_EQ(table.m_lists.equipment.At(2)->header.saleValue, 30);
    const ItemEquipmentRecord* full = table.m_lists.equipment.At(3);
    EXPECT_EQ(full->rankUpKey, 31);
    EXPECT_EQ(full->rankDownKey, 32);
    EXPECT_EQ(full->rateKey, 33);
    EXPECT_EQ(full->locusId, 34u);
    EXPECT_EQ(table.m_lists.equipment.At(2)->locusId, 0u);

    // Consumables: the stack maximum and the selector default.
    const ItemConsumeRecord* c0 = table.FindConsumeItem(100);
    EXPECT_EQ(c0->header.stackMax, 0x63);
    EXPECT_EQ(c0->value8, 8);
    EXPECT_EQ(c0->header.selector, 1);
    EXPECT_NE(c0->header.nameText, nullptr);
    const ItemConsumeRecord* c1 = table.FindConsumeItem(101);
    EXPECT_EQ(c1->header.selector, 1);  // 0 read: 1
    EXPECT_EQ(c1->header.headWord1, -7);
    EXPECT_EQ(c1->header.price, 120);
    EXPECT_EQ(c1->header.saleValue, 60);
    EXPECT_EQ(c1->header.headByte, 14);
    EXPECT_EQ(c1->values15[1], 16);
    EXPECT_EQ(c1->values15[2], 0);
    // An important item whose condition text does not decode never holds.
    const ItemImportantRecord* important = table.FindImportantItem(200);
    EXPECT_EQ(important->header.selector, 2);
    EXPECT_EQ(important->header.headWord1, 9);
    ASSERT_NE(important->condition, nullptr);
    EXPECT_FALSE(EvaluateCondition(important->condition));
    // Battle items keep their text ids.
    const ItemBattleRecord* battle = table.FindBattleItem(500);
    EXPECT_EQ(battle->header.nameText, nullptr);
    EXPECT_EQ(battle->header.nameTextId, 1500u);
    EXPECT_EQ(battle->value7, 7);
    EXPECT_EQ(battle->header.selector, 8);
    EXPECT_EQ(battle->header.headWord1, 9);

    // Unique items: clamped values, flags, and the base equipment's display fields.
    const ItemUniqueRecord* u0 = table.FindKind40Item(400);
    EXPECT_EQ(u0->baseItemId, 303u);
    EXPECT_EQ(u0->values3[1], 4);
    EXPECT_EQ(u0->value5, 5);
    EXPECT_EQ(u0->values6[0], 0);
    EXPECT_EQ(u0->values6[1], 7);
    EXPECT_STREQ(u0->header.string, "u");
    EXPECT_EQ(u0->value9, 9);
    EXPECT_EQ(u0->header.flag1, 1);
    EXPECT_EQ(u0->flag3, 1);
    EXPECT_EQ(u0->header.flag2, 0);
    EXPECT_EQ(u0->value13, 0x0D);
    EXPECT_EQ(u0->value14, 14);
    // Equality alone would also pass with two nulls, so the next line asks for a real text: 1303,
    // the name of base item 303.
    EXPECT_EQ(u0->header.nameText, full->header.nameText);
    EXPECT_NE(u0->header.nameText, nullptr);
    EXPECT_EQ(u0->header.selector, full->header.selector);
    EXPECT_EQ(u0->header.headWord1, full->header.headWord1);
    EXPECT_EQ(u0->header.category, 0x5C);
    EXPECT_EQ(u0->header.price, 0);
    EXPECT_EQ(table.FindEquipmentItem(400, true), full);
    const ItemUniqueRecord* u1 = table.FindKind40Item(401);
    // Base 100 has category 0x5C too, but as a consumable it passes nothing on, so the record
    // keeps 0 and -1.
    EXPECT_EQ(u1->header.category, 0);
    EXPECT_EQ(u1->header.headWord1, -1);
    EXPECT_EQ(u1->header.flag2, 1);

    // Side lists, sorted at their ends.
    EXPECT_EQ(table.FindItemExParam(300)->values[4], 5);
    EXPECT_EQ(table.FindItemExParam(5), nullptr);
    const ItemUniqueExRecord* uniqueEx = table.FindUniqueEx(400);
    ASSERT_NE(uniqueEx, nullptr);
    // The entry's 2, 5 and 6 land in slots 1 to 3, so its third and fourth values, 3 and 4, do not
    // follow the 2 here.
    EXPECT_EQ(uniqueEx->values[1], 2);
    EXPECT_EQ(uniqueEx->values[2], 5);
    EXPECT_EQ(uniqueEx->values[3], 6);
    EXPECT_EQ(table.FindRankUp(5)->value, 1.5f);
    EXPECT_EQ(table.FindRankUp(2)->value, 0.5f);
    EXPECT_TRUE(table.m_lists.rankUp.IsSorted());
    EXPECT_EQ(table.FindRankDown(0)->value, -1.0f);
    EXPECT_EQ(table.FindRate(31)->values[4], 5);
    EXPECT_EQ(table.FindRate(32), nullptr);

    // Accessory entries.
    EXPECT_EQ(table.m_lists.accAddParam.GetCount(), 18u);
    EXPECT_EQ(table.GetAccAddParam(18)->values[5], 6);
    EXPECT_EQ(table.GetAccAddParam(2)->values[1], 8);
    EXPECT_EQ(table.GetAccAddParam(2)->values[2], 0);
    // Entry 1 still being 0 shows that the write made before the list opened was dropped and not
    // kept for later.
    EXPECT_EQ(table.GetAccAddParam(1)->values[0], 0);
    EXPECT_EQ(table.GetAccAddParam(0), nullptr);
    EXPECT_EQ(table.GetAccAddParam(19), nullptr);

    table.Release();
    EXPECT_EQ(table.FindItem(100), nullptr);
    EXPECT_EQ(table.FindRate(31), nullptr);
}

TEST_F(ItemConfigFileTest, WithoutTheTextTableNamesStayTextIds) {
    ASSERT_TRUE(Load(EveryItemTagFile().Build()));
    const ItemHeader* item = table.FindItem(300);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->nameText, nullptr);
    EXPECT_EQ(item->descText, nullptr);
    EXPECT_EQ(item->nameTextId, 1300u);
    EXPECT_EQ(item->descTextId, 2300u);
    EXPECT_EQ(GDSItemConfig::GetItemName(*item), nullptr);
    // The text table loaded later: the texts are found on asking, battle items still keep ids.
    SetItemTexts({1300, 2300, 1500});
    // The item pointer taken before the texts were loaded is still good, and the lookup starts
    // from the text id the item kept.
    ASSERT_NE(GDSItemConfig::GetItemName(*item), nullptr);
    EXPECT_EQ(GDSItemConfig::GetItemName(*item)->idHash, 1300u);
    ASSERT_NE(GDSItemConfig::GetItemDescription(*item), nullptr);
    EXPECT_EQ(GDSItemConfig::GetItemName(table.FindBattleItem(500)->header), nullptr);
    EXPECT_EQ(GDSItemConfig::GetItemDescription(*table.FindItem(100)), nullptr);  // no such text
}

TEST_F(ItemConfigFileTest, RefusedOpeningsAndBadFilesLeaveNothingBehind) {
    cfgw::Writer w;
    w.Entry("ITEM_UNIQUE_INFO_LIST_BEG").Int(0);  // refused: every unique record too
    w.Entry("ITEM_UNIQUE_INFO").Int(400).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Str("u");
    w.Entry("ITEM_INDEX_INFO_LIST_BEG").Int(2);
    w.Entry("ITEM_INDEX_INFO").Int(400).Int(40);
    w.Entry("ITEM_CONSUME_INFO_LIST_BEG").Int(-4);
    w.Entry("ITEM_EQUIPMENT_INFO_LIST_BEG").Int(0x40000000);
    // A refused opening does not fail the load: the call returns true and the lists with counts 0,
    // -4 and 0x40000000 stay empty. For the last, even four bytes per record would make 2^32
    // bytes.
    ASSERT_TRUE(Load(w.Build()));
    EXPECT_EQ(table.m_lists.unique.GetCount(), 0u);
    EXPECT_EQ(table.FindItem(400), nullptr);
    EXPECT_EQ(table.m_lists.consume.GetCount(), 0u);
    EXPECT_EQ(table.m_lists.equipment.GetCount(), 0u);
    table.Release();

    std::vector<uint8_t> image = EveryItemTagFile().Build();
    image.resize(image.size() * 2 / 3);
    EXPECT_FALSE(Load(image));
    EXPECT_FALSE(table.IsLoaded());
}

}  // namespace
}  // namespace vesk
