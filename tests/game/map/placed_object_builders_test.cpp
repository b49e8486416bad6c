// The placed monuments, statues, teleport spots and dungeon floor objects: a pass places every
// record whose condition holds at its layout group (skipping a missing group, stopping at a full
// table), makes its object with the stand motion and the glow callback, and a later pass drops
// what no longer holds while keeping what still does. Opened statues get no glow; a spot of
// another map, or one whose flag is set, is dropped; floor objects follow the dungeon's list.
// Breakable props keep five damage stages (the fifth breaks), make a hidden broken-pieces object
// beside the whole one, skip a full table without stopping and on a floor stand only where listed.
#include "game/map/arrangement/placed_object_builders.h"

#include "game/map/gimmicks/hitable_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "game/data/maps/hitable_object_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/items/item_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/data/dungeon/random_dungeon_entrance_config.h"
#include "game/data/maps/tele_spot_config.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/game/map/fake_effects.h"
#include "tests/game/map/random_dungeon_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk::test {
namespace {

using varo::operator""_h;

const ConditionBuffer kPlacedNever{0xFF, 0, 0, {0}};

LayoutPoint PlacedPoint(uint32_t id, float x, float yaw) {
    return LayoutPoint{0.0f, id, 0, x, 1.0f, 2.0f, yaw};
}

class PlacedBuildersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        SetScnGameWorld(&world);
        tables = world.GetMapObjects().GetTables();
        ASSERT_NE(tables, nullptr);
        points = {PlacedPoint(11, 5.0f, 0.5f), PlacedPoint(12, 7.0f, 1.0f)};
        GDSLayoutConfig& layouts = Layouts(GameDataSlot::LayoutConfig);
        layouts.m_points.Init(points.data(), static_cast<uint32_t>(points.size()));
        layouts.m_points.SortOnce();
        layouts.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        Oneplace().ClearLists();
        Layouts(GameDataSlot::LayoutConfig).ClearLists();
        Layouts(GameDataSlot::TeleSpotLayoutConfig).ClearLists();
        data.Root().GetTable<GDSTeleSpot>(GameDataSlot::TeleSpot)->ClearLists();
        SetScnGameWorld(nullptr);
    }
    GDSOneplaceConfig& Oneplace() { return *data.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig); }
    GDSLayoutConfig& Layouts(GameDataSlot slot) { return *data.Root().GetTable<GDSLayoutConfig>(slot); }
    void SetMonuments(std::vector<OneplaceMonumentRecord> records) {
        monuments = std::move(records);
        Oneplace().m_monuments.Init(monuments.data(), static_cast<uint32_t>(monuments.size()));
        Oneplace().MarkLoaded(nullptr, 0);
    }
    const MapObject* Object(uint32_t handle) { return world.GetMapObjects().FindMapObjectByHandle(handle); }

    PlayDataRootFixture data;
    FakeEffects effects;
    CScnGameWorld world;
    MapObjectTables* tables = nullptr;
    std::vector<LayoutPoint> points;
    std::vector<OneplaceMonumentRecord> monuments;
};

