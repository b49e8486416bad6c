// Possession checks and weapon queries over the container's inventory, characters and party.
#include "game/save/access/item_possession.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/items/item_config.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/items/inventory_status.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// "sword" (sub-kind 60), "bow" (63) and "ring" (92) on a member of the party.
class ItemPossessionTest : public ::testing::Test {
protected:
    // Three equipment records are built, each with an index row that gives its name hash, its
    // position in the array and its kind. Both vectors reach their final size before Init takes
    // their data pointers; growing one later would leave the table pointing at freed memory.
    void SetUp() override {
        const char* names[3] = {"sword", "bow", "ring"};
        const uint8_t kinds[3] = {60, 63, 92};
        m_equipment.resize(3);
        for (uint32_t i = 0; i < 3; ++i) {
            m_equipment[i].header.itemId = varo::CalcNameHash(names[i]);
            m_equipment[i].header.kind = kItemEquipment;
            m_equipment[i].header.category = kinds[i];
            m_index.push_back({varo::CalcNameHash(names[i]), static_cast<int16_t>(i), kItemEquipment});
        }
        GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(m_equipment.data(), 3);
        items.m_lists.index.Init(m_index.data(), 3);
        // The rows were pushed in the order of the names, not of their hashes, so the index is
        // sorted before the table is marked loaded.
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        m_hero = Charas().AddChara(0, 1);
        PARTY_CHARA_INFO_P& member = m_data.Data().partyStatus.m_InfoPermanent.partyList.m_buffer[0];
        member = {};
        member.charaHdl = m_hero;
    }
    // The lists point into m_equipment and m_index, which are destroyed before m_data because they
    // are declared after it. Clearing here keeps the table from holding dangling pointers while
    // the fixture shuts down.
    void TearDown() override { m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists(); }
    CGDDInventoryStatus& Inv() { return m_data.Data().inventoryStatus; }
    CGDDCharaStatus& Charas() { return m_data.Data().charaStatus; }
    // Adds a single piece and returns its handle. The quality goes into baseQuality[0], the value
    // that the level ranges of HasRequestItem are compared with.
    ItemHandle Piece(uint32_t id, uint32_t quality) {
        ITEM_STATUS s;
        InitItemStatus(&s);
        s.itemId = id;
        s.baseQuality[0] = quality;
        return Inv().AddItem(id, 1, &s);
    }

    test::PlayDataRootFixture m_data;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemIndexRecord> m_index;
    CharaHandle m_hero;
};

TEST_F(ItemPossessionTest, PiecesWornByPresentMembersAreNotFree) {
    const ItemHandle bow = Piece("bow"_h, 3);
    const ItemHandle ring = Piece("ring"_h, 3);
    ASSERT_TRUE(Charas().EquipCharaWeaponSet(m_hero, bow, 1, 2));  // set B keeps it in position 0
    ASSERT_TRUE(Charas().EquipCharaColumn(m_hero, ring, 4, -1));
    EXPECT_TRUE(IsEquippedByParty(bow));
    EXPECT_TRUE(IsEquippedByParty(ring));
    // The last argument asks for a free piece. The only bow is worn, so the strict query fails
    // while the next one, without that demand, finds it.
    EXPECT_FALSE(HasRequestItem(2, "bow"_h, -1, 0, 0, true));
    EXPECT_TRUE(HasRequestItem(2, "bow"_h, -1, 0, 0, false));
    m_data.Data().partyStatus.m_InfoPermanent.partyList.m_buffer[0].isDisable = true;  // absent
    EXPECT_FALSE(IsEquippedByParty(bow));
    EXPECT_TRUE(HasRequestItem(2, "bow"_h, -1, 0, 0, true));
    Inv().SetItemLock(bow, true);  // a locked piece is not free either
    EXPECT_FALSE(HasRequestItem(2, "bow"_h, -1, 0, 0, true));
    // An empty handle names no piece and must not match the empty weapon positions of a member.
    EXPECT_FALSE(IsEquippedByParty(ItemHandle{}));
}

