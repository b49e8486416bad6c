// The field world's scene requests: the battle map chosen for a field battle, the battle's map
// jump and the party's battle status, a busy scene request, the jump by id's mission id, the start
// at the saved position, the battle return record and the state request list's plain operations;
// a battle from a random dungeon floor keeps the dungeon's snapshot.
#include "game/scene/world_requests.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/data/battle/encount_config.h"
#include "game/data/maps/func_point_config.h"
#include "game/world/map/map_queries.h"
#include "game/data/limit_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_env_data_config.h"
#include "game/event/event_controller.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_layout_set.h"
#include "game/world/scene_state_trg.h"
#include "tests/game/field/world_fixture.h"
#include "tests/support/dungeon_floor.h"

namespace vesk {
namespace {
using varo::operator""_h;

class WorldRequestsTest : public test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        GetScnStateTrg().ResetSceneRequests();
    }
    void TearDown() override {
        GetScnStateTrg().ResetSceneRequests();
        GetArmyBattleManager().m_missionId = 0;
        WorldFixture::TearDown();
    }
    // The world map "w01" (its configured battle map given) and, with an area, its layout data.
    void EnterWorldMap(uint32_t battleMap) {
        MAP_DATA_INFO w01{};
        w01.mapId = "w01"_h;
        w01.preloadNameHash = static_cast<int32_t>(battleMap);
        MAP_DATA_INFO b07{};
        b07.mapId = "b07"_h;
        b07.flags = 0x1;  // a battle map
        MAP_DATA_INFO t01{};
        t01.mapId = "t01"_h;
        InstallMaps({w01, b07, t01});
        world->GetMapTables().entries[2].dataId = "w01"_h;
        world->RequestWorldMap(2);
    }
    const float kNowhere[3] = {};
};

TEST_F(WorldRequestsTest, TheBattleMapComesFromTheEncounterTheAreaOrTheMapElseB01) {
    EnterWorldMap(0);
    EXPECT_EQ(ChooseFieldBattleMap(*world, 0), static_cast<uint32_t>("b01"_h));  // nothing configured
    EnterWorldMap("b05"_h);
    EXPECT_EQ(ChooseFieldBattleMap(*world, 0), static_cast<uint32_t>("b05"_h));
    // An area row replaces the map's.
    auto config = std::make_unique<MapConfigSet>();
    auto layout = std::make_unique<MapLayoutSet>();
    MapEnvEntry area{};
    area.value2 = static_cast<int32_t>("b06"_h);
    layout->config = config.get();
    layout->envCount[0] = 1;
    layout->env[0][0].row = &area;
    world->SetWorldMapData(layout.get());
    world->SetAreaIndex(0);
    EXPECT_EQ(ChooseFieldBattleMap(*world, 0), static_cast<uint32_t>("b06"_h));
    // An encounter whose battle map the map table marks as one decides (the first table first).
    std::vector<EncountRecord> common(2);
    common[0].id = 40;
    common[0].value4 = static_cast<int32_t>("t01"_h);  // not a battle map
    common[1].id = 41;
    common[1].value4 = static_cast<int32_t>("b07"_h);
    auto* table = TableOf<GDSEncountConfig>(GameDataSlot::EncountConfigCommon);
    Install(table, table->m_encounts, common);
    EXPECT_EQ(ChooseFieldBattleMap(*world, 40), static_cast<uint32_t>("b06"_h));
    EXPECT_EQ(ChooseFieldBattleMap(*world, 41), static_cast<uint32_t>("b07"_h));
    world->SetWorldMapData(nullptr);
}

TEST_F(WorldRequestsTest, AFieldBattleFilesItsJumpOnlyWhenTheScenesRequestIsFree) {
    EnterWorldMap(0);
    ASSERT_TRUE(RequestFieldBattle(*world, 12, 0, 3, false, false, kNowhere));
    const MapJumpRequest& jump = GetScnStateTrg().m_mapJump;
    EXPECT_EQ(jump.state, kRequestWaiting);
    EXPECT_EQ(jump.destinationMap, static_cast<uint32_t>("b01"_h));
    EXPECT_EQ(jump.pointName, static_cast<uint32_t>("btlp1"_h));
    EXPECT_EQ(jump.parameters.jumpKind, 0);
    EXPECT_EQ(jump.parameters.returnMap, static_cast<uint32_t>("w01"_h));
    PartyBattleStatus& status = GetGameDataContainer()->partyStatus.work.battle;
    EXPECT_EQ(status.encounterId, 12u);
    EXPECT_EQ(status.flag, 3);
    // Busy: nothing filed, but the battle status still follows the request.
    status.result = 9;
    EXPECT_FALSE(RequestFieldBattle(*world, 13, "b02"_h, 1, false, false, kNowhere));
    EXPECT_EQ(jump.destinationMap, static_cast<uint32_t>("b01"_h));
    EXPECT_EQ(status.encounterId, 13u);
    EXPECT_EQ(status.result, 0u);
}

