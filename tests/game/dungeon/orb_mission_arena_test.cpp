// The long labyrinth as the orb missions' arena: a battle on a floor whose build set up the state
// table's entries draws three missions of three groups from the floor's gimmick marks; other
// dungeons, floors left without entries and a mission table not ready draw nothing. The kind marks
// follow the dungeon's boss floor list, and the arena's end is reported while its battle runs.
#include "game/dungeon/orb_mission_arena.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/battle/battle_manager.h"
#include "game/battle/btl_orb_watch.h"
#include "game/data/dungeon/random_dungeon_orb_mission_config.h"
#include "game/save/orb_mission_state.h"
#include "tests/game/map/random_dungeon_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class OrbMissionArena : public test::RandomDungeonFixture {
protected:
    void SetUp() override {
        RandomDungeonFixture::SetUp();
        kept = GetOrbMissionState();
        // Only entry 0 (group 4) and the gimmick missions 21-26 (two per group 1, 2, 3) may be drawn.
        missions.resize(OrbMissionState::kMissions);
        for (uint32_t i = 0; i < OrbMissionState::kMissions; ++i) {
            RandomDungeonOrbMissionRecord& r = missions[i];
            r = {};
            r.id = GetOrbMissionState().nameHashes[i];
            const bool drawable = i == 0 || (i >= 21 && i <= 26);
            r.values[0] = static_cast<uint8_t>(i == 0 ? 4 : i >= 21 && i <= 26 ? (i - 21) / 2 + 1 : 9);
            r.values[1] = drawable ? 1 : 0;
            r.values[5] = 1;
        }
        Missions().m_missions.Init(missions.data(), static_cast<uint32_t>(missions.size()));
        Missions().MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        Missions().ClearLists();
        Missions().ClearLoaded();
        GetOrbMissionState() = kept;
        RandomDungeonFixture::TearDown();
    }
    GDSRandomDungeonOrbMission& Missions() {
        return *data.Root().GetTable<GDSRandomDungeonOrbMission>(GameDataSlot::RandomDungeonOrbMissionConfig);
    }
    // A labyrinth floor whose build left the gimmick marks A, B, C in the state table.
    void BuiltFloor(uint8_t a, uint8_t b, uint8_t c) {
        Enter(kLabyrinthDungeonId, 12);
        LabyrinthStateTable& table = GetLabyrinthStateTable();
        const uint8_t marks[3] = {a, b, c};
        for (uint32_t j = 0; j < 3; ++j) table.SetUpEntry(j, marks[j], 12);
        table.Finish();
    }
    std::vector<uint32_t> Groups() const {
        std::vector<uint32_t> out;
        for (const ORB_MISSION_SLOT& s : GetOrbMissionState().slots) out.push_back(s.group);
        return out;
    }
    OrbMissionState kept;
    std::vector<RandomDungeonOrbMissionRecord> missions;
};

TEST_F(OrbMissionArena, ABattleDrawsFromTheFloorsGimmickMarks) {
    BuiltFloor(1, 0, 1);
    OrbMissionState& state = GetOrbMissionState();
    state.leaderId = 5;
    ASSERT_TRUE(SetupOrbMissionArenaBattle(0));
    EXPECT_EQ(Groups(), (std::vector<uint32_t>{1, 3, 4}));  // mark B clear: no mission of group 2
    EXPECT_TRUE(state.entries[23].excluded != 0 && state.entries[24].excluded != 0);
    EXPECT_EQ(state.leaderId, 0u);  // a new battle's state
    for (uint8_t mark : state.gimmickMarks) EXPECT_EQ(mark, 0);
    EXPECT_EQ(state.entries[0].active, 1);
}

TEST_F(OrbMissionArena, OnlyABuiltLabyrinthFloorWithItsTableDraws) {
    OrbMissionState& state = GetOrbMissionState();
    for (ORB_MISSION_SLOT& s : state.slots) s = {};
    EXPECT_FALSE(SetupOrbMissionArenaBattle(0));  // no dungeon
    Enter("rd_other"_h, 12);
    EXPECT_FALSE(SetupOrbMissionArenaBattle(0));
    ReleaseRandomDungeonFloor();
    Enter(kLabyrinthDungeonId, 12);  // a rest or boss floor: its entries were not set up
    EXPECT_FALSE(SetupOrbMissionArenaBattle(0));
    ReleaseRandomDungeonFloor();
    BuiltFloor(1, 1, 1);
    Missions().ClearLoaded();
    EXPECT_FALSE(SetupOrbMissionArenaBattle(0));
    EXPECT_FALSE(HasOrbMissionSlots(state));
}

TEST_F(OrbMissionArena, TheBossFloorListDecidesTheListedDifficulty) {
    EXPECT_FALSE(IsOrbArenaDifficultyListed());
    SetFloorList(kBoss, kLabyrinthDungeonId, {10});
    Enter(kLabyrinthDungeonId, 10);
    EXPECT_TRUE(IsOrbArenaDifficultyListed());
    GetRandomDungeonFloor()->floorNumber = 9;
    EXPECT_FALSE(IsOrbArenaDifficultyListed());
    GetRandomDungeonState().dungeonId = "rd_other"_h;
    GetRandomDungeonFloor()->floorNumber = 10;
    EXPECT_FALSE(IsOrbMissionArena());
    EXPECT_FALSE(IsOrbArenaDifficultyListed());
}

// The battle manager's frame reports the arena's end while a battle of the arena runs and every
// enemy of the floor is defeated (a floor without enemies).
TEST_F(OrbMissionArena, TheArenasEndIsReportedOnlyWhileItsBattleRuns) {
    OrbMissionState& state = GetOrbMissionState();
    for (ORB_MISSION_ENTRY& e : state.entries) e = ORB_MISSION_ENTRY{0, 0, 0, {1, 1}, {0, 0}, {1, 1}, 0, 0, 1};
    auto battle = std::make_unique<CBattleManager>();
    Enter("rd_other"_h, 3);
    battle->orbMarks.running = 1;
    WatchOrbArenaEnd(*battle);
    EXPECT_EQ(state.entries[kOrbMissionArenaEnd].achieved, 0);  // not the arena
    GetRandomDungeonState().dungeonId = kLabyrinthDungeonId;
    battle->orbMarks.running = 0;
    WatchOrbArenaEnd(*battle);
    EXPECT_EQ(state.entries[kOrbMissionArenaEnd].achieved, 0);  // no battle runs
    battle->orbMarks.running = 1;
    WatchOrbArenaEnd(*battle);
    EXPECT_EQ(state.entries[kOrbMissionArenaEnd].achieved, 1);
}

}  // namespace
}  // namespace vesk