TEST_F(ItemPossessionTest, LevelRangesAndKindFiltersChoosePieces) {
    Piece("sword"_h, 20);
    // Both ends of the range count: quality 20 passes 10 to 20 and fails 21 to 30. A minimum of -1
    // switches the range off, which is why -1 to 0 accepts the same piece.
    EXPECT_TRUE(HasRequestItem(2, "sword"_h, 10, 20, 0, false));
    EXPECT_TRUE(HasRequestItem(2, "sword"_h, -1, 0, 0, false));
    EXPECT_FALSE(HasRequestItem(2, "sword"_h, 21, 30, 0, false));
    EXPECT_TRUE(HasRequestItem(2, "sword"_h, 10, 20, 8, false));  // weapons
    EXPECT_FALSE(HasRequestItem(2, "sword"_h, 10, 20, 11, false));  // accessories
    // Mode 0 only asks whether the item is held. The range 0 to 0 would reject quality 20 in mode
    // 2 but has no effect here.
    EXPECT_TRUE(HasRequestItem(0, "sword"_h, 0, 0, 0, false));
    EXPECT_FALSE(HasRequestItem(0, "bow"_h, 0, 0, 0, false));
    EXPECT_TRUE(HasRequestItem(9, "bow"_h, 0, 0, 0, false));  // other modes hold
}

TEST_F(ItemPossessionTest, PassivesCountOnlyInTheirActiveSlots) {
    const ItemHandle h = Piece("ring"_h, 1);
    ITEM_STATUS& s = Inv().GetEquipmentRecordOfHandle(h)->status;
    s.skillId[0] = 100;
    s.skillId[1] = 101;
    s.skillId[2] = 102;
    // Mode 1 takes a passive's id in place of an item's. Slot 0 counts from the start, while slot
    // 1 waits for releaseSkill.
    EXPECT_TRUE(HasRequestItem(1, 100, 0, 0, 0, false));
    EXPECT_FALSE(HasEquipmentWithPassive(101, 0, false));  // slot 1 not released
    s.releaseSkill = true;
    EXPECT_TRUE(HasEquipmentWithPassive(101, 0, false));
    EXPECT_FALSE(HasEquipmentWithPassive(101, 8, false));  // not a weapon
    s.bCurce = true;  // the curse takes slot 0 and closes slot 1
    EXPECT_FALSE(HasEquipmentWithPassive(100, 0, false));
    EXPECT_FALSE(HasEquipmentWithPassive(101, 0, false));
    EXPECT_TRUE(HasEquipmentWithPassive(102, 0, false));
    // The second curse flag also closes slot 2, so with both flags set none of the three passives
    // counts.
    s.bDLCCurce = true;
    EXPECT_FALSE(HasEquipmentWithPassive(102, 0, false));
    EXPECT_TRUE(DiscardEquipment(h));
    // The first discard removed the piece, so the same handle no longer finds anything and the
    // call reports failure.
    EXPECT_FALSE(DiscardEquipment(h));
}

TEST_F(ItemPossessionTest, WeaponRateRoundsTheGaugeAndSetPairsReplaceTwoPositions) {
    const ItemHandle a = Piece("sword"_h, 0);
    const ItemHandle b = Piece("sword"_h, 0);
    ASSERT_TRUE(Charas().EquipCharaWeaponSet(m_hero, a, 0, 0));
    // The gauge is rounded to a whole percent before it becomes a rate: 12.05 gives 12 and 0.12,
    // and 12.5 rounds up to 13 and 0.13. Cutting off the fraction would give 0.12 both times.
    Inv().GetEquipmentRecordOfHandle(a)->status.powerVal = 12.05f;
    EXPECT_FLOAT_EQ(GetCharaWeaponRate(m_hero, -1), 0.12f);
    Inv().GetEquipmentRecordOfHandle(a)->status.powerVal = 12.5f;
    EXPECT_FLOAT_EQ(GetCharaWeaponRate(m_hero, 0), 0.13f);
    EXPECT_EQ(GetCharaWeaponRate(m_hero, 1), 1.0f);  // an empty position
    EXPECT_EQ(GetCharaWeaponRate(m_hero, 3), 1.0f);
    // With no character to look up, the rate falls back to 1.0, the same answer as for an empty
    // position.
    EXPECT_EQ(GetCharaWeaponRate(CharaHandle{}, -1), 1.0f);

    SetCharaWeaponSetPair(m_hero, 0, b, 0, a, 1);  // swap the two pieces' positions
    const VS_CHARA_STATUS_P& hero = *Charas().GetCharaStatus(m_hero);
    EXPECT_EQ(hero.wepon_slotHdl_main[0], b);
    EXPECT_EQ(hero.wepon_slotHdl_main[1], a);
    // Piece a leaves position 0 and enters position 1 within one call. Its wear count must end at
    // 1: counting the new place without releasing the old one would give 2.
    EXPECT_EQ(Inv().GetEquipmentRecordOfHandle(a)->equipment_num, 1);
    EXPECT_EQ(Inv().GetEquipmentRecordOfHandle(b)->equipment_num, 1);
}

}  // namespace
}  // namespace vesk
