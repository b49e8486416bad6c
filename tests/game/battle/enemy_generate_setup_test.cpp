// The enemy generate manager's groups from placement data and its enemy choice, on in-memory
// tables: slots per record and per random dungeon entry, areas and size classes, added monsters,
// the weighted and level draws (a scripted generator), spawn points, formations by movement kind,
// and the options scripts set on slots and groups.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/object/property/param_value.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/btl_summons.h"
#include "game/battle/enemies/enemy_generate.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/battle/encount_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/world/objects/map_object.h"
#include "game/system/seam.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

// Hands out the values it was given, in order (each taken modulo n), then 0.
class GenerateScriptedRand final : public varo::IRand {
public:
    // Each call takes one value from the front, so a test must list its draws in exactly the order
    // in which the code under test asks for them. Assigning the whole deque also discards anything
    // an earlier step left unused.
    std::deque<uint32_t> values;
    uint32_t draws = 0;
    uint32_t Rand(uint32_t n) override {
        ++draws;
        uint32_t v = 0;
        if (!values.empty()) {
            v = values.front();
            values.pop_front();
        }
        // A listed value is consumed even when n is 0, and is then returned whole instead of
        // causing a division by zero. With n = 4 a scripted 7 comes out as 3.
        return n != 0 ? v % n : v;
    }
    float RandFloat() override { return 0.0f; }
    uint32_t GetDrawCount() const override { return draws; }
};

// Installs its own manager as the global one and feeds it tables built by the helpers below. The
// arrays handed to the tables are members of the fixture, so their addresses hold for the whole
// test. Helpers that append pass data() and the size to Init again on every call, because a
// growing vector may have moved its buffer.
class EnemyGenerateSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousArea = varo::CurrentAreaId;
        varo::CurrentAreaId = 8;  // the temporary buffers' area
        // The setter returns the manager that was installed before; it is kept so that TearDown
        // can put it back.
        m_previous = SetEnemyGenerateManager(&manager);
        manager.random = &rng;
    }
    void TearDown() override {
        // Reset runs while the tables are still loaded and this manager is still the installed
        // one, before either is taken away.
        manager.Reset();
        SetEnemyGenerateManager(m_previous);
        for (GameDataSlot slot : {GameDataSlot::EnemyPlacementConfig, GameDataSlot::EnemyPlacementConfigCommon,
                                  GameDataSlot::EncountConfig, GameDataSlot::EncountConfigCommon,
                                  GameDataSlot::OneplaceConfig, GameDataSlot::LayoutConfig,
                                  GameDataSlot::EncountPlacementConfig, GameDataSlot::EncountLayout,
                                  GameDataSlot::CharaBase}) {
            data.Unload(slot);
        }
        // The lists were pointed at fixture members and, in the formation test, at arrays local to
        // the test body. Those locals are already gone here, so the lists are emptied without
        // reading any record.
        Table<GDSEnemyPlacementConfig>(GameDataSlot::EnemyPlacementConfig).ClearLists();
        Table<GDSEncountConfig>(GameDataSlot::EncountConfig).ClearLists();
        Table<GDSEncountConfig>(GameDataSlot::EncountConfigCommon).ClearLists();
        Table<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig).ClearLists();
        Table<GDSLayoutConfig>(GameDataSlot::LayoutConfig).ClearLists();
        Table<GDSLayoutConfig>(GameDataSlot::EncountLayout).ClearLists();
        Table<GDSEncountPlacementConfig>(GameDataSlot::EncountPlacementConfig).ClearLists();
        Table<GDSCharaBase>(GameDataSlot::CharaBase).ClearLists();
        varo::CurrentAreaId = m_previousArea;
    }
    // The caller must pair each slot with the table type that belongs to it; the pointer is
    // dereferenced without a check.
    template <class T>
    T& Table(GameDataSlot slot) {
        return *data.Root().GetTable<T>(slot);
    }

    // A placement record with `entries` slots (ids first, first + 1, ...), each naming the
    // encounter and spawn point given.
    EnemyPlacementRecord& Placement(uint32_t id, uint8_t quota, uint8_t entries, uint32_t firstSlot,
                                    uint32_t encountId = 0, uint32_t spawnPoint = 0) {
        // A deque keeps its existing elements in place when it grows at the end, so the params
        // pointer of an earlier record survives later calls. The inner vector is filled completely
        // before its data() is taken.
        m_params.emplace_back();
        for (uint32_t i = 0; i < entries; ++i) {
            m_params.back().push_back({static_cast<int32_t>(firstSlot + i), static_cast<int32_t>(encountId),
                                       static_cast<int32_t>(spawnPoint), nullptr});
        }
        EnemyPlacementRecord r{};
        r.id = static_cast<int32_t>(id);
        r.value2 = quota;  // spawn quota
        r.value3 = 4;  // max alive
        r.count = entries;
        r.params = m_params.back().data();
        // The returned reference stays valid while more records are added, which lets a test set
        // further fields such as value6 or value9 before the records are loaded.
        m_placements.push_back(r);
        return m_placements.back();
    }
    // Copies the records from the deque into one contiguous array, since Init takes a pointer and
    // a count. A change made through a reference from Placement reaches the table only when this
    // is called again.
    void LoadPlacements() {
        auto& table = Table<GDSEnemyPlacementConfig>(GameDataSlot::EnemyPlacementConfig);
        m_placementArray.assign(m_placements.begin(), m_placements.end());
        table.m_configs.Init(m_placementArray.data(), static_cast<uint32_t>(m_placementArray.size()));
        table.MarkLoaded(nullptr, 0);
    }
    // An area of the OneplaceConfig table: its own shape id, then its spawn points.
    void Area(uint32_t id, std::vector<uint32_t> points) {
        // The start index is taken before the points are appended. The first call with {501, 601,
        // 602} stores {id, 0, 3}, and a second area would start at 3.
        m_areas.push_back({id, static_cast<uint32_t>(m_points.size()), static_cast<uint32_t>(points.size())});
        for (uint32_t p : points) m_points.push_back({p});
        auto& table = Table<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
        table.m_groupInfos.Init(m_areas.data(), static_cast<uint32_t>(m_areas.size()));
        table.m_groupPoints.Init(m_points.data(), static_cast<uint32_t>(m_points.size()));
        table.MarkLoaded(nullptr, 0);
    }
    void Shape(uint32_t id, float x, float z, float radius) {
        AreaShape s{};
        s.id = id;
        s.kind = AreaShape::kCylinder;
        s.x = x;
        s.z = z;
        // All shapes share this yaw. The enemy choice test finds it again as the fourth component
        // of the slot's position.
        s.yaw = 0.25f;
        s.a = radius;
        m_shapes.push_back(s);
        auto& table = Table<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
        table.m_shapes.Init(m_shapes.data(), static_cast<uint32_t>(m_shapes.size()));
        table.MarkLoaded(nullptr, 0);
    }
    // An encounter of the common (or the map's) table with {character parameter id, weight, level,
    // spread} members.
    void Encount(bool common, uint32_t id, uint8_t key, std::vector<EncountMember> members) {
        // Kept in a deque for the same reason as the placement parameters: the member pointers of
        // earlier encounters must survive later calls.
        m_members.push_back(members);
        EncountRecord r{};
        r.members = m_members.back().data();
        r.id = static_cast<int32_t>(id);
        // This value, flag6 and value7 are the same for all encounters. The choice test expects
        // them on the group as encountValue 900, guardian 1 and victoryTelopType 3.
        r.value4 = 900;
        // The key is what a placement record's value9 is matched against when an encounter is
        // chosen.
        r.group = key;
        r.memberCount = static_cast<uint8_t>(members.size());
        r.flag6 = 1;
        r.value7 = 3;
        std::vector<EncountRecord>& list = common ? m_commonEncounts : m_encounts;
        list.push_back(r);
        auto& table = Table<GDSEncountConfig>(common ? GameDataSlot::EncountConfigCommon : GameDataSlot::EncountConfig);
        table.m_encounts.Init(list.data(), static_cast<uint32_t>(list.size()));
        table.MarkLoaded(nullptr, 0);
    }
    void CharaBases(std::vector<std::pair<uint32_t, uint8_t>> moveKinds) {
        // Unlike the other table helpers, which append, each call here replaces the whole list.
        m_bases.clear();
        for (const auto& [id, kind] : moveKinds) {
            CHARA_BASE_INFO b{};
            b.charaId = id;
            b.value13 = kind;  // movement kind
            m_bases.push_back(b);
        }
        auto& table = Table<GDSCharaBase>(GameDataSlot::CharaBase);
        table.m_records.Init(m_bases.data(), static_cast<uint32_t>(m_bases.size()));
        table.MarkLoaded(nullptr, 0);
    }

    // Members are destroyed in reverse order, so the generator and the manager go before the data
    // root.
    test::PlayDataRootFixture data;
    EnemyGenerateManager manager;
    GenerateScriptedRand rng;

