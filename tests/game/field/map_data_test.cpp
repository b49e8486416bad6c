// Map data and links: the generation mode of the map, the start position of a jump, a link
// filing its jump only when the trigger tables leave it and the jump is not skipped, the void
// test under the leader, and the kingdom's part of a map's set-up (buildings and tags on a
// kingdom map, the clock on every map, the announcement of a completed development).
#include "game/field/map_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/random_channels.h"
#include "game/chara/movement/move_points.h"
#include "game/battle/enemies/enemy_generate.h"
#include "game/data/maps/func_point_config.h"
#include "game/data/menus/layout_group.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_tables.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/field/hud/world_hud.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/info_queue.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/world/scene_state_trg.h"
#include "tests/engine/physics/physics_record_fixture.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class MapDataTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (uint32_t i = 0; i < 2; ++i) {
            MAP_DATA_INFO map{};
            map.mapId = i == 0 ? "w01"_h : "s81"_h;
            map.code = i == 0 ? "w01" : "s81";
            map.basePath = i == 0 ? "#/map/w01/" : "#/map/s81/";
            map.kind = 2;
            map.flags = i == 0 ? 1 : 0;
            map.initialPosition[0] = 5.0f + static_cast<float>(i);
            maps.push_back(map);
        }
        index.resize(maps.size());
        GDSMapConfig& table = *data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig);
        table.m_maps.Init(maps.data(), static_cast<uint32_t>(maps.size()));
        table.m_maps.AttachBlock(index.data(), 1);
        table.m_maps.SortIndexBlock();
        table.MarkLoaded(nullptr, 0);
        jumps.push_back(MapJumpInfo{varo::hash32("door_a"_h), varo::hash32(0), "to_s81", "s81", {}, {}, false, false});
        GDSFuncPointConfig& points = *data.Root().GetTable<GDSFuncPointConfig>(GameDataSlot::MapFuncPointConfig);
        points.m_mapJumps.Init(jumps.data(), 1);
        points.MarkLoaded(nullptr, 0);
        GetScnStateTrg().ResetSceneRequests();
        SetScnGameWorld(&world);
    }
    void TearDown() override {
        SetScnGameWorld(nullptr);
        GetScnStateTrg().ResetSceneRequests();
        data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig)->m_maps.Clear();
        data.Root().GetTable<GDSFuncPointConfig>(GameDataSlot::MapFuncPointConfig)->m_mapJumps.Clear();
        SetLayoutGroupTables(nullptr, 0, nullptr, 0);
    }
    void SetCurrentMap(uint32_t id) { data.Data().playData.m_Permanent.m_map_id = varo::hash32(id); }

    test::PlayDataRootFixture data;
    std::vector<MAP_DATA_INFO> maps;
    std::vector<uint16_t> index;
    std::vector<MapJumpInfo> jumps;
    CScnGameWorld world;
};

TEST_F(MapDataTablesTest, TheGenerationModeFollowsTheMapsFlag) {
    SetCurrentMap("w01"_h);
    SetEnemyGenerationMode(true);
    EXPECT_EQ(GetEnemyGenerateState().mode, 2);
    EXPECT_EQ(GetEnemyGenerateState().keep, 0);
    SetCurrentMap("s81"_h);
    SetEnemyGenerationMode(false);
    EXPECT_EQ(GetEnemyGenerateState().mode, 1);
    EXPECT_EQ(GetEnemyGenerateState().keep, 1);
    SetCurrentMap("nowhere"_h);
    SetEnemyGenerationMode(true);
    EXPECT_EQ(GetEnemyGenerateState().mode, 1);
}

TEST_F(MapDataTablesTest, AJumpStartsAtTheRequestsPositionElseItsGroupElseTheMapsDefault) {
    MapJumpRequest request;
    ClearMapJumpRequest(&request);
    request.destinationMap = "s81"_h;
    EXPECT_EQ(GetMapStartPosition(request).x, 6.0f);
    const LAYOUT_GROUP_ENTRY groups[1] = {{42, LAYOUT_GROUP{1, 2, 1, varo::TVector4(7.0f, 8.0f, 9.0f, 0.5f), {}}}};
    SetLayoutGroupTables(groups, 1, nullptr, 0);
    request.layoutGroup = 42;
    EXPECT_EQ(GetMapStartPosition(request).z, 9.0f);
    request.hasPosition = 1;
    request.position[1] = -3.0f;
    EXPECT_EQ(GetMapStartPosition(request).y, -3.0f);
    EXPECT_FALSE(RequestMapData(world, "nowhere"_h, false));
}