// A sequence's encounter battle keeps the place given as the way back (its followers' places
// dropped), or no place at all without the return flag; a busy request files nothing.
TEST_F(WorldRequestsTest, AnEncounterBattleKeepsTheGivenPlaceOrNoneForTheWayBack) {
    EnterWorldMap(0);
    const float place[4] = {1.0f, 2.0f, 3.0f, 0.5f};
    ASSERT_TRUE(RequestEncounterBattle(*world, 12, "b02"_h, true, true, place));
    MapJumpRequest& jump = GetScnStateTrg().m_mapJump;
    EXPECT_EQ(jump.destinationMap, static_cast<uint32_t>("b02"_h));
    EXPECT_EQ(jump.pointName, static_cast<uint32_t>("btlp1"_h));
    EXPECT_EQ(GetGameDataContainer()->partyStatus.work.battle.encounterId, 12u);
    EXPECT_EQ(GetGameDataContainer()->partyStatus.work.battle.flag, 0);
    EXPECT_FLOAT_EQ(jump.parameters.returnPosition[2], 3.0f);
    EXPECT_FLOAT_EQ(jump.parameters.returnYaw, 0.5f);
    for (const MAP_CHANGE_FOLLOWER& follower : jump.parameters.followers) EXPECT_EQ(follower.used, 0);
    EXPECT_FALSE(RequestEncounterBattle(*world, 13, 0, true, true, place));  // the first one waits

    GetScnStateTrg().ResetSceneRequests();
    ASSERT_TRUE(RequestEncounterBattle(*world, 12, 0, false, true, place));
    EXPECT_EQ(jump.destinationMap, static_cast<uint32_t>("b01"_h));
    EXPECT_FLOAT_EQ(jump.parameters.returnPosition[2], 0.0f);
    EXPECT_FLOAT_EQ(jump.parameters.returnYaw, 0.0f);
}

TEST_F(WorldRequestsTest, ABattleFromADungeonFloorKeepsTheDungeonsSnapshot) {
    EnterWorldMap(0);
    test::ScopedDungeonFloor dungeon("rd"_h, 4);
    dungeon.floor.momodama = 77;
    const float at[3] = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(RequestFieldBattle(*world, 12, 0, 0, true, true, at));
    const RandomDungeonManager& m = GetRandomDungeonState();
    EXPECT_EQ(m.restorePending, 1);
    EXPECT_EQ(m.snapshot.valid, 1);
    EXPECT_EQ(m.snapshot.mapId, static_cast<uint32_t>("w01"_h));
    EXPECT_EQ(m.snapshot.position[2], 3.0f);
    EXPECT_EQ(m.snapshot.floorNumber, 4);
    EXPECT_EQ(m.snapshot.momodama, 77u);
    EXPECT_EQ(GetScnStateTrg().m_mapJump.returnToDungeon, 1);
}

TEST_F(WorldRequestsTest, AJumpByIdStoresTheMissionEvenForIdZero) {
    GetArmyBattleManager().m_missionId = 7;
    EXPECT_FALSE(RequestMapJumpById(*world, 0));
    EXPECT_EQ(GetArmyBattleManager().m_missionId, 0u);
}

// The id names one of the current map's jump links: its destination map and point, the jump to an
// army map with the map to come back to; an unknown id or a busy request files nothing.
TEST_F(WorldRequestsTest, AJumpByIdFilesTheArmyJumpOfTheMapsJumpLink) {
    EnterWorldMap(0);
    auto* points = TableOf<GDSFuncPointConfig>(GameDataSlot::MapFuncPointConfig);
    Install(points, points->m_mapJumps,
            {MapJumpInfo{"mi0100"_h, {}, "mi0100", "ab01", {}, {}, false, false}});
    GetScnStateTrg().ResetSceneRequests();
    EXPECT_FALSE(RequestMapJumpById(*world, "mi0200"_h));
    EXPECT_EQ(GetArmyBattleManager().m_missionId, static_cast<uint32_t>("mi0200"_h));
    EXPECT_EQ(GetScnStateTrg().m_mapJump.state, kRequestNone);
    ASSERT_TRUE(RequestMapJumpById(*world, "mi0100"_h));
    const MapJumpRequest& jump = GetScnStateTrg().m_mapJump;
    EXPECT_EQ(GetArmyBattleManager().m_missionId, static_cast<uint32_t>("mi0100"_h));
    EXPECT_EQ(jump.state, kRequestWaiting);
    EXPECT_EQ(jump.destinationMap, static_cast<uint32_t>("ab01"_h));
    EXPECT_EQ(jump.layoutGroup, static_cast<uint32_t>("mi0100"_h));
    EXPECT_EQ(jump.parameters.jumpKind, 2);
    EXPECT_EQ(jump.byId, 1);
    EXPECT_EQ(jump.parameters.returnMap, world->GetWorldMapId());
    EXPECT_FALSE(RequestMapJumpById(*world, "mi0100"_h)) << "the request is taken";
    points->m_mapJumps.Clear();
    GetArmyBattleManager().m_missionId = 0;
}