private:
    EnemyGenerateManager* m_previous = nullptr;
    uint8_t m_previousArea = 0;
    std::deque<std::vector<EnemyPlacementParam>> m_params;
    std::deque<EnemyPlacementRecord> m_placements;
    std::vector<EnemyPlacementRecord> m_placementArray;
    std::vector<LayoutGroupInfo> m_areas;
    std::vector<LayoutGroupPoint> m_points;
    std::vector<AreaShape> m_shapes;
    std::deque<std::vector<EncountMember>> m_members;
    std::vector<EncountRecord> m_encounts;
    std::vector<EncountRecord> m_commonEncounts;
    std::vector<CHARA_BASE_INFO> m_bases;
};

// The bounds are clamped before the draw, not the result after it. Base 2 with range 5 gives 1 to
// 7, so draw 6 yields 7; clamping afterwards would yield 2 - 5 + 6 = 3. Base 254 gives 249 to 255
// in the same way. With range -3 the lower bound 10 + 3 = 13 lies above the upper one and is
// returned as it is.
TEST_F(EnemyGenerateSetupTest, LevelsRollWithinTheRangeAndClampTo1And255) {
    struct Case {
        int32_t base, range;
        uint32_t draw;
        uint8_t level;
    };
    const Case cases[] = {
        {10, 3, 0, 7},    {10, 3, 6, 13},   {2, 5, 0, 1},     {2, 5, 6, 7},
        {254, 5, 0, 249}, {254, 5, 6, 255}, {10, -3, 5, 13},  // a negative range: no draw
    };
    for (const Case& c : cases) {
        rng.values = {c.draw};
        EXPECT_EQ(manager.RollEnemyLevel(c.base, c.range), c.level) << c.base << " " << c.range << " " << c.draw;
    }
}

