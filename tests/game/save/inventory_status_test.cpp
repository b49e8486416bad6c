// The inventory part on the game data's own container: handles, stacks, the save forms, category
// caps, one piece worn by one character, the gauge and the battle use limits.
#include "game/save/items/inventory_status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/items/item_config.h"
#include "game/save/items/item_status.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// An item table: consumables "potion" (stack 99, carry limits 3/4/5, sub-kind 1) and "herb"
// (stack 999, sub-kind 7), key item "key", weapons "sword" (sub-kind 60) and "sword2" (rank 16,
// two alternative first skills), a ring (sub-kind 92) and a unique "sword_u" on "sword".
class InventoryTest : public ::testing::Test {
protected:
    // The table's lists point into these vectors, so a test may change a record later and the game
    // code sees the new value. The vectors must not grow after Init, which would leave the lists
    // with dangling pointers.
    void SetUp() override {
        m_consume = {Consume("potion", 1, 99), Consume("herb", 7, 999)};
        // The carry limits stand in the order of the difficulty: 3 at difficulty 0 and 5 at
        // difficulty 2.
        m_consume[0].values15[0] = 3;
        m_consume[0].values15[1] = 4;
        m_consume[0].values15[2] = 5;
        m_important.resize(1);
        m_important[0].header.itemId = "key"_h;
        m_important[0].header.kind = kItemImportant;
        m_equipment = {Equipment("sword", 60, 3), Equipment("sword2", 61, 16), Equipment("ring", 92, 5)};
        m_equipment[1].extra[3] = static_cast<int32_t>("alt_a"_h);
        m_equipment[1].extra[5] = static_cast<int32_t>("alt_b"_h);
        // The key leads to the rate row with the same number, 2. From that row 150 becomes a
        // damagePower of 1.5, and the final 20 becomes powerRate[4], the lower bound of the
        // piece's gauge.
        m_equipment[0].rateKey = 2;
        m_equipment[0].stats[0] = 50;  // maximum HP
        m_rates = {{2, {150, 80, 60, 40, 20}}};
        m_unique.resize(1);
        m_unique[0].header.itemId = "sword_u"_h;
        m_unique[0].header.kind = kItemUnique;
        m_unique[0].baseItemId = "sword"_h;
        // This becomes the first quality of the unique piece. Being above 5 it puts the piece in
        // tier 1 when its status is made.
        m_unique[0].values6[0] = 7;
        m_unique[0].values6[1] = 2;
        m_unique[0].value13 = 0;
        m_unique[0].value14 = 1;
        m_index = {{"potion"_h, 0, kItemConsume},   {"herb"_h, 1, kItemConsume},   {"key"_h, 0, kItemImportant},
                   {"sword"_h, 0, kItemEquipment}, {"sword2"_h, 1, kItemEquipment}, {"ring"_h, 2, kItemEquipment},
                   {"sword_u"_h, 0, kItemUnique}};
        GDSItemConfig& items = Items();
        items.m_lists.consume.Init(m_consume.data(), static_cast<uint32_t>(m_consume.size()));
        items.m_lists.important.Init(m_important.data(), 1);
        items.m_lists.equipment.Init(m_equipment.data(), static_cast<uint32_t>(m_equipment.size()));
        items.m_lists.unique.Init(m_unique.data(), 1);
        items.m_lists.rate.Init(m_rates.data(), 1);
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        // A fixed seed makes the random rolls the same on each run, whatever tests ran before.
        varo::SeedRandomChannels(42);
    }
    // The vectors are destroyed before m_data, so the table must let go of their records first.
    void TearDown() override { Items().ClearLists(); }

    GDSItemConfig& Items() { return *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig); }
    CGDDInventoryStatus& Inv() { return m_data.Data().inventoryStatus; }

    static ItemConsumeRecord Consume(const char* id, uint8_t subKind, uint16_t stackMax) {
        ItemConsumeRecord r{};
        r.header.itemId = varo::CalcNameHash(id);
        r.header.kind = kItemConsume;
        r.header.category = subKind;
        r.header.stackMax = stackMax;
        return r;
    }
    // The rank is kept in headByte. It drives the roll: rank 3 gives rarity (3 + 1) / 2 = 2, and
    // rank 16 gives tier 5.
    static ItemEquipmentRecord Equipment(const char* id, uint8_t subKind, uint8_t rank) {
        ItemEquipmentRecord r{};
        r.header.itemId = varo::CalcNameHash(id);
        r.header.kind = kItemEquipment;
        r.header.category = subKind;
        r.header.headByte = rank;
        return r;
    }

    test::PlayDataRootFixture m_data;
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemImportantRecord> m_important;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemUniqueRecord> m_unique;
    std::vector<EquipRateRecord> m_rates;
    std::vector<ItemIndexRecord> m_index;
};