TEST_F(PlacedBuildersTest, MonumentsArePlacedAtTheirGroupAndDroppedWhenTheirConditionFails) {
    // 0x20's group is missing: it takes no slot, and 0x30 after it is still placed.
    SetMonuments({{0x10, 11, 0, nullptr}, {0x20, 99, 0, nullptr}, {0x30, 12, 0, nullptr}});
    CMapObjectManager& objects = world.GetMapObjects();
    SetupMonuments(objects, *tables);
    MonuInfo& first = tables->monuments.At(0);
    MonuInfo& second = tables->monuments.At(1);
    EXPECT_EQ(first.id, 0x10u);
    EXPECT_EQ(second.id, 0x30u);
    EXPECT_EQ(tables->monuments.At(2).id, 0u);
    EXPECT_EQ(first.position.x, 5.0f);
    EXPECT_EQ(first.yaw, 0.5f);
    const MapObject* object = Object(first.objectHandle);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->name, "monu_00000010");
    EXPECT_EQ(object->loadState, kMapObjectLoadRequested);
    EXPECT_EQ(object->rotation.x, 0.5f);
    EXPECT_EQ(object->rotation.z, 0.5f);
    EXPECT_EQ(object->flags0, 0x08);
    EXPECT_EQ(object->group, kPlacedObjectGroup);
    EXPECT_EQ(object->attribute, 2);
    EXPECT_EQ(const_cast<MapObject*>(object)->motions.GetEntries()[0].halves[0].motion, "状態普通1L"_h);
    ASSERT_EQ(object->buildCallback, &MonumentBuiltEffect);

    // The built model glows: the effect is held and its handle kept in the record.
    MapObject& built = *objects.FindMapObjectByHandle(first.objectHandle);
    built.buildCallback(built, nullptr, built.buildCallbackData);
    EXPECT_EQ(effects.played.back(), "ee03060"_h);
    EXPECT_NE(first.effectHandle, 0u);

    // 0x10 no longer holds: its slot and object go; 0x30 keeps its object.
    const uint32_t dropped = first.objectHandle;
    const uint32_t kept = second.objectHandle;
    monuments[0].condition = &kPlacedNever;
    SetupMonuments(objects, *tables);
    EXPECT_EQ(first.id, 0u);
    EXPECT_EQ(first.effectHandle, 0u);
    EXPECT_EQ(Object(dropped), nullptr);
    EXPECT_EQ(second.objectHandle, kept);
}

TEST_F(PlacedBuildersTest, AFullMonumentTableStopsThePass) {
    std::vector<OneplaceMonumentRecord> records;
    for (uint32_t id = 1; id <= MonuTable::kCapacity + 1; ++id) records.push_back({id, 11, 0, nullptr});
    SetMonuments(records);
    SetupMonuments(world.GetMapObjects(), *tables);
    EXPECT_EQ(tables->monuments.At(MonuTable::kCapacity - 1).id, MonuTable::kCapacity);
    EXPECT_EQ(world.GetMapObjects().FindMapObjectById("monu_00000021"_h), nullptr);
}

TEST_F(PlacedBuildersTest, OnlyStatuesNotYetOpenedGlow) {
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"jizo_open_a", 1}, {"jizo_open_b", 2}});
    const uint32_t openedFlag = "jizo_open_b"_h;
    SetGlobalBitFlag(&openedFlag, 1);
    OneplaceFunyaJizoRecord closed{0x40, 11, 0, nullptr, {1, 2, 3}, 9, "jizo_open_a"_h};
    OneplaceFunyaJizoRecord opened{0x41, 12, 0, nullptr, {}, 0, openedFlag};
    std::vector<OneplaceFunyaJizoRecord> statues = {closed, opened};
    Oneplace().m_funyaJizos.Init(statues.data(), 2);
    Oneplace().MarkLoaded(nullptr, 0);
    SetupFunyaJizo(world.GetMapObjects(), *tables);

    const FunyaJizoInfo& a = tables->funyaJizos.At(0);
    const FunyaJizoInfo& b = tables->funyaJizos.At(1);
    EXPECT_EQ(a.dataWords[2], 3u);
    EXPECT_EQ(a.dataByte, 9);
    EXPECT_EQ(a.conditionMet, 0);
    EXPECT_EQ(b.conditionMet, 1);
    ASSERT_NE(Object(a.objectHandle), nullptr);
    EXPECT_STREQ(Object(a.objectHandle)->name, "funya_jizo_00000040");
    EXPECT_EQ(Object(a.objectHandle)->buildCallback, &FunyaJizoBuiltEffect);
    EXPECT_EQ(Object(b.objectHandle)->buildCallback, nullptr);
    Oneplace().ClearLists();
}

