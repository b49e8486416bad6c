// Spawning from hits: the count and level rules by kind, the placements around the spawner, the
// character chosen from a spawn chara list, and spawns through the generator with their limits
// (a full group, a dead spawner, a list entry outside the table).
#include "game/battle/hits/btl_spawn_on_hit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_named_hooks.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/battle/generated_enemy_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

BTL_SPAWN_CHARA g_charas[3] = {{501, 601}, {502, 602}, {503, 603}};
BTL_SPAWN_CHARA_LIST g_lists[2] = {{7, 0, 3}, {8, 2, 4}};  // list 8 runs past the table

const BTL_SPAWN_CHARA_LIST* TestSpawnList(uint32_t id) {
    for (const BTL_SPAWN_CHARA_LIST& l : g_lists)
        if (l.id == id) return &l;
    return nullptr;
}
const BTL_SPAWN_CHARA* TestSpawnChara(uint32_t index) {
    return index < 3 ? &g_charas[index] : nullptr;
}
BTL_SPAWN_ENTRY g_entry;
const BTL_SPAWN_ENTRY* TestSpawnEntry(uint32_t id) {
    return id == g_entry.id ? &g_entry : nullptr;
}

BTL_SPAWN_PARAM FloatParam(float f) {
    BTL_SPAWN_PARAM p;
    std::memcpy(&p.value, &f, sizeof f);
    p.type = 2;
    return p;
}

class BtlSpawnOnHitTest : public test::GeneratedEnemyFixture {
protected:
    void SetUp() override {
        GeneratedEnemyFixture::SetUp();
        // The spawner's parameter and those its spawns may take.
        root.SetCharaParams({{300, 400, nullptr}, {501, 601, nullptr}, {502, 602, nullptr}, {503, 603, nullptr}});
        previousSource = SetBtlSpawnTableSource({&TestSpawnEntry, &TestSpawnList, &TestSpawnChara});
        g_entry = BTL_SPAWN_ENTRY{};
        g_entry.id = 90;
        g_entry.count = {2, 2};
        g_entry.level = {1, 0};

        spawnerHandle = SpawnGeneratedEnemy(40, 41, 300, 400, 4.0f, -2.0f, 1.5707964f);  // facing +x
        ASSERT_NE(Spawner(), nullptr);
        Spawner()->dataHandle = 20;
        table->m_slots[20] = BtlCharaData{};
        table->m_slots[20].handle = SlotHandle{20};
        table->m_slots[20].level = 10;
        table->m_slots[20].maxHp = 100;
        table->m_slots[20].curHp = 100;
    }
    void TearDown() override {
        SetBtlSpawnTableSource(previousSource);
        GeneratedEnemyFixture::TearDown();
    }
    BtlCharaWork* Spawner() { return battle->GetChara(spawnerHandle); }
    GENERATE_CHARA_INFO& Record() { return *generator->FindChara(41); }

    uint32_t spawnerHandle = 0;

private:
    BtlSpawnTableSource previousSource;
};

TEST_F(BtlSpawnOnHitTest, CountRulesByKind) {
    struct Case {
        uint32_t kind, value, children, expected;
    } cases[] = {
        {1, 5, 0, 0},  // kind 1 spawns nothing
        {2, 3, 2, 3},  // the value, whatever the children
        {3, 3, 1, 2},  // the value less the children
        {3, 2, 2, 0},  // not above the children: none
        {3, 1, 4, 0},
        {4, 1, 0, 0},  // a draw needs a value above 1
        {5, 3, 2, 1},  // one left: no draw
        {5, 2, 2, 0},
        {9, 3, 0, 0},  // unknown kind
    };
    for (const Case& c : cases) {
        Record().spawnChildren = static_cast<uint8_t>(c.children);
        EXPECT_EQ(CountSpawnOnHit(*battle, {c.kind, c.value}, spawnerHandle), c.expected) << "kind " << c.kind;
    }
    // The draws stay in 1..value (kind 4) and 1..remaining (kind 5).
    Record().spawnChildren = 2;
    for (int i = 0; i < 50; ++i) {
        const uint32_t four = CountSpawnOnHit(*battle, {4, 3}, spawnerHandle);
        const uint32_t five = CountSpawnOnHit(*battle, {5, 6}, spawnerHandle);
        EXPECT_TRUE(four >= 1 && four <= 3) << four;
        EXPECT_TRUE(five >= 1 && five <= 4) << five;
    }
    SetEnemyGenerateManager(nullptr);
    EXPECT_EQ(CountSpawnOnHit(*battle, {2, 3}, spawnerHandle), 0u);  // no generator
    SetEnemyGenerateManager(generator.get());
}