TEST_F(MapDataTablesTest, ALinkFilesItsJumpWhenNoTriggerTakesItAndItIsNotSkipped) {
    EXPECT_EQ(OnMapLinkTrigger(1, "door_a"_h, 0, 1), 1);  // mode 1: the link object acts
    EXPECT_EQ(GetScnStateTrg().m_mapJump.state, kRequestNone);
    EXPECT_EQ(OnMapLinkTrigger(4, "door_a"_h, 0, 2), 1);  // kind 4 skips the jump
    EXPECT_EQ(GetScnStateTrg().m_mapJump.state, kRequestNone);
    EXPECT_EQ(OnMapLinkTrigger(3, "door_a"_h, 0, 2), 1);
    EXPECT_EQ(OnMapLinkTrigger(1, "other"_h, 0, 2), 1);  // no such link

    // The jump is filed; with no walk or door motion the link object still acts itself.
    EXPECT_EQ(OnMapLinkTrigger(1, "door_a"_h, 0, 2), 1);
    const MapJumpRequest& jump = GetScnStateTrg().m_mapJump;
    EXPECT_EQ(jump.state, kRequestWaiting);
    EXPECT_EQ(jump.destinationMap, "s81"_h);
    EXPECT_EQ(jump.pointName, "door_a"_h);
    EXPECT_EQ(jump.layoutGroup, "to_s81"_h);
    EXPECT_EQ(jump.parameters.jumpKind, -1);
}

// A link's walk sends its character to the walk record's point even when the jump is skipped (a
// stay in the link's area), once per walk; without the character there is no walk.
TEST_F(MapDataTablesTest, ALinksWalkSendsItsCharacterOnceEvenWhenTheJumpIsSkipped) {
    ASSERT_TRUE(CreateMovePointList());
    MovePointInfo walk{};
    walk.name_crc = varo::hash32("door_a"_h);
    walk.charaName = "walker";
    walk.toPos = varo::TVector3(3.0f, 0.0f, 4.0f);
    GDSFuncPointConfig& points = *data.Root().GetTable<GDSFuncPointConfig>(GameDataSlot::MapFuncPointConfig);
    points.m_movePoints.Init(&walk, 1);
    EXPECT_FALSE(UseMapLink("door_a"_h, 0, true));  // no such character yet
    MAP_OBJECT_DESC info;
    info.name = "walker";
    const uint32_t walker = world.GetMapObjects().CreateMapObject(info);
    ASSERT_NE(walker, 0u);

    EXPECT_TRUE(UseMapLink("door_a"_h, 0, true));
    EXPECT_EQ(GetScnStateTrg().m_mapJump.state, kRequestNone);  // skipped: no jump
    CharaMoveRequestList& moves = *GetMovePointList();
    ASSERT_EQ(moves.GetCount(), 1u);
    const CharaMoveRequest& request = *moves.Get(1);
    EXPECT_EQ(request.handle, walker);
    EXPECT_EQ(request.target.x, 3.0f);
    EXPECT_EQ(request.target.z, 4.0f);
    EXPECT_EQ(request.speed, kMapLinkWalkSpeed);  // the record's 0 means the default
    EXPECT_EQ(request.walkMode, 1);
    EXPECT_FALSE(UseMapLink("door_a"_h, 0, true));  // already walking: not queued again
    EXPECT_EQ(moves.GetCount(), 1u);
    // A link that jumps and walks does both.
    moves.Clear();
    EXPECT_TRUE(UseMapLink("door_a"_h, 0, false));
    EXPECT_EQ(GetScnStateTrg().m_mapJump.state, kRequestWaiting);
    EXPECT_EQ(OnMapLinkTrigger(4, "door_a"_h, 0, 2), 1);  // the walk runs: the link object acts
    points.m_movePoints.Clear();
    ReleaseMovePointList();
}