TEST_F(PlacedBuildersTest, TeleportSpotsFollowTheirMapAndLeaveOnceActivated) {
    // Spots 1 and 2 are listed for map "m01", spot 3 only for another map; spot 2's layout is a
    // shape, spot 1's a plain point (a 1.0 box), spot 4's layout is missing.
    std::vector<TELE_SPOT_INFO> spots(4);
    for (uint32_t i = 0; i < 4; ++i) spots[i].id = i + 1;
    spots[0].seventhName = 21;
    spots[1].seventhName = 22;
    spots[2].seventhName = 21;
    spots[3].seventhName = 99;
    spots[1].flagNameHash = "spot_b_open"_h;
    std::vector<TELE_SPOT_MAP_DATA> listed = {{1}, {2}, {4}, {3}};
    std::vector<TELE_SPOT_MAP_INFO> maps = {{"m01"_h, 0, 3}, {"m02"_h, 3, 1}};
    GDSTeleSpot& table = *data.Root().GetTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
    table.m_spots.Init(spots.data(), 4);
    table.m_spotHashes.Init(listed.data(), 4);
    table.m_maps.Init(maps.data(), 2);
    table.MarkLoaded(nullptr, 0);
    std::vector<LayoutPoint> layoutPoints = {PlacedPoint(21, 3.0f, 0.25f)};
    std::vector<AreaShape> layoutShapes = {AreaShape{PlacedPoint(22, 4.0f, 0.0f), 2.0f, 2.0f, 2.0f}};
    layoutShapes[0].kind = AreaShape::kBox;
    GDSLayoutConfig& layouts = Layouts(GameDataSlot::TeleSpotLayoutConfig);
    layouts.m_points.Init(layoutPoints.data(), 1);
    layouts.m_shapes.Init(layoutShapes.data(), 1);
    layouts.MarkLoaded(nullptr, 0);
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"spot_b_open", 1}});

    SetupTeleSpots(*tables, "m01"_h);
    const TeleSpotInfo& one = tables->teleSpots.At(0);
    const TeleSpotInfo& two = tables->teleSpots.At(1);
    EXPECT_EQ(one.id, 1u);
    EXPECT_EQ(one.shape.kind, AreaShape::kBox);
    EXPECT_EQ(one.shape.a, 1.0f);
    EXPECT_EQ(one.position.x, 3.0f);
    EXPECT_EQ(two.id, 2u);
    EXPECT_EQ(two.shape.a, 2.0f);
    EXPECT_EQ(tables->teleSpots.At(2).id, 0u);  // spot 4 has no layout, spot 3 is not this map's

    // Spot 2 activated: dropped at the next pass; every spot goes on another map.
    const uint32_t flag = "spot_b_open"_h;
    SetGlobalBitFlag(&flag, 1);
    SetupTeleSpots(*tables, "m01"_h);
    EXPECT_EQ(one.id, 1u);
    EXPECT_EQ(two.id, 0u);
    SetupTeleSpots(*tables, "m02"_h);
    EXPECT_EQ(tables->teleSpots.At(0).id, 3u);
    EXPECT_EQ(tables->teleSpots.At(1).id, 0u);
}