// Weights 1 and 3 add up to 4, so a draw of 0 falls on the first member and 1 to 3 on the second.
// Draws 4 and 7 wrap to 0 and 3.
TEST_F(EnemyGenerateSetupTest, AnEntryIsDrawnByWeightAndNoWeightDrawsNothing) {
    EncountMember members[2] = {{1, 1, 1, 0}, {2, 3, 1, 0}};
    EncountRecord record{};
    record.members = members;
    record.memberCount = 2;
    for (uint32_t draw : {0u, 1u, 2u, 3u, 4u, 7u}) {
        rng.values = {draw};
        EXPECT_EQ(manager.PickWeightedEntry(record), draw % 4 == 0 ? 0u : 1u) << draw;
    }
    // With a total weight of 0 the result is the member count, one past the last index, so a
    // caller must compare it with the count before using it.
    members[0].weight = members[1].weight = 0;
    EXPECT_EQ(manager.PickWeightedEntry(record), 2u);
}

TEST_F(EnemyGenerateSetupTest, SizeClassesGiveTerritoryAndRangeRadii) {
    // Indexed by size class. Classes 0 and 5 give no radius at all, and the second area then stays
    // at 0 as well instead of getting its extra 0.5.
    const float radii[6] = {0.0f, 14.0f, 19.0f, 24.0f, 199.0f, 0.0f};
    for (uint8_t sizeClass = 0; sizeClass < 6; ++sizeClass) {
        AreaShape b{};
        AreaShape a{};
        // A height is set beforehand so that the check below proves the call clears it, not merely
        // that it was zero from the start.
        b.b = 3.0f;
        EnemyGenerateManager::SetGroupSizeClass(b, a, sizeClass);
        EXPECT_EQ(b.kind, AreaShape::kCylinder);
        EXPECT_FLOAT_EQ(b.a, radii[sizeClass]) << int(sizeClass);
        EXPECT_FLOAT_EQ(a.a, radii[sizeClass] > 0.0f ? radii[sizeClass] + 0.5f : 0.0f) << int(sizeClass);
        EXPECT_FLOAT_EQ(b.b, 0.0f);  // unbounded in height
    }
}

TEST_F(EnemyGenerateSetupTest, APlacementRecordGivesItsGroupSlotsAndAreas) {
    Shape(501, 10.0f, -4.0f, 6.0f);
    Area(50, {501, 601, 602});
    EnemyPlacementRecord& two = Placement(1, 2, 5, 100);
    // This id selects the area above: its first shape, 501, gives the centre and radius of the
    // group's area, and the points after it are the spawn points.
    two.value6 = 50;  // area
    two.value8 = 1;   // size class
    two.value15 = 1;  // respawn
    Placement(2, 0, 5, 200);
    Placement(3, 0, 3, 300);
    LoadPlacements();

    // Three areas come from one shape. areaC keeps the placed radius 6, while areaB has the same
    // centre but the class 1 radius 14, and areaA is half a unit wider.
    GENERATE_GROUP_INFO* group = manager.CreateGroupFromPlacement(two, kGenerateGroupField, 0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->quota, 2);
    EXPECT_FLOAT_EQ(group->areaC.a, 6.0f);  // the placement area as the data gives it
    EXPECT_FLOAT_EQ(group->areaB.x, 10.0f);
    EXPECT_FLOAT_EQ(group->areaB.a, 14.0f);
    EXPECT_FLOAT_EQ(group->areaA.a, 14.5f);
    EXPECT_NE(group->spawnPoints, nullptr);
    // The quota of 2 limits the slots to ids 100 and 101, although the record has five entries.
    EXPECT_EQ(manager.GetGenerateCharaCount(), 2u);
    EXPECT_EQ(manager.FindChara(100)->state, kGenerateReady);  // respawning slots start ready
    EXPECT_EQ(manager.GetCharaGroupId(101), 1u);
    EXPECT_EQ(manager.GetCharaGroupKind(101), kGenerateGroupField);

    ASSERT_NE(manager.CreateGroupFromPlacement(*EnemyGenerateManager::FindPlacementRecord(2), kGenerateGroupField, 0),
              nullptr);
    EXPECT_EQ(manager.GetGenerateCharaCount(), 7u);  // no quota: one per entry
    // This record does not set the respawn field, so its slots start idle, unlike those of the
    // first group.
    EXPECT_EQ(manager.FindChara(204)->state, kGenerateIdle);

    // A symbol group shows one symbol: its first slot forced ready, the others idle.
    ASSERT_NE(manager.CreateGroupFromPlacement(*EnemyGenerateManager::FindPlacementRecord(3), kGenerateGroupSymbol, 1),
              nullptr);
    EXPECT_EQ(manager.FindChara(300)->state, kGenerateReady);
    EXPECT_EQ(manager.FindChara(301)->state, kGenerateIdle);
    EXPECT_EQ(manager.FindEncounter(3)->appearByDistance, 1);
    // An id without a slot gives kind 0 instead of failing.
    EXPECT_EQ(manager.GetCharaGroupKind(999), 0u);
}

TEST_F(EnemyGenerateSetupTest, MapSetupDropsGroupsWithoutARecord) {
    Placement(1, 0, 2, 100);
    LoadPlacements();
    // Group 77 and its slot are added by hand and have no placement record, so the map setup must
    // drop them while it creates group 1 from the table.
    manager.AddGenerateGroup(77, kGenerateGroupField);
    manager.AddGenerateChara(770, 77);
    manager.SetupMapGroups(kGenerateGroupField, false);
    EXPECT_EQ(manager.generationEnabled, 1);
    EXPECT_NE(manager.FindEncounter(1), nullptr);
    EXPECT_EQ(manager.FindEncounter(77), nullptr);
    EXPECT_EQ(manager.FindChara(770)->finished, 1);  // removed by the next update
    // Two slots of group 1 plus slot 770, which is only marked as finished and still counts until
    // it is removed.
    EXPECT_EQ(manager.GetGenerateCharaCount(), 3u);
}

