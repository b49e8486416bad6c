/*
 * Pins the start values of four stores: the scene side table, the battle hit requests, the game
 * data slots and the gaiji config. The first test reads the shared instances as they stand, so
 * other tests in the same process have to put back what they change. The second uses local objects
 * where it can and resets the shared slots after writing one.
 */
#include "game/scene/scene_side_table.h"

#include <gtest/gtest.h>

#include "game/battle/hits/hit_requests.h"
#include "game/data/game_data_slots.h"
#include "game/data/menus/menu_kb_gaiji_config.h"

namespace vesk {
namespace {

TEST(StartupGameObjectsTest, ExistEmptyInTheirStartState) {
    CSceneSideTable& table = GetSceneSideTable();
    for (uint32_t i = 0; i < CSceneSideTable::kEntryCount; ++i) EXPECT_EQ(table.GetEntry(i)->mark, 255);
    // An index equal to the count is one past the last entry and gives null.
    EXPECT_EQ(table.GetEntry(CSceneSideTable::kEntryCount), nullptr);
    EXPECT_EQ(table.GetPointer(7), nullptr);
    EXPECT_EQ(table.GetCount(), 0u);

    for (uint32_t i = 0; i < kBattleHitRequestCount; ++i) {
        const BATTLE_HIT_REQUEST* r = GetBattleHitRequest(i);
        EXPECT_EQ(r->targetHandle, kInvalidHitTargetHandle);
        EXPECT_EQ(r->damageScale, 1.0f);
        EXPECT_EQ(r->knockbackScale, 1.0f);
    }
    EXPECT_EQ(GetBattleHitRequest(kBattleHitRequestCount), nullptr);

    for (uint32_t i = 0; i < kGameDataSlotCount; ++i) {
        EXPECT_EQ(GetGameDataSlotState(i)->id, 0u);
        EXPECT_EQ(GetGameDataSlotState(i)->value, -1.0f);
        EXPECT_EQ(GetGameDataSlotState(i)->range, 65536u);
    }
    EXPECT_EQ(GetGameDataSlotState(kGameDataSlotCount), nullptr);
    EXPECT_EQ(GetMenuKbGaijiConfig().GetCount(), 0u);
}

TEST(StartupGameObjectsTest, ClearAndResetReturnToTheStartState) {
    CSceneSideTable local;
    local.GetEntry(3)->mark = 1;
    local.GetEntry(3)->nameHash = 9;
    local.Clear();
    EXPECT_EQ(local.GetEntry(3)->mark, 255);
    EXPECT_EQ(local.GetEntry(3)->nameHash, 0u);

    GetGameDataSlotState(5)->value = 2.0f;
    // Also puts the shared slot 5 back for tests that run later.
    ResetGameDataSlotStates();
    EXPECT_EQ(GetGameDataSlotState(5)->value, -1.0f);

    GDSMenuKbGaijiConfig config;
    EXPECT_TRUE(config.Set(65, 7));
    EXPECT_TRUE(config.Set(65, 8));  // replaces, no second row
    EXPECT_EQ(config.GetCount(), 1u);
    EXPECT_EQ(config.Find(65), 8u);
    // Counts stored rows, not keys: 65 already holds one, so kCapacity - 1 new keys from 1000 up
    // fill the rest.
    for (uint32_t key = 0; config.GetCount() < GDSMenuKbGaijiConfig::kCapacity; ++key)
        config.Set(1000 + key, 1);
    EXPECT_FALSE(config.Set(5, 5));  // full
    EXPECT_EQ(config.Find(65), 8u);  // nothing stored is lost
}

}  // namespace
}  // namespace vesk