TEST_F(PlacedBuildersTest, BreakablePropsKeepFiveStagesAndAHiddenBrokenObject) {
    // Kind 0x70 (a pot) has six stage entries; kind 0x71 is missing.
    std::vector<HitableHitNum> stages = {{2, 1}, {2, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}};
    std::vector<HitableObjectRecord> kinds = {{0x70, "pot.objb", "pot_b.objb", 0, 6, 1}};
    GDSHitableObject& table = *data.Root().GetTable<GDSHitableObject>(GameDataSlot::HitableObject);
    table.m_hitNums.Init(stages.data(), 6);
    table.m_objects.Init(kinds.data(), 1);
    table.MarkLoaded(nullptr, 0);
    std::vector<OneplaceHitableRecord> props = {
        {0x90, 11, 0, nullptr, 0x70, 0}, {0x91, 11, 0, nullptr, 0x71, 0}, {0x92, 12, 0, nullptr, 0x70, 0}};
    Oneplace().m_hitables.Init(props.data(), 3);
    Oneplace().MarkLoaded(nullptr, 0);
    // Their common loot: 500 money, which the party's level scales (at level 1: 54 to 495).
    std::vector<ItemTableRow> lootRows = {{static_cast<int32_t>("money"_h), 500, 10, 0, nullptr}};
    std::vector<ItemTableRecord> lootTables = {{"common_hitable"_h, 0, 1, &lootRows[0]}};
    GDSItemTableConfig& loots = *data.Root().GetTable<GDSItemTableConfig>(GameDataSlot::CommonItemTableConfig);
    loots.m_rows.Init(lootRows.data(), 1);
    loots.m_tables.Init(lootTables.data(), 1);
    loots.MarkLoaded(nullptr, 0);
    CMapObjectManager& objects = world.GetMapObjects();

    SetupHitableObjects(objects, *tables);
    HitableObjInfo* pot = FindHitableObject(*tables, 0x90);
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->rewardItemId, "money"_h);
    EXPECT_EQ(pot->money, 1);
    EXPECT_GE(pot->rewardCount, 54u);
    EXPECT_LE(pot->rewardCount, 495u);
    loots.ClearLists();
    EXPECT_EQ(FindHitableObject(*tables, 0x91), nullptr);  // no such kind: no slot
    EXPECT_NE(FindHitableObject(*tables, 0x92), nullptr);
    EXPECT_EQ(pot->stageCount, 5);
    EXPECT_EQ(pot->stages[3].value, 4);
    EXPECT_EQ(pot->stages[4].value, HitableObjInfo::kBreakStage);
    EXPECT_EQ(pot->stages[4].hits, 1);
    const MapObject* whole = Object(pot->intactHandle);
    const MapObject* pieces = Object(pot->brokenHandle);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(pieces, nullptr);
    EXPECT_STREQ(whole->name, "hitable_Pot_00000090");
    EXPECT_STREQ(whole->modelFile, "common/map/i/pot.objb");
    EXPECT_STREQ(pieces->name, "hitable_b_00000090");
    EXPECT_EQ(pieces->flags0 & kMapObjectVisible, 0);
    EXPECT_EQ(whole->loadState, kMapObjectLoadNone);  // the range update asks for the models

    // The other pot's hits: stage values 1 (2 hits), 2 (2), 3, 4, then the break; each hit of
    // the same stage reports none, and the hit that breaks it takes the whole pot away, shows the
    // pieces and hands back the loot at its place. A broken pot takes no more hits.
    HitableObjInfo* other = FindHitableObject(*tables, 0x92);
    other->rewardItemId = 0x3101;
    other->rewardCount = 1;
    other->money = 0;
    const uint32_t otherWhole = other->intactHandle;
    const varo::TVector3 otherAt = Object(otherWhole)->position;
    HitableObjInfo copy = *other;
    std::vector<uint32_t> seen;
    for (int i = 0; i < 8; ++i) seen.push_back(StepHitableHit(copy));
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 1, 0, 2, 3, 4, 255, 0}));
    HITABLE_BREAK loot;
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(HitHitableObject(world, 0x92, &loot)) << i;
    EXPECT_NE(Object(otherWhole), nullptr);
    EXPECT_TRUE(HitHitableObject(world, 0x92, &loot));
    EXPECT_EQ(other->broken, 1);
    EXPECT_EQ(other->hitCount, 7);
    EXPECT_FLOAT_EQ(other->value, HitableObjInfo::kBrokenValue);
    EXPECT_EQ(Object(otherWhole), nullptr);
    EXPECT_NE(Object(other->brokenHandle)->flags0 & kMapObjectVisible, 0);
    EXPECT_EQ(loot.itemId, 0x3101u);
    EXPECT_EQ(loot.count, 1u);
    EXPECT_EQ(loot.money, 0);
    EXPECT_FLOAT_EQ(loot.position.x, otherAt.x);
    EXPECT_EQ(loot.owner, otherWhole);  // the drops are named by the whole prop
    EXPECT_EQ(loot.onFloor, 0);
    EXPECT_FALSE(HitHitableObject(world, 0x92, &loot));
    EXPECT_EQ(other->hitCount, 7);
    EXPECT_FALSE(HitHitableObject(world, 0, &loot));
    EXPECT_FALSE(HitHitableObject(world, 0x1234, &loot));

    // With the table full but for the placed ones a new record is skipped and the pass goes on.
    for (HitableObjInfo& slot : tables->hitables.records) {
        if (slot.id == 0) slot.id = 0xFFFF;
    }
    props[1].value5 = 0x70;  // the kind (the map item table is the next word)
    SetupHitableObjects(objects, *tables);
    EXPECT_EQ(FindHitableObject(*tables, 0x91), nullptr);
    for (HitableObjInfo& slot : tables->hitables.records) {
        if (slot.id == 0xFFFF) slot.id = 0;
    }

    // The pot's condition fails: both its objects go.
    const uint32_t wholeHandle = pot->intactHandle;
    const uint32_t piecesHandle = pot->brokenHandle;
    props[0].condition = &kPlacedNever;
    SetupHitableObjects(objects, *tables);
    EXPECT_EQ(FindHitableObject(*tables, 0x90), nullptr);
    EXPECT_EQ(Object(wholeHandle), nullptr);
    EXPECT_EQ(Object(piecesHandle), nullptr);
    Oneplace().ClearLists();
    table.ClearLists();
}