TEST_F(EnemyGenerateSetupTest, RandomDungeonEntriesOfOneRoomAndIndexShareAGroup) {
    const EnemyPlacementRecord& a = Placement(1, 0, 1, 100);
    const EnemyPlacementRecord& b = Placement(2, 0, 1, 200);
    FloorObjectEntry range{};
    // The fourth component of the battle range is its size, from which the size class follows: 0.5
    // gives radius 14, 1.0 gives 19 and 1.5 gives 24.
    range.position[3] = 1.0f;
    FloorObjectEntry entry{};
    // The room is written in hexadecimal in the group's name, so 0x1a appears as "1a", while the
    // index follows after "_i".
    entry.roomBlockId = 0x1a;
    entry.index = 3;
    entry.position[0] = 5.0f;
    entry.battleRange = &range;
    const uint32_t id = EnemyGenerateManager::MakeRandomDungeonGroupId(entry);
    EXPECT_EQ(id, varo::CalcNameHash("r1a_i3"));

    ASSERT_NE(manager.CreateRandomDungeonGroup(a, kGenerateGroupField, 0, &entry), nullptr);
    ASSERT_NE(manager.CreateRandomDungeonGroup(b, kGenerateGroupField, 0, &entry), nullptr);
    EXPECT_EQ(manager.CreateRandomDungeonGroup(b, kGenerateGroupField, 0, &entry), nullptr);  // its slot exists
    const GENERATE_GROUP_INFO* group = manager.FindEncounter(id);
    ASSERT_NE(group, nullptr);
    // Each record brings one entry, and the second adds to the group the first one made: 1 + 1 =
    // 2. The maximum alive follows the same sum and not the 4 stored in both records. The refused
    // third call adds nothing.
    EXPECT_EQ(group->quota, 2);
    EXPECT_EQ(group->maxAlive, 2);
    EXPECT_EQ(manager.GetCharaGroupId(100), id);
    EXPECT_EQ(manager.GetCharaGroupId(200), id);
    EXPECT_FLOAT_EQ(group->areaB.a, 19.0f);  // size 1.0: class 2

    struct Case {
        float w;
        bool range;
        float radius;
    };
    for (const Case c : {Case{0.5f, true, 14.0f}, Case{1.5f, true, 24.0f}, Case{9.0f, false, 0.0f}}) {
        // Without the reset slot 100 would still exist, and the creation would return null as it
        // did above.
        manager.Reset();
        range.position[3] = c.w;
        entry.battleRange = c.range ? &range : nullptr;
        ASSERT_NE(manager.CreateRandomDungeonGroup(a, kGenerateGroupField, 0, &entry), nullptr);
        EXPECT_FLOAT_EQ(manager.FindEncounter(id)->areaB.a, c.radius) << c.w;
        // With a range the centre is taken from the range, whose x is 0. Without one it is the
        // entry's own position, x = 5, the radius is 0, and the 9.0 set above has no effect.
        EXPECT_FLOAT_EQ(manager.FindEncounter(id)->areaB.x, c.range ? 0.0f : 5.0f);
    }
}

// A floor asks whether its placed groups are defeated: the random dungeon group answers by its
// quota and extra spawns.
TEST_F(EnemyGenerateSetupTest, AFloorGroupIsDefeatedAtItsQuotaAndExtras) {
    const EnemyPlacementRecord& a = Placement(1, 0, 1, 100);
    const EnemyPlacementRecord& b = Placement(2, 0, 1, 200);
    FloorObjectEntry entry{};
    entry.roomBlockId = 4;
    manager.CreateRandomDungeonGroup(a, kGenerateGroupField, 0, &entry);
    manager.CreateRandomDungeonGroup(b, kGenerateGroupField, 0, &entry);
    const uint32_t id = EnemyGenerateManager::MakeRandomDungeonGroupId(entry);
    // The question goes through the interface that a floor uses, yet it must answer from the same
    // group that is edited through the manager below.
    const IDungeonEnemies* dungeon = Seam<IDungeonEnemies>::Get();
    ASSERT_NE(dungeon, nullptr);
    GENERATE_GROUP_INFO* group = manager.FindEncounter(id);
    // Two one-entry records make a quota of 2, so one defeat is not enough and two are. One extra
    // spawn raises the requirement to 3, which makes two defeats too few again.
    group->defeated = 1;
    EXPECT_FALSE(dungeon->IsGroupDefeated(id));
    group->defeated = 2;
    EXPECT_TRUE(dungeon->IsGroupDefeated(id));
    group->extraSpawned = 1;
    EXPECT_FALSE(dungeon->IsGroupDefeated(id));
}

