// Item grants, removal and equipping through the game-data root.
#include "game/save/access/item_grants.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/events/trigger_config.h"
#include "game/data/items/item_config.h"
#include "game/data/items/quest_config.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/world/game_world.h"
#include "tests/support/peek/game/world/trigger_scripts_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// "isk9000" (stack 99), the bow "bow" (sub-kind 63), the music item "song" (sub-kind 44, byte
// flag "song_flag") and the key item "map" (no flag).
class ItemGrantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_consume.resize(1);
        m_consume[0].header = Header("isk9000", kItemConsume, 1);
        m_consume[0].header.stackMax = 99;
        m_equipment.resize(1);
        m_equipment[0].header = Header("bow", kItemEquipment, 63);
        m_important.resize(2);
        m_important[0].header = Header("song", kItemImportant, 44);
        m_important[1].header = Header("map", kItemImportant, 0);
        m_index = {{"isk9000"_h, 0, kItemConsume}, {"bow"_h, 0, kItemEquipment}, {"song"_h, 0, kItemImportant},
                   {"map"_h, 1, kItemImportant}};
        m_side = {{{static_cast<int32_t>("song"_h), static_cast<int32_t>("song_flag"_h), 0, 0, 0}}};
        GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.consume.Init(m_consume.data(), 1);
        items.m_lists.equipment.Init(m_equipment.data(), 1);
        items.m_lists.important.Init(m_important.data(), 2);
        items.m_lists.index.Init(m_index.data(), 4);
        items.m_lists.index.SortOnce();
        items.m_lists.exParam.Init(m_side.data(), 1);
        items.MarkLoaded(nullptr, 0);
        m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"song_flag", 4}});
    }
    void TearDown() override { m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists(); }
    static ItemHeader Header(const char* id, uint8_t kind, uint8_t subKind) {
        ItemHeader h{};
        h.itemId = varo::CalcNameHash(id);
        h.kind = kind;
        h.category = subKind;
        h.stackMax = 1;
        return h;
    }
    uint32_t Stone() { return m_data.Data().playData.m_Permanent.m_GetStone; }

    test::PlayDataRootFixture m_data;
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemImportantRecord> m_important;
    std::vector<ItemIndexRecord> m_index;
    std::vector<ItemExParamRecord> m_side;
};

TEST_F(ItemGrantsTest, StonesCountOnlyWhatTheStackTakes) {
    EXPECT_TRUE(ResolveItemGrant("isk9000"_h, 97, nullptr));
    EXPECT_EQ(Stone(), 97u);
    EXPECT_TRUE(ResolveItemGrant("isk9000"_h, 5, nullptr));
    EXPECT_EQ(Stone(), 99u);  // 2 fit into the stack
    ResolveItemGrant("isk9000"_h, 5, nullptr);
    EXPECT_EQ(Stone(), 99u);
    m_data.Data().playData.m_Permanent.m_GetStone = 999999998;
    ASSERT_TRUE(DeleteItem("isk9000"_h, 50));
    ResolveItemGrant("isk9000"_h, 10, nullptr);
    EXPECT_EQ(Stone(), 999999999u);  // capped
    EXPECT_FALSE(ResolveItemGrant("nothing"_h, 1, nullptr));
}

TEST_F(ItemGrantsTest, KeyItemsSetTheirFlagAndStayOutOfTheInventory) {
    const uint32_t flag = "song_flag"_h;
    EXPECT_FALSE(ResolveItemGrant("song"_h, 1, nullptr));  // no entry, though now held
    EXPECT_EQ(GetGlobalByteFlag(&flag), 1);
    SetGlobalByteFlag(&flag, 2);
    ResolveItemGrant("song"_h, 1, nullptr);
    EXPECT_EQ(GetGlobalByteFlag(&flag), 2);  // a second time sets nothing
    EXPECT_TRUE(DeleteItem("map"_h, 1));  // its (absent) condition holds; nothing is removed
    EXPECT_EQ(m_data.Data().inventoryStatus.m_consumeCollection.GetCount(), 0u);
}

