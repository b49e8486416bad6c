// The army battle's field items: placed items up to ten, drops keeping their order with the oldest
// giving way, the player's troop picking a lying item up (counted, its command run and announced)
// and the entry going, and the pending flag standing for every item still being made.
#include "game/army/army_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/data/army/army_common_info.h"
#include "game/field/hud/world_hud.h"
#include "game/world/info_queue.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_ai_table.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kHerb = 0x501;
constexpr uint32_t kPlain = 0x502;
constexpr uint32_t kItemCmd = "cmd_item_heal_millitary_force_small"_h;

class ArmyItemTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        InitInfoQueues(*world);
        items[0] = ArmyCommonItem{kHerb, kItemCmd, 0, 1.0f, 0, 0, 0, 1.0f, 0.0f, 0.0f};
        items[1] = ArmyCommonItem{kPlain, 0, 0, 1.0f, 0, 0, 0, 1.0f, 0.0f, 0.0f};
        Common().m_items.Init(items, 2);
        Common().MarkLoaded(nullptr, 0);
        cmds = std::make_unique<test::ArmyAiTableScope>(root.Root());
        cmds->AddSequence("item_cmds"_h, {kItemCmd});
        cmds->Install();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        data->run.itemList = 1;
        AddArmyGroup(*data, "player"_h, {}, 0.0f);
        for (ArmyItemPickup& entry : GetArmyBattleManager().m_itemPickups) entry = ArmyItemPickup{};
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        cmds.reset();
        Common().m_items.Clear();
        Common().ClearLoaded();
        for (ArmyItemPickup& entry : GetArmyBattleManager().m_itemPickups) entry = ArmyItemPickup{};
        FieldWorldFixture::TearDown();
    }
    GDSArmyBattleCommonInfo& Common() {
        return *root.Root().GetTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig);
    }
    uint32_t Drop(uint32_t item, float x) { return AddArmyDropItem(data->items, {item, {x, 0.0f, 0.0f}, 0.0f, 0}); }

    ArmyCommonItem items[2] = {};
    std::unique_ptr<test::ArmyAiTableScope> cmds;
    CArmyBattleData* data = nullptr;
};

TEST_F(ArmyItemTest, PlacedItemsStopAtTenAndDropsKeepTheirOrderWithTheOldestGivingWay) {
    for (uint32_t i = 0; i < kArmyPlacedItems; ++i)
        EXPECT_NE(AddArmyMapItem(data->items, {kPlain, {}, 0.0f, 100 + i}), 0u);
    EXPECT_EQ(AddArmyMapItem(data->items, {kPlain, {}, 0.0f, 200}), 0u);
    EXPECT_EQ(AddArmyMapItem(data->items, {0x999, {}, 0.0f, 201}), 0u);  // no record
    ASSERT_NE(FindArmyMapItemByPlacement(data->items.placed, 104), nullptr);
    EXPECT_EQ(GetArmyItemSlot(data->items.placed, kArmyPlacedItems), nullptr);

    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < kArmyDroppedItems + 2; ++i) ids.push_back(Drop(kPlain, static_cast<float>(i)));
    EXPECT_EQ(data->items.droppedCount, kArmyDroppedItems);
    EXPECT_EQ(data->items.dropped[0].id, ids[2]);  // the two oldest gave way
    EXPECT_EQ(data->items.dropped[kArmyDroppedItems - 1].id, ids.back());
    RemoveArmyDropItem(data->items, ids[5]);
    EXPECT_EQ(data->items.droppedCount, kArmyDroppedItems - 1);
    EXPECT_EQ(data->items.dropped[3].id, ids[6]);  // the later ones moved up
    EXPECT_EQ(data->items.dropped[kArmyDroppedItems - 1].id, 0u);
    EXPECT_EQ(Drop(0x999, 0.0f), 0u);

    // Cleared, the area holds nothing and hands out ids from the start again; no entry names a
    // model (index 0 would be a real one).
    ClearArmyItemArea(data->items);
    EXPECT_EQ(data->items.droppedCount, 0u);
    EXPECT_EQ(data->items.placed[0].id, 0u);
    EXPECT_EQ(data->items.dropped[0].model.index, -1);
    EXPECT_EQ(Drop(kPlain, 0.0f), 1u);
}

TEST_F(ArmyItemTest, TheTroopPicksALyingItemUpRunsItsCommandAndTheEntryGoes) {
    const uint32_t id = AddArmyMapItem(data->items, {kHerb, {10.0f, 0.0f, 0.0f}, 0.0f, 1});
    ARMY_BTL_ITEM* entry = FindArmyItemEntry(data->items.placed, id);
    ASSERT_NE(entry, nullptr);
    entry->state = kArmyItemLying;  // as its look effect left it
    UpdateArmyItems(*data, 0.1f);
    EXPECT_EQ(entry->state, kArmyItemLying);  // the troop stands far off
    data->groups[0].position = {9.0f, 0.0f, 1.0f};  // within 2.0
    UpdateArmyItems(*data, 0.1f);
    EXPECT_EQ(GetArmyBattleManager().m_itemPickups[0].itemId, kHerb);
    EXPECT_EQ(GetArmyBattleManager().m_itemPickups[0].count, 1u);
    uint32_t made = 0;
    for (const ARMY_BTL_CMD& cmd : data->cmdPool.cmds) made += cmd.handle != 0 && cmd.cmdId == kItemCmd ? 1 : 0;
    EXPECT_EQ(made, 1u);
    InfoQueue& log = world->GetInfoQueue(kInfoQueueAnnounceLog);
    ASSERT_NE(log.pending, nullptr);
    EXPECT_EQ(static_cast<const ANNOUNCE_LOG_MESSAGE*>(log.pending->data)->values[0],
              static_cast<uint32_t>("army_announce_log_resource_s"_h));
    UpdateArmyItems(*data, 0.1f);  // no model: released
    EXPECT_EQ(FindArmyItemEntry(data->items.placed, id), nullptr);
}

TEST_F(ArmyItemTest, PendingStandsForEveryItemStillBeingMade) {
    data->run.itemList = 0;
    Drop(kPlain, 0.0f);
    UpdateArmyItems(*data, 0.1f);
    EXPECT_EQ(data->items.pending, 1);  // it waits to be made, whenever its wait began
    EXPECT_EQ(data->itemsBusy, 1);
    UpdateArmyItems(*data, 0.1f);
    EXPECT_EQ(data->items.pending, 1);
    data->run.itemList = 1;
    UpdateArmyItems(*data, 0.1f);  // its look effect cannot be made here: it goes
    UpdateArmyItems(*data, 0.1f);
    EXPECT_EQ(data->items.droppedCount, 0u);
    EXPECT_EQ(data->items.pending, 0);
}

}  // namespace
}  // namespace vesk
