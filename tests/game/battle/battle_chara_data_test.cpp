// The battle character data: slots valid only while they repeat their number, filled from and
// written back to the character status, the passives of the worn pieces, experience through a
// battle record, and the table's life as a world service.
#include "game/battle/battle_chara_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/data/access/chara_status_queries.h"
#include "game/data/chara_tables.h"
#include "game/data/item_config.h"
#include "game/save/game_system_registry.h"
#include "game/save/game_systems.h"
#include "game/save/inventory_status.h"
#include "tests/support/passive_table.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kHero = 0x7001;

class BattleCharaDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_battle.level1[0] = m_battle.level99[0] = 300;
        m_battle.level1[1] = m_battle.level99[1] = 40;
        m_data.SetCharaParams({{kHero, 0x8001, &m_battle}});
        m_data.SetCharaBases({0x8001});
        m_hero = CreateCharaStatus(0, kHero, 1);
        ASSERT_TRUE(m_hero);
    }
    VS_CHARA_STATUS_P& Status() { return *m_data.Data().charaStatus.GetCharaStatus(m_hero); }

    test::PlayDataRootFixture m_data;
    BattleParamRecord m_battle{};
    CharaHandle m_hero;
    CBtlCharaDataTable m_table;
};

TEST_F(BattleCharaDataTest, SlotsMirrorTheStatusBothWays) {
    EXPECT_FALSE(m_table.BindBtlCharaData(0, m_hero));
    EXPECT_FALSE(m_table.BindBtlCharaData(256, m_hero));
    EXPECT_FALSE(m_table.BindBtlCharaData(3, CharaHandle{0x90000}));
    EXPECT_EQ(m_table.GetBtlCharaData(3), nullptr);
    Status().nowHp = 120;
    ASSERT_TRUE(m_table.BindBtlCharaData(3, m_hero));
    BtlCharaData& slot = *m_table.GetBtlCharaData(3);
    EXPECT_EQ(slot.maxHp, 300u);
    EXPECT_EQ(slot.maxMp, 40u);
    EXPECT_EQ(slot.hp, 120u);
    EXPECT_EQ(slot.paramHash, kHero);
    slot.hp = 7;
    slot.mp = 12.9f;
    m_table.WriteBackBtlCharaData(3);
    EXPECT_EQ(Status().nowHp, 7u);
    EXPECT_EQ(Status().nowMp, 12u);
    m_table.WriteBackBtlCharaData(4);  // not valid: nothing

    slot.number = 9;  // a slot that does not repeat its number is not valid
    EXPECT_EQ(m_table.GetBtlCharaData(3), nullptr);
    slot.number = 3;

    CBattleManager manager;
    manager.m_charas[10] = BtlCharaWork{0x44, m_hero, 0, kHero, 0, 0, 1, 3};
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&m_table);
    uint32_t maxHp = 0, hp = 0;
    EXPECT_TRUE(GetBtlRecordHitPoints(manager.m_charas[10], maxHp, hp));
    EXPECT_EQ(maxHp, 300u);
    EXPECT_FALSE(AddBtlCharaExp(manager, 0x45, 100));  // no record with that handle
    EXPECT_FALSE(AddBtlCharaExp(manager, 0x44, 1));  // too little for a level
    EXPECT_EQ(Status().nowExp, 1u);
    SetBtlCharaDataTable(previous);
    EXPECT_FALSE(GetBtlRecordHitPoints(manager.m_charas[10], maxHp, hp));
}

TEST_F(BattleCharaDataTest, PassivesComeFromTheWornPieces) {
    std::vector<ItemEquipmentRecord> equipment(1);
    equipment[0].header.itemId = "sword"_h;
    equipment[0].header.kind = kItemEquipment;
    equipment[0].header.category = 60;
    std::vector<ItemIndexRecord> index{{"sword"_h, 0, kItemEquipment}};
    GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.equipment.Init(equipment.data(), 1);
    items.m_lists.index.Init(index.data(), 1);
    items.MarkLoaded(nullptr, 0);
    test::PassiveTableBuilder passives;
    passives.AddEffect({1, 52, 6});  // sum 8
    passives.AddSkill({"edge"_h, 1, 0, 0, 0, 0, {1}});
    passives.Install();
    ITEM_STATUS status;
    InitItemStatus(&status);
    status.itemId = "sword"_h;
    status.skillId[0] = "edge"_h;
    const ItemHandle sword = m_data.Data().inventoryStatus.AddItem("sword"_h, 1, &status);
    ASSERT_TRUE(m_data.Data().charaStatus.EquipCharaWeaponSet(m_hero, sword, 0, 0));
    ASSERT_TRUE(m_table.BindBtlCharaData(8, m_hero));
    EXPECT_EQ(m_table.GetBtlCharaData(8)->passives.sums[8], 6);
    m_data.Data().charaStatus.UnequipCharaColumn(m_hero, 0, -1);
    m_table.RecalcBtlCharaPassives(8);
    EXPECT_EQ(m_table.GetBtlCharaData(8)->passives.sums[8], 0);
    passives.Clear();
    items.ClearLists();
}

TEST_F(BattleCharaDataTest, TheWorldServiceClearsItsSlotsAtEachReset) {
    CreateGameSystems();
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->BindBtlCharaData(2, m_hero));
    ResetGameSystems();
    EXPECT_EQ(table->GetBtlCharaData(2), nullptr);
    DestroyGameSystems();
    EXPECT_EQ(GetBtlCharaDataTable(), nullptr);
    TermGameSystems();
}

}  // namespace
}  // namespace vesk
