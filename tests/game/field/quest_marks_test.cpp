// Quest navigation marks: a target's new mark replaces its old one, a full table takes nothing
// while the placement still counts as found, a location at 9999 is no location, enemy groups are
// highlighted up to eight, and boxes and placed objects post their marker icons.
#include "game/field/hud/quest_marks.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "game/battle/enemies/enemy_generate.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Every test gets a fresh world whose own map object tables it fills by hand, a live talk icon
// menu for the markers, and a context that ties the minimap table, the pending list and the
// highlight list together.
class QuestMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRpgInfoWindowOpen(true);
        ASSERT_TRUE(CreateMenuController(CMapObjectManager::kAreaId, CMapObjectManager::kAreaId, 8, 8));
        ASSERT_TRUE(OpenMenuScreen("talk_icon"_h, 0));
        GetTalkIconMenu()->Clear();
        context.table = GetFieldMinimap();
        context.pending = pending;
        context.pendingCount = 2;
        context.highlights = &highlights;
        // Both entries start active. Placing a mark for target 0x10 or 0x20 is expected to set the
        // matching entry's active field to 0.
        pending[0] = QUEST_MARK_PENDING{1, 0x10};
        pending[1] = QUEST_MARK_PENDING{1, 0x20};
        tables = world.GetMapObjects().GetTables();
        // The generate state is global, so it is reset here and again in TearDown to keep one
        // test's state out of the next.
        GetEnemyGenerateState() = EnemyGenerateState{};
    }
    void TearDown() override {
        SetRpgInfoWindowOpen(false);
        // The menu pointer is tested because TearDown also runs when an ASSERT in SetUp stopped
        // early, and then there may be no menu to clear. The clear has to come before the
        // controller is destroyed.
        if (CTalkIconCtrl* talk = GetTalkIconMenu()) talk->Clear();
        DestroyMenuController();
        GetEnemyGenerateState() = EnemyGenerateState{};
    }

    // Members are destroyed in reverse order: the world goes before the allocator scope, and the
    // scope before the allocator it points to.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {CMapObjectManager::kAreaId}};
    CScnGameWorld world;
    MapObjectTables* tables = nullptr;
    QUEST_MARK_PENDING pending[2];
    HUD_HIGHLIGHT_GROUPS highlights;
    QuestMarkContext context;
    const uint32_t icon = "mm_quest_main"_h;
    const uint32_t arrow = "mm_quest_main_arrow"_h;
};

TEST_F(QuestMarksTest, ATargetsNewMarkReplacesItsOldOne) {
    tables->funcPoints[0].records[3].id = 0x10;
    tables->funcPoints[0].records[3].position = varo::TVector3(1.0f, 2.0f, 3.0f);
    // This record sits in the second function point table, and only its x is 9999. That one
    // coordinate is enough for the location to be refused below.
    tables->funcPoints[1].records[0].id = 0x30;
    tables->funcPoints[1].records[0].position = varo::TVector3(9999.0f, 0.0f, 0.0f);
    ARMY_MAP_MARK mark;
    uint32_t id = 0x10;
    ASSERT_TRUE(PlaceMarkAtLocation(world, context, mark, &id, &icon, &arrow, 16));
    // The same target is placed a second time. Had the old mark stayed, count would be 2 and slot
    // 1 used; instead slot 0 is filled again with order 0.
    ASSERT_TRUE(PlaceMarkAtLocation(world, context, mark, &id, &icon, &arrow, 16));
    EXPECT_EQ(context.table->count, 1u);  // the old mark was cleared before the new one went in
    EXPECT_EQ(context.table->marks[0].used, 1);
    EXPECT_EQ(context.table->marks[0].order, 0u);
    EXPECT_EQ(context.table->marks[1].used, 0);
    EXPECT_EQ(context.table->marks[0].position.z, 3.0f);
    EXPECT_EQ(context.table->marks[0].iconHash, icon);
    id = 0x30;
    EXPECT_FALSE(PlaceMarkAtLocation(world, context, mark, &id, &icon, &arrow, 16));  // at 9999

    // The table is filled by hand, flags and count together. Target 0x99 owns none of these marks,
    // so clearing its old mark cannot free a slot.
    for (ARMY_MAP_MARK& m : context.table->marks) m.used = 1;  // full
    context.table->count = MinimapMarkTable::kCapacity;
    ARMY_MAP_MARK other;
    other.targetId = 0x99;  // a target without a mark yet
    tables->funcPoints[0].records[4].id = 0x99;
    id = 0x99;
    EXPECT_TRUE(PlaceMarkAtLocation(world, context, other, &id, &icon, &arrow, 16));
    EXPECT_EQ(context.table->count, MinimapMarkTable::kCapacity);
}

