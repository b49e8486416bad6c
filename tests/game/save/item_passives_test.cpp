// What a piece's passives do: which passives a roll may draw (level, slot and rank flags, groups
// already taken, the accessory tier band, the category gate), and the stat block and attack
// attribute of a piece with its passives, cursed or not.
#include "game/save/items/item_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/items/item_config.h"
#include "tests/support/passive_table.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kWeaponBit = 0x1;  // category 1
constexpr uint32_t kAccessoryBit = 0x10;  // categories 5 and 6

class ItemPassivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_equipment = {Equipment("sword", 60), Equipment("ring", 92)};
        m_equipment[0].stats[2] = 10;
        m_index = {{"sword"_h, 0, kItemEquipment}, {"ring"_h, 1, kItemEquipment}};
        GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(m_equipment.data(), static_cast<uint32_t>(m_equipment.size()));
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        varo::SeedRandomChannels(7);
    }
    void TearDown() override {
        m_passives.Clear();
        m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
    }
    static ItemEquipmentRecord Equipment(const char* id, uint8_t subKind) {
        ItemEquipmentRecord r{};
        r.header.itemId = varo::CalcNameHash(id);
        r.header.kind = kItemEquipment;
        r.header.category = subKind;
        r.header.headByte = 3;
        return r;
    }
    // Which passives a roll can draw, over many draws.
    std::vector<uint32_t> Drawable(uint32_t slot, uint8_t category, uint8_t level, uint32_t tier,
                                   const uint32_t pairs[3][2], uint8_t rank) {
        std::vector<uint32_t> seen;
        for (int i = 0; i < 200; ++i) {
            const uint32_t id = RollPassiveSkill(0, slot, category, level, tier, pairs, rank);
            if (std::find(seen.begin(), seen.end(), id) == seen.end()) seen.push_back(id);
        }
        std::sort(seen.begin(), seen.end());
        return seen;
    }

    test::PlayDataRootFixture m_data;
    test::PassiveTableBuilder m_passives;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemIndexRecord> m_index;
};

TEST_F(ItemPassivesTest, RollsDrawOnlyPassivesThePieceMayCarry) {
    const uint32_t none[3][2] = {};
    m_passives.AddSkill({1, 5, kWeaponBit, 0, 1, 1});
    m_passives.AddSkill({2, 20, kWeaponBit, 0, 1, 2});  // above level 10
    m_passives.AddSkill({3, 1, kWeaponBit | 0x40, 0, 2, 1});  // slot 0 only
    m_passives.AddSkill({4, 1, kWeaponBit | 0x100, 0, 2, 2});  // not for rank 16
    m_passives.AddSkill({5, 1, 0x2, 0, 3, 1});  // category 2 only
    m_passives.Install();
    EXPECT_EQ(Drawable(0, 1, 10, 0, none, 3), (std::vector<uint32_t>{1, 3, 4}));
    EXPECT_EQ(Drawable(1, 1, 10, 0, none, 16), (std::vector<uint32_t>{1}));
    const uint32_t taken[3][2] = {{1, 1}, {0, 0}, {2, 2}};
    EXPECT_EQ(Drawable(0, 1, 10, 0, taken, 3), (std::vector<uint32_t>{3}));
    // Item level 0 lifts the level limit and weighs every candidate 1.
    EXPECT_EQ(Drawable(1, 1, 0, 0, none, 3), (std::vector<uint32_t>{1, 2, 4}));
}

TEST_F(ItemPassivesTest, AccessoriesDrawFromTheirTierBand) {
    const uint32_t none[3][2] = {};
    m_passives.AddSkill({1, 1, kAccessoryBit, 5, 1, 1});
    m_passives.AddSkill({2, 1, kAccessoryBit, 15, 1, 2});
    m_passives.AddSkill({3, 1, kAccessoryBit, 0, 1, 3});  // no tier value: never for accessories
    m_passives.AddTierRow({1, 0, 10, 20, 30, 40, 50});
    m_passives.AddTierRow({20, 0, 0, 10, 20, 30, 40});
    m_passives.Install();
    EXPECT_EQ(Drawable(0, 5, 10, 1, none, 3), (std::vector<uint32_t>{1}));  // row 1: tier 1 is [0, 10)
    EXPECT_EQ(Drawable(0, 5, 10, 2, none, 3), (std::vector<uint32_t>{2}));  // [10, 20)
    EXPECT_EQ(Drawable(0, 5, 25, 1, none, 3), (std::vector<uint32_t>{0}));  // row 20: [0, 0) holds none
    EXPECT_EQ(Drawable(0, 5, 10, 0, none, 3), (std::vector<uint32_t>{1, 2}));  // tier 0 sets no band
}

TEST_F(ItemPassivesTest, TheStatBlockAddsTheActivePassivesAndTheAttribute) {
    m_passives.AddEffect({100, 7, 4});  // sum 2
    m_passives.AddEffect({101, 42, 0});  // element 2
    m_passives.AddEffect({102, 97, 25});  // flag word 1024, value 0.25
    m_passives.AddEffect({103, 7, 50, 1, 30});  // conditional: never in the block
    m_passives.AddEffect({104, 48, 0x1234});  // state slot 2, value 0x34
    m_passives.AddSkill({"p_a"_h, 1, 0, 0, 0, 0, {100, 101, 999, 103}});
    m_passives.AddSkill({"p_b"_h, 1, 0, 0, 0, 0, {102}});
    m_passives.AddSkill({"p_c"_h, 1, 0, 0, 0, 0, {100, 104}});
    m_passives.AddSkill({"passive_curce_01"_h, 99, 0, 0, 0, 0, {100, 100, 100}});
    m_passives.Install();

    ITEM_STATUS s;
    InitItemStatus(&s);
    s.itemId = "sword"_h;
    s.skillId[0] = "p_a"_h;
    s.skillId[1] = "p_b"_h;  // not released: left out
    s.skillId[2] = "p_c"_h;
    int32_t block[25] = {};
    ITEM_ATTACK_ATTRIBUTE attribute;
    ASSERT_TRUE(CalcItemStatBlock(s, block, &attribute));
    EXPECT_EQ(block[2], 10 + 4 + 4);
    EXPECT_EQ(attribute.element, 2);
    EXPECT_EQ(attribute.stateSlot, 2);
    EXPECT_EQ(attribute.stateValue, 0x34);
    EXPECT_EQ(attribute.flags, 0u);

    s.releaseSkill = true;
    ASSERT_TRUE(CalcItemStatBlock(s, block, &attribute));
    EXPECT_EQ(attribute.flags, 1024u);
    EXPECT_FLOAT_EQ(attribute.value, 0.25f);

    // A cursed piece: the curse passive in slot 0, slot 1 skipped, slot 2 kept.
    s.bCurce = true;
    ASSERT_TRUE(CalcItemStatBlock(s, block, nullptr));
    EXPECT_EQ(block[2], 10 + 12 + 4);
    uint32_t ids[3];
    ASSERT_EQ(GetItemActivePassives(s, ids), 2u);
    EXPECT_EQ(ids[0], "passive_curce_01"_h);
    EXPECT_EQ(ids[1], "p_c"_h);
    s.bDLCCurce = true;
    EXPECT_EQ(GetItemActivePassives(s, ids), 1u);
}

}  // namespace
}  // namespace vesk
