// The placement builders: pairing, excluded rooms, counts by rate and floor, the statue's chance,
// boxes (locked, normal, the boss treasure), the bank's NPC, enemy groups chosen by their monster
// marks, battle ranges, the boss encounter's one-place collisions and effects, and the hooks the
// floor assembly calls.
#include "game/map/arrangement/placement_builders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/data/battle/encount_config.h"
#include "game/data/maps/map_config.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/game/map/fake_effects.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/data/events/event_condition.h"
#include "tests/game/map/random_dungeon_fixture.h"
#include "tests/support/condition_text.h"

namespace vesk::test {
namespace {

// Runs each placement builder against a real floor record and checks what it leaves in the floor's
// layout. A test enters a floor, fills the config tables through the Set helpers, sets rates with
// SetPlacementRows, calls a builder with a list of points and then reads the layout's counts and
// entries. The layout persists between builder calls within a test, so later builds see the
// enemies, gathering points or arrival left by earlier ones, and the order of the calls matters.
// The rows behind the tables are members of the fixture, so they last until TearDown has emptied
// the lists.
class PlacementBuildersTest : public RandomDungeonFixture {
protected:
    // The tables are reached through the base fixture's data, so they are emptied before the base
    // TearDown runs. The row vectors die later still, with the fixture object, so no list is left
    // with rows that are gone.
    void TearDown() override {
        for (GameDataSlot slot :
             {GameDataSlot::OneplaceConfig, GameDataSlot::EnemyPlacementConfig, GameDataSlot::NpcConfig}) {
            varo::CResData* table = data.Root().GetSlot(slot);
            table->ClearLoaded();
        }
        Oneplace().ClearLists();
        Enemies().ClearLists();
        Npcs().ClearLists();
        RandomDungeonFixture::TearDown();
    }
    GDSOneplaceConfig& Oneplace() {
        return *data.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    }
    GDSEnemyPlacementConfig& Enemies() {
        return *data.Root().GetTable<GDSEnemyPlacementConfig>(GameDataSlot::EnemyPlacementConfig);
    }
    GDSNpcConfig& Npcs() { return *data.Root().GetTable<GDSNpcConfig>(GameDataSlot::NpcConfig); }

    // One point per {room, x}.
    static std::vector<FloorPlacement> Points(std::initializer_list<std::pair<uint32_t, float>> points) {
        std::vector<FloorPlacement> out;
        for (const auto& [room, x] : points) {
            // Only the room and x are filled in; a test that depends on yaw, rangeIndex or another
            // axis writes it into the returned vector afterwards.
            FloorPlacement p;
            p.blockId = room;
            p.position[0] = x;
            out.push_back(p);
        }
        return out;
    }
    // Placed objects {id, kind byte}, all holding.
    void SetPlacedObjects(std::vector<std::pair<uint32_t, uint8_t>> objects) {
        m_boxes.clear();
        for (const auto& [id, kind] : objects) {
            OneplaceBoxRecord r{};
            r.id = id;
            // The tests use kind 1 for a normal box, 2 for a locked one, 4 for a gathering spot
            // and 7 for the boss treasure.
            r.value4 = kind;
            m_boxes.push_back(r);
        }
        // The address is taken only once the vector is complete, because a push_back may move its
        // storage. A second call in the same test replaces the whole table rather than adding to
        // it.
        Oneplace().m_boxes.Init(m_boxes.data(), static_cast<uint32_t>(m_boxes.size()));
        Oneplace().MarkLoaded(nullptr, 0);
    }
    // Builds a condition that calls one predicate, named by its hash. Each text has its own heap
    // string, so growing m_texts moves the pointers but not the characters handed to the decoder;
    // a vector of plain strings could move short ones.
    const ConditionBuffer* Calling(const char* predicate) {
        m_texts.push_back(std::make_unique<std::string>(ConditionTextCalling(varo::CalcNameHash(predicate))));
        return DecodeConditionText(m_texts.back()->data(), m_texts.back()->data());
    }
    // Enemy groups {id, condition (null: holds)}.
    void SetGroups(std::vector<std::pair<uint32_t, const ConditionBuffer*>> groups) {
        m_groups.clear();
        for (const auto& [id, condition] : groups) {
            EnemyPlacementRecord r{};
            // A hash with its top bit set becomes negative here. The bits are the same, so the id
            // still matches the unsigned hash when it is read back from the layout.
            r.id = static_cast<int32_t>(id);
            r.condition = condition;
            m_groups.push_back(r);
        }
        Enemies().m_configs.Init(m_groups.data(), static_cast<uint32_t>(m_groups.size()));
        Enemies().MarkLoaded(nullptr, 0);
    }
    // NPCs that appear always.
    void SetNpcs(std::vector<uint32_t> ids) {
        // A single value-initialised appear record is registered, however many ids are passed.
        m_appear = NpcAppearRecord{};
        m_presets.clear();
        for (uint32_t id : ids) m_presets.push_back({id, 0, 1});
        Npcs().m_appears.Init(&m_appear, 1);
        Npcs().m_presets.Init(m_presets.data(), static_cast<uint32_t>(m_presets.size()));
        Npcs().MarkLoaded(nullptr, 0);
    }
    // Copies the ids of the first count entries in layout order, so a comparison checks the order
    // as well as the members, and anything beyond the count is ignored.
    static std::vector<uint32_t> Ids(const FloorObjectEntry* entries, uint16_t count) {
        std::vector<uint32_t> ids;
        for (uint16_t i = 0; i < count; ++i) ids.push_back(entries[i].objectId);
        return ids;
    }

