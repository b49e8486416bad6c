// The map set-up's treasure boxes: a box is placed at its layout group with a field object left
// unbuilt and standing closed (opened: its opened stand), an item spot without an object; an
// opened spot of kinds 3, 5 and 6 is not placed, a kept spot (kind 4) always is; a later set-up
// drops the boxes whose condition no longer holds (spots stay) and keeps the rest; a full table
// places nothing more. The box model's build callback keeps the engine object's handle.
#include "game/map/gimmicks/tbox_setup.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "game/data/items/item_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/gimmicks/tbox_open.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/game/map/fake_effects.h"
#include "tests/support/play_data_root.h"

namespace vesk::test {
namespace {

using varo::operator""_h;

const ConditionBuffer kBoxNever{0xFF, 0, 0, {0}};

OneplaceBoxRecord BoxRow(uint32_t id, uint32_t group, uint8_t kind, uint16_t flag) {
    OneplaceBoxRecord r{};
    r.id = id;
    r.nameHash = group;
    r.value4 = kind;
    r.value6 = flag;
    return r;
}

class TBoxSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        SetScnGameWorld(&world);
        tables = world.GetMapObjects().GetTables();
        ASSERT_NE(tables, nullptr);
        world.GetMapTables().activeMap = 1;
        world.GetMapTables().entries[1].dataId = "f01"_h;
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListTBox, {{"f01", 0, 16}});
        points = {LayoutPoint{0.0f, 11, 0, 5.0f, 1.0f, 2.0f, 0.5f}};
        GDSLayoutConfig& layouts = *data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
        layouts.m_points.Init(points.data(), static_cast<uint32_t>(points.size()));
        layouts.MarkLoaded(nullptr, 0);
        data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        Oneplace().ClearLists();
        data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig)->ClearLists();
        SetScnGameWorld(nullptr);
    }
    GDSOneplaceConfig& Oneplace() { return *data.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig); }
    void SetBoxes(std::vector<OneplaceBoxRecord> records) {
        rows = std::move(records);
        Oneplace().m_boxes.Init(rows.data(), static_cast<uint32_t>(rows.size()));
        Oneplace().m_boxes.SortOnce();
        Oneplace().MarkLoaded(nullptr, 0);
    }
    void PlaceBoxes() { SetupTreasureBoxes(world.GetMapObjects(), *tables, world.GetWorldMapId()); }
    MapObject* Object(const TBoxInfo* box) {
        return box != nullptr ? world.GetMapObjects().FindMapObjectByHandle(box->objectHandle) : nullptr;
    }

    PlayDataRootFixture data;
    FakeEffects effects;
    CScnGameWorld world;
    MapObjectTables* tables = nullptr;
    std::vector<LayoutPoint> points;
    std::vector<OneplaceBoxRecord> rows;
};

TEST_F(TBoxSetupTest, BoxesAndSpotsArePlacedByKindAndOpenedState) {
    const uint32_t map = world.GetWorldMapId();
    SetGlobalTBoxFlag(&map, 1, 1);  // boxes with flag number 1 were opened
    SetBoxes({BoxRow(0x10, 11, 0, 0), BoxRow(0x20, 11, 1, 1), BoxRow(0x30, 11, 3, 1), BoxRow(0x40, 11, 4, 1),
              BoxRow(0x50, 99, 0, 2)});
    PlaceBoxes();
    const TBoxInfo* closed = FindTBox(0x10);
    const TBoxInfo* opened = FindTBox(0x20);
    ASSERT_NE(closed, nullptr);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(FindTBox(0x30), nullptr);  // an opened spot of kind 3 is not placed
    EXPECT_EQ(FindTBox(0x50), nullptr);  // its layout group is missing
    const TBoxInfo* kept = FindTBox(0x40);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->opened, 0);  // a kept spot never counts as opened at set-up
    EXPECT_EQ(kept->objectHandle, 0u);
    EXPECT_EQ(closed->position.x, 5.0f);
    EXPECT_EQ(closed->yaw, 0.5f);
    EXPECT_EQ(opened->opened, 1);
    MapObject* object = Object(closed);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->name, "tbox_00000010");
    EXPECT_EQ(object->loadState, kMapObjectLoadNone);
    EXPECT_EQ(object->flags0, 0x18);
    EXPECT_EQ(object->group, kPlacedObjectGroup);
    EXPECT_EQ(object->attribute, 2);
    EXPECT_EQ(object->rotation.z, 0.5f);
    EXPECT_EQ(object->motions.GetEntries()[0].halves[0].motion, "立ち1L"_h);
    EXPECT_EQ(Object(opened)->motions.GetEntries()[0].halves[0].motion, "立ち2L"_h);

    // The built model's engine object is kept by the box; a missing argument changes nothing.
    varo::CObject* engine = varo::CreateObjectInArea<varo::CObject>(7, "tbox_model", nullptr, 0);
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(object->buildCallback, &TBoxBuiltCallback);
    object->buildCallback(*object, nullptr, object->buildCallbackData);
    EXPECT_EQ(tables->tboxes.builtObject[tables->tboxes.IndexOf(*closed)], 0u);
    object->buildCallback(*object, engine, object->buildCallbackData);
    EXPECT_EQ(tables->tboxes.builtObject[tables->tboxes.IndexOf(*closed)], engine->GetSearchHandle());
}