// An ordinary link names its destination as the map whose arrival autosaves; a jump within the map
// and a destination of map kind 4, 6 or 8 do not.
TEST_F(MapDataTablesTest, OnlyAnOrdinaryLinkToAnOrdinaryMapMarksItsDestinationForTheAutosave) {
    struct Case {
        uint8_t kind;
        bool areaJump;
        uint32_t expected;
    };
    for (const Case& c : {Case{2, false, "s81"_h}, Case{3, false, "s81"_h}, Case{4, false, 0}, Case{6, false, 0},
                          Case{8, false, 0}, Case{2, true, 0}}) {
        maps[1].kind = c.kind;
        jumps[0].bAreaJump = c.areaJump;
        world.GetSceneState().autosaveMap = 0;
        GetScnStateTrg().ResetSceneRequests();
        UseMapLink("door_a"_h, 0, false);
        EXPECT_EQ(GetScnStateTrg().m_mapJump.state, kRequestWaiting);
        EXPECT_EQ(world.GetSceneState().autosaveMap, c.expected) << int(c.kind) << c.areaJump;
    }
}

// A link's preload list is the link's own entry, else that of the link it preloads, else that of
// its destination map; a table without any of them (or not loaded) requests nothing.
TEST_F(MapDataTablesTest, ALinksPreloadListFallsBackFromTheLinkToItsNameToItsMap) {
    GDSMapPreLoadConfig& table = *data.Root().GetTable<GDSMapPreLoadConfig>(GameDataSlot::MapPreLoadConfig);
    const uint32_t link = 10, name = 20, map = 30;
    EXPECT_EQ(RequestLinkPreLoadList(link, name, map, nullptr), 0u);  // not loaded
    struct Case {
        std::vector<uint32_t> ids;  // sorted, as the reader leaves them
        uint32_t expected;
    };
    for (const Case& c : {Case{{10, 20, 30}, link}, Case{{20, 30}, name}, Case{{30}, map}, Case{{11, 40}, 0}}) {
        std::vector<MapPreLoadRecord> records;
        for (uint32_t id : c.ids) records.push_back(MapPreLoadRecord{id, 0, nullptr});
        TRecordList<MapPreLoadRecord> staged;
        staged.Init(records.data(), static_cast<uint32_t>(records.size()));
        table.AdoptLoadedLists(staged, nullptr);
        table.MarkLoaded(nullptr, 0);
        EXPECT_EQ(RequestLinkPreLoadList(link, name, map, nullptr), c.expected) << c.ids.size();
        table.ClearLists();
    }
}

class LeaderVoidTest : public varo::test::PhysicsRecordFixture {
protected:
    void TearDown() override {
        owned.reset();
        PhysicsRecordFixture::TearDown();
    }
    std::unique_ptr<CScnGameWorld> owned = std::make_unique<CScnGameWorld>();
};

TEST_F(LeaderVoidTest, OnlyNothingBelowTheLeaderIsAVoid) {
    CScnGameWorld& world = *owned;
    EXPECT_FALSE(IsLeaderOverVoid(world));  // no leader
    MAP_OBJECT_DESC desc;
    desc.name = "hero";
    const uint32_t hero = world.GetMapObjects().CreateMapObject(desc);
    world.SetPartyHandle(0, hero);
    world.GetMapObjects().FindMapObjectByHandle(hero)->position = varo::TVector3(0.0f, 10.0f, 0.0f);
    EXPECT_TRUE(IsLeaderOverVoid(world));
    AddStatic(plat::physics::Geometry::Box({5.0f, 0.5f, 5.0f}), plat::physics::Pose{{0.0f, 5.5f, 0.0f}}, {0x1});
    EXPECT_FALSE(IsLeaderOverVoid(world));  // ground 4 below
}

class KingdomMapEnterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* codes[3] = {"k01", "k02", "w01"};
        for (uint32_t i = 0; i < 3; ++i) {
            MAP_DATA_INFO map{};
            map.mapId = varo::CalcNameHash(codes[i]);
            map.code = codes[i];
            map.kind = i < 2 ? 7 : 2;
            maps.push_back(map);
        }
        index.resize(maps.size());
        GDSMapConfig& table = *data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig);
        table.m_maps.Init(maps.data(), static_cast<uint32_t>(maps.size()));
        table.m_maps.AttachBlock(index.data(), 1);
        table.m_maps.SortIndexBlock();
        table.MarkLoaded(nullptr, 0);
        tables.AddBuilding("hall", 2, 2);
        tables.AddBuilding("farm", 3, 0);
        tables.AddPerson(test::KingdomPerson{1});
        tables.Install();
        tables.AddResident(1);
        InitInfoQueues(world);
        SetScnGameWorld(&world);
    }
    void TearDown() override {
        SetScnGameWorld(nullptr);
        ClearAllInfoQueues(world);
        varo::SetPlayTime(0.0);
        data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig)->m_maps.Clear();
    }
    CGDDKingdomStatus& K() { return data.Data().kingdomStatus; }
    uint32_t Announcements() {
        uint32_t n = 0;
        InfoQueue& log = world.GetInfoQueue(kInfoQueueAnnounceLog);
        for (const INFO_QUEUE_ENTRY* e = log.pending; e != nullptr; e = e->next) {
            const auto* m = static_cast<const ANNOUNCE_LOG_MESSAGE*>(e->data);
            const bool announced = m != nullptr && m->values[0] == "sysmes_announce_log_ktech_complete"_h;
            n += e->kind == 0 && announced ? 1 : 0;
        }
        return n;
    }

    test::PlayDataRootFixture data;
    test::KingdomTables tables{data};
    std::vector<MAP_DATA_INFO> maps;
    std::vector<uint16_t> index;
    CScnGameWorld world;
};