// A status made anew over an old one: only the factors and rates keep non-zero defaults.
TEST(ItemStatusInit, EveryFieldIsZeroButTheFactorsAndRates) {
    ITEM_STATUS s;
    // The fill pattern exposes a field that InitItemStatus forgets, since it would keep 0x5A. The
    // final memcmp covers padding bytes too, so the whole block has to be cleared and not just its
    // named fields.
    std::memset(static_cast<void*>(&s), 0x5A, sizeof s);
    InitItemStatus(&s);
    ITEM_STATUS want;
    std::memset(static_cast<void*>(&want), 0, sizeof want);
    want.powerVal = 1.0f;
    for (uint32_t& rate : want.powerRate) rate = 100;
    want.damagePower = 1.0f;
    want.powerUpTime = want.powerDownTime = 10.0f;
    EXPECT_EQ(std::memcmp(&s, &want, sizeof s), 0);
}

// The values show how a handle is built: index + 1 in the upper 16 bits, the kind from bit 12 and
// the index below it. Equipment index 3 gives 0x40000 + 0x1000 + 3 = 0x41003. Nothing in it
// changes when a slot is used again, so a handle kept past a removal resolves to the next piece in
// that slot. A real handle is also different from 0, even for index 0.
TEST_F(InventoryTest, HandlesNameTheSlotAndAReusedSlotIssuesTheSameHandle) {
    CGDDInventoryStatus& inv = Inv();
    EXPECT_EQ(inv.AddItem("potion"_h, 1, nullptr).value, 0x10000u);
    EXPECT_EQ(inv.AddItem("sword"_h, 1, nullptr).value, 0x11000u);
    ItemHandle pieces[5];
    for (ItemHandle& h : pieces) h = inv.AddItem("ring"_h, 1, nullptr);
    const ItemHandle third = pieces[2];  // index 3 of the equipment collection
    EXPECT_EQ(third.value, 0x41003u);
    EXPECT_EQ(inv.m_equipCollection.GetCount(), 6u);
    EXPECT_TRUE(inv.RemoveItem(third, 1));
    EXPECT_EQ(inv.GetRecordOfHandle(third), nullptr);
    EXPECT_EQ(inv.AddItem("sword2"_h, 1, nullptr), third);  // same slot, same handle: now the new piece
    EXPECT_EQ(inv.GetRecordOfHandle(third)->item_id_crc, "sword2"_h);

    // Only all 32 bits resolve; kind 2 and above names no collection.
    EXPECT_EQ(inv.GetRecordOfHandle(ItemHandle{0x51003u}), nullptr);
    EXPECT_EQ(inv.GetRecordOfHandle(ItemHandle{0x42003u}), nullptr);
    EXPECT_EQ(inv.GetRecordOfHandle(ItemHandle{}), nullptr);
    EXPECT_EQ(inv.GetEquipmentRecordOfHandle(ItemHandle{0x10000u}), nullptr);  // a consumable

    // The iterator visits the valid entries in index order, skipping the freed one.
    ASSERT_TRUE(inv.RemoveItem(pieces[0], 1));
    std::vector<int32_t> visited;
    // GetIndex turns negative after the last valid entry, which ends the walk. Index 1 is missing
    // because pieces[0] was freed, and index 3 is visited because sword2 took it over.
    for (CInventoryIterator it(&inv.m_equipCollection); it.GetIndex() >= 0; ++it) visited.push_back(it.GetIndex());
    EXPECT_EQ(visited, (std::vector<int32_t>{0, 2, 3, 4, 5}));
}