TEST_F(EnemyGenerateSetupTest, AddedMonstersAreNamedBySerialWhichWrapsTo1) {
    manager.AddGenerateGroup(5, kGenerateGroupField);
    GENERATE_CHARA_INFO spawn;
    spawn.encountId = 9;
    spawn.level = 12;
    spawn.position[0] = 3.0f;
    uint32_t id = 0;
    // The serials 1, 2 and 3 are used in turn, and id keeps only the last one, which is why the
    // name checked below ends in 3.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(manager.AddMonster(5, spawn, &id));
    EXPECT_EQ(id, varo::CalcNameHash("add_monster_3"));
    const GENERATE_CHARA_INFO* slot = manager.FindChara(id);
    EXPECT_EQ(slot->state, kGenerateReady);
    EXPECT_EQ(slot->extra, 1);
    EXPECT_EQ(slot->removeWhenDefeated, 1);
    EXPECT_EQ(slot->level, 12);
    EXPECT_FLOAT_EQ(slot->battleFloat, -1.0f);
    // The field holds the serial the next monster will use. 65535 is therefore still used in a
    // name, and the step after it goes to 1, skipping 0.
    manager.monsterSerial = 65535;
    ASSERT_TRUE(manager.AddMonster(5, spawn, &id));
    EXPECT_EQ(id, varo::CalcNameHash("add_monster_65535"));
    EXPECT_EQ(manager.monsterSerial, 1);
    // The first monster of this test still holds that name. A taken id makes the call fail; it
    // does not move on to the next serial.
    EXPECT_FALSE(manager.AddMonster(5, spawn, &id));  // "add_monster_1" is taken
}

TEST_F(EnemyGenerateSetupTest, AChildGroupIsLinkedToItsParent) {
    Placement(1, 0, 1, 100);
    Placement(2, 0, 3, 200);
    LoadPlacements();
    ASSERT_NE(manager.CreateGroupFromPlacement(*EnemyGenerateManager::FindPlacementRecord(1), kGenerateGroupField, 0),
              nullptr);
    ASSERT_NE(manager.CreateGroupFromPlacement(*EnemyGenerateManager::FindPlacementRecord(2), kGenerateGroupField, 0),
              nullptr);
    // The child's three entries are added to both of the parent's extra counters, so the parent
    // now waits for them too.
    EXPECT_TRUE(manager.LinkChildPlacement(2, 1));
    EXPECT_EQ(manager.FindEncounter(2)->parentGroupId, 1u);
    EXPECT_EQ(manager.FindEncounter(1)->extraSpawned, 3);
    EXPECT_EQ(manager.FindEncounter(1)->extraAlive, 3);
    // Linking fails when either side is missing: first the parent 99, then the child 3.
    EXPECT_FALSE(manager.LinkChildPlacement(2, 99));
    EXPECT_FALSE(manager.LinkChildPlacement(3, 1));
}

// A boss's waves: the called group is linked to the summoner's group (its record's members counted
// as the parent's extras), unlocked and engaged, its members targetable; a group already called
// is passed over, and with every group taken the call fails.
TEST_F(EnemyGenerateSetupTest, ABossCallsFreeGroupsAsWavesOfItsOwnGroup) {
    Placement(1, 0, 1, 11);
    Placement(2, 0, 2, 21);
    Placement(3, 0, 2, 31);
    LoadPlacements();
    for (uint32_t id : {1u, 2u, 3u}) {
        ASSERT_NE(manager.CreateGroupFromPlacement(*EnemyGenerateManager::FindPlacementRecord(id), kGenerateGroupField, 0),
                  nullptr);
    }
    CBattleManager battle;
    CBattleManager* previousBattle = SetBattleManager(&battle);
    BtlCharaWork summoner{};
    MapObject object;
    SummonInfoRecord record{};
    // Supplies the arguments that stay the same for both routines. The list's values live until
    // the end of the calling statement, so the routine may read them only during the call.
    auto run = [&](BtlTempSummonFn routine, std::initializer_list<varo::ParamValue> values) {
        return routine(&record, &summoner, &object, values.begin(), static_cast<uint32_t>(values.size()), 0, 1);
    };
    EXPECT_FALSE(run(&SummonCe00200BossFirst, {varo::ParamValue::Int(2)}));  // the summoner has no group
    // Slot 11 belongs to group 1. The summoner's slot id is the only link from which the routine
    // can find the parent group.
    summoner.generateId = 11;
    EXPECT_FALSE(run(&SummonCe00200BossFirst, {varo::ParamValue::Int(9)}));
    // The lock and the target flag are set first so that the call has something to clear.
    manager.FindEncounter(2)->locked = 1;
    manager.FindChara(21)->noTarget = 1;
    ASSERT_TRUE(run(&SummonCe00200BossFirst, {varo::ParamValue::Int(2)}));
    EXPECT_EQ(manager.FindEncounter(2)->parentGroupId, 1u);
    EXPECT_NE(manager.FindEncounter(2)->groupActive, 0);
    EXPECT_EQ(manager.FindEncounter(1)->extraSpawned, 2);
    EXPECT_EQ(manager.FindEncounter(1)->extraAlive, 2);
    EXPECT_EQ(manager.FindChara(21)->noTarget, 0);
    EXPECT_EQ(manager.FindChara(22)->spawnEngaged, 1);
    // The summoner's own slot is left alone; only the members of the called group are engaged.
    EXPECT_EQ(manager.FindChara(11)->spawnEngaged, 0);

    // Whatever the draw, the taken group 2 is passed over for the free group 3.
    ASSERT_TRUE(run(&SummonCe00200Boss, {varo::ParamValue::Int(2), varo::ParamValue::Int(3)}));
    EXPECT_EQ(manager.FindEncounter(3)->parentGroupId, 1u);
    EXPECT_EQ(manager.FindEncounter(1)->extraSpawned, 4);
    // Groups 2 and 3 are already linked and group 8 does not exist, so no candidate is left, and
    // the parent's extra count must stay at 4.
    EXPECT_FALSE(run(&SummonCe00200Boss,
                     {varo::ParamValue::Int(2), varo::ParamValue::Int(3), varo::ParamValue::Int(8)}));
    EXPECT_EQ(manager.FindEncounter(1)->extraSpawned, 4);
    // The battle manager is a local of this test, so the global pointer must be put back before it
    // goes out of scope.
    SetBattleManager(previousBattle);
}