TEST_F(WorldRequestsTest, TheStartAtTheSavedPositionJumpsToTheSavedMap) {
    CPlayData::PERMANENT& saved = GetGameDataContainer()->playData.m_Permanent;
    saved.m_map_id.value = "t01"_h;
    saved.m_pos[0] = 1.0f;
    saved.m_pos[2] = -2.0f;
    saved.m_pos[3] = 0.5f;
    ASSERT_TRUE(RequestStartAtSavedPosition(*world));
    const MapJumpRequest& jump = GetScnStateTrg().m_mapJump;
    EXPECT_EQ(jump.destinationMap, static_cast<uint32_t>("t01"_h));
    EXPECT_FLOAT_EQ(jump.position[2], -2.0f);
    EXPECT_FLOAT_EQ(jump.yaw, 0.5f);
    EXPECT_EQ(jump.hasPosition, 1);
    EXPECT_FALSE(RequestStartAtSavedPosition(*world));  // the first one waits
}

// The pending start byte is applied and cleared by every start, also one whose jump waits:
// 1 moves the story to the next major phase, 2 only sets the phase state.
TEST_F(WorldRequestsTest, TheStartAppliesAndClearsThePendingStartByte) {
    struct Case {
        uint8_t pending;
        bool jumpBusy;
        uint8_t phaseState;
        uint32_t nextPhase;
    };
    const Case cases[] = {{1, false, 3, 40000}, {1, true, 3, 40000}, {2, false, 2, 0}, {0, false, 7, 0}};
    GameDataTableSet* data = GetGameDataContainer();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pending " << int(c.pending) << " busy " << c.jumpBusy);
        GetScnStateTrg().m_mapJump.state = c.jumpBusy ? kRequestWaiting : kRequestNone;
        data->phaseStatus.SetCurrentPhaseNumber(30205);
        data->phaseStatus.SetNextPhaseNumber(0);
        data->playData.m_phaseState = 7;
        data->playData.m_pendingStart = c.pending;
        EXPECT_EQ(RequestStartAtSavedPosition(*world), !c.jumpBusy);
        EXPECT_EQ(data->playData.m_pendingStart, 0);
        EXPECT_EQ(data->playData.m_phaseState, c.phaseState);
        EXPECT_EQ(data->phaseStatus.GetNextPhaseNumber(), c.nextPhase);
    }
}

// A saved map that its map change entry restricts starts at its alternative entry; on the world
// map a saved place inside a content area takes the area's place; an unrestricted map keeps its
// saved place.
TEST_F(WorldRequestsTest, TheStartLeavesARestrictedMapForItsAlternativeEntry) {
    MAP_DATA_INFO k09{};
    k09.mapId = "k09"_h;
    MAP_DATA_INFO w01{};
    w01.mapId = "w01"_h;
    w01.kind = kMapKindWorld;
    InstallMaps({k09, w01});
    auto* limits = TableOf<GDSCommonLimitConfig>(GameDataSlot::CommonLimitConfig);
    ASSERT_NE(limits, nullptr);
    MapChangeRecord change{};
    change.id = "k09"_h;
    change.value3 = 1;
    DlcMapRecord alternative{};
    alternative.id = "k09"_h;
    alternative.values[2] = static_cast<int32_t>("w01"_h);
    alternative.floats[0] = 40.0f;  // inside the area below
    alternative.floats[3] = 0.5f;
    DlcWorldMapArea area{};
    area.values[0] = 40.0f;
    area.values[3] = 5.0f;  // radius
    area.values[4] = 70.0f;
    area.values[5] = 1.0f;
    area.values[6] = -3.0f;
    area.values[7] = 1.25f;
    DlcWorldMapInfo info{};
    info.id = "w01"_h;
    info.areaCount = 1;
    limits->m_mapChanges.Init(&change, 1);
    limits->m_dlcMaps.Init(&alternative, 1);
    limits->m_dlcWorldAreas.Init(&area, 1);
    limits->m_dlcWorldInfos.Init(&info, 1);
    limits->MarkLoaded(nullptr, 0);

    GameDataTableSet* data = GetGameDataContainer();
    data->playData.m_Permanent.m_map_id = varo::hash32("k09"_h);
    data->playData.m_Permanent.m_pos[0] = 9.0f;
    ASSERT_TRUE(RequestStartAtSavedPosition(*world));
    const MapJumpRequest& request = GetScnStateTrg().m_mapJump;
    EXPECT_EQ(request.destinationMap, static_cast<uint32_t>("w01"_h));
    EXPECT_FLOAT_EQ(request.position[0], 70.0f);
    EXPECT_FLOAT_EQ(request.position[2], -3.0f);
    EXPECT_FLOAT_EQ(request.yaw, 1.25f);

    change.value3 = 0;  // no longer restricted
    GetScnStateTrg().ResetSceneRequests();
    ASSERT_TRUE(RequestStartAtSavedPosition(*world));
    EXPECT_EQ(request.destinationMap, static_cast<uint32_t>("k09"_h));
    EXPECT_FLOAT_EQ(request.position[0], 9.0f);

    limits->m_mapChanges.Reset();
    limits->m_dlcMaps.Reset();
    limits->m_dlcWorldAreas.Reset();
    limits->m_dlcWorldInfos.Reset();
    limits->ClearLoaded();
}