TEST_F(InventoryTest, StacksKeepToTheirMaximumAndEquipmentNeverStacks) {
    CGDDInventoryStatus& inv = Inv();
    // 97 + 5 would be 102, so the stack stops at 99 and the surplus is lost while the call still
    // answers the stack's handle. The new flag is cleared in between to show that adding to an
    // existing stack sets it again.
    const ItemHandle potion = inv.AddItem("potion"_h, 97, nullptr);
    inv.ClearNewFlag(potion);
    EXPECT_EQ(inv.AddItem("potion"_h, 5, nullptr), potion);
    EXPECT_EQ(inv.GetItemCount("potion"_h, false, false), 99u);
    EXPECT_TRUE(inv.GetRecordOfHandle(potion)->is_new);
    EXPECT_EQ(inv.AddItem("herb"_h, 150, nullptr), ItemHandle::Make(1, 0));  // a new stack takes the count
    EXPECT_EQ(inv.GetItemCount("herb"_h, false, false), 150u);
    ASSERT_TRUE(inv.RemoveItem(ItemHandle::Make(1, 0), 150));
    // Wrapping in 16 bits would leave 70000 - 65536 = 4464. The herb's stack maximum of 999 does
    // not limit the count of a newly made stack either.
    inv.AddItem("herb"_h, 70000, nullptr);  // more than the field holds: kept at 65,535, not wrapped
    EXPECT_EQ(inv.GetItemCount("herb"_h, false, false), 65535u);

    const ItemHandle a = inv.AddItem("sword"_h, 1, nullptr);
    const ItemHandle b = inv.AddItem("sword"_h, 1, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(inv.GetItemCount("sword"_h, false, false), 2u);

    // Not storable, unknown, or no configuration: nothing added.
    EXPECT_FALSE(inv.AddItem("key"_h, 1, nullptr));
    EXPECT_FALSE(inv.AddItem("nothing"_h, 1, nullptr));
    // Without the item table neither call can look the item up, so even the removal through a
    // handle that was good a moment ago is refused.
    m_data.Unload(GameDataSlot::ItemConfig);
    EXPECT_FALSE(inv.AddItem("potion"_h, 1, nullptr));
    EXPECT_FALSE(inv.RemoveItem(potion, 1));
}

// Taking 3 from 5 leaves 2 and keeps the entry. Asking for 5 then takes those 2, still answers
// true and frees the slot, which also brings the entry count back to 0.
TEST_F(InventoryTest, RemovingTakesFromTheStackThenTheEntry) {
    CGDDInventoryStatus& inv = Inv();
    const ItemHandle h = inv.AddItem("potion"_h, 5, nullptr);
    EXPECT_TRUE(inv.RemoveItem(h, 3));
    EXPECT_EQ(inv.GetItemCount("potion"_h, false, false), 2u);
    EXPECT_NE(inv.GetRecordOfHandle(h), nullptr);
    EXPECT_TRUE(inv.RemoveItem(h, 5));  // more than the stack: the whole stack
    EXPECT_EQ(inv.GetRecordOfHandle(h), nullptr);
    EXPECT_EQ(inv.m_consumeCollection.GetCount(), 0u);
    EXPECT_FALSE(inv.RemoveItem(h, 1));  // stale
}

// The category holds 300 pieces, and the 300th is still within the cap. AddItem does not refuse
// the 301st but marks it over, so callers that want to respect the cap must ask CanAddItem first.
// Removing one sword brings the total back to 300 and clears the mark from the piece that carried
// it.
TEST_F(InventoryTest, TheCategoryCapMarksPiecesOverAndClearsThemWhenBackAtTheCap) {
    CGDDInventoryStatus& inv = Inv();
    std::vector<ItemHandle> swords;
    for (int i = 0; i < 300; ++i) swords.push_back(inv.AddItem("sword"_h, 1, nullptr));
    EXPECT_TRUE(inv.CanAddItem("sword"_h, 0));
    EXPECT_FALSE(inv.CanAddItem("sword"_h, 1));
    EXPECT_FALSE(inv.GetEquipmentRecordOfHandle(swords.back())->is_over);
    EXPECT_EQ(inv.GetItemFreeSpace("sword"_h), 0u);
    const ItemHandle over = inv.AddItem("sword2"_h, 1, nullptr);  // sub-kind 61: the same category
    ASSERT_TRUE(over);
    EXPECT_TRUE(inv.GetEquipmentRecordOfHandle(over)->is_over);
    EXPECT_EQ(inv.FindFirstOverPiece(1), over);
    EXPECT_EQ(inv.GetOverflowCount(1, 60, 0), 1u);
    EXPECT_TRUE(inv.CanAddItem("ring"_h, 1));  // another category
    EXPECT_TRUE(inv.RemoveItem(swords[10], 1));
    EXPECT_FALSE(inv.GetEquipmentRecordOfHandle(over)->is_over);
    EXPECT_FALSE(inv.FindFirstOverPiece(1));
}

TEST_F(InventoryTest, AFullCollectionAddsNothingThoughANewStackIsAllowed) {
    CGDDInventoryStatus& inv = Inv();
    for (VS_INVINFO_CONSUME_P& record : inv.invCosume) {
        // Writing the records directly skips AddItem's bookkeeping, so RecountEntries has to run
        // before the entry count means anything. The id belongs to no item of the table, which
        // keeps the potion from finding a stack to join.
        record.handle = ItemHandle::Make(static_cast<uint32_t>(&record - inv.invCosume), 0);
        record.item_id_crc = "herb"_h + 1;
        record.stock_num = 1;
    }
    inv.RecountEntries();
    EXPECT_EQ(inv.m_consumeCollection.GetCount(), 500u);
    // CanAddItem answers true although all 500 slots are taken, and only AddItem finds out that
    // there is no slot. Callers must therefore check the returned handle. GetOverflowCount does
    // report the one entry that will not fit.
    EXPECT_TRUE(inv.CanAddItem("potion"_h, 1));
    EXPECT_FALSE(inv.AddItem("potion"_h, 1, nullptr));
    EXPECT_EQ(inv.GetOverflowCount(0, 0, 1), 1u);
}

// A key item takes no slot. Its count is 1 when its condition holds and its free space is 0, yet
// CanAddItem answers true for it. For a stack the free space is what remains up to the maximum: 99
// - 40 = 59.
TEST_F(InventoryTest, KeyItemsAreHeldByTheirCondition) {
    CGDDInventoryStatus& inv = Inv();
    EXPECT_TRUE(inv.HasItem("key"_h));  // no condition text: held
    EXPECT_EQ(inv.GetItemCount("key"_h, false, false), 1u);
    EXPECT_EQ(inv.GetItemFreeSpace("key"_h), 0u);
    EXPECT_TRUE(inv.CanAddItem("key"_h, 1));
    EXPECT_EQ(inv.GetItemFreeSpace("potion"_h), 99u);
    inv.AddItem("potion"_h, 40, nullptr);
    EXPECT_EQ(inv.GetItemFreeSpace("potion"_h), 59u);
    EXPECT_FALSE(inv.HasItem("herb"_h));
}

TEST_F(InventoryTest, APieceIsHeldByOneCharacterAndCountsLeaveOutWornAndLockedPieces) {
    CGDDInventoryStatus& inv = Inv();
    const ItemHandle worn = inv.AddItem("sword"_h, 1, nullptr);
    const ItemHandle locked = inv.AddItem("sword"_h, 1, nullptr);
    // HoldEquipItem raises the piece's equipment_num and refuses a piece that is already held, as
    // well as a handle that names a consumable.
    EXPECT_TRUE(inv.HoldEquipItem(worn));
    EXPECT_FALSE(inv.HoldEquipItem(worn));  // a second character cannot take it
    EXPECT_FALSE(inv.HoldEquipItem(ItemHandle::Make(0, 0)));
    CGDDCharaStatus& charas = m_data.Data().charaStatus;
    const CharaHandle hero = charas.AddChara(0, "hero"_h);
    // The holding count and the character's own slot are separate records. Writing the slot by
    // hand does not touch the count, so the test sets up both.
    charas.GetCharaStatus(hero)->equip_hadle[0] = worn;
    EXPECT_TRUE(inv.IsEquipItemHeld(worn));
    EXPECT_FALSE(inv.IsEquipItemHeld(locked));
    EXPECT_TRUE(inv.SetItemLock(locked, true));
    EXPECT_TRUE(inv.GetItemLock(locked));
    EXPECT_FALSE(inv.SetItemLock(ItemHandle{0x99999u}, true));

    // Of the two swords, the first flag leaves out the worn one and the second flag the locked one
    // as well, which gives 2, 1 and 0.
    EXPECT_EQ(inv.GetItemCount("sword"_h, false, false), 2u);
    EXPECT_EQ(inv.GetItemCount("sword"_h, true, false), 1u);
    EXPECT_EQ(inv.GetItemCount("sword"_h, true, true), 0u);
    EXPECT_EQ(inv.m_equipCollection.CountItem("sword"_h, true), 1u);  // by the holding count

    // Releasing with true also drops the gauge from 70 to the lower bound of the sword's rate row,
    // which is 20. The piece can then be held again.
    inv.SetItemPower(worn, 70);
    inv.ReleaseEquipItem(worn, true);
    EXPECT_EQ(inv.GetEquipmentRecordOfHandle(worn)->equipment_num, 0);
    EXPECT_FLOAT_EQ(inv.GetEquipmentRecordOfHandle(worn)->status.powerVal, 20.0f);  // powerRate {100, ..., 20}
    EXPECT_TRUE(inv.HoldEquipItem(worn));
}

// The limit applies to the sum of both levels. 3 + 2 = 5 blocks the step, while 2 + 2 = 4 allows
// one, which raises the chosen quality and its level by 1 each.
TEST_F(InventoryTest, EnhancementStopsAtTheLevelLimitAndOnCursedPieces) {
    CGDDInventoryStatus& inv = Inv();
    const ItemHandle h = inv.AddItem("sword"_h, 1, nullptr);
    ITEM_STATUS& s = inv.GetEquipmentRecordOfHandle(h)->status;
    s.bCurce = false;
    s.quality[0] = 4;
    s.lv[0] = 3;
    s.lv[1] = 2;
    inv.EnhanceItem(h, 0);  // 5 levels reach the limit of an unresearched weapon
    EXPECT_EQ(s.quality[0], 4u);
    s.lv[0] = 2;
    inv.EnhanceItem(h, 2);  // no such quality
    EXPECT_EQ(s.lv[0], 2);
    inv.EnhanceItem(h, 0);
    EXPECT_EQ(s.quality[0], 5u);
    EXPECT_EQ(s.lv[0], 3);
    // With the sum down to 2 the limit no longer stands in the way, so the curse alone must be
    // what stops this step.
    s.lv[0] = 0;
    s.bCurce = true;
    inv.EnhanceItem(h, 1);
    EXPECT_EQ(s.lv[1], 2);
    inv.ClearItemCurse(h);
    EXPECT_FALSE(s.bCurce);
}

TEST_F(InventoryTest, TheGaugeStaysBetweenItsBoundsAndRoundsUpFromNinetyPointOne) {
    ITEM_STATUS s;
    InitItemStatus(&s);
    // The gauge runs between powerRate[4] as its floor and powerRate[0] as its top, here 20 and
    // the default 100. Setting 5 gives 20, and charging far past the top gives 100.
    s.powerRate[4] = 20;
    s.powerVal = 99.1f;
    EXPECT_TRUE(IsItemStatusPowerFull(s));
    EXPECT_FLOAT_EQ(GetItemStatusPowerPercent(s), 1.0f);
    s.powerVal = 98.9f;
    EXPECT_TRUE(IsItemStatusPowerBelow100(s));
    SetItemStatusPower(&s, 5);
    EXPECT_FLOAT_EQ(s.powerVal, 20.0f);
    DrainItemStatusPower(&s, 100.0f);
    EXPECT_FLOAT_EQ(s.powerVal, 20.0f);
    ChargeItemStatusPower(&s, 1000.0f);  // 10 % a unit
    EXPECT_FLOAT_EQ(s.powerVal, 100.0f);
    // The ratio covers the span between the bounds, not the range from 0: 20 + 0.5 * (100 - 20) =
    // 60.
    SetItemStatusPowerRatio(&s, 0.5f);
    EXPECT_FLOAT_EQ(s.powerVal, 60.0f);
    EXPECT_FLOAT_EQ(GetItemStatusPowerRatio(s), 0.5f);
    s.powerVal = -5.0f;  // a damaged save
    EXPECT_TRUE(IsItemStatusPowerZero(s));
    // Converting NaN to an integer is undefined in C++, so the rounding has to catch it before the
    // conversion and answer 0.
    s.powerVal = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(GetRoundedItemPower(s), 0u);
    // With both bounds equal the span is 0. The ratio answers 0 instead of dividing by it.
    s.powerRate[0] = s.powerRate[4];
    EXPECT_EQ(GetItemStatusPowerRatio(s), 0.0f);
    EXPECT_FLOAT_EQ(Inv().GetItemPowerPercent(ItemHandle{}), 1.0f);
}

TEST_F(InventoryTest, BattleUsesStopAtTheCarryLimitOfTheDifficulty) {
    CGDDInventoryStatus& inv = Inv();
    // Ten potions are held, yet the limit for difficulty 0 allows only 3 uses. Gaining another
    // potion in battle neither lifts the limit above 3 nor gives back a use that was spent.
    inv.AddItem("potion"_h, 10, nullptr);
    inv.ClearBattleItems();
    EXPECT_EQ(inv.GetBattleItemLimit("potion"_h), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(inv.UseBattleItem("potion"_h));
    EXPECT_FALSE(inv.UseBattleItem("potion"_h));
    inv.AddItem("potion"_h, 1, nullptr);
    inv.OnBattleItemGained("potion"_h);
    EXPECT_EQ(inv.GetBattleItemLimit("potion"_h), 3u);
    EXPECT_EQ(inv.GetBattleItemRemaining("potion"_h), 0u);
    EXPECT_EQ(inv.GetBattleEntry("herb"_h), nullptr);  // sub-kind 7 has no battle limit

    inv.ClearBattleItems();
    m_data.Data().playData.m_Permanent.m_GameDifficulty = 2;
    // UseBattleItem has left the stack alone, so 10 + 1 - 9 = 2 potions remain. The limit is the
    // smaller of the 2 held and the 5 allowed at this difficulty. OnBattleItemGained then raises
    // it by one on its own, without a look at the stack, which still holds 2.
    inv.RemoveItem(inv.FindFirstHandleOfItem("potion"_h), 9);  // 2 left: the limit follows what is held
    EXPECT_EQ(inv.GetBattleItemLimit("potion"_h), 2u);
    inv.OnBattleItemGained("potion"_h);
    EXPECT_EQ(inv.GetBattleItemLimit("potion"_h), 3u);
}

TEST_F(InventoryTest, SaveFormsRestoreRecordsAndCountsFollowARecount) {
    CGDDInventoryStatus& inv = Inv();
    // The records are spread over indices 0 to 77 with gaps between them, so the recount must look
    // beyond the first empty slot.
    for (int i = 0; i < 12; ++i) {
        VS_INVINFO_CONSUME_P& r = inv.invCosume[i * 7];
        r.handle = ItemHandle::Make(static_cast<uint32_t>(i * 7), 0);
        r.item_id_crc = "herb"_h;
        r.stock_num = 2;
    }
    const ItemHandle piece = inv.AddItem("sword"_h, 1, nullptr);
    // 40 lies above the highest quality, 35, which the refresh after loading enforces. The 3
    // beside it is within range and must come through unchanged.
    inv.GetEquipmentRecordOfHandle(piece)->status.quality[0] = 40;
    inv.GetEquipmentRecordOfHandle(piece)->status.quality[1] = 3;
    std::vector<uint8_t> raw(CGDDInventoryStatus::kRawSize);
    uint32_t n = 0;
    EXPECT_FALSE(inv.CopyOut(raw.data(), CGDDInventoryStatus::kRawSize - 1, n));
    ASSERT_TRUE(inv.CopyOut(raw.data(), CGDDInventoryStatus::kRawSize, n));
    EXPECT_EQ(n, 189000u);
    VS_INVINFO_EQUIPMENT_P first;
    std::memcpy(&first, raw.data(), sizeof first);  // equipment first
    EXPECT_EQ(first.handle, piece);

    inv.Reset();
    EXPECT_EQ(inv.m_equipCollection.GetCount(), 0u);
    EXPECT_FALSE(inv.CopyIn(raw.data(), CGDDInventoryStatus::kRawSize - 1, n));
    EXPECT_EQ(inv.GetRecordOfHandle(piece), nullptr);  // a short buffer changes nothing
    // CopyIn restores the records alone. RefreshAfterLoad must follow it, since that is where the
    // entries are counted, the qualities limited and the damage factor worked out again from the
    // item table.
    ASSERT_TRUE(inv.CopyIn(raw.data(), CGDDInventoryStatus::kRawSize, n));
    EXPECT_EQ(inv.m_consumeCollection.GetCount(), 0u);  // counts are not saved
    inv.RefreshAfterLoad();
    EXPECT_EQ(inv.m_consumeCollection.GetCount(), 12u);
    EXPECT_EQ(inv.m_equipCollection.GetCount(), 1u);
    const ITEM_STATUS& s = inv.GetEquipmentRecordOfHandle(piece)->status;
    EXPECT_EQ(s.quality[0], 35u);
    EXPECT_EQ(s.quality[1], 3u);
    EXPECT_FLOAT_EQ(s.damagePower, 1.5f);  // re-derived from the rate row

    // A whole block recounts at once.
    std::vector<uint8_t> block(1u << 20);
    uint32_t written = 0;
    ASSERT_TRUE(inv.Save(block.data(), static_cast<uint32_t>(block.size()), written));
    inv.Reset();
    uint32_t used = 0;
    // Load gets the number of bytes Save wrote, not the size of the buffer. Unlike CopyIn it needs
    // no separate refresh before the counts are right.
    ASSERT_TRUE(inv.Load(block.data(), written, used));
    EXPECT_EQ(inv.m_consumeCollection.GetCount(), 12u);
    EXPECT_EQ(inv.m_equipCollection.GetCount(), 1u);
}

TEST_F(InventoryTest, RollsFollowTierRulesAndUniquesTakeTheirRecord) {
    ITEM_STATUS s;
    ITEM_ROLL_PARAM p;
    // Tier 4 has the single quality value 20, so forcing it makes both qualities certain. The
    // gauge of a new piece starts at its floor, which is 20 for the sword.
    p.forcedTier = 4;
    ASSERT_TRUE(RollItemStatus(&s, "sword"_h, 12, &p));
    EXPECT_EQ(s.rareQuality, 4);
    EXPECT_EQ(s.quality[0], 20u);
    EXPECT_EQ(s.quality[1], 20u);
    EXPECT_EQ(s.baseQuality[0], 20u);
    EXPECT_EQ(s.rarity, 2);  // (rank 3 + 1) / 2
    EXPECT_FLOAT_EQ(s.damagePower, 1.5f);
    EXPECT_EQ(s.powerRate[0], 100u);
    EXPECT_FLOAT_EQ(s.powerVal, 20.0f);

    for (int i = 0; i < 20; ++i) {
        p.skillFlag = 1;
        ASSERT_TRUE(RollItemStatus(&s, "ring"_h, 1, &p));  // a pick: one quality 20, the other 0-20
        EXPECT_TRUE((s.quality[0] == 20 && s.quality[1] <= 20) || (s.quality[1] == 20 && s.quality[0] <= 20));
        EXPECT_TRUE(s.releaseSkill);
        p.skillFlag = 0;
        ASSERT_TRUE(RollItemStatus(&s, "ring"_h, 1, &p));  // an accessory without the flag
        EXPECT_EQ(s.quality[0] + s.quality[1], 0u);
        EXPECT_EQ(s.rareQuality, 0);
        ASSERT_TRUE(RollItemStatus(&s, "sword2"_h, 50, nullptr));  // rank 16
        EXPECT_EQ(s.rareQuality, 5);
        EXPECT_FALSE(s.bCurce);
        ASSERT_TRUE(RollItemStatus(&s, "sword"_h, 1, nullptr));
        // The two tables give the lowest and highest quality of each tier: tier 0 covers 0 to 5,
        // tier 1 covers 6 to 9, and from tier 3 on there is one value only. Both qualities of a
        // weapon must lie in the range of its tier.
        const uint32_t floor[6] = {0, 6, 10, 15, 20, 25};
        const uint32_t ceiling[6] = {5, 9, 14, 15, 20, 25};
        // This must stop the test on a bad tier, because the tier is the index into both six-entry
        // tables below.
        ASSERT_LT(s.rareQuality, 6);
        for (uint32_t q : s.quality) {
            EXPECT_GE(q, floor[s.rareQuality]);
            EXPECT_LE(q, ceiling[s.rareQuality]);
        }
    }
    uint32_t split[2];
    for (int i = 0; i < 20; ++i) {
        // The first part is drawn from 1 to 5 and the second is the rest of 6, so it too ends up
        // between 1 and 5 and neither part passes the maximum.
        SplitQuality(6, 5, split);
        EXPECT_TRUE(split[0] >= 1 && split[0] <= 5 && split[0] + split[1] == 6);
    }

    ASSERT_TRUE(RollItemStatus(&s, "sword_u"_h, 0, nullptr));
    EXPECT_EQ(s.itemId, "sword"_h);
    EXPECT_EQ(s.uniqItemId, "sword_u"_h);
    EXPECT_EQ(s.quality[0], 7u);
    EXPECT_EQ(s.rareQuality, 1);  // from its quality: above 5
    // The record's item id is the base item, so a search for the unique's own id has to read
    // uniqItemId in the status.
    const ItemHandle h = Inv().AddItem("sword_u"_h, 1, nullptr);  // stored under its base
    EXPECT_EQ(Inv().GetRecordOfHandle(h)->item_id_crc, "sword"_h);
    EXPECT_EQ(Inv().GetEquipmentRecordOfHandle(h)->status.uniqItemId, "sword_u"_h);

    ITEM_STATUS untouched;
    InitItemStatus(&untouched);
    untouched.itemId = 77;
    // A failed roll must leave the caller's status as it was, byte for byte. The marker 77 would
    // be lost if the roll cleared its output before finding that the item is no equipment.
    ITEM_STATUS copy = untouched;
    EXPECT_FALSE(RollItemStatus(&copy, "potion"_h, 1, nullptr));
    EXPECT_FALSE(RollItemStatus(&copy, 0, 1, nullptr));
    EXPECT_EQ(std::memcmp(&copy, &untouched, sizeof copy), 0);
}

TEST_F(InventoryTest, PendingStatusesTakeTheLowestFreeSlotUnderAFreshSerial) {
    // The serial is shared by all tables and goes on counting between tests, so the exact values
    // below hold only after this reset.
    CPendingStatusTable::ResetSerial();
    CPendingStatusTable& table = m_data.Data().pendingStatuses;
    const uint32_t a = table.CreatePendingStatus({"sword"_h, 5, 0, 0, 0, 0});
    const uint32_t b = table.CreatePendingStatus({"ring"_h, 5, 1, 0, 0, 1});
    // The serial fills the upper 16 bits and the slot the lower ones: serial 2 in slot 1 gives
    // 0x20001. The refused potion uses up no serial, so the next success gets 3. Unlike inventory
    // handles, these change when a slot is used again.
    EXPECT_EQ(a, 0x10000u);
    EXPECT_EQ(b, 0x20001u);
    EXPECT_EQ(table.CreatePendingStatus({"potion"_h, 5, 0, 0, 0, 0}), 0u);  // no equipment: no slot
    table.ReleasePendingStatus(a);
    EXPECT_EQ(table.FindPendingStatus(a), nullptr);
    const uint32_t c = table.CreatePendingStatus({"sword"_h, 5, 0, 0, 0, 0});
    EXPECT_EQ(c, 0x30000u);  // slot 0 again, under the next serial: the old handle stays dead
    ASSERT_NE(table.FindPendingStatus(c), nullptr);
    // A dropped piece keeps its rolled status when it is picked up.
    ITEM_STATUS rolled = table.FindPendingStatus(c)->status;
    rolled.quality[0] = 9;
    const ItemHandle h = Inv().AddItem("sword"_h, 1, &rolled);
    EXPECT_EQ(Inv().GetEquipmentRecordOfHandle(h)->status.quality[0], 9u);
    table.ClearPendingStatuses();
    EXPECT_EQ(table.FindPendingStatus(b), nullptr);
    EXPECT_EQ(table.FindPendingStatus(0), nullptr);
}

TEST_F(InventoryTest, APieceWornByOneCharacterIsRefusedToAnotherWithNothingChanged) {
    CGDDInventoryStatus& inv = Inv();
    CGDDCharaStatus& charas = m_data.Data().charaStatus;
    const CharaHandle a = charas.AddChara(0, "a"_h);
    const CharaHandle b = charas.AddChara(0, "b"_h);
    const ItemHandle sword = inv.AddItem("sword"_h, 1, nullptr);
    const ItemHandle other = inv.AddItem("sword"_h, 1, nullptr);
    charas.GetCharaStatus(a)->nowHp = 10;
    // This is the character's own maximum HP. The sword adds 50, taking the maximum from 100 to
    // 150 and the current HP from 10 to 60, and taking it off later returns the HP to 10.
    charas.GetList(0)->entries[a.Index()].work->stats[0][0] = 100;

    ASSERT_TRUE(charas.EquipCharaWeaponSet(a, sword, 0, -1));  // first free set, and current: the column is empty
    EXPECT_EQ(charas.GetCharaEquipItem(a, 0, -1), sword);
    EXPECT_EQ(charas.GetCharaEquipSlotIndex(a, 0), 0u);
    EXPECT_EQ(inv.GetEquipmentRecordOfHandle(sword)->equipment_num, 1);
    EXPECT_EQ(charas.GetCharaStatus(a)->nowHp, 60u);  // current HP moves with the maximum

    // B cannot take A's piece into a set or a column; B keeps what it had.
    ASSERT_TRUE(charas.EquipCharaWeaponSet(b, other, 0, 1));
    EXPECT_FALSE(charas.EquipCharaWeaponSet(b, sword, 0, 1));
    EXPECT_EQ(charas.GetCharaWeaponSetItem(b, 0, 1), other);
    EXPECT_EQ(inv.GetEquipmentRecordOfHandle(other)->equipment_num, 1);
    EXPECT_FALSE(charas.EquipCharaColumn(b, sword, 3, -1));
    EXPECT_TRUE(charas.IsCharaEquipColumnEmpty(b, 3));
    EXPECT_FALSE(charas.EquipCharaWeaponSet(b, ItemHandle::Make(7, 1), 0, 2));  // no such piece
    // The refused calls did not move the current set, which is still 1. 255 stands for a column
    // without a current set.
    EXPECT_EQ(charas.GetCharaEquipSlotIndex(b, 0), 1u);
    EXPECT_EQ(charas.GetCharaEquipSlotIndex(b, 2), 255u);

    // Re-equipping the same piece in its own set is allowed; unequipping releases it.
    EXPECT_TRUE(charas.EquipCharaWeaponSet(a, sword, 0, 0));
    EXPECT_EQ(inv.GetEquipmentRecordOfHandle(sword)->equipment_num, 1);
    charas.UnequipCharaItem(a, sword);
    EXPECT_TRUE(charas.IsCharaEquipColumnEmpty(a, 0));
    EXPECT_EQ(inv.GetEquipmentRecordOfHandle(sword)->equipment_num, 0);
    EXPECT_EQ(charas.GetCharaStatus(a)->nowHp, 10u);
    EXPECT_TRUE(charas.EquipCharaColumn(b, sword, 3, -1));
    EXPECT_EQ(inv.GetEquipmentRecordOfHandle(sword)->equipment_num, 1);
}

// Taking off a piece that gave +300 maximum HP from a character at 200 of 1,000 leaves 1 HP, not
// 0 (nor -100); a character at 0 HP stays at 0 through equipping and unequipping.
TEST_F(InventoryTest, UnequippingLeavesALivingCharacterOneHpAndAFallenOneAtZero) {
    // The table reads this record in place, so the change applies to the pieces equipped below
    // without building the lists again.
    m_equipment[0].stats[0] = 300;
    CGDDInventoryStatus& inv = Inv();
    CGDDCharaStatus& charas = m_data.Data().charaStatus;
    struct Case {
        uint32_t hpBefore;  // with the piece on
        uint32_t hpAfter;
    };
    const uint32_t names[] = {"a"_h, "b"_h, "c"_h, "d"_h};
    // The maximum falls from 1000 to 700 and the current HP loses the same 300. 200 and 301 both
    // end at 1, the first because it would go below that, and 302 ends at 2. 0 stays 0, so
    // changing equipment cannot revive a fallen character.
    const Case cases[] = {{200, 1}, {0, 0}, {301, 1}, {302, 2}};
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].hpBefore);
        const CharaHandle chara = charas.AddChara(0, names[i]);
        const ItemHandle sword = inv.AddItem("sword"_h, 1, nullptr);
        charas.GetList(0)->entries[chara.Index()].work->stats[0][0] = 700;
        ASSERT_TRUE(charas.EquipCharaWeaponSet(chara, sword, 0, -1));
        // The HP is set after equipping, because equipping itself raises the current HP along with
        // the maximum.
        charas.GetCharaStatus(chara)->nowHp = cases[i].hpBefore;
        charas.UnequipCharaItem(chara, sword);
        EXPECT_EQ(charas.GetCharaStatus(chara)->nowHp, cases[i].hpAfter);
    }
}