TEST_F(EnemyGenerateSetupTest, AChoiceDrawsEncounterCharacterLevelAndAFreeSpawnPoint) {
    data.SetCharaParams({{0x51, 0xB1, nullptr, nullptr, nullptr, nullptr, nullptr}});
    Shape(501, 1.0f, 1.0f, 5.0f);
    Shape(601, 20.0f, 30.0f, 2.5f);
    Shape(602, 40.0f, 50.0f, 3.5f);
    Area(50, {501, 601, 602});
    EnemyPlacementRecord& record = Placement(1, 0, 2, 100);
    record.value6 = 50;
    record.value9 = 4;  // encounter key
    LoadPlacements();
    // Only encounters with key 4 are candidates. They are gathered from the map's table first and
    // then from the common one, giving {11, 13}; number 12 has key 5 and is left out.
    Encount(false, 11, 4, {{0x51, 1, 10, 2}});
    Encount(true, 12, 5, {{0x51, 1, 10, 2}});
    Encount(true, 13, 4, {{0x51, 1, 10, 2}});
    GENERATE_GROUP_INFO* group = manager.CreateGroupFromPlacement(record, kGenerateGroupField, 0);
    ASSERT_NE(group, nullptr);
    // Slot 101 stands on point 601: the free one left is 602.
    group->alive = 1;
    manager.FindChara(101)->spawnPointId = 601;
    // Taken after the setup, so that any difference later comes from the choice itself.
    const uint64_t liveBlocks = data.alloc.LiveBlocks();

    // The order is fixed by the choice: encounter, member, spawn point, level. Level 10 with
    // spread 2 covers 8 to 12, five values, so a draw of 4 gives 12.
    rng.values = {1, 0, 0, 4};  // encounter index 1 of {11, 13}, member, spawn point, level 12
    ASSERT_TRUE(manager.ChooseEnemy(100));
    const GENERATE_CHARA_INFO* slot = manager.FindChara(100);
    EXPECT_EQ(slot->encountId, 13u);
    EXPECT_EQ(slot->charaParamId, 0x51u);
    EXPECT_EQ(slot->charaBaseId, 0xB1u);
    EXPECT_EQ(slot->level, 12);
    EXPECT_EQ(slot->spawnPointId, 602u);
    EXPECT_FLOAT_EQ(slot->position[0], 40.0f);
    EXPECT_FLOAT_EQ(slot->position[3], 0.25f);
    // The point's radius is passed on with its position, here the 3.5 of shape 602.
    EXPECT_FLOAT_EQ(slot->spawnExtra[0], 3.5f);
    EXPECT_EQ(group->encountValue, 900u);
    EXPECT_EQ(group->guardian, 1);
    EXPECT_EQ(group->victoryTelopType, 3);
    EXPECT_EQ(data.alloc.LiveBlocks(), liveBlocks);  // the temporary lists were given back

    // No encounter of the key, or members without weight: no choice, the slot as it was.
    record.value9 = 7;
    // The record was changed through its reference, so the table must be loaded again before the
    // new key 7 counts.
    LoadPlacements();
    EXPECT_FALSE(manager.ChooseEnemy(101));
    EXPECT_EQ(manager.FindChara(101)->encountId, 0u);
    EXPECT_FALSE(manager.ChooseEnemy(999));
    EXPECT_EQ(data.alloc.LiveBlocks(), liveBlocks);
}

// The first id is the area's own shape and is not a spawn point. With four ids and one enemy
// alive, 4 - 1 - 1 = 2 points remain, 601 and 603, and a draw of 2 wraps back to 601.
TEST_F(EnemyGenerateSetupTest, SpawnPointsSkipTheTakenOnesAndRunOut) {
    Area(50, {501, 601, 602, 603});
    GENERATE_GROUP_INFO* group = manager.AddGenerateGroup(1, kGenerateGroupField);
    group->spawnPoints = Table<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig).FindLayoutDataRecord(50);
    manager.AddGenerateChara(10, 1)->spawnPointId = 602;
    group->alive = 1;
    struct Case {
        uint32_t draw;
        uint32_t point;
    };
    for (const Case c : {Case{0, 601}, Case{1, 603}, Case{2, 601}, Case{257, 603}}) {  // draws taken as a byte
        rng.values = {c.draw};
        EXPECT_EQ(manager.PickSpawnPoint(*group), c.point) << c.draw;
    }
    group->alive = 2;  // 4 ids, 2 alive: one point to spare
    rng.values = {5};
    EXPECT_EQ(manager.PickSpawnPoint(*group), 601u);
    // With three alive the count reaches 0, and the result 0 means that there is no point. The
    // count relies on the alive number and not on how many slots hold a point, as only one does
    // here.
    group->alive = 3;
    EXPECT_EQ(manager.PickSpawnPoint(*group), 0u);
}