TEST_F(BtlSpawnOnHitTest, LevelRulesByKindNeverGoBelowOne) {
    struct Case {
        uint32_t kind, value;
        uint8_t base, expected;
    } cases[] = {
        {1, 7, 10, 10}, {3, 7, 10, 7}, {4, 3, 10, 7}, {4, 10, 10, 1}, {4, 30, 5, 1}, {6, 3, 10, 10},
        {3, 0, 10, 1},  // a fixed level of 0 still gives 1
        {2, 20, 1, 1},  // a draw that reaches the base keeps it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSpawnLevel(*Spawner(), {c.kind, c.value}, c.base), c.expected) << "kind " << c.kind;
    }
    for (int i = 0; i < 30; ++i) {
        const uint8_t level = GetSpawnLevel(*Spawner(), {2, 4}, 10);
        EXPECT_TRUE(level >= 6 && level <= 9) << int(level);
    }
}

TEST_F(BtlSpawnOnHitTest, PlacementsAroundTheSpawner) {
    BTL_SPAWN_ENTRY entry;
    entry.placeKind = 1;
    SPAWN_PLACE place = PlaceSpawn(entry, nullptr, *Spawner(), 0);
    ASSERT_TRUE(place.placed);
    EXPECT_FLOAT_EQ(place.position[0], 4.0f);
    EXPECT_FLOAT_EQ(place.position[2], -2.0f);
    EXPECT_FLOAT_EQ(place.yaw, 1.5707964f);

    // Kind 2: between the minimum (default 1.5) and the maximum (default 3.0), or the given ones.
    entry.placeKind = 2;
    for (int i = 0; i < 40; ++i) {
        if (i == 20) entry.placeParams[0] = FloatParam(6.0f), entry.placeParams[1] = FloatParam(5.0f);
        place = PlaceSpawn(entry, nullptr, *Spawner(), 0);
        ASSERT_TRUE(place.placed);
        const float d = std::hypot(place.position[0] - 4.0f, place.position[2] + 2.0f);
        EXPECT_GE(d, i < 20 ? 1.5f - 1e-4f : 5.0f - 1e-4f);
        EXPECT_LE(d, i < 20 ? 3.0f + 1e-4f : 6.0f + 1e-4f);
        EXPECT_FLOAT_EQ(place.yaw, 1.5707964f);
    }
    // Kind 3 turns the offset with the spawner (forward is +x here); kind 4 does not.
    entry.placeParams[0] = {0, 0};
    entry.placeParams[1] = FloatParam(0.5f);
    entry.placeParams[2] = {2, 1};  // integer 2 forward
    entry.placeKind = 3;
    place = PlaceSpawn(entry, nullptr, *Spawner(), 0);
    EXPECT_NEAR(place.position[0], 6.0f, 1e-4f);
    EXPECT_NEAR(place.position[1], 0.5f, 1e-4f);
    EXPECT_NEAR(place.position[2], -2.0f, 1e-4f);
    entry.placeKind = 4;
    place = PlaceSpawn(entry, nullptr, *Spawner(), 0);
    EXPECT_NEAR(place.position[0], 4.0f, 1e-4f);
    EXPECT_NEAR(place.position[2], 0.0f, 1e-4f);
    // A named battle point cannot be reached here, and a map placement kind without the area
    // data places nothing.
    entry.placeKind = 5;
    EXPECT_FALSE(PlaceSpawn(entry, nullptr, *Spawner(), 0).placed);
    entry.placeKind = 6;
    EXPECT_FALSE(PlaceSpawn(entry, nullptr, *Spawner(), 0).placed);
}