class PlacedFloorObjectsTest : public RandomDungeonFixture {
protected:
    void SetUp() override {
        RandomDungeonFixture::SetUp();
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        SetScnGameWorld(&world);
        tables = world.GetMapObjects().GetTables();
        ASSERT_NE(tables, nullptr);
    }
    void TearDown() override {
        SetScnGameWorld(nullptr);
        RandomDungeonFixture::TearDown();
    }
    void SetMarkers(const std::vector<FloorMarker>& markers) {
        RandomDungeonManager& state = GetRandomDungeonState();
        for (size_t i = 0; i < markers.size(); ++i) state.markers[i] = markers[i];
        state.markerCount = static_cast<int32_t>(markers.size());
    }

    FakeEffects effects;
    CScnGameWorld world;
    MapObjectTables* tables = nullptr;
};

TEST_F(PlacedFloorObjectsTest, FloorObjectsFollowTheDungeonListByKind) {
    Enter("r11"_h);
    SetMarkers({{{1, 0, 2, 0.5f}, 1, 5}, {{3, 0, 4, 0}, 2, 8}, {{5, 0, 6, 0}, 3, 7}});
    CMapObjectManager& objects = world.GetMapObjects();
    SetupRandomDungeonObjects(objects, *tables);
    struct Expected {
        uint32_t id;
        const char* name;
        uint32_t model;
    };
    const Expected expected[] = {{1, "rd_heal_st_00000001", "ob00070"_h},
                                 {2, "rd_next_door_00000002", "ob20010"_h},
                                 {3, "rd_invalid_00000003", "ob00040"_h}};
    for (uint32_t i = 0; i < 3; ++i) {
        const RandomDungeonObjInfo& slot = tables->dungeonObjects.At(i);
        EXPECT_EQ(slot.id, expected[i].id);
        const MapObject* object = objects.FindMapObjectByHandle(slot.objectHandle);
        ASSERT_NE(object, nullptr) << i;
        EXPECT_STREQ(object->name, expected[i].name);
        EXPECT_EQ(object->modelId, expected[i].model) << i;
    }
    EXPECT_EQ(tables->dungeonObjects.At(0).shape.a, 1.0f);
    EXPECT_EQ(tables->dungeonObjects.At(0).yaw, 0.5f);

    // Only the healing statue glows once built.
    MapObject& statue = *objects.FindMapObjectByHandle(tables->dungeonObjects.At(0).objectHandle);
    statue.buildCallback(statue, nullptr, statue.buildCallbackData);
    EXPECT_EQ(effects.played.back(), "ee39020"_h);
    MapObject& door = *objects.FindMapObjectByHandle(tables->dungeonObjects.At(1).objectHandle);
    door.buildCallback(door, nullptr, door.buildCallbackData);
    EXPECT_EQ(effects.played.size(), 1u);

    // The statue leaves the list: its slot goes, the door keeps its own.
    SetMarkers({{{3, 0, 4, 0}, 2, 8}});
    SetupRandomDungeonObjects(objects, *tables);
    EXPECT_EQ(tables->dungeonObjects.At(0).id, 0u);
    EXPECT_EQ(tables->dungeonObjects.At(1).id, 2u);
}