// Here the first id is a candidate too, unlike in the group's own area. Skipping 702 leaves 701,
// 703 and 704 for draws 0, 1 and 2. A draw of 257 becomes 1 as a byte and gives 703; taken modulo
// 3 directly it would be 2 and give 704.
TEST_F(EnemyGenerateSetupTest, SummonSpawnPointsSkipWhatExtraEnemiesAndBattleCharactersHold) {
    Area(60, {701, 702, 703, 704});
    GENERATE_GROUP_INFO* group = manager.AddGenerateGroup(2, kGenerateGroupField);
    GENERATE_CHARA_INFO* extra = manager.AddGenerateChara(20, 2);
    extra->extra = 1;
    extra->spawnPointId = 702;
    manager.AddGenerateChara(21, 2)->spawnPointId = 703;  // not an extra enemy: its point stays free
    manager.AddGenerateChara(22, 3)->spawnPointId = 701;  // another group's
    group->extraAlive = 1;  // 4 ids, 1 extra alive: 3 to draw among
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());
    battle->m_charas[5].inUse = 1;
    // A point held by a battle character counts as taken only when the caller asks to avoid it, so
    // 704 can still be drawn in the cases without avoidance.
    battle->m_charas[5].generateOptions.spawnPointId = 704;
    struct Case {
        uint32_t draw;
        bool avoid;
        uint32_t point;
    };
    for (const Case c : {Case{0, false, 701}, Case{1, false, 703}, Case{2, false, 704}, Case{257, false, 703},
                         Case{1, true, 703}, Case{2, true, 703}}) {  // avoiding 704: fewer free, the last one
        rng.values = {c.draw};
        EXPECT_EQ(manager.PickSummonSpawnPoint(*group, 60, c.avoid), c.point) << c.draw << " " << c.avoid;
    }
    // Nothing free: the point the draw reached.
    battle->m_charas[6].inUse = 1;
    battle->m_charas[6].generateOptions.spawnPointId = 701;
    battle->m_charas[7].inUse = 1;
    battle->m_charas[7].generateOptions.spawnPointId = 703;
    // All four points are now held, by the extra enemy or by battle characters. Draw 1 stands on
    // the second id, so 702 comes back although it is taken; a summon still gets a place.
    rng.values = {1};
    EXPECT_EQ(manager.PickSummonSpawnPoint(*group, 60, true), 702u);
    // As many extras alive as there are ids leaves nothing to draw among, and the result is 0 even
    // without avoidance.
    group->extraAlive = 4;  // no room
    EXPECT_EQ(manager.PickSummonSpawnPoint(*group, 60, false), 0u);
    group->extraAlive = 0;
    EXPECT_EQ(manager.PickSummonSpawnPoint(*group, 61, false), 0u);  // no such area
    SetBattleManager(previousBattle);
}

TEST_F(EnemyGenerateSetupTest, AFormationFitsTheSlotsByMovementKindDroppingFromTheEnd) {
    CharaBases({{0xA2, 2}, {0xA4, 4}});
    GENERATE_GROUP_INFO* group = manager.AddGenerateGroup(1, kGenerateGroupField);
    group->maxAlive = 4;
    group->quota = 3;
    // The slots need (0, 2, 0, 1) by movement kind, counted from kind 1, which is one more of kind
    // 2 than the first formation offers.
    const uint32_t bases[3] = {0xA2, 0xA2, 0xA4};
    for (uint32_t i = 0; i < 3; ++i) {
        GENERATE_CHARA_INFO* slot = manager.AddGenerateChara(10 + i, 1);
        slot->state = kGenerateReady;
        slot->encountId = 1;
        slot->charaBaseId = bases[i];
    }
    // One formation of capacities (0, 1, 0, 1): kind 2 at layout 71, kind 4 at layout 72.
    EncountSlotRecord places[2] = {{71, 2}, {72, 4}};
    EncountPlacementRecord formation{};
    formation.id = 5;
    formation.slotCount = 2;
    // Index 1 is the capacity for kind 2 and index 3 the one for kind 4: the index is the kind
    // minus one.
    formation.classCounts[1] = 1;
    formation.classCounts[3] = 1;
    formation.firstSlot = places;
    auto& formations = Table<GDSEncountPlacementConfig>(GameDataSlot::EncountPlacementConfig);
    formations.m_configs.Init(&formation, 1);
    formations.m_slots.Init(places, 2);
    formations.MarkLoaded(nullptr, 0);
    // The last four numbers are the offset x, y, z and a yaw. The second field is the layout id
    // that the formation's places refer to.
    LayoutPoint offsets[2] = {{0.0f, 71, 0, 1.0f, 0.0f, 0.0f, 0.5f}, {0.0f, 72, 0, 0.0f, 0.0f, 2.0f, 0.0f}};
    auto& layouts = Table<GDSLayoutConfig>(GameDataSlot::EncountLayout);
    layouts.m_points.Init(offsets, 2);
    layouts.MarkLoaded(nullptr, 0);

    // The group's base is x, y, z and a yaw of a quarter turn. Offsets are turned by this yaw
    // before they are added, and the yaws add up.
    const float base[4] = {100.0f, 5.0f, 0.0f, 1.5707963f};
    EXPECT_TRUE(manager.SpawnGroupInFormation(1, base));
    // Dropping the kind-4 slot leaves (0, 2, 0, 0): the second kind-2 slot goes too.
    EXPECT_EQ(group->quota, 1);
    // A dropped slot is not deleted; its chosen character is cleared and the quota is lowered from
    // 3 to 1.
    EXPECT_EQ(manager.FindChara(12)->charaBaseId, 0u);
    EXPECT_EQ(manager.FindChara(11)->charaBaseId, 0u);
    const GENERATE_CHARA_INFO* placed = manager.FindChara(10);
    EXPECT_EQ(placed->state, kGenerateSpawned);
    // The offset (1, 0, 0) turned by 90 degrees: (0, 0, -1).
    EXPECT_NEAR(placed->position[0], 100.0f, 1e-5f);
    EXPECT_NEAR(placed->position[1], 5.0f, 1e-5f);
    EXPECT_NEAR(placed->position[2], -1.0f, 1e-5f);
    EXPECT_NEAR(placed->position[3], 1.5707963f + 0.5f, 1e-5f);
    EXPECT_EQ(group->kind, kGenerateGroupFormation);
    EXPECT_FLOAT_EQ(group->areaB.a, 24.0f);

    // With room for two of kind 2 and one of kind 4 nothing is dropped.
    manager.Reset();
    // The pointer from before the reset must not be used any more, so the group is fetched anew.
    group = manager.AddGenerateGroup(1, kGenerateGroupField);
    group->maxAlive = 4;
    for (uint32_t i = 0; i < 3; ++i) {
        GENERATE_CHARA_INFO* slot = manager.AddGenerateChara(10 + i, 1);
        slot->state = kGenerateReady;
        slot->encountId = 1;
        slot->charaBaseId = bases[i];
    }
    // The table was given the address of this local record, so the change is expected to count
    // without another Init. Only the capacity grows to 2; the formation still has a single place
    // for kind 2.
    formation.classCounts[1] = 2;
    EXPECT_TRUE(manager.SpawnGroupInFormation(1, base));
    EXPECT_EQ(manager.FindChara(12)->charaBaseId, 0xA4u);
    // The offset (0, 0, 2) turned by 90 degrees becomes (2, 0, 0), so x is 100 + 2.
    EXPECT_NEAR(manager.FindChara(12)->position[0], 102.0f, 1e-5f);
    // The second kind-2 slot finds no second kind-2 entry: it stays unplaced.
    EXPECT_EQ(manager.FindChara(11)->state, kGenerateReady);
}