// Always the first of what is asked: a summon takes the first free point.
class FirstDrawRand final : public varo::IRand {
public:
    uint32_t Rand(uint32_t) override { return 0; }
    float RandFloat() override { return 0.0f; }
    uint32_t GetDrawCount() const override { return 0; }
};

TEST_F(BtlSpawnOnHitTest, MapPlacementKindsTakeAFreePointOfTheSpawnersGroupArea) {
    // Area 50 is the group's own: its position 500, points 601 and 602; area 70 holds 701.
    std::vector<LayoutGroupInfo> areas = {{50, 0, 3}, {70, 3, 1}};
    std::vector<LayoutGroupPoint> points = {{500}, {601}, {602}, {701}};
    auto& oneplace = *root.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    oneplace.m_groupInfos.Init(areas.data(), static_cast<uint32_t>(areas.size()));
    oneplace.m_groupPoints.Init(points.data(), static_cast<uint32_t>(points.size()));
    oneplace.MarkLoaded(nullptr, 0);
    std::vector<AreaShape> shapes(4);
    const uint32_t ids[4] = {500, 601, 602, 701};
    for (uint32_t i = 0; i < 4; ++i) {
        shapes[i].id = ids[i];
        shapes[i].x = 10.0f * static_cast<float>(i + 1);
        shapes[i].y = 1.0f;
        shapes[i].yaw = 0.25f * static_cast<float>(i);
    }
    auto& layouts = *root.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    layouts.m_shapes.Init(shapes.data(), static_cast<uint32_t>(shapes.size()));
    layouts.MarkLoaded(nullptr, 0);
    generator->FindEncounter(40)->spawnPoints = oneplace.FindLayoutDataRecord(50);
    FirstDrawRand first;
    generator->random = &first;
    const uint8_t previousArea = varo::CurrentAreaId;
    varo::CurrentAreaId = 8;  // the picks' temporary lists come from the current area
    // The spawner's own extra slot stands on 500.
    GENERATE_CHARA_INFO* other = generator->AddGenerateChara(42, 40);
    other->extra = 1;
    other->spawnPointId = 500;

    BTL_SPAWN_ENTRY entry = g_entry;
    entry.placeKind = 6;
    SPAWN_PLACE place = PlaceSpawn(entry, nullptr, *Spawner(), 0);
    ASSERT_TRUE(place.placed);
    EXPECT_EQ(place.spawnPoint, 601u);
    EXPECT_FLOAT_EQ(place.position[0], 20.0f);
    EXPECT_FLOAT_EQ(place.position[1], 1.0f);
    EXPECT_FLOAT_EQ(place.yaw, 0.25f);
    // Kind 9 also keeps off a point a battle character holds; parameter 1 names another area.
    battle->m_charas[9].inUse = 1;
    battle->m_charas[9].generateOptions.spawnPointId = 601;
    entry.placeKind = 9;
    EXPECT_EQ(PlaceSpawn(entry, nullptr, *Spawner(), 0).spawnPoint, 602u);
    entry.placeKind = 6;
    EXPECT_EQ(PlaceSpawn(entry, nullptr, *Spawner(), 0).spawnPoint, 601u);
    entry.placeParams[0] = {70, 1};
    EXPECT_EQ(PlaceSpawn(entry, nullptr, *Spawner(), 0).spawnPoint, 701u);
    battle->m_charas[9] = BtlCharaWork{};

    // A spawn stands on its point, and the next one takes another.
    entry.placeParams[0] = {0, 0};
    entry.count = {2, 1};
    g_entry = entry;
    ASSERT_EQ(SpawnOnHitOfEntry(*battle, *Spawner(), 90, 0), 1u);
    const GENERATE_CHARA_INFO* spawned = nullptr;
    for (uint32_t i = 0; i < generator->GetGenerateCharaCount(); ++i) {
        if (generator->GetGenerateChara(i).spawnParent == 41) spawned = &generator->GetGenerateChara(i);
    }
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->spawnPointId, 601u);
    EXPECT_FLOAT_EQ(spawned->position[0], 20.0f);
    const BtlCharaWork* chara = battle->GetChara(spawned->battleChara);
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(chara->generateOptions.spawnPointId, 601u);
    EXPECT_EQ(PlaceSpawn(entry, nullptr, *Spawner(), 0).spawnPoint, 602u);
    generator->random = nullptr;
    varo::CurrentAreaId = previousArea;
    oneplace.ClearLists();
    layouts.ClearLists();
    root.Unload(GameDataSlot::OneplaceConfig);
    root.Unload(GameDataSlot::LayoutConfig);
}