// Entrance doors: the map's placements with a layout get a slot and a door numbered in the pass;
// another map's placement, or one without its layout, gets none. A placement whose layout id
// no longer matches its slot is placed again; the door's model follows the map.
TEST_F(PlacedFloorObjectsTest, EntranceDoorsFollowTheirMapAndLayout) {
    SetMapKindOf("m01"_h, 3);
    SetMapKindOf("m02"_h, 1);
    std::vector<RandomDungeonEntrance> entrances(4, RandomDungeonEntrance{});
    for (uint32_t i = 0; i < 4; ++i) entrances[i].id = 0x10 + i;
    entrances[0].hash2 = entrances[1].hash2 = entrances[3].hash2 = "m01"_h;
    entrances[2].hash2 = "m02"_h;
    entrances[0].hash4 = 31;
    entrances[1].hash4 = 32;
    entrances[2].hash4 = 31;
    entrances[3].hash4 = 99;  // no layout
    entrances[1].value13 = 2;
    entrances[1].hash14 = 0x50;
    ConditionBuffer prohibition{};
    std::vector<RandomDungeonEntranceProhibit> prohibits = {{0x50, &prohibition}};
    Dungeons().m_entrances.Init(entrances.data(), 4);
    Dungeons().m_prohibits.Init(prohibits.data(), 1);
    Dungeons().MarkLoaded(nullptr, 0);
    std::vector<LayoutPoint> points = {PlacedPoint(31, 3.0f, 0.25f)};
    std::vector<AreaShape> shapes = {AreaShape{PlacedPoint(32, 4.0f, 0.0f), 2.0f, 2.0f, 2.0f}};
    shapes[0].kind = AreaShape::kBox;
    GDSLayoutConfig& layouts =
        *data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::RandomDungeonEntrancePlacementLayoutConfig);
    layouts.m_points.Init(points.data(), 1);
    layouts.m_shapes.Init(shapes.data(), 1);
    layouts.MarkLoaded(nullptr, 0);
    CMapObjectManager& objects = world.GetMapObjects();

    SetupRandomDungeonEntrances(objects, *tables, "m01"_h);
    const RandomDungeonEntInfo& one = tables->dungeonEntrances.At(0);
    const RandomDungeonEntInfo& two = tables->dungeonEntrances.At(1);
    EXPECT_EQ(tables->dungeonEntrances.At(2).id, 0u);
    ASSERT_EQ(one.id, 0x10u);
    EXPECT_EQ(one.shape.kind, AreaShape::kBox);
    EXPECT_EQ(one.shape.a, 1.0f);
    EXPECT_EQ(one.position.x, 3.0f);
    EXPECT_EQ(one.condition, nullptr);
    ASSERT_EQ(two.id, 0x11u);
    EXPECT_EQ(two.shape.a, 2.0f);
    EXPECT_EQ(two.words[0], 32u);
    EXPECT_EQ(two.words[1], 2u);
    EXPECT_EQ(two.condition, &prohibition);
    const MapObject* door0 = objects.FindMapObjectByHandle(one.objectHandle);
    const MapObject* door1 = objects.FindMapObjectByHandle(two.objectHandle);
    ASSERT_NE(door0, nullptr);
    ASSERT_NE(door1, nullptr);
    EXPECT_STREQ(door0->name, "rd_ent_door_00000010_0");
    EXPECT_STREQ(door1->name, "rd_ent_door_00000011_1");
    EXPECT_EQ(door0->modelId, "ob00051"_h);  // a map of kind 3
    EXPECT_EQ(door0->loadState, kMapObjectLoadRequested);

    // The layout id changes: the slot is dropped and the placement placed again, its door
    // numbered from 0 in this pass.
    entrances[0].hash4 = 32;
    SetupRandomDungeonEntrances(objects, *tables, "m01"_h);
    EXPECT_EQ(two.id, 0x11u);
    const RandomDungeonEntInfo& again = tables->dungeonEntrances.At(0);
    ASSERT_EQ(again.id, 0x10u);
    EXPECT_EQ(again.words[0], 32u);
    EXPECT_STREQ(objects.FindMapObjectByHandle(again.objectHandle)->name, "rd_ent_door_00000010_0");

    // Another map: its own placement only, with the plain door.
    SetupRandomDungeonEntrances(objects, *tables, "m02"_h);
    ASSERT_EQ(tables->dungeonEntrances.At(0).id, 0x12u);
    EXPECT_EQ(tables->dungeonEntrances.At(1).id, 0u);
    EXPECT_EQ(objects.FindMapObjectByHandle(tables->dungeonEntrances.At(0).objectHandle)->modelId, "ob00050"_h);
    layouts.ClearLists();
    layouts.ClearLoaded();
}

}  // namespace
}  // namespace vesk::test