TEST_F(EnemyGenerateSetupTest, SlotAndGroupSettersReachTheirSlots) {
    manager.AddGenerateGroup(1, kGenerateGroupField);
    for (uint32_t id : {10u, 11u, 12u}) manager.AddGenerateChara(id, 1);
    manager.FindChara(12)->state = kGenerateSpawned;

    // The last argument 0 addresses the whole group, including the spawned slot 12, whereas the
    // next call names slot 11 and leaves slot 10 untouched.
    manager.SetGroupCharaFlag(1, true, 0);
    manager.SetGroupCharaNoDamage(1, true, 11, true);
    EXPECT_EQ(manager.FindChara(10)->noTarget, 1);
    EXPECT_EQ(manager.FindChara(12)->noTarget, 1);
    EXPECT_EQ(manager.FindChara(10)->noDamage, 0);
    EXPECT_EQ(manager.FindChara(11)->noDamage, 1);
    EXPECT_EQ(manager.FindChara(11)->hitEffectOnNoDamage, 1);

    EXPECT_TRUE(manager.ResetGroupCharasReady(1, true, 1));
    EXPECT_EQ(manager.FindChara(10)->state, kGenerateReady);
    EXPECT_EQ(manager.FindChara(10)->fieldOption, 1);
    // Resetting passes over a slot that has already spawned, so a living enemy is not generated a
    // second time.
    EXPECT_EQ(manager.FindChara(12)->state, kGenerateSpawned);
    manager.SetGroupSpawnEngaged(1);
    manager.SetGroupIgnoreActive(1);
    EXPECT_EQ(manager.FindChara(10)->spawnEngaged, 1);
    EXPECT_EQ(manager.FindChara(12)->ignoreActive, 0);  // spawned: not ready

    // A single slot follows the same rule: a spawned one cannot be made ready, and the call
    // reports this.
    EXPECT_FALSE(manager.SetCharaReady(12, true));
    manager.SetCharaBattleFloat(10, 2.5f);  // no battle character: the slot keeps it for the next spawn
    manager.SetCharaOptionsDE(10, 1, 7);
    manager.SetCharaDeathTriggerDelay(99, 1.0f);  // absent: nothing
    EXPECT_FLOAT_EQ(manager.FindChara(10)->battleFloat, 2.5f);
    EXPECT_EQ(manager.FindChara(10)->optionD, 7);

    // The quest marks read the manager's group record.
    EXPECT_NE(FindEnemyGroup(1), nullptr);
    EXPECT_EQ(FindEnemyGroup(2), nullptr);
}

TEST_F(EnemyGenerateSetupTest, ASeaSymbolGroupSpawnsTheSeaModel) {
    GENERATE_GROUP_INFO group;
    GENERATE_CHARA_INFO slot;
    slot.charaBaseId = 0xB1;
    // Starts as true so that the first call proves the flag is written in the ordinary case as
    // well.
    bool sea = true;
    EXPECT_EQ(EnemyGenerateManager::GetSpawnModelId(&group, slot, &sea), 0xB1u);
    EXPECT_FALSE(sea);
    group.seaGroup = 1;
    EXPECT_EQ(EnemyGenerateManager::GetSpawnModelId(&group, slot, &sea), 0xB1u);  // a field battle group
    // Both conditions are needed: the sea flag alone kept the slot's own model above, and only
    // together with the symbol kind is the model replaced.
    group.kind = kGenerateGroupSymbol;
    EXPECT_EQ(EnemyGenerateManager::GetSpawnModelId(&group, slot, &sea), varo::CalcNameHash("ce01450"));
    EXPECT_TRUE(sea);
}

}  // namespace
}  // namespace vesk