TEST_F(KingdomMapEnterTest, OnlyAKingdomMapMakesTheBuildingsAndDrawsTheTags) {
    varo::SeedRandomChannels(5);
    OnKingdomMapEnter(world, "w01"_h);
    EXPECT_EQ(K().CountBuildings(), 0u);
    EXPECT_EQ(K().m_charaWork[0].randomTag, 0u);
    OnKingdomMapEnter(world, "k02"_h);
    EXPECT_EQ(K().CountBuildings(), 2u);  // every configured building, vacant land at level 0
    EXPECT_EQ(K().FindBuildingById("farm"_h)->level, 0);
    const uint32_t tag = K().m_charaWork[0].randomTag;
    EXPECT_NE(tag, 0u);
    OnKingdomMapEnter(world, "k02"_h);  // the records stay; the tags are drawn anew
    EXPECT_EQ(K().CountBuildings(), 2u);
    EXPECT_NE(K().m_charaWork[0].randomTag, tag);
}

TEST_F(KingdomMapEnterTest, TheKingdomMapsDataHoldsTheListOfItsCharactersUntilReleased) {
    ASSERT_TRUE(RequestMapData(world, "w01"_h, true));
    EXPECT_EQ(K().GetOrAddNpcEntry(1, 0, 0, false), nullptr);  // no list off the kingdom map
    ASSERT_TRUE(RequestMapData(world, "k01"_h, true));
    ASSERT_NE(K().GetOrAddNpcEntry(1, "k_bench"_h, 0, false), nullptr);
    ReleaseMapData(world, true);
    EXPECT_EQ(K().GetNpcList().GetCount(), 0u);
    EXPECT_EQ(K().FindNpcEntry(1), nullptr);
    ASSERT_TRUE(RequestMapData(world, "k01"_h, true));  // the next kingdom map starts empty
    EXPECT_EQ(K().GetNpcList().GetCount(), 0u);
    ReleaseMapData(world, true);
}

TEST_F(KingdomMapEnterTest, EveryMapBringsTheClockUpToThePlayTimeAtMostTheCap) {
    struct Case {
        double playSeconds;
        uint32_t clock;
    };
    for (const Case c : {Case{7200.0, 7200}, Case{4000000.0, 3599999}}) {
        K().m_kgClock = 0;
        varo::SetPlayTime(c.playSeconds);
        OnKingdomMapEnter(world, "w01"_h);
        EXPECT_EQ(K().m_kgClock, c.clock) << c.playSeconds;
        EXPECT_EQ(K().m_npcEventClock, c.clock);
    }
}

TEST_F(KingdomMapEnterTest, ACompletedDevelopmentIsAnnouncedOnTheTwoCastleMapsOnly) {
    OnKingdomMapEnter(world, "k02"_h);
    OnKingdomMapEnter(world, "k01"_h);
    EXPECT_EQ(Announcements(), 0u);  // nothing completed
    const varo::CHandle hall = K().FindBuildingById("hall"_h)->hdl;
    K().GetBuildingWork(hall)->devCompleted = 1;
    OnKingdomMapEnter(world, "k02"_h);
    OnKingdomMapEnter(world, "w01"_h);
    EXPECT_EQ(Announcements(), 0u);
    OnKingdomMapEnter(world, "k01"_h);
    EXPECT_EQ(Announcements(), 1u);
    EXPECT_TRUE(K().IsDevCompleted(hall));  // the mark stays for the kingdom screen
}

}  // namespace
}  // namespace vesk