TEST_F(ItemGrantsTest, EquipAndDeleteThroughHandles) {
    CGDDCharaStatus& charas = m_data.Data().charaStatus;
    const CharaHandle hero = charas.AddChara(0, 1);
    const ItemHandle bow = ResolveItemGrant("bow"_h, 1, nullptr);
    ASSERT_TRUE(bow);
    EXPECT_TRUE(m_data.Data().inventoryStatus.GetRecordOfHandle(bow)->is_new);
    ASSERT_TRUE(EquipItem(hero, bow, -1, -1));  // a second weapon goes to slot 1
    EXPECT_EQ(charas.GetCharaStatus(hero)->equip_hadle[1], bow);
    EXPECT_FALSE(m_data.Data().inventoryStatus.GetRecordOfHandle(bow)->is_new);
    const ItemHandle stones = ResolveItemGrant("isk9000"_h, 10, nullptr);
    EXPECT_FALSE(EquipItem(hero, stones, -1, -1));  // no category
    EXPECT_TRUE(DeleteItemByHandle(stones, 4));
    EXPECT_EQ(m_data.Data().inventoryStatus.GetItemCount("isk9000"_h, false, false), 6u);
    EXPECT_TRUE(DeleteItem("bow"_h, 5));  // one piece, whatever the count
    EXPECT_FALSE(DeleteItemByHandle(bow, 1));

    EXPECT_EQ(GetEquipLevelMax("nothing"_h), 10u);
    EXPECT_EQ(GetEquipLevelMax("bow"_h), 5u);  // the technology is not researched
    EXPECT_EQ(FindBattleCmdForItem("isk9000"_h), nullptr);
}

// A payment's items are checked together (a unique piece counts as the equipment it is built on,
// an item listed twice needs both counts) and then taken whole, piece after piece; a short one
// takes nothing, and a key item is shown, never given up.
TEST_F(ItemGrantsTest, APaymentOfItemsIsCheckedTogetherAndTakenWholeOrNotAtAll) {
    std::vector<ItemUniqueRecord> unique(1);
    unique[0].header = Header("ubow", kItemUnique, 63);
    unique[0].baseItemId = "bow"_h;
    m_index.push_back({"ubow"_h, 0, kItemUnique});
    GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.unique.Init(unique.data(), 1);
    items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
    items.m_lists.index.SortOnce();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ResolveItemGrant("bow"_h, 1, nullptr));
    ASSERT_TRUE(ResolveItemGrant("isk9000"_h, 10, nullptr));
    const auto held = [&](uint32_t id) { return m_data.Data().inventoryStatus.GetItemCount(id, false, false); };

    struct Case {
        const char* what;
        std::vector<ItemTake> take;
        bool holds;
    };
    const Case cases[] = {
        {"two of three pieces and five stones", {{"bow"_h, 2}, {"isk9000"_h, 5}}, true},
        {"the unique piece and the bow are the same pieces", {{"ubow"_h, 2}, {"bow"_h, 2}}, false},
        {"the same stones twice", {{"isk9000"_h, 6}, {"isk9000"_h, 5}}, false},
        {"an item not held", {{"bow"_h, 1}, {"nothing"_h, 1}}, false},
        {"empty entries ask for nothing", {{0, 5}, {"isk9000"_h, 0}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HoldsItems(c.take.data(), static_cast<uint32_t>(c.take.size())), c.holds) << c.what;
        if (c.holds) continue;
        EXPECT_FALSE(TakeItems(c.take.data(), static_cast<uint32_t>(c.take.size()))) << c.what;
        EXPECT_EQ(held("bow"_h), 3u) << c.what << ": nothing taken";
        EXPECT_EQ(held("isk9000"_h), 10u) << c.what << ": nothing taken";
    }

    const ItemTake pay[] = {{"ubow"_h, 2}, {"isk9000"_h, 4}, {"map"_h, 1}};
    EXPECT_TRUE(TakeItems(pay, 3));
    EXPECT_EQ(held("bow"_h), 1u) << "two pieces, one after the other";
    EXPECT_EQ(held("isk9000"_h), 6u);
    EXPECT_TRUE(HoldsItems(pay + 2, 1)) << "the key item stays";
    items.m_lists.unique.Clear();
}

// Quest 0x51 (kind 0, number 3, trigger table 2) in state 2: its purpose counts "bow" held (target
// 1) and "song" through the byte flag "song_count" (target 3). Its trigger table answers kind 75.
class QuestItemProgressTest : public ItemGrantsTest {
protected:
    void SetUp() override {
        ItemGrantsTest::SetUp();
        m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"song_flag", 4}, {"song_count", 5}});
        m_quest.questId = 0x51;
        m_quest.kind = 0;
        m_quest.number = 3;
        m_quest.position = 2;
        m_quest.firstPhase = 0;
        m_quest.phaseCount = 1;
        m_phase.state = 2;
        m_phase.firstProgress = 0;
        m_phase.progressCount = 2;
        m_progress[0] = {"bow"_h, 0, 1, 0, 0, 3};
        m_progress[1] = {"song"_h, static_cast<int32_t>("song_count"_h), 3, 0, 0, 3};
        GDSQuestConfig& quests = *m_data.Root().GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
        quests.m_quests.Init(&m_quest, 1);
        quests.m_phases.Init(&m_phase, 1);
        quests.m_progress.Init(m_progress, 2);
        quests.MarkLoaded(nullptr, 0);
        m_data.Data().questStatus.SetQuestPhase(0, 3, 2);
        m_row = TriggerRow{kQuestTriggerItemReached, 0, 7, 0, 0, 0, nullptr};  // a normal entry: it waits in the ring
        GDSTriggerConfig& triggers = *m_data.Root().GetQuestTrigger(2);
        triggers.m_rows.Init(&m_row, 1);
        triggers.MarkLoaded(nullptr, 0);
        ASSERT_TRUE(m_world.GetQuestTriggerRunner().Init(8));
        m_previousWorld = SetScnGameWorld(&m_world);
    }
    void TearDown() override {
        SetScnGameWorld(m_previousWorld);
        m_data.Root().GetQuestTrigger(2)->ClearLists();
        m_data.Root().GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig)->ClearLists();
        ItemGrantsTest::TearDown();
    }
    uint32_t Fired() { return vesk::TriggerScriptRunnerPeek::GetRingCount(m_world.GetQuestTriggerRunner()); }
    uint8_t SongCount() {
        const uint32_t flag = "song_count"_h;
        return static_cast<uint8_t>(GetGlobalByteFlag(&flag));
    }

    QuestDataRecord m_quest{};
    QuestPhaseRecord m_phase{};
    QuestProgressRecord m_progress[2] = {};
    TriggerRow m_row{};
    CScnGameWorld m_world;
    CScnGameWorld* m_previousWorld = nullptr;
};