TEST_F(TBoxSetupTest, ALaterSetUpDropsBoxesWhoseConditionFailsAndKeepsTheRest) {
    SetBoxes({BoxRow(0x10, 11, 0, 0), BoxRow(0x20, 11, 6, 1), BoxRow(0x30, 11, 1, 2)});
    PlaceBoxes();
    ASSERT_NE(FindTBox(0x10), nullptr);
    ASSERT_NE(FindTBox(0x20), nullptr);
    const uint32_t kept = FindTBox(0x30)->objectHandle;
    const uint32_t dropped = FindTBox(0x10)->objectHandle;
    rows[0].condition = &kBoxNever;
    rows[1].condition = &kBoxNever;
    PlaceBoxes();
    EXPECT_EQ(FindTBox(0x10), nullptr);
    EXPECT_EQ(world.GetMapObjects().FindMapObjectByHandle(dropped), nullptr);
    EXPECT_NE(FindTBox(0x20), nullptr);  // an item spot stays until the map is left
    ASSERT_NE(FindTBox(0x30), nullptr);
    EXPECT_EQ(FindTBox(0x30)->objectHandle, kept);
}

// Inside a labyrinth dungeon a box is placed only where the floor put one, at the floor's
// position; a floor orb box (kind 7) holds what the floor's gathered orbs reach in the dungeon's
// table and keeps the entry it came from, while another kind still draws from its lottery.
TEST_F(TBoxSetupTest, InsideADungeonAnOrbBoxDrawsWhatTheFloorsOrbsReach) {
    ConstructRandomDungeonManager();
    const float at[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(EnterRandomDungeon("entry_map"_h, at));
    RandomDungeonManager& dungeon = GetRandomDungeonState();
    dungeon.dungeonId = "rd_test"_h;
    RandomDungeonFloor& floor = *dungeon.floor;
    floor.floorNumber = 2;
    floor.momodama = 150;
    floor.layout.lockedBoxes[0].objectId = 0x70;
    floor.layout.lockedBoxes[0].position[0] = 7.0f;
    floor.layout.lockedBoxes[0].position[2] = 8.0f;
    floor.layout.lockedBoxes[0].position[3] = 1.5f;
    floor.layout.gathering[0].objectId = 0x71;
    auto& env = *data.Root().GetTable<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
    // Below 100 orbs the first entry, from 100 on the second.
    std::vector<RandomDungeonOrbBoxIndex> index = {{0, 99, "rd_test"_h, 2, 0, 1}, {100, 999, "rd_test"_h, 2, 1, 1}};
    std::vector<RandomDungeonOrbBoxItem> prizes = {{static_cast<int32_t>("small_prize"_h), 1, 0, 0, 1, 1, nullptr},
                                                   {static_cast<int32_t>("large_prize"_h), 3, 0, 0, 1, 1, nullptr}};
    env.m_orbBoxIndex.Init(index.data(), static_cast<uint32_t>(index.size()));
    env.m_orbBoxItems.Init(prizes.data(), static_cast<uint32_t>(prizes.size()));
    env.MarkLoaded(nullptr, 0);
    SetBoxes({BoxRow(0x70, 11, 7, 0), BoxRow(0x71, 11, 0, 1), BoxRow(0x72, 11, 7, 2)});
    PlaceBoxes();
    const TBoxInfo* orb = FindTBox(0x70);
    ASSERT_NE(orb, nullptr);
    EXPECT_EQ(orb->itemId, static_cast<uint32_t>("large_prize"_h));
    EXPECT_EQ(orb->itemCount, 3u);
    EXPECT_EQ(orb->dungeonEntry, 1);
    EXPECT_EQ(orb->position.x, 7.0f);
    EXPECT_EQ(orb->position.z, 8.0f);
    EXPECT_EQ(orb->yaw, 1.5f);
    const TBoxInfo* plain = FindTBox(0x71);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain->itemId, static_cast<uint32_t>("large_prize"_h));
    EXPECT_EQ(plain->dungeonEntry, 0xFFFF);
    EXPECT_EQ(FindTBox(0x72), nullptr);  // the floor has no box of that id

    env.ClearLists();
    env.ClearLoaded();
    ReleaseRandomDungeonFloor();
    ConstructRandomDungeonManager();
}

TEST_F(TBoxSetupTest, AFullTablePlacesNothingMore) {
    for (uint32_t i = 0; i < TBoxTable::kCapacity; ++i) tables->tboxes.records[i].id = 0x1000 + i;
    SetBoxes({BoxRow(0x10, 11, 0, 0)});
    PlaceBoxes();
    EXPECT_EQ(FindTBox(0x10), nullptr);
}

}  // namespace
}  // namespace vesk::test
