// The battle AI records behind the battle manager's AI services, and the battle data an enemy
// owns from its set-up to its delete.
#include "game/battle/btl_ai_records.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_chara_setup.h"
#include "game/data/chara_tables.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

class BtlAiRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetBtlAiManager().Clear();
        m_manager = std::make_unique<CBattleManager>();
        m_enemy = m_manager->AddEnemyChara(0, 0);
        ASSERT_NE(GetBtlAiManager().CreateRecord(m_enemy), nullptr);
    }
    void TearDown() override { GetBtlAiManager().Clear(); }
    BtlAiChara& Record() { return *GetBtlAiManager().GetRecord(m_enemy); }

    std::unique_ptr<CBattleManager> m_manager;
    uint32_t m_enemy = 0;
};

TEST_F(BtlAiRecordsTest, APendingReservationGivesWayOnlyToAForcedOne) {
    BTL_AI_ACTION first;
    first.actionId = 11;
    BTL_AI_ACTION second;
    second.actionId = 12;
    EXPECT_TRUE(m_manager->ReserveCharaAction(m_enemy, first));
    EXPECT_FALSE(m_manager->ReserveCharaAction(m_enemy, second));
    EXPECT_EQ(Record().reserved.actionId, 11u);
    second.force = 1;
    EXPECT_TRUE(m_manager->ReserveCharaAction(m_enemy, second));
    EXPECT_EQ(Record().reserved.actionId, 12u);
    // The stored action is reserved again over the pending one, the decision state reset.
    Record().stored.actionId = 13;
    Record().selectedCmd = 99;
    EXPECT_TRUE(m_manager->ResetAiAndReserve(m_enemy));
    EXPECT_EQ(Record().reserved.actionId, 13u);
    EXPECT_EQ(Record().selectedCmd, 0u);
    // A stale handle or a character without a record answers false.
    EXPECT_FALSE(m_manager->ReserveCharaAction(m_enemy + 0x10000, first));
    const uint32_t bare = m_manager->AddEnemyChara(0, 0);
    EXPECT_FALSE(m_manager->ResetCharaAiThink(bare));
    EXPECT_TRUE(m_manager->ResetCharaAiThink(m_enemy));
}

TEST_F(BtlAiRecordsTest, OnlyActiveEnemiesHaveTheirAiResetAndTheDeleteReleasesTheRecord) {
    const uint32_t idle = m_manager->AddEnemyChara(0, 0);
    ASSERT_NE(GetBtlAiManager().CreateRecord(idle), nullptr);
    m_manager->GetChara(m_enemy)->active = 1;
    Record().reservedPending = 1;
    GetBtlAiManager().GetRecord(idle)->reservedPending = 1;
    m_manager->ResetActiveEnemyAi();
    EXPECT_EQ(Record().reservedPending, 0);
    EXPECT_EQ(GetBtlAiManager().GetRecord(idle)->reservedPending, 1);
    NoteAiHitBy(Record(), 5);
    NoteAiHitBy(Record(), 5);
    EXPECT_EQ(Record().hitCount, 2u);
    NoteAiHitBy(Record(), 6);
    EXPECT_EQ(Record().hitCount, 1u);
    EXPECT_TRUE(m_manager->DeleteChara(m_enemy));
    EXPECT_EQ(GetBtlAiManager().GetRecord(m_enemy), nullptr);
}

uint32_t DoubleIt(BtlCharaWork&, const MapObject*, uint32_t value) { return value * 2; }

TEST_F(BtlAiRecordsTest, TheCharacterQueryAnswersTheValueUnchangedWithoutAQuery) {
    EXPECT_EQ(m_manager->QueryCharaValue(m_enemy, 21), 21u);
    const BtlCharaQueryFn previous = SetBtlCharaQuery(&DoubleIt);
    EXPECT_EQ(m_manager->QueryCharaValue(m_enemy, 21), 42u);
    EXPECT_EQ(m_manager->QueryCharaValue(0, 21), 21u);
    SetBtlCharaQuery(previous);
}

TEST(BtlEnemyBattleData, AnEnemyOwnsItsSlotFromSetUpToDelete) {
    test::PlayDataRootFixture data;
    BattleParamRecord row{};
    row.level1[0] = 100;
    row.level99[0] = 1080;
    EnemyParamRecord enemyRow{};
    enemyRow.monsterTypeFlags = 0x18;  // the attribute bits attacks test against
    data.SetCharaParams({{0x7201, 0x8201, &row, nullptr, &enemyRow}});
    data.SetCharaBases({0x8201});
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&table);
    CBattleManager manager;
    const uint32_t enemy = manager.AddEnemyChara(0, 0);
    const uint32_t id = SetupEnemyBattleData(manager, enemy, 0x7201, 50);
    ASSERT_NE(id, 0u);
    const BtlCharaWork& chara = *manager.GetChara(enemy);
    EXPECT_EQ(chara.dataHandle, id);
    EXPECT_EQ(chara.charaId, 0x7201u);
    EXPECT_EQ(table.GetBtlCharaData(id)->curHp, 590u);
    EXPECT_EQ(table.GetBtlCharaData(id)->attrFlags, 0x18);
    uint32_t maxHp = 0;
    uint32_t hp = 0;
    EXPECT_TRUE(GetBtlRecordHitPoints(chara, maxHp, hp));
    EXPECT_EQ(maxHp, 590u);
    EXPECT_EQ(SetupEnemyBattleData(manager, enemy + 0x10000, 0x7201, 1), 0u);  // stale
    EXPECT_TRUE(manager.DeleteChara(enemy));
    EXPECT_EQ(table.GetBtlCharaData(id), nullptr);
    // A slot the character was only pointed at stays.
    const uint32_t borrower = manager.AddEnemyChara(0, 0);
    BTL_CHARA_CREATE_INFO info;
    info.paramId = 0x7201;
    const uint32_t lent = table.AllocBtlCharaData(info);
    manager.GetChara(borrower)->dataHandle = static_cast<uint16_t>(lent);
    EXPECT_TRUE(manager.DeleteChara(borrower));
    EXPECT_NE(table.GetBtlCharaData(lent), nullptr);
    SetBtlCharaDataTable(previous);
}

}  // namespace
}  // namespace vesk