TEST_F(QuestItemProgressTest, FlagCountsMoveByTheirDeltaWithinTheTarget) {
    const uint32_t flag = "song_count"_h;
    SetGlobalByteFlag(&flag, 2);
    UpdateQuestItemProgress(3, "song"_h, 1);
    EXPECT_EQ(SongCount(), 3);
    EXPECT_EQ(Fired(), 1u);  // the target is reached
    SetGlobalByteFlag(&flag, 0);
    UpdateQuestItemProgress(3, "song"_h, 5);
    EXPECT_EQ(SongCount(), 3);  // stops at the target
    UpdateQuestItemProgress(3, "song"_h, -9);
    EXPECT_EQ(SongCount(), 0);
    UpdateQuestItemProgress(12, "song"_h, 1);  // another condition kind: untouched
    EXPECT_EQ(SongCount(), 0);
    EXPECT_EQ(Fired(), 2u);

    m_data.Data().questStatus.SetQuestPhase(0, 3, 255);  // cleared: no longer counted
    UpdateQuestItemProgress(3, "song"_h, 3);
    EXPECT_EQ(SongCount(), 0);
}

// Defeats of a parameter id count one each into their counter; a defeat condition without a
// counter is met by the defeat.
TEST_F(QuestItemProgressTest, DefeatsCountIntoTheirCounterOrMeetTheirConditionAtOnce) {
    m_progress[0] = {"para_slime"_h, 0, 1, 0, 0, kQuestConditionDefeat};
    m_progress[1] = {"para_bat"_h, static_cast<int32_t>("song_count"_h), 2, 0, 0, kQuestConditionDefeat};
    UpdateQuestItemProgress(kQuestConditionDefeat, "para_bat"_h, 1);
    EXPECT_EQ(SongCount(), 1);
    EXPECT_EQ(Fired(), 0u);
    UpdateQuestItemProgress(kQuestConditionDefeat, "para_bat"_h, 1);
    EXPECT_EQ(SongCount(), 2);
    EXPECT_EQ(Fired(), 1u);
    UpdateQuestItemProgress(kQuestConditionDefeat, "para_slime"_h, 1);  // no counter, no item count
    EXPECT_EQ(Fired(), 2u);
    UpdateQuestItemProgress(3, "para_slime"_h, 1);  // an item condition of that id: none
    EXPECT_EQ(Fired(), 2u);
}

TEST_F(QuestItemProgressTest, GrantsAndEquippingRecountHeldItems) {
    ResolveItemGrant("song"_h, 1, nullptr);  // a key item counts by its delta
    EXPECT_EQ(SongCount(), 1);
    const ItemHandle first = ResolveItemGrant("bow"_h, 1, nullptr);
    EXPECT_EQ(Fired(), 1u);
    const ItemHandle second = ResolveItemGrant("bow"_h, 1, nullptr);
    EXPECT_EQ(Fired(), 1u);  // one was held already, the stack limit: no recount
    // Worn pieces are not counted. Equipping recounts the new piece and the one it replaces.
    CGDDCharaStatus& charas = m_data.Data().charaStatus;
    const CharaHandle hero = charas.AddChara(0, 1);
    ASSERT_TRUE(EquipItem(hero, first, -1, -1));
    EXPECT_EQ(Fired(), 2u);  // the second piece still counts
    ASSERT_TRUE(EquipItem(hero, second, 1, 0));
    EXPECT_EQ(Fired(), 4u);  // the first is free again: both recounts reach the target
    ASSERT_TRUE(DeleteItemByHandle(first, 1));
    EXPECT_EQ(Fired(), 4u);  // only the worn piece is left
}

}  // namespace
}  // namespace vesk