    // Backing rows for the tables; refill them only through the Set helpers, which pass the new
    // address and size on to the table.
    std::vector<OneplaceBoxRecord> m_boxes;
    std::vector<EnemyPlacementRecord> m_groups;
    std::vector<NpcPresetRecord> m_presets;
    NpcAppearRecord m_appear{};
    std::vector<std::unique_ptr<std::string>> m_texts;
};

// The number of pairs is the smallest of capacity, requested, points and, if a group list is
// given, groups.
TEST_F(PlacementBuildersTest, PairingStopsAtTheSmallestOfItsLimits) {
    PlacementCandidate groups[3];
    PlacementCandidate points[3];
    for (uint32_t i = 0; i < 3; ++i) {
        groups[i].objectId = 100 + i;
        points[i].roomBlockId = 10 + i;
        points[i].position[0] = static_cast<float>(i);
    }
    struct Case {
        uint32_t capacity, requested, g, p;
        bool withGroups;
        // The number of pairs expected. In {10, 5, 3, 2, true, 2} the two points are the limit; in
        // {10, 2, 0, 3, false, 2} there is no group list, so its size of 0 does not count and the
        // request of 2 decides.
        uint32_t count;
    };
    const Case cases[] = {
        {10, 2, 3, 3, true, 2}, {10, 5, 3, 2, true, 2},  {10, 5, 1, 3, true, 1}, {1, 5, 3, 3, true, 1},
        {10, 0, 3, 3, true, 0}, {10, 4, 0, 3, true, 0},  // an empty group list places nothing
        {10, 4, 3, 0, true, 0}, {10, 2, 0, 3, false, 2},
    };
    for (const Case& c : cases) {
        // Ten entries match the largest capacity in the cases, so no case may claim more room than
        // this.
        FloorObjectEntry target[10];
        const uint32_t n = PairGroupsWithPoints(target, c.capacity, c.requested,
                                                c.withGroups ? groups : nullptr, c.g, points, c.p);
        EXPECT_EQ(n, c.count) << c.capacity << " " << c.requested << " " << c.g << " " << c.p;
        // Pair i joins group i with point i: the second entry gets object 101, room 11 and x 1.
        // Without groups its object id is 0 and the point is still copied. Cases with fewer than
        // two pairs have no second entry to look at.
        if (n > 1) {
            EXPECT_EQ(target[1].objectId, c.withGroups ? 101u : 0u);
            EXPECT_EQ(target[1].roomBlockId, 11u);
            EXPECT_EQ(target[1].position[0], 1.0f);
        }
    }
}

// Room 1 holds the enemy and three of the four points, so the point at x 2 in room 2 is the only
// one left for either builder.
TEST_F(PlacementBuildersTest, ARoomWithAnEnemyNeverTakesTheArrivalOrAnNpc) {
    RandomDungeonFloor& floor = Enter("rd"_h, 2);
    floor.lastFloor = 9;
    floor.layout.enemies[0].roomBlockId = 1;
    floor.layout.counts[kFloorEnemies] = 1;
    SetNpcs({"n1"_h, "n2"_h});
    SetPlacementRows(3, "rd"_h, {{1, {100, 100}}});  // every point may get an NPC
    const std::vector<FloorPlacement> points = Points({{1, 0.0f}, {1, 1.0f}, {2, 2.0f}, {1, 3.0f}});
    // Eleven seeds are tried so that the result can't rest on one lucky draw.
    for (uint32_t seed = 1; seed < 12; ++seed) {
        varo::GetRandomChannel(10)->Seed(seed);
        BuildArrivalPoint(points.data(), static_cast<uint32_t>(points.size()));
        EXPECT_EQ(floor.layout.points[kFloorArrival].roomBlockId, 2u);
        EXPECT_EQ(floor.layout.points[kFloorArrival].position[0], 2.0f);
        BuildPlayerSideNpcs(points.data(), static_cast<uint32_t>(points.size()));
        // Two NPCs and a full rate would fill more places, but only one point is outside the
        // enemy's room. It is also the room the arrival just took, so the arrival does not bar an
        // NPC.
        ASSERT_EQ(floor.layout.counts[kFloorNpcs], 1);
        EXPECT_EQ(floor.layout.npcs[0].roomBlockId, 2u);
    }
    // Every room barred: the arrival stays empty.
    floor.layout.enemies[1].roomBlockId = 2;
    // The entry written above counts as an enemy only once the count covers it.
    floor.layout.counts[kFloorEnemies] = 2;
    BuildArrivalPoint(points.data(), static_cast<uint32_t>(points.size()));
    // The loop left room 2 here, so a zero shows that the builder clears the old arrival even when
    // it finds no place for a new one.
    EXPECT_EQ(floor.layout.points[kFloorArrival].roomBlockId, 0u);
}

TEST_F(PlacementBuildersTest, FewBoxPointsStillGetOneBoxButNoGatheringPoint) {
    RandomDungeonFloor& floor = Enter("rd"_h, 2);
    SetPlacedObjects({{"box"_h, 1}, {"spot"_h, 4}});
    // The pair {20, 20} stands for a rate of 0.2 of the points, here for boxes; the next row sets
    // the same rate for gathering points.
    SetPlacementRows(2, "rd"_h, {{1, {20, 20}}});
    SetPlacementRows(5, "rd"_h, {{1, {20, 20}}});
    const std::vector<FloorPlacement> points = Points({{1, 0.0f}, {2, 1.0f}, {3, 2.0f}});
    BuildTreasureBoxes(points.data(), 3);
    EXPECT_EQ(floor.layout.counts[kFloorBoxes], 1);  // trunc(3 x 0.2) = 0, yet one box
    EXPECT_EQ(floor.layout.boxes[0].objectId, "box"_h);
    BuildGatheringPoints(points.data(), 3);
    // The same trunc(3 x 0.2) = 0 stands for gathering points, which have no minimum of one.
    EXPECT_EQ(floor.layout.counts[kFloorGathering], 0);
}

TEST_F(PlacementBuildersTest, LockedBoxesStayAtThreeAndKeepTheirPointsToThemselves) {
    RandomDungeonFloor& floor = Enter("rd"_h, 2);
    SetPlacedObjects({{"box"_h, 1}, {"lock1"_h, 2}, {"lock2"_h, 2}});
    SetPlacementRows(8, "rd"_h, {{1, {5, 5}}});
    SetPlacementRows(2, "rd"_h, {{1, {100, 100}}});
    // Written by hand, with no gathering points built: the box builder reads this count to number
    // its entries.
    floor.layout.counts[kFloorGathering] = 2;
    const std::vector<FloorPlacement> points =
        Points({{1, 0.0f}, {2, 1.0f}, {3, 2.0f}, {4, 3.0f}, {5, 4.0f}});
    BuildTreasureBoxes(points.data(), 5);
    ASSERT_EQ(floor.layout.counts[kFloorLockedBoxes], 2);  // two locked candidates
    EXPECT_EQ(floor.layout.lockedBoxes[1].index, 3);  // after the gathering points
    // With two gathering points counted, the second locked box has index 3 and the normal box
    // follows with 4. The normal rate of 100 asks for all the points left, so the single candidate
    // is what limits the count.
    ASSERT_EQ(floor.layout.counts[kFloorBoxes], 1);  // one normal candidate, three points left
    EXPECT_EQ(floor.layout.boxes[0].index, 4);
    // Each point has a room of its own in this test, so different rooms mean that no point was
    // used twice.
    for (uint16_t i = 0; i < 2; ++i)
        EXPECT_NE(floor.layout.boxes[0].roomBlockId, floor.layout.lockedBoxes[i].roomBlockId);
    // More locked candidates than the three places.
    SetPlacedObjects({{"l1"_h, 2}, {"l2"_h, 2}, {"l3"_h, 2}, {"l4"_h, 2}, {"l5"_h, 2}});
    // Five candidates and five points are on offer, so neither of them is the limit.
    BuildTreasureBoxes(points.data(), 5);
    EXPECT_EQ(floor.layout.counts[kFloorLockedBoxes], 3);
    // The boss treasure takes the place of every box.
    SetPlacedObjects({{"box"_h, 1}, {"boss"_h, 7}});
    BuildTreasureBoxes(points.data(), 5);
    // At least one normal box must exist first, or the next check would not show that the boss
    // treasure replaces it.
    ASSERT_GE(floor.layout.counts[kFloorBoxes], 1);
    BuildBossTreasure(points.data(), 5);
    EXPECT_EQ(Ids(floor.layout.boxes, floor.layout.counts[kFloorBoxes]), std::vector<uint32_t>{"boss"_h});
    // The index starts again at 0 although two gathering points are still counted, unlike the
    // boxes above.
    EXPECT_EQ(floor.layout.boxes[0].index, 0);
}

TEST_F(PlacementBuildersTest, TheLastFloorHasAnEnemyWhateverTheRate) {
    RandomDungeonFloor& floor = Enter("rd"_h, 2);
    floor.lastFloor = 9;
    SetGroups({{"g1"_h, nullptr}});
    SetPlacementRows(0, "rd"_h, {{1, {40, 40}}});
    const std::vector<FloorPlacement> points = Points({{1, 0.0f}});
    BuildEnemies(points.data(), 1);
    // The current floor is 2 and the last is 9, so the bare rate applies and trunc(0.4) leaves no
    // enemy.
    EXPECT_EQ(floor.layout.counts[kFloorEnemies], 0);  // 1 x 0.4
    floor.floorNumber = 9;
    BuildEnemies(points.data(), 1);
    ASSERT_EQ(floor.layout.counts[kFloorEnemies], 1);
    EXPECT_EQ(floor.layout.enemies[0].objectId, "g1"_h);
    floor.restFloor = 1;  // no enemies on a rest floor: the array is left as it was
    BuildEnemies(points.data(), 1);
    EXPECT_EQ(floor.layout.counts[kFloorEnemies], 1);
}

TEST_F(PlacementBuildersTest, GroupsGoToTheBuilderOfTheMarkTheirConditionSets) {
    RandomDungeonFloor& floor = Enter("rd"_h, 2);
    floor.lastFloor = 9;
    // Each condition calls a predicate that marks the floor as a side effect, and the builders
    // sort the groups by that mark. None of the builders called below may take the special group,
    // so it must not turn up in any list.
    SetGroups({{"plain"_h, nullptr},
               {"gimmick"_h, Calling("RandomDangeonIsGimmickMonster")},
               {"extra"_h, Calling("RandomDangeonIsExtraMonster")},
               {"large"_h, Calling("RandomDangeonIsLargeMonster")},
               {"special"_h, Calling("RandomDangeonIsSpecialMonster")}});
    SetPlacementRows(0, "rd"_h, {{1, {100, 100}}});
    const std::vector<FloorPlacement> points = Points({{1, 0.0f}, {2, 1.0f}, {3, 2.0f}, {4, 3.0f}});
    BuildEnemies(points.data(), 4);
    // Four points at full rate would allow four enemies; only one group carries no mark, so only
    // one is placed.
    EXPECT_EQ(Ids(floor.layout.enemies, floor.layout.counts[kFloorEnemies]),
              std::vector<uint32_t>{"plain"_h});
    BuildGimmickEnemies(points.data(), 4);
    EXPECT_EQ(Ids(floor.layout.gimmickEnemies, floor.layout.counts[kFloorGimmickEnemies]),
              std::vector<uint32_t>{"gimmick"_h});
    BuildExtraEnemies(points.data(), 4);
    // Large enemies go into the same array and count as the extra ones, so this call appends after
    // BuildExtraEnemies. The expected order of ids below depends on the order of these two calls.
    BuildLargeEnemies(points.data(), 4);
    EXPECT_EQ(Ids(floor.layout.extraEnemies, floor.layout.counts[kFloorExtraEnemies]),
              (std::vector<uint32_t>{"extra"_h, "large"_h}));
    for (uint8_t mark : floor.monsterMarks) EXPECT_EQ(mark, 0);  // read and cleared around each group
    // The extra and large enemies keep to rooms of their own, and those rooms get no gimmick choice.
    EXPECT_NE(floor.layout.extraEnemies[0].roomBlockId, floor.layout.extraEnemies[1].roomBlockId);
    // The gimmick enemy was placed first, so this also shows that the later extra enemy keeps out
    // of its room.
    EXPECT_NE(floor.layout.extraEnemies[0].roomBlockId, floor.layout.gimmickEnemies[0].roomBlockId);
    EXPECT_TRUE(IsGimmickRoomExcluded(floor.layout.extraEnemies[1].roomBlockId));
    // A gimmick enemy does not exclude its own room; the extra and large ones do exclude theirs.
    EXPECT_FALSE(IsGimmickRoomExcluded(floor.layout.gimmickEnemies[0].roomBlockId));
}

TEST_F(PlacementBuildersTest, AStatueOfChanceZeroNeedsADrawThatIsAMultipleOfAHundred) {
    RandomDungeonFloor& floor = Enter("rd"_h, 2);
    floor.statueAllowed = 1;
    const std::vector<FloorPlacement> points = Points({{1, 0.0f}});
    // The seed is chosen right before the build because every draw moves the channel on. A
    // non-zero result means a fitting seed was found. The two outcomes fit a test of draw <=
    // chance: with chance 0, a remainder of 1 fails and a remainder of 0 passes.
    ASSERT_NE(SeedSoThatNextWord(10, [](uint32_t w) { return w % 100 == 1; }), 0u);
    BuildHealingStatue(points.data(), 1);
    EXPECT_EQ(floor.layout.statueCount, 0);
    ASSERT_NE(SeedSoThatNextWord(10, [](uint32_t w) { return w % 100 == 0; }), 0u);
    BuildHealingStatue(points.data(), 1);
    EXPECT_EQ(floor.layout.statueCount, 1);
    EXPECT_EQ(floor.layout.points[kFloorStatue].roomBlockId, 1u);
    // The statue is also entered as a marker, and takes the first one since the failed attempt
    // placed nothing.
    EXPECT_EQ(GetRandomDungeonState().markers[0].kind, kFloorMarkerHealingStatue);
}

TEST_F(PlacementBuildersTest, TheBanksNpcTakesTheFirstPlaceOnTheLastTwoFloors) {
    RandomDungeonFloor& floor = Enter("rd"_h, 8);
    // With 10 as the last floor, the last two are 9 and 10; the test starts on 8, just before
    // them.
    floor.lastFloor = 10;
    floor.bank.npcId = "banker"_h;
    SetNpcs({"n1"_h, "n2"_h, "n3"_h});
    SetPlacementRows(3, "rd"_h, {{1, {1, 1}}});  // nearly no NPCs: the bank's still comes
    const std::vector<FloorPlacement> points = Points({{1, 0.0f}, {2, 1.0f}, {3, 2.0f}});
    BuildPlayerSideNpcs(points.data(), 3);
    EXPECT_EQ(floor.layout.counts[kFloorNpcs], 0);  // not yet the last two floors
    floor.floorNumber = 9;
    BuildPlayerSideNpcs(points.data(), 3);
    // The rate alone gives trunc(3 x 0.01) = 0, so the bank's NPC is placed on top of it, and none
    // of the ordinary three comes along.
    ASSERT_EQ(floor.layout.counts[kFloorNpcs], 1);
    EXPECT_EQ(floor.layout.npcs[0].objectId, "banker"_h);
}

TEST_F(PlacementBuildersTest, BattleRangesKeepTheirSizeAndTheirIndexInTheRoom) {
    RandomDungeonFloor& floor = Enter("rd"_h, 2);
    std::vector<FloorPlacement> points = Points({{1, 0.0f}, {1, 5.0f}});
    // For a battle range the point's yaw carries the size, which the builder puts into
    // position[3]; rangeIndex becomes the entry's index.
    points[0].yaw = 2.0f;
    points[0].rangeIndex = 0;
    points[1].yaw = 0.0f;
    points[1].rangeIndex = 1;
    BuildBattleRanges(points.data(), 2);
    ASSERT_EQ(floor.layout.counts[kFloorBattleRanges], 2);
    for (uint16_t i = 0; i < 2; ++i) {
        const FloorObjectEntry& range = floor.layout.battleRanges[i];
        // The entries may come out in either order, so each is recognised by its x. Exact
        // comparison works because 0 and 5 are copied and not computed.
        const bool first = range.position[0] == 0.0f;
        EXPECT_EQ(range.position[3], first ? 2.0f : 0.0f);
        EXPECT_EQ(range.index, first ? 0 : 1);
    }
}

TEST_F(PlacementBuildersTest, TheFloorAssemblyReadsTheFloorAndBuildsByKind) {
    RandomDungeonFloor& floor = Enter("rd"_h, 2);
    floor.roomCount = 6;
    FloorFlags flags;
    ASSERT_TRUE(GetFloorFlags(&flags));
    // On this ordinary floor the rooms to add equal the floor's room count.
    EXPECT_EQ(flags.RoomsToAdd(), 6);
    const std::vector<FloorPlacement> points = Points({{1, 4.0f}});
    BuildPlacementKind(14, points.data(), 1);  // the special exit only on its floors
    // The refused build leaves the exit's room at 0, so the 1 found later can only come from the
    // second call.
    EXPECT_EQ(floor.layout.points[kFloorExit].roomBlockId, 0u);
    floor.specialExitFloor = 1;
    BuildPlacementKind(14, points.data(), 1);
    EXPECT_EQ(floor.layout.points[kFloorExit].roomBlockId, 1u);
    EXPECT_EQ(GetRandomDungeonState().markers[0].kind, kFloorMarkerExit);
    // The reference floor names the record released here, so nothing below may read it.
    ReleaseRandomDungeonFloor();
    EXPECT_FALSE(GetFloorFlags(&flags));  // no floor record: no floor is assembled
}

// The boss encounter in a field world: each pair's point gets the first holding collision record
// as a volume at the point (the group's offset turned by the point's yaw) and keeps its effect
// in the third function-point table; a full table places no NPC.
class BossEncounterTest : public PlacementBuildersTest {
protected:
    // Sets up a chain of records: the collision 0x1234 names the group "grp", the layout shape of
    // that id gives the volume its offset and size, and the effect hangs on the collision record.
    void SetUp() override {
        PlacementBuildersTest::SetUp();
        SetScnGameWorld(&world);
        m_effect = OneplaceEffectRecord{"ee_enc"_h, nullptr};
        OneplaceCollisionRecord record{};
        record.id = 0x1234;
        record.nameHash = "grp"_h;
        // The record is copied into m_collisions below, but this pointer is copied as it is, so
        // the effect has to be a member that outlives SetUp.
        record.effect = &m_effect;
        m_collisions = {record};
        Oneplace().m_collisions.Init(m_collisions.data(), 1);
        Oneplace().MarkLoaded(nullptr, 0);
        AreaShape shape{};
        shape.id = "grp"_h;
        shape.kind = AreaShape::kCylinder;
        // The offset of 1 along x is what moves the volume away from its point in the checks; b
        // later appears as size[1].
        shape.x = 1.0f;
        shape.a = 2.0f;
        shape.b = 3.0f;
        m_shapes = {shape};
        Layouts().m_shapes.Init(m_shapes.data(), 1);
        Layouts().MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        Layouts().ClearLists();
        Layouts().ClearLoaded();
        // The world is a member and dies with the fixture after TearDown, so the global pointer is
        // taken back before that.
        SetScnGameWorld(nullptr);
        PlacementBuildersTest::TearDown();
    }
    GDSLayoutConfig& Layouts() { return *data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig); }
    FuncPointTable& EffectPoints() { return world.GetMapObjects().GetTables()->funcPoints[2]; }