TEST_F(QuestMarksTest, EnemyGroupsAreHighlightedUpToEight) {
    // The groups of the published generate manager; group 0x20 stands with its leader spawned.
    auto enemies = std::make_unique<EnemyGenerateManager>();
    // Puts the previous manager back on scope exit, including the early return of a failed ASSERT.
    // It is declared after the manager it publishes, so it runs first and the global never points
    // to a freed manager.
    struct Published {
        EnemyGenerateManager* previous;
        ~Published() { SetEnemyGenerateManager(previous); }
    } published{SetEnemyGenerateManager(enemies.get())};
    MAP_OBJECT_DESC desc;
    desc.name = "boss";
    const uint32_t leader = world.GetMapObjects().CreateMapObject(desc);
    // Ids 0x101 to 0x108 give eight groups; with 0x20 there are nine, one more than the highlight
    // list records.
    for (uint32_t i = 1; i < 9; ++i) enemies->AddGenerateGroup(0x100 + i, kGenerateGroupField);
    enemies->AddGenerateGroup(0x20, kGenerateGroupField)->areaB.x = 5.0f;
    // Character 0x21 belongs to group 0x20 and carries the leader's object handle, which the
    // marker must take as its anchor.
    enemies->AddGenerateChara(0x21, 0x20)->fieldObject = leader;
    ARMY_MAP_MARK mark;
    uint32_t id = 0x20;
    ASSERT_TRUE(PlaceMarkAtEnemyGroup(world, context, mark, &id, &icon, &arrow, 16));
    EXPECT_EQ(pending[1].active, 0);
    ASSERT_EQ(GetTalkIconMenu()->CountIcons(), 1u);
    const TalkIconRequest* marker = GetTalkIconMenu()->FindIcon(0x20, 16);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->anchor, leader);
    EXPECT_FLOAT_EQ(marker->scale, 2.0f);
    // Group 0x20 already holds the first highlight, so passes 1 to 7 fill the list to eight and
    // pass 8, id 0x108, finds it full. The call still returns true.
    for (uint32_t i = 1; i < 9; ++i) {
        id = 0x100 + i;
        ARMY_MAP_MARK next;
        EXPECT_TRUE(PlaceMarkAtEnemyGroup(world, context, next, &id, &icon, &arrow, 16));
    }
    EXPECT_EQ(highlights.count, 8u);  // the ninth is not recorded
    EXPECT_EQ(context.table->count, 9u);  // but has its mark
    EXPECT_EQ(highlights.changed, 1);
    // No group has this id, so the placement reports not found.
    id = 0x555;
    EXPECT_FALSE(PlaceMarkAtEnemyGroup(world, context, mark, &id, &icon, &arrow, 16));
}

TEST_F(QuestMarksTest, BoxesAndPlacedObjectsPostTheirMarkerIcons) {
    tables->tboxes.records[7].id = 0x10;
    tables->tboxes.records[7].position = varo::TVector3(4.0f, 1.0f, 0.0f);
    ARMY_MAP_MARK mark;
    uint32_t id = 0x10;
    ASSERT_TRUE(PlaceMarkAtTreasureBox(world, context, mark, &id, &icon, &arrow, 16));
    EXPECT_EQ(pending[0].active, 0);
    ASSERT_EQ(GetTalkIconMenu()->CountIcons(), 1u);
    ASSERT_NE(GetTalkIconMenu()->FindIcon(0x10, 16), nullptr);
    const TalkIconRequest& request = *GetTalkIconMenu()->FindIcon(0x10, 16);
    // The box stands at height 1.0 and its icon is posted 0.5 above it. The anchor is 0, so the
    // icon relies on this position and not on an object.
    EXPECT_FLOAT_EQ(request.position[1], 1.5f);
    EXPECT_EQ(request.anchor, 0u);
    EXPECT_EQ(request.iconType, 23u);
    EXPECT_EQ(request.iconClass, 16u);

    // A placed object is a monument of the map; one not yet shown by an object is not found.
    tables->monuments.records[5].id = 0x20;
    id = 0x20;
    ARMY_MAP_MARK placed;
    EXPECT_FALSE(PlaceMarkAtPlacedObject(world, context, placed, &id, &icon, &arrow, 16));  // no object yet
    // The test creates no object for this handle: a handle in the record is enough for the
    // monument to count as found.
    tables->monuments.records[5].objectHandle = 0x00010005u;
    EXPECT_TRUE(PlaceMarkAtPlacedObject(world, context, placed, &id, &icon, &arrow, 16));
    // The box's mark took slot 0 and the refused call took none, so the monument's mark lands in
    // slot 1.
    EXPECT_EQ(context.table->marks[1].objectHandle, 0x00010005u);
    ASSERT_NE(GetTalkIconMenu()->FindIcon(0x20, 16), nullptr);
    EXPECT_EQ(GetTalkIconMenu()->FindIcon(0x20, 16)->anchor, 0x00010005u);
}

}  // namespace
}  // namespace vesk