TEST_F(BtlSpawnOnHitTest, AHitSpawnsIntoTheSpawnersGroupUntilItIsFull) {
    EXPECT_EQ(SpawnOnHitOfEntry(*battle, *Spawner(), 90, 0), 2u);
    EXPECT_EQ(Record().spawnChildren, 2);
    uint32_t children = 0;
    for (uint32_t i = 0; i < generator->GetGenerateCharaCount(); ++i) {
        const GENERATE_CHARA_INFO& slot = generator->GetGenerateChara(i);
        if (slot.spawnParent != 41) continue;
        ++children;
        EXPECT_EQ(slot.groupId, 40u);
        EXPECT_EQ(slot.charaBaseId, 400u);  // the spawner's own pair without a list
        EXPECT_EQ(slot.level, 10);
        EXPECT_EQ(slot.state, kGenerateSpawned);
        ASSERT_NE(battle->GetChara(slot.battleChara), nullptr);
        EXPECT_FLOAT_EQ(slot.position[0], 4.0f);
        // Its body is asked for at once: a command it is given waits for it.
        const MapObject* body = GetScnGameWorld()->GetMapObjects().FindMapObjectByHandle(slot.fieldObject);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->loadState, kMapObjectLoadRequested);
    }
    EXPECT_EQ(children, 2u);
    EXPECT_EQ(battle->m_enemyCount, 3u);

    // Count kind 3 with two children already: nothing more.
    g_entry.count = {3, 2};
    EXPECT_EQ(SpawnOnHitOfEntry(*battle, *Spawner(), 90, 0), 0u);
    // A group of 20 (17 + the spawner + 2 children) accepts no more; 19 accepts one.
    g_entry.count = {2, 3};
    Record().spawnGroupSize = 17;
    EXPECT_EQ(SpawnOnHitOfEntry(*battle, *Spawner(), 90, 0), 0u);
    Record().spawnGroupSize = 16;
    EXPECT_EQ(SpawnOnHitOfEntry(*battle, *Spawner(), 90, 0), 1u);
    Record().spawnGroupSize = 0;
    // The battle holds at most as many characters as it has slots: 194 take one more, 195 none.
    const uint32_t enemies = battle->m_enemyCount;
    battle->m_enemyCount = kSpawnBattleCharaLimit - 1 - battle->m_partyCount;
    g_entry.count = {2, 1};
    Record().spawnChildren = 0;
    const bool roomForOne = SpawnOnHitOfEntry(*battle, *Spawner(), 90, 0) == 1u;
    battle->m_enemyCount = kSpawnBattleCharaLimit - battle->m_partyCount;
    const bool roomForNone = SpawnOnHitOfEntry(*battle, *Spawner(), 90, 0) == 0u;
    battle->m_enemyCount = enemies + 1;  // the one spawned above
    EXPECT_TRUE(roomForOne);
    EXPECT_TRUE(roomForNone);
    // A dying spawner spawns nothing; an unknown entry neither.
    Spawner()->dying = 1;
    EXPECT_EQ(SpawnOnHitOfEntry(*battle, *Spawner(), 90, 0), 0u);
    Spawner()->dying = 0;
    EXPECT_EQ(SpawnOnHitOfEntry(*battle, *Spawner(), 91, 0), 0u);
}