    // Declared before the world, so it is constructed first and destroyed last.
    FakeEffects effects;
    CScnGameWorld world;
    OneplaceEffectRecord m_effect{};
    std::vector<OneplaceCollisionRecord> m_collisions;
    std::vector<AreaShape> m_shapes;
};

TEST_F(BossEncounterTest, EachPairGetsTheVolumeAndTheEffectIsKeptOnce) {
    RandomDungeonFloor& floor = Enter("rd"_h, 3);
    floor.bossFloor = 1;
    SetNpcs({"n1"_h, "n2"_h});
    std::vector<FloorPlacement> points = Points({{1, 10.0f}});
    ASSERT_EQ(points.size(), 1u);
    BuildBossEncounterNpcs(points.data(), 1);
    // Two NPCs are available but there is one point, so one pair is made.
    ASSERT_EQ(floor.layout.counts[kFloorNpcs], 1);
    OneplaceColList* volumes = world.GetMapObjects().GetOneplaceCollisions();
    ASSERT_NE(volumes, nullptr);
    const ONEPLACE_COL_INFO* volume = volumes->FindByKey(0x1234);
    ASSERT_NE(volume, nullptr);
    // The point's x of 10 plus the group's offset of 1, with no turn.
    EXPECT_FLOAT_EQ(volume->position[0], 11.0f);
    EXPECT_EQ(volume->word, 7u);  // a cylinder group: the upright capsule
    EXPECT_FLOAT_EQ(volume->size[1], 3.0f);
    EXPECT_EQ(volume->updateRequest, 1);
    // The name ends in the record's id, written as eight hexadecimal digits with leading zeros.
    EXPECT_STREQ(volume->name, "OpCollision_00001234");
    EXPECT_EQ(effects.prebuilt, std::vector<uint32_t>{"ee_enc"_h});
    ASSERT_EQ(effects.LiveOf("ee_enc"_h).size(), 1u);
    const FuncPointInfo& point = EffectPoints().records[0];
    // The effect's entry is filed under the same id as the volume, which is how a later build
    // finds it again.
    EXPECT_EQ(point.id, 0x1234u);
    EXPECT_EQ(point.effectHandle, effects.LiveOf("ee_enc"_h)[0]);

    // Again at a point turned a quarter: the entry is found, its effect still plays.
    points[0].position[0] = 0.0f;
    points[0].position[2] = 5.0f;
    points[0].yaw = 1.5707964f;
    BuildBossEncounterNpcs(points.data(), 1);
    // The entry for 0x1234 still has a live instance, so the second build does not play the effect
    // again, even though the point has moved.
    EXPECT_EQ(effects.played.size(), 1u);
    EXPECT_EQ(volumes->GetCount(), 1u);  // the volume of that id stays as first described
    // Its instance gone, the next build plays it again at the kept point.
    effects.Vanish(point.effectHandle);
    // The reference point still names the same table record, so the vanished handle was the
    // current one. With the entry kept but its instance gone, this build has to play again.
    BuildBossEncounterNpcs(points.data(), 1);
    EXPECT_EQ(effects.played.size(), 2u);
    // Playing again does not prebuild again, since the entry was never dropped.
    EXPECT_EQ(effects.prebuilt.size(), 1u);
    // On a fresh map the turned point places the group's offset along its own axes.
    volumes->Clear();
    // Both stores have to be emptied. A volume left behind would keep its first position, and an
    // entry left here would keep its first point.
    for (FuncPointInfo& p : EffectPoints().records) p = FuncPointInfo{};
    BuildBossEncounterNpcs(points.data(), 1);
    // The list was cleared, so the earlier pointer must not be used and the volume is looked up
    // again.
    volume = volumes->FindByKey(0x1234);
    ASSERT_NE(volume, nullptr);
    // The offset (1, 0) turned by a quarter becomes (0, -1) in x and z, so the point (0, 5) gives
    // (0, 4). The tolerance is there because the float cosine of this yaw is not exactly zero.
    EXPECT_NEAR(volume->position[0], 0.0f, 1e-5f);
    EXPECT_NEAR(volume->position[2], 4.0f, 1e-5f);
    // The effect is placed at the turned position too, not at the bare point.
    EXPECT_NEAR(EffectPoints().records[0].position.z, 4.0f, 1e-5f);
}

TEST_F(BossEncounterTest, AFullEffectTablePlacesNoNpc) {
    RandomDungeonFloor& floor = Enter("rd"_h, 3);
    floor.bossFloor = 1;
    SetNpcs({"n1"_h});
    // An id of 7 in every record is neither the 0 of a free one nor the 0x1234 looked for, so
    // there is no entry to reuse and none to claim.
    for (FuncPointInfo& point : EffectPoints().records) point.id = 7;
    const std::vector<FloorPlacement> points = Points({{1, 0.0f}});
    BuildBossEncounterNpcs(points.data(), 1);
    // An NPC and a point are both at hand, so the missing place for the effect is what stops the
    // pair.
    EXPECT_EQ(floor.layout.counts[kFloorNpcs], 0);
    for (FuncPointInfo& point : EffectPoints().records) point.id = 0;
    SetScnGameWorld(nullptr);  // without a world the NPCs are paired alone
    BuildBossEncounterNpcs(points.data(), 1);
    EXPECT_EQ(floor.layout.counts[kFloorNpcs], 1);
    // Restores the state that SetUp established before the test ends.
    SetScnGameWorld(&world);
}

}  // namespace
}  // namespace vesk::test
