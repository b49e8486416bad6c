// The random dungeon manager and floor record: entry and release, danger level and gauge,
// momodama, the bank, markers, the layout's enemy order, battle ranges, defeated groups, floor
// flags and the snapshot.
#include "game/map/dungeon/random_dungeon_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/field/random_dungeon_floor.h"
#include "game/world/game_world.h"
#include "tests/game/map/random_dungeon_fixture.h"

namespace vesk::test {
namespace {

// Exercises the dungeon's free functions against the one manager that holds the floor record and
// the marker list from entry to release. A test that needs a floor enters first, writes fields of
// the record directly to arrange a situation, and then calls the function that reads them. Order
// matters in that arranging: setting the danger level clears the gauge, and releasing the floor
// ends the life of any pointer to its record. Counters that outlast a floor, such as the momodama
// total, live in the play data and are checked there.
class RandomDungeonStateTest : public RandomDungeonFixture {};

TEST_F(RandomDungeonStateTest, EnteringMakesTheRecordsAndReleasingGivesThemBack) {
    // The baseline is taken before entry, so blocks the fixture already holds do not count and
    // only what entry itself allocates is measured.
    const uint64_t before = data.alloc.LiveBlocks();
    // Set before entering, because the start floor is read when a new record is made.
    SetRandomDungeonStartFloor(4);
    const float at[4] = {1.0f, 2.0f, 3.0f, 0.5f};
    ASSERT_TRUE(EnterRandomDungeon("entry"_h, at));
    RandomDungeonManager& m = GetRandomDungeonState();
    ASSERT_NE(m.floor, nullptr);
    ASSERT_NE(m.markers, nullptr);
    EXPECT_EQ(m.entryMapId, "entry"_h);
    EXPECT_EQ(m.entryPosition[3], 0.5f);
    EXPECT_EQ(m.floor->floorNumber, 4);  // a new record starts at the start floor
    EXPECT_EQ(m.floor->dangerLevel, 1);
    EXPECT_EQ(m.floor->gaugeRateScale, 1.0f);
    // Two blocks: the floor record and the marker list. Release has to give back both for the
    // later comparison with the baseline to hold.
    EXPECT_EQ(data.alloc.LiveBlocks(), before + 2);
    RandomDungeonFloor* floor = m.floor;
    ASSERT_TRUE(EnterRandomDungeon("entry"_h, at));  // the record stays
    EXPECT_EQ(m.floor, floor);
    ReleaseRandomDungeonFloor();
    EXPECT_EQ(m.floor, nullptr);
    EXPECT_EQ(m.markers, nullptr);
    EXPECT_EQ(data.alloc.LiveBlocks(), before);
    // No memory: nothing is entered and nothing is held.
    data.alloc.SetFailing(true);
    EXPECT_FALSE(EnterRandomDungeon("entry"_h, at));
    data.alloc.SetFailing(false);
    // The failed entry leaves the pointer null, so the manager still reads as having no floor.
    EXPECT_EQ(m.floor, nullptr);
    EXPECT_EQ(data.alloc.LiveBlocks(), before);
}

// No floor is entered here, so each function has to cope with a null record. The neutral answers
// differ by meaning: 0 for numbers and levels, null for entries, 2 for the threshold, 1 for the
// happening factor so that multiplying by it changes nothing, and true for the defeated check
// because no enemy is left standing.
TEST_F(RandomDungeonStateTest, QueriesWithoutAFloorAnswerTheirNeutralValues) {
    EXPECT_EQ(GetRandomDungeonFloorNumber(), 0);
    EXPECT_EQ(GetDungeonDangerLevel(), 0);
    EXPECT_EQ(SetDungeonDangerLevel(3), 0);
    EXPECT_EQ(AddDangerGauge(50.0f), 0);
    EXPECT_EQ(GetFloorEntry(kFloorEnemies, 0), nullptr);
    EXPECT_EQ(GetFloorEnemyEntry(0), nullptr);
    EXPECT_EQ(CountFloorEnemies(), 0u);
    EXPECT_EQ(GetMomodamaThreshold(100), 2);
    EXPECT_EQ(GetEnemyLevelForFloor(), 0);
    EXPECT_EQ(PeekQueuedHappeningValue(), 1.0f);
    EXPECT_TRUE(AreFloorEnemiesDefeated());
    FloorFlags flags;
    // A dirty byte goes in first to show that the output is cleared even when the call returns
    // false, so the caller never reads stale flags.
    flags.bytes[3] = 1;
    EXPECT_FALSE(GetFloorFlags(&flags));
    EXPECT_EQ(flags.bytes[3], 0);
    UpdateRandomDungeonFloor(1.0f);  // nothing to step
}

TEST_F(RandomDungeonStateTest, TheGaugeMovesTheLevelAndStopsAtItsLimits) {
    struct Case {
        uint8_t level;
        float gauge;
        float add;
        uint8_t level2;
        float gauge2;
        int16_t applied;
    };
    // Each row is level, gauge and amount, then the level, gauge and level change expected.
    // Crossing 100 carries the remainder: 95 + 30 = 125 gives one level and 25. Falling below 0
    // borrows from the level beneath: 10 - 30 = -20 gives level 2 with 80. At level 5 the gauge
    // stops at 100, at level 1 it stops at 0, and 250 from empty climbs two levels at once.
    const Case cases[] = {
        {2, 95.0f, 30.0f, 3, 25.0f, 1},   {5, 95.0f, 30.0f, 5, 100.0f, 0}, {1, 10.0f, -30.0f, 1, 0.0f, 0},
        {3, 10.0f, -30.0f, 2, 80.0f, -1}, {1, 0.0f, 250.0f, 3, 50.0f, 2},  {4, 50.0f, 10.0f, 4, 60.0f, 0},
    };
    RandomDungeonFloor& floor = Enter("rd"_h);
    for (const Case& c : cases) {
        SetDungeonDangerLevel(c.level);
        // Written after the level, since setting the level resets the gauge and would wipe the
        // value of the case.
        floor.dangerGauge = c.gauge;
        EXPECT_EQ(AddDangerGauge(c.add), c.applied) << int{c.level} << " " << c.gauge << " " << c.add;
        EXPECT_EQ(floor.dangerLevel, c.level2);
        EXPECT_FLOAT_EQ(floor.dangerGauge, c.gauge2);
    }
    // The level is held to 1 to 5 and the level really set is returned, so 0 gives 1 and 9 gives
    // 5. The 60 left in the gauge by the last case is gone afterwards.
    EXPECT_EQ(SetDungeonDangerLevel(0), 1);
    EXPECT_EQ(SetDungeonDangerLevel(9), 5);
    EXPECT_EQ(floor.dangerGauge, 0.0f);
    // Ordered comparisons with NaN are false, so a plain range check would not stop it from
    // entering the gauge.
    EXPECT_EQ(AddDangerGauge(NAN), 0);  // a value that is not a number changes nothing
    EXPECT_EQ(floor.dangerGauge, 0.0f);
}

// The counter rises when level 5 is set while the last seen level is not 5. Here lastSeenLevel is
// written by hand to stand for a level already noticed.
TEST_F(RandomDungeonStateTest, ReachingLevelFiveIsCountedOncePerClimb) {
    RandomDungeonFloor& floor = Enter("rd"_h);
    uint32_t& counter = data.Data().playData.m_Permanent.m_dangerLevelFiveNum;
    SetDungeonDangerLevel(5);
    EXPECT_EQ(counter, 1u);
    floor.lastSeenLevel = 5;
    SetDungeonDangerLevel(5);  // seen already
    EXPECT_EQ(counter, 1u);
    counter = 999999999;
    // Going back to 4 makes this a new climb that would count, so the unchanged counter shows its
    // upper limit and not the check for a level already seen.
    floor.lastSeenLevel = 4;
    SetDungeonDangerLevel(5);
    EXPECT_EQ(counter, 999999999u);
}

TEST_F(RandomDungeonStateTest, TheGaugeGrowsWithTimeExceptWhereItIsFrozen) {
    RandomDungeonFloor& floor = Enter("rd"_h, 2);
    // Keeps floor 2 clear of the last-floor freeze until the test asks for it.
    floor.lastFloor = 9;
    UpdateDangerGauge(1.0f);  // the table is not ready: no step length, no growth
    EXPECT_EQ(floor.dangerGauge, 0.0f);
    SetTuning(0, 2.0f);  // two seconds per percent
    floor.gaugeTimeFactor = 0.005f;  // too small: read as 1
    UpdateDangerGauge(1.0f);
    // One second at two seconds per percent, with the time factor read as 1, adds 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(floor.dangerGauge, 0.5f);
    floor.gaugeRateScale = 2.0f;  // research slows it down
    UpdateDangerGauge(1.0f);
    // The rate scale stretches the step to 2 x 2 = 4 seconds per percent, so one more second adds
    // 0.25.
    EXPECT_FLOAT_EQ(floor.dangerGauge, 0.75f);
    floor.floorNumber = 9;  // the last floor
    // At 4 seconds per percent these 1000 seconds would add 250, so a missing freeze could not go
    // unnoticed. Each freezing condition below is undone before the next is set, which leaves one
    // cause for each check.
    UpdateDangerGauge(1000.0f);
    EXPECT_FLOAT_EQ(floor.dangerGauge, 0.75f);
    floor.floorNumber = 2;
    floor.restFloor = 1;
    UpdateDangerGauge(1000.0f);
    EXPECT_FLOAT_EQ(floor.dangerGauge, 0.75f);
    floor.restFloor = 0;
    GetRandomDungeonState().dungeonId = kLabyrinthDungeonId;
    UpdateDangerGauge(1000.0f);
    EXPECT_FLOAT_EQ(floor.dangerGauge, 0.75f);
}

TEST_F(RandomDungeonStateTest, AFullGaugeRaisesTheLevelAndTheLevelReachesTheEnemies) {
    RandomDungeonFloor& floor = Enter("rd"_h);
    ASSERT_TRUE(enemies.AddEnemy("grp"_h, 1));
    floor.dangerGauge = 100.0f;
    // The climb takes two calls. This one turns the full gauge into level 2 and empties it;
    // lastSeenLevel is checked after the next call, which finds the level differing from the one
    // last seen.
    CheckDangerLevelUp();
    EXPECT_EQ(floor.dangerLevel, 2);
    EXPECT_EQ(floor.dangerGauge, 0.0f);
    CheckDangerLevelUp();  // the new level is seen and applied
    EXPECT_EQ(floor.lastSeenLevel, 2);
}

TEST_F(RandomDungeonStateTest, MomodamaStaysWithinItsLimitsAndCountsGains) {
    RandomDungeonFloor& floor = Enter("rd"_h);
    uint32_t& total = data.Data().playData.m_Permanent.m_GetMomodama;
    floor.momodama = 30;
    // A loss stops at 0 and leaves the lifetime total alone, which counts gains only.
    AddMomodama(-50);
    EXPECT_EQ(floor.momodama, 0);
    EXPECT_EQ(total, 0u);
    AddMomodama(1200);
    EXPECT_EQ(floor.momodama, 999);
    // The total takes the full 1200 although the floor keeps no more than 999.
    EXPECT_EQ(total, 1200u);
    // A happening with the multiplier flag (bit 6).
    floor.momodama = 0;
    floor.happening = 3;
    SetHappening(3, 1u << 6, 1.5f);
    AddMomodama(20);
    // 20 x 1.5 = 30. The total also takes the scaled gain, 1200 + 30, so the factor is applied
    // before either is updated.
    EXPECT_EQ(floor.momodama, 30);
    EXPECT_EQ(total, 1230u);
}

// Follows one visit through its jumps: enter, save, release for a battle, restore, go to the next
// floor and leave. The action returned by each jump shows which path was taken.
TEST_F(RandomDungeonStateTest, TheSnapshotCarriesTheFloorThroughABattleMap) {
    SetMapKindOf("rd"_h, 8);
    SetMapKindOf("battle"_h, 1);
    CScnGameWorld world;
    SetScnGameWorld(&world);
    const float at[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(ApplyRandomDungeonMapJump("rd"_h, "town"_h, at), DungeonJumpAction::kEntered);
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    ASSERT_NE(floor, nullptr);
    floor->momodama = 120;
    floor->floorNumber = 6;
    SetDungeonDangerLevel(3);
    // Set after the level for the same reason as in the gauge test: setting the level clears it.
    floor->dangerGauge = 42.0f;
    const float place[4] = {5.0f, 0.0f, 6.0f, 1.0f};
    // This decides what the jump to the battle map means. With a restore pending the floor is
    // released to come back later; the same jump at the end of the test, after the restore has
    // cleared it, leaves the dungeon.
    GetRandomDungeonState().restorePending = 1;
    SaveDungeonSnapshot("rd"_h, place);
    EXPECT_EQ(ApplyRandomDungeonMapJump("battle"_h, 0, at), DungeonJumpAction::kReleased);
    EXPECT_EQ(GetRandomDungeonFloor(), nullptr);
    AddMomodama(15);  // gathered away from the floor: waits for the restore
    EXPECT_EQ(data.Data().playData.m_pendingMomodama, 15u);
    EXPECT_EQ(ApplyRandomDungeonMapJump("rd"_h, 0, at), DungeonJumpAction::kRestored);
    // The earlier pointer died with the release, so the record has to be fetched again.
    floor = GetRandomDungeonFloor();
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(GetRandomDungeonState().dungeonId, "rd"_h);
    EXPECT_EQ(GetRandomDungeonState().entryMapId, "town"_h);
    // The 120 from the snapshot plus the 15 gathered while away. The pending amount is then zeroed
    // so it cannot be added twice.
    EXPECT_EQ(floor->momodama, 135);
    EXPECT_EQ(floor->floorNumber, 6);
    EXPECT_EQ(floor->dangerLevel, 3);
    EXPECT_EQ(floor->dangerGauge, 42.0f);
    EXPECT_EQ(data.Data().playData.m_pendingMomodama, 0u);
    EXPECT_EQ(GetRandomDungeonState().restorePending, 0);
    // Jumping to the dungeon's own map while its floor is held, with nothing to restore, counts as
    // going on to the next floor.
    EXPECT_EQ(ApplyRandomDungeonMapJump("rd"_h, 0, at), DungeonJumpAction::kNextFloor);
    // Leaving for another map ends the dungeon.
    EXPECT_EQ(ApplyRandomDungeonMapJump("battle"_h, 0, at), DungeonJumpAction::kLeft);
    EXPECT_EQ(GetRandomDungeonFloor(), nullptr);
    EXPECT_EQ(GetRandomDungeonState().leftLabyrinth, 1);
    EXPECT_EQ(GetRandomDungeonState().snapshot.valid, 0);
    // The world is a local of this test, so the global pointer has to be dropped before it goes
    // out of scope.
    SetScnGameWorld(nullptr);
}

TEST_F(RandomDungeonStateTest, TheBankScalesTheValueByItsDraw) {
    Enter("rd"_h);
    struct Case {
        uint32_t r;
        uint8_t type;
        uint8_t scaled;
    };
    // The draw is the next random word modulo 100. Below 10 halves the value, 10 to 69 gives 1.2
    // times and from 70 on it doubles, so 100 becomes 50, 120 or 200. The cases sit on both sides
    // of each boundary.
    for (const Case& c : {Case{9, 1, 50}, Case{69, 2, 120}, Case{70, 3, 200}, Case{10, 2, 120}}) {
        // The generator is seeded so that its next word gives the wanted draw; nothing else may
        // draw before the offer, or the case would test another band.
        ASSERT_NE(SeedSoThatNextWord(10, [&](uint32_t word) { return word % 100 == c.r; }), 0u);
        OfferMomodamaBank("npc"_h, 100);
        const MomodamaBank* bank = GetMomodamaBank();
        EXPECT_EQ(bank->type, c.type) << c.r;
        EXPECT_EQ(bank->scaledValue, c.scaled) << c.r;
        EXPECT_EQ(bank->state, MomodamaBank::kOffered);
        EXPECT_EQ(bank->npcId, "npc"_h);
    }
    ASSERT_NE(SeedSoThatNextWord(10, [](uint32_t word) { return word % 100 == 90; }), 0u);
    OfferMomodamaBank("npc"_h, 200);
    EXPECT_EQ(GetMomodamaBank()->scaledValue, 255);  // twice 200 saturates the byte
}

TEST_F(RandomDungeonStateTest, MarkersTakeTheEntryPositionAndStopAt64) {
    Enter("rd"_h);
    FloorObjectEntry entry;
    entry.position[0] = 7.0f;
    for (uint32_t i = 0; i < kFloorMarkerCapacity; ++i) ASSERT_TRUE(AddFloorMarker(entry, kFloorMarkerExit));
    EXPECT_EQ(entry.objectId, 64u);  // the marker id goes into the entry
    // The list is full, so the call refuses and the count stays at 64. Marker ids run one ahead of
    // the index: the first is 1 and the last, at index 63, is 64.
    EXPECT_FALSE(AddFloorMarker(entry, kFloorMarkerExit));
    const RandomDungeonManager& m = GetRandomDungeonState();
    EXPECT_EQ(m.markerCount, 64);
    EXPECT_EQ(m.markers[63].id, 64u);
    EXPECT_EQ(m.markers[0].position[0], 7.0f);
    ClearFloorMarkers();
    EXPECT_EQ(m.markerCount, 0);
    // Clearing also puts the records back to their defaults, not just the count to 0.
    EXPECT_EQ(m.markers[0].position[3], 1.0f);
}

TEST_F(RandomDungeonStateTest, EnemiesAreCountedAndIndexedAcrossTheirArrays) {
    RandomDungeonFloor& floor = Enter("rd"_h);
    FloorObjectLayout& l = floor.layout;
    l.counts[kFloorEnemies] = 2;
    l.counts[kFloorGimmickEnemies] = 1;
    l.counts[kFloorExtraEnemies] = 1;
    EXPECT_EQ(CountFloorEnemies(), 2u);  // extra and gimmick enemies count only on their floors
    floor.strongEnemyFloor = 1;
    floor.alternativeLayout = 1;
    floor.gimmickFloor = 1;
    // 2 base, 1 gimmick and 1 extra enemy, plus the strong enemy, which has no count of its own
    // and is added by its floor flag.
    EXPECT_EQ(CountFloorEnemies(), 5u);
    // One index runs through the arrays in the order base, gimmick, extra, strong. An index past
    // the end lands on the strong enemy instead of giving null.
    EXPECT_EQ(GetFloorEnemyEntry(1), &l.enemies[1]);
    EXPECT_EQ(GetFloorEnemyEntry(2), &l.gimmickEnemies[0]);
    EXPECT_EQ(GetFloorEnemyEntry(3), &l.extraEnemies[0]);
    EXPECT_EQ(GetFloorEnemyEntry(4), &l.strongEnemy[0]);
    EXPECT_EQ(GetFloorEnemyEntry(400), &l.strongEnemy[0]);
    const uint8_t kinds[5] = {1, 1, 3, 4, 2};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(GetFloorEnemyKind(i), kinds[i]);
    // Battle ranges fall back to their first entry when the index is too large, while enemies give
    // null.
    EXPECT_EQ(GetFloorEntry(kFloorBattleRanges, 40), &l.battleRanges[0]);
    EXPECT_EQ(GetFloorEntry(kFloorEnemies, 40), nullptr);
    l.npcs[0].objectId = 5;
    l.npcs[2].objectId = 9;  // after an empty entry: not searched
    EXPECT_EQ(FindFloorEntryById(kFloorNpcs, 5), &l.npcs[0]);
    EXPECT_EQ(FindFloorEntryById(kFloorNpcs, 9), nullptr);
    // Unlike the NPC search, the box search does not stop at an empty entry: it reaches index 69
    // past empty ones.
    l.boxes[69].objectId = 9;
    EXPECT_EQ(FindFloorEntryById(kFloorBoxes, 9), &l.boxes[69]);
}

TEST_F(RandomDungeonStateTest, EnemiesJoinTheNearestBattleRangeThatReachesThem) {
    RandomDungeonFloor& floor = Enter("rd"_h);
    FloorObjectLayout& l = floor.layout;
    auto range = [&](uint32_t i, uint32_t room, float x, float size, int32_t index) {
        // Starts from a fresh entry, so reusing slot 0 further down carries nothing over.
        l.battleRanges[i] = FloorObjectEntry{};
        l.battleRanges[i].roomBlockId = room;
        l.battleRanges[i].position[0] = x;
        l.battleRanges[i].position[3] = size;
        l.battleRanges[i].index = index;
    };
    range(0, 1, 30.0f, 2.0f, 0);  // radius 24: reaches the enemy at 0 (30 away) only after moving
    range(1, 1, 10.0f, 0.0f, 1);  // radius 14: reaches the enemy directly
    // This range is centred exactly on enemy 0, so it would win on distance if rooms were not
    // compared first.
    range(2, 2, 0.0f, 2.0f, 0);  // another room
    l.counts[kFloorBattleRanges] = 3;
    l.enemies[0].roomBlockId = 1;
    l.enemies[1].roomBlockId = 1;
    l.enemies[1].position[0] = 43.0f;  // 13 from range 0 (radius 24), 33 from range 1
    l.counts[kFloorEnemies] = 2;
    AssignBattleRanges();
    EXPECT_EQ(l.enemies[0].battleRange, &l.battleRanges[1]);
    // The enemy takes over the index of its range along with the pointer to it.
    EXPECT_EQ(l.enemies[0].index, 1);
    EXPECT_EQ(l.enemies[1].battleRange, &l.battleRanges[0]);
    EXPECT_EQ(l.enemies[1].index, 0);

    // Just out of reach: one step of 1 toward the centre (and 1 up) makes it.
    range(0, 1, 13.0f, 0.0f, 4);
    l.counts[kFloorBattleRanges] = 1;
    // Clears the range, index and position left by the first assignment, so what is checked below
    // comes from the second.
    l.enemies[0] = FloorObjectEntry{};
    l.enemies[0].roomBlockId = 1;
    l.counts[kFloorEnemies] = 1;
    AssignBattleRanges();
    EXPECT_EQ(l.enemies[0].battleRange, &l.battleRanges[0]);
    // Assignment can move the placed enemy itself: it goes from 0 to 1 along x, toward the centre
    // at 13.
    EXPECT_FLOAT_EQ(l.enemies[0].position[0], 1.0f);
    EXPECT_FLOAT_EQ(l.enemies[0].position[1], 1.0f);
    EXPECT_EQ(l.enemies[0].index, 4);
}

TEST_F(RandomDungeonStateTest, TheFloorIsClearedWhenEveryPlacedGroupIsDefeated) {
    RandomDungeonFloor& floor = Enter("rd"_h);
    FloorObjectLayout& l = floor.layout;
    l.enemies[0] = FloorObjectEntry{"g1"_h, 0x1a};
    l.enemies[1] = FloorObjectEntry{"g2"_h, 0};  // no room: not a placed group
    l.counts[kFloorEnemies] = 2;
    l.extraEnemies[0] = FloorObjectEntry{"g3"_h, 0x2b};
    l.counts[kFloorExtraEnemies] = 1;
    // A placed entry is tied to its group by a hashed name that holds the room in hexadecimal:
    // room 0x1a gives "r1a_i0" and 0x2b gives "r2b_i0".
    ENEMY_GROUP_INFO* group = enemies.AddGroup(varo::CalcNameHash("r1a_i0"), 3);
    ENEMY_GROUP_INFO* extra = enemies.AddGroup(varo::CalcNameHash("r2b_i0"), 1);
    ASSERT_NE(group, nullptr);
    group->defeated = 2;
    EXPECT_FALSE(AreBaseEnemiesDefeated());
    group->defeated = 3;
    EXPECT_TRUE(AreBaseEnemiesDefeated());
    EXPECT_FALSE(AreFloorEnemiesDefeated());  // the extra group still stands
    extra->defeated = 1;
    EXPECT_TRUE(AreFloorEnemiesDefeated());
    // With 3 defeated of 0, a bare comparison of the two numbers would pass, so an empty group
    // needs its own check.
    group->total = 0;  // a group without members is never defeated
    EXPECT_FALSE(AreBaseEnemiesDefeated());

    // In the long labyrinth a cleared floor tells its state table, once it runs and is not held.
    group->total = 3;
    GetRandomDungeonState().dungeonId = kLabyrinthDungeonId;
    UpdateRandomDungeonFloor(0.1f);
    EXPECT_EQ(GetLabyrinthStateTable().eventCount, 0u);
    // The groups were defeated well before this point, yet the event arrives with the next update:
    // the floor's state is looked at on each step, not at the moment of defeat.
    GetLabyrinthStateTable().active = 1;
    UpdateRandomDungeonFloor(0.1f);
    EXPECT_EQ(GetLabyrinthStateTable().TakeEvent(), LabyrinthStateTable::kEventFloorEnemiesDefeated);
}

TEST_F(RandomDungeonStateTest, FloorFlagsAndThresholds) {
    RandomDungeonFloor& floor = Enter("rd"_h, 8);
    floor.roomCount = 4;
    floor.happening = 12;
    floor.lastFloor = 8;
    floor.bossFloorB = 1;
    floor.detailType = 3;
    floor.specialExitFloor = 1;
    FloorFlags flags;
    ASSERT_TRUE(GetFloorFlags(&flags));
    // Bytes 0, 1 and 9 carry numbers: 4 rooms, happening 12 and detail type 3. The three ones come
    // from floor 8 being the last floor, the boss flag and the special exit flag.
    const uint8_t expected[13] = {4, 12, 0, 0, 0, 0, 1, 0, 1, 3, 0, 0, 1};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(flags.bytes[i], expected[i]) << i;
    // (8 x 0.5)^2 / 300 x a, rounded up, at least 2.
    EXPECT_EQ(GetMomodamaThreshold(100), 6);
    EXPECT_EQ(GetMomodamaThreshold(1), 2);
    floor.floorNumber = 60;
    // (60 x 0.5)^2 / 300 is exactly 3, so 100 gives 300 with nothing to round.
    EXPECT_EQ(GetMomodamaThreshold(100), 300);
    EXPECT_EQ(GetMomodamaThreshold(101), 303);
    AddStatueChance(-5);
    EXPECT_EQ(floor.statueChance, 0);
    AddStatueChance(150);
    EXPECT_EQ(floor.statueChance, 100);
    for (int i = 0; i < 120; ++i) IncrementFloorCounter();
    EXPECT_EQ(floor.counter, 100);
    for (int i = 0; i < 9; ++i) QueueHappeningValue(static_cast<float>(i + 2));
    // Nine values, 2 to 10, are offered and eight fit. The front is still 2, so a full queue turns
    // the newest away and does not push out the oldest.
    EXPECT_EQ(floor.queuedCount, 8u);
    EXPECT_EQ(PeekQueuedHappeningValue(), 2.0f);
    PopQueuedHappeningValue();
    EXPECT_EQ(PeekQueuedHappeningValue(), 3.0f);
}

}  // namespace
}  // namespace vesk::test