TEST_F(BtlSpawnOnHitTest, AChosenCharaReplacesTheSpawnersPair) {
    // Mode 1 draws within the list; an entry outside the table fails the spawn.
    for (int i = 0; i < 20; ++i) {
        const SPAWN_CHARA_CHOICE choice = ChooseSpawnChara(7, 1, *Spawner());
        ASSERT_TRUE(choice.ok);
        EXPECT_TRUE(choice.chara.charaParamId >= 501 && choice.chara.charaParamId <= 503);
    }
    // Mode 2 weighs by HP: every entry can come up, and no draw leaves the list.
    bool seen[3] = {};
    for (float hp : {100.0f, 80.0f, 20.0f}) {
        table->m_slots[20].curHp = static_cast<uint32_t>(hp);
        for (int i = 0; i < 60; ++i) {
            const SPAWN_CHARA_CHOICE choice = ChooseSpawnChara(7, 2, *Spawner());
            ASSERT_TRUE(choice.ok);
            seen[choice.chara.charaParamId - 501] = true;
        }
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_FALSE(ChooseSpawnChara(7, 3, *Spawner()).ok);  // unknown mode
    EXPECT_FALSE(ChooseSpawnChara(99, 1, *Spawner()).ok);  // unknown list

    g_entry.charaListId = 7;
    g_entry.charaMode = 1;
    g_entry.count = {2, 1};
    g_entry.level = {3, 4};
    ASSERT_EQ(SpawnOnHitOfEntry(*battle, *Spawner(), 90, 0), 1u);
    for (uint32_t i = 0; i < generator->GetGenerateCharaCount(); ++i) {
        const GENERATE_CHARA_INFO& slot = generator->GetGenerateChara(i);
        if (slot.spawnParent != 41) continue;
        EXPECT_EQ(slot.charaBaseId, slot.charaParamId + 100);
        EXPECT_EQ(slot.level, 4);
    }
    // List 8 starts at the last entry: draws past it fail and spawn nothing.
    g_entry.charaListId = 8;
    uint32_t made = 0;
    for (int i = 0; i < 20; ++i) made += SpawnOnHitOfEntry(*battle, *Spawner(), 90, 0);
    EXPECT_LT(made, 20u);
}

// An entry with a placement callback spawns through it alone: its arguments as given, its
// answer as the spawn's; the limits still hold before it.
uint32_t g_callbackIndex = 99;
bool CountingPlacement(const BTL_SPAWN_ENTRY& entry, BtlCharaWork&, varo::CObject*, const void* params, uint8_t arg,
                       uint32_t index, uint32_t attacker, uint32_t total) {
    g_callbackIndex = index;
    return params == &g_entry && arg == 5 && attacker == 123 && entry.id == 90 && total == 2;
}

TEST_F(BtlSpawnOnHitTest, APlacementCallbackSpawnsInsteadOfTheGenerator) {
    g_entry.placeCallback = &CountingPlacement;
    g_entry.callbackArg = 5;
    g_entry.callbackParams = &g_entry;
    EXPECT_EQ(SpawnOnHitOfEntry(*battle, *Spawner(), 90, 123), 2u);
    EXPECT_EQ(g_callbackIndex, 1u);
    EXPECT_EQ(Record().spawnChildren, 0);  // the callback books its own spawns
    EXPECT_EQ(SpawnOnHitOfEntry(*battle, *Spawner(), 90, 7), 0u);  // its answer counts
    Spawner()->dead = 1;
    g_callbackIndex = 99;
    EXPECT_EQ(SpawnOnHitOfEntry(*battle, *Spawner(), 90, 123), 0u);
    EXPECT_EQ(g_callbackIndex, 99u);  // not called for a dead spawner
}

// A summon record whose unique line names a group-monster routine spawns through it, once per
// spawn of its count rule: cb00430 on a circle spread over the request's total, cb00020 ahead
// and 30 degrees to either side, its monsters active; both at the record's height and distance,
// with the record's level rule.
TEST_F(BtlSpawnOnHitTest, AGroupSummonRecordPlacesItsMonstersAroundTheSpawner) {
    struct Case {
        const char* routine;
        float angles[3];  // each child's angle from the spawner's facing
        uint8_t active;
    } cases[] = {
        {"cb00430_summon", {0.0f, 2.0943951f, 4.1887902f}, 0},
        {"cb00020_summon", {0.0f, 0.5235988f, -0.5235988f}, 1},
    };
    const MapObject* body = GetBtlCharaMapObject(*Spawner());
    ASSERT_NE(body, nullptr);
    const float spawnerY = body->position.y;
    std::vector<uint32_t> earlier;  // a removed slot stays listed
    for (const Case& c : cases) {
        SummonInfoRecord record{};
        const int32_t values[7] = {90, 2, 3, 4, 2, 0, 0};  // three of them, level 10 - 2
        for (uint32_t i = 0; i < 7; ++i) record.values[i] = values[i];
        record.hook = FindSummonRoutine(varo::CalcNameHash(c.routine));
        ASSERT_NE(record.hook, nullptr) << c.routine;
        record.hookParamCount = 3;
        record.hookParams[0] = BtlHookParam{{.i = 0}, 0, 1};
        record.hookParams[1] = BtlHookParam{{.f = 0.5f}, 2, 1};  // height
        record.hookParams[2] = BtlHookParam{{.f = 2.0f}, 2, 1};  // distance
        g_entry = SpawnEntryOfSummonRecord(record);
        EXPECT_EQ(SpawnOnHitOfEntry(*battle, *Spawner(), 90, 0), 3u) << c.routine;
        EXPECT_EQ(Record().spawnChildren, 3) << c.routine;
        std::vector<uint32_t> made;
        for (uint32_t i = 0; i < generator->GetGenerateCharaCount(); ++i) {
            const GENERATE_CHARA_INFO& slot = generator->GetGenerateChara(i);
            if (slot.spawnParent != 41 || std::find(earlier.begin(), earlier.end(), slot.id) != earlier.end()) continue;
            made.push_back(slot.id);
            ASSERT_LT(slot.spawnBytes[1], 3) << c.routine;
            const float a = 1.5707964f + c.angles[slot.spawnBytes[1]];
            EXPECT_NEAR(slot.position[0], 4.0f + 2.0f * std::sin(a), 1e-4f) << c.routine << slot.spawnBytes[1];
            EXPECT_NEAR(slot.position[2], -2.0f + 2.0f * std::cos(a), 1e-4f) << c.routine << slot.spawnBytes[1];
            EXPECT_NEAR(slot.position[1], spawnerY + 0.5f, 1e-4f) << c.routine;
            EXPECT_EQ(slot.level, 8) << c.routine;
            EXPECT_EQ(slot.active, c.active) << c.routine;
        }
        EXPECT_EQ(made.size(), 3u) << c.routine;
        for (uint32_t id : made) generator->RemoveChara(id);
        earlier.insert(earlier.end(), made.begin(), made.end());
        Record().spawnChildren = 0;
        if (std::string(c.routine) != "cb00430_summon") continue;
        // Asked without a total, the ring routine places its one monster straight ahead.
        ASSERT_TRUE(SpawnOnHit(*battle, *Spawner(), nullptr, g_entry, 0, 0, 0));
        bool placed = false;
        for (uint32_t i = 0; i < generator->GetGenerateCharaCount(); ++i) {
            const GENERATE_CHARA_INFO& slot = generator->GetGenerateChara(i);
            if (slot.spawnParent != 41 || std::find(earlier.begin(), earlier.end(), slot.id) != earlier.end()) continue;
            placed = true;
            EXPECT_NEAR(slot.position[0], 6.0f, 1e-4f);  // the spawner faces +x from (4, -2)
            EXPECT_NEAR(slot.position[2], -2.0f, 1e-4f);
            generator->RemoveChara(slot.id);
            earlier.push_back(slot.id);
        }
        EXPECT_TRUE(placed);
        Record().spawnChildren = 0;
    }
    // Without its height and distance the routine refuses and nothing spawns.
    SummonInfoRecord bare{};
    bare.values[0] = 90;
    bare.values[1] = 2;
    bare.values[2] = 1;
    bare.hook = FindSummonRoutine("cb00430_summon"_h);
    g_entry = SpawnEntryOfSummonRecord(bare);
    EXPECT_EQ(SpawnOnHitOfEntry(*battle, *Spawner(), 90, 0), 0u);
}

}  // namespace
}  // namespace vesk