TEST_F(InventoryTest, SecondSetsReduceToSetZeroStillHeld) {
    CGDDInventoryStatus& inv = Inv();
    CGDDCharaStatus& charas = m_data.Data().charaStatus;
    const CharaHandle a = charas.AddChara(0, "a"_h);
    const ItemHandle x = inv.AddItem("sword"_h, 1, nullptr);
    const ItemHandle y = inv.AddItem("sword"_h, 1, nullptr);
    VS_CHARA_STATUS_P& s = *charas.GetCharaStatus(a);
    // The handles are written straight into the slots, so each piece also has to be held by hand.
    // Equipping them through EquipCharaWeaponSet would have put them in set 0.
    s.wepon_slotHdl_sub[1] = x;  // as a loaded save may hold them
    s.wepon_slotHdl_sub[2] = y;
    s.equip_hadle[1] = y;
    inv.HoldEquipItem(x);
    inv.HoldEquipItem(y);
    // The first occupied set, x, moves to set 0 and stays held. y is dropped and released, and
    // because the column was showing y it is emptied too, so it does not keep a piece the
    // character no longer holds.
    charas.ReduceCharaSubWeaponSets(a);
    EXPECT_EQ(s.wepon_slotHdl_sub[0], x);
    EXPECT_FALSE(s.wepon_slotHdl_sub[1]);
    EXPECT_FALSE(s.wepon_slotHdl_sub[2]);
    EXPECT_FALSE(s.equip_hadle[1]);
    EXPECT_EQ(inv.GetEquipmentRecordOfHandle(x)->equipment_num, 1);  // moved, and still held
    EXPECT_EQ(inv.GetEquipmentRecordOfHandle(y)->equipment_num, 0);
    // A second weapon always goes to set 0, whatever set is asked.
    EXPECT_TRUE(charas.EquipCharaWeaponSet(a, y, 1, 2));
    EXPECT_EQ(s.wepon_slotHdl_sub[0], y);
    EXPECT_EQ(inv.GetEquipmentRecordOfHandle(x)->equipment_num, 0);
}

}  // namespace
}  // namespace vesk