TEST_F(WorldRequestsTest, TheBattleReturnRecordKeepsTheMapAndTakesValuesWhileInUse) {
    SetBattleReturnValue(*world, 4, 5);
    EXPECT_EQ(world->GetBattleReturn().values[1], 0u);  // not in use
    EnterWorldMap(0);
    SaveBattleReturnRecord(*world, 1, 2, 3, 9, 4);
    const BATTLE_RETURN_RECORD& record = world->GetBattleReturn();
    EXPECT_EQ(record.mapId, static_cast<uint32_t>("w01"_h));
    EXPECT_EQ(record.values[3], 4u);
    EXPECT_EQ(record.extra, 9u);
    EXPECT_FLOAT_EQ(record.yawDegrees, 0.0f);  // no controlled object
    SetBattleReturnValue(*world, 6, 7);
    EXPECT_EQ(record.values[1], 6u);
    EXPECT_EQ(record.values[2], 7u);
}

TEST_F(WorldRequestsTest, TheStateRequestListPopsAndClearsItsHead) {
    FieldStateRequest* list = world->GetStateRequests();
    list[0] = {1, 6};
    list[1] = {4, 8};
    list[7] = {5, 16};
    PopSceneStateRequest(*world);
    EXPECT_EQ(list[0].kind, 4);
    EXPECT_EQ(list[6].state, 16);
    EXPECT_EQ(list[7].kind, -1);
    ClearSceneStateRequestHead(*world);
    EXPECT_EQ(list[0].kind, -1);
    EXPECT_EQ(list[0].state, 0);
}

// Requests filed in one frame are served by kind: a menu (4) filed before a phase update (1)
// comes after it; a full list refuses the ninth.
TEST_F(WorldRequestsTest, StateRequestsAreKeptInKindOrderAndAFullListRefuses) {
    ASSERT_NE(PushSceneStateRequest(*world, 4), nullptr);
    ASSERT_NE(PushSceneStateRequest(*world, 1), nullptr);
    const FieldStateRequest* list = world->GetStateRequests();
    EXPECT_EQ(list[0].kind, 1);
    EXPECT_EQ(list[0].state, 6);
    EXPECT_EQ(list[1].kind, 4);
    EXPECT_EQ(list[1].state, 8);
    for (int i = 2; i < 8; ++i) ASSERT_NE(PushSceneStateRequest(*world, 5), nullptr) << i;
    EXPECT_EQ(PushSceneStateRequest(*world, 5), nullptr);
    EXPECT_EQ(list[7].state, 16);
}

TEST_F(WorldRequestsTest, TheEventPlayersTargetAndRangeAreStoredWithTheirFlags) {
    EVENT_PLAYER_PENDING& pending = GetEventController().GetPending();
    pending = EVENT_PLAYER_PENDING{};
    SetEventPlayerTarget({1.0f, 2.0f, 3.0f}, 0.5f);
    EXPECT_EQ(pending.positionSet, 1);
    EXPECT_EQ(pending.rangeSet, 0);
    EXPECT_FLOAT_EQ(pending.position[2], 3.0f);
    EXPECT_FLOAT_EQ(pending.value, 0.5f);
    SetEventPlayerRange(4.0f, 9.0f);
    EXPECT_EQ(pending.rangeSet, 1);
    EXPECT_FLOAT_EQ(pending.range[1], 9.0f);
    pending = EVENT_PLAYER_PENDING{};
}

}  // namespace
}  // namespace vesk
