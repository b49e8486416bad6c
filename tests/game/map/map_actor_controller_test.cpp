// The map actor table and controller: registration on a full table, position updates, the full
// and one-off calculations answered by a map root, and the floor probe over scripted hits.
#include "game/map/map_actor_controller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/object/object_link.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/map/map_controller.h"
#include "game/world/map/map_events.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::CObject;

// Scripted hits of the floor ray; records the lengths asked for.
std::vector<MapFloorHit> g_hits;
std::vector<float> g_lengths;
uint32_t ScriptedRay(const float (&)[3], float length, uint32_t, MapFloorHit* hits, uint32_t capacity) {
    g_lengths.push_back(length);
    uint32_t n = 0;
    for (; n < g_hits.size() && n < capacity; ++n) hits[n] = g_hits[n];
    return n;
}

MapFloorHit Hit(uint32_t group, uint32_t word1, uint32_t areaId, uint32_t word3 = 0) {
    MapFloorHit h;
    h.words[0] = group;
    h.words[1] = word1;
    h.words[3] = word3;
    h.values[0] = areaId * 10;
    h.areaId = areaId;
    return h;
}

// A map root answering "CtrlOnCalcActors" as the annotation root does.
class RootLink : public varo::CObjectLink {
public:
    RootLink() {
        m_receivesMessages = 1;
        SetMemHandle(7);
    }
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void*) override {
        if (hash != map_event::kCtrlOnCalcActors) return false;
        return AnswerMapRootCalcActors(*tables, info, static_cast<void**>(argument), static_cast<uint32_t>(count));
    }
    MapTables* tables = nullptr;
    MapRootActorInfo info;
};

class MapActorTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        m_previous = SetScnGameWorld(m_world.get());
        m_tables = &m_world->GetMapTables();
        m_previousMaps = varo::SetMapController(&m_maps);
        m_previousRay = SetMapFloorRay(&ScriptedRay);
        g_hits.clear();
        g_lengths.clear();
    }
    void TearDown() override {
        SetMapFloorRay(m_previousRay);
        varo::SetMapController(m_previousMaps);
        SetScnGameWorld(m_previous);
        ObjectSystemTest::TearDown();
    }
    // A created current map whose root property answers for its actors.
    RootLink* CurrentMap(uint32_t mapId, uint16_t lightSlot) {
        varo::MapCreateInfo info;
        info.name = "ActiveScnMap";
        info.dataId = mapId;
        uint32_t index = 0;
        EXPECT_TRUE(m_maps.CreateMap(19, &index, info));
        MapEntry& entry = m_tables->entries[index];
        entry.object = Make("field_map");
        entry.state = kMapStateCreated;
        entry.ready = 1;
        void* memory = varo::AllocateFromAllocator(sizeof(RootLink), 7, varo::ALLOC_ALIGN{16, 0});
        auto* link = ::new (memory) RootLink();
        entry.object->PushProperty(link);
        entry.handler = link;
        link->tables = m_tables;
        link->info.object = entry.object;
        link->info.mapId = mapId;
        link->info.ready = 1;
        link->info.lightSlot = lightSlot;
        m_maps.SetCurrentMap(index);
        m_tables->activeMap = index;
        return link;
    }
    int32_t Add(uint32_t flags) {
        int32_t index = -2;
        const bool added = m_actors.AddActor(&index, flags);
        EXPECT_EQ(added, index != -1);
        return index;
    }

    std::unique_ptr<CScnGameWorld> m_world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* m_previous = nullptr;
    varo::IMapController* m_previousMaps = nullptr;
    MapFloorRayFn m_previousRay = nullptr;
    MapTables* m_tables = nullptr;
    CMapController m_maps;
    CMapActorController m_actors;
};

TEST_F(MapActorTest, RegistrationPositionsAndAFullTable) {
    const int32_t a = Add(kActorMembership | kActorLight);
    EXPECT_EQ(a, 0);
    const float at[3] = {1, 2, 3};
    EXPECT_TRUE(m_actors.SetActorPosition(a, at, nullptr));
    MapActorEntry& actor = m_tables->actors[a];
    EXPECT_EQ(actor.positionChanged, 1u);
    actor.positionChanged = 0;
    actor.needsUpdate = 0;
    const varo::MapActorProbe probe{0x4, 7.5f};
    EXPECT_TRUE(m_actors.SetActorPosition(a, at, &probe));  // same place
    EXPECT_EQ(actor.needsUpdate, 1u);
    EXPECT_EQ(actor.positionChanged, 0u);
    EXPECT_EQ(actor.groupMask, 0x4u);
    EXPECT_EQ(actor.rayLength, 7.5f);
    EXPECT_EQ(m_actors.GetActorData(a)->self, &actor);
    EXPECT_EQ(m_actors.GetActorData(1), nullptr);
    EXPECT_FALSE(m_actors.SetActorFlags(1024, 1));

    for (uint32_t i = 1; i < kMapActorCount; ++i) Add(1);
    int32_t full = 0;
    EXPECT_FALSE(m_actors.AddActor(&full, 1));  // full: -1 and a failure
    EXPECT_EQ(full, -1);
    EXPECT_TRUE(m_actors.RemoveActor(a));
    EXPECT_EQ(actor.flags, 1u);
    EXPECT_FALSE(m_actors.RemoveActor(a));
    EXPECT_EQ(Add(3), a);
}

// The reset frees every actor, so no field character may keep the index it had: the entry goes
// to the next actor added, which a stale owner would later free or read.
TEST_F(MapActorTest, AResetFreesEveryActorAndNoFieldCharacterKeepsItsIndex) {
    MAP_OBJECT_DESC desc;
    desc.name = "guard";
    MapObject& guard = *m_world->GetMapObjects().FindMapObjectByHandle(m_world->GetMapObjects().CreateMapObject(desc));
    desc.name = "scout";
    MapObject& scout = *m_world->GetMapObjects().FindMapObjectByHandle(m_world->GetMapObjects().CreateMapObject(desc));
    guard.actorId = Add(kActorMembership);
    scout.actorId = Add(kActorMembership);
    ASSERT_EQ(scout.actorId, 1);

    m_actors.ResetAllActors();
    EXPECT_FALSE(m_tables->actors[0].IsUsed());
    EXPECT_FALSE(m_tables->actors[1].IsUsed());
    EXPECT_EQ(guard.actorId, -1);
    EXPECT_EQ(scout.actorId, -1);
    EXPECT_EQ(Add(kActorLight), 0);  // the lowest entry is free again
    m_world.reset();  // its object table goes before the fixture counts the blocks left
}

TEST_F(MapActorTest, AFullCalculationFillsTheActorsOfTheCurrentMap) {
    EXPECT_FALSE(m_actors.CalcAllActors());  // no map
    RootLink* root = CurrentMap(0x5150, 9);
    const int32_t a = Add(kActorMembership | kActorFloorProbe | kActorLight);
    const int32_t idle = Add(kActorMembership);
    const float at[3] = {0, 10, 0};
    m_actors.SetActorPosition(a, at, nullptr);
    g_hits = {Hit(0x1, 0x00ABCDEF, 33, 5)};
    ASSERT_TRUE(m_actors.CalcAllActors());
    const varo::MapActorResult* r = m_actors.GetActorData(a);
    EXPECT_EQ(r->mapId, 0x5150u);
    EXPECT_STREQ(r->mapName, "field_map");
    EXPECT_EQ(r->floor, 1);
    EXPECT_EQ(r->lightSlot, 9u);
    ASSERT_NE(r->floorAttributes, nullptr);
    EXPECT_EQ(r->floorAttributes[1], 0x00ABCDEFu);
    EXPECT_EQ(r->floorAttributes[3], 5u);
    EXPECT_EQ(m_tables->actors[a].areaId, 33u);
    EXPECT_EQ(g_lengths, std::vector<float>{50.0f});  // the first probe reaches far
    EXPECT_EQ(m_tables->actors[idle].result.mapId, 0u);  // never moved: not calculated
    const varo::ActiveMapRecord* records = nullptr;
    uint32_t count = 0;
    m_actors.GetActiveMaps(&records, &count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(records[0].owner, root->info.object);
    EXPECT_EQ(records[0].present, 1u);
    EXPECT_EQ(r->activeMap, &records[0]);

    // The same place again: no new probe. A move: the actor's own length.
    m_actors.SetActorPosition(a, at, nullptr);
    ASSERT_TRUE(m_actors.CalcAllActors());
    EXPECT_EQ(g_lengths.size(), 1u);
    const float moved[3] = {1, 10, 0};
    m_actors.SetActorPosition(a, moved, nullptr);
    ASSERT_TRUE(m_actors.CalcAllActors());
    EXPECT_EQ(g_lengths.back(), 5.0f);

    // The map goes: every actor keeps its registration but loses its map data.
    m_maps.ReleaseMap(m_maps.GetCurrentMap());
    EXPECT_EQ(m_tables->actors[a].index, a);
    EXPECT_EQ(r->lightSlot, 0xFFFFu);
    EXPECT_EQ(r->mapId, 0u);
}

TEST_F(MapActorTest, OneOffCalculationsAnswerOnlyWhenAMapTookThem) {
    varo::MapActorResult out;
    out.floor = 77;
    const float at[3] = {1, 0, 1};
    EXPECT_FALSE(m_actors.CalcActorAtPoint(&out, at, kActorLight));  // no current map
    EXPECT_EQ(out.floor, 77);
    CurrentMap(0x77, 4);
    EXPECT_TRUE(m_actors.CalcActorAtPoint(&out, at, kActorMembership | kActorLight));
    EXPECT_EQ(out.lightSlot, 4u);
    EXPECT_EQ(out.mapId, 0x77u);
    EXPECT_TRUE(m_actors.CalcActorForMap(&out, 0x77, kActorLight));
    EXPECT_FALSE(m_actors.CalcActorForMap(&out, 0x78, kActorLight));  // another map's id
    varo::MapActorQuery query;
    query.flags = kActorFloorProbe;
    query.rayLength = 3.0f;
    query.groupMask = 1;
    query.position[1] = 2.0f;
    g_hits = {Hit(0x1, 1, 0)};
    EXPECT_TRUE(m_actors.CalcActorAtQuery(&out, query));
    EXPECT_EQ(g_lengths.back(), 3.0f);  // the query's length replaces the first-probe one too
    // The cameras' light question goes the same way.
    EXPECT_EQ(m_actors.CalcActor(-1), 0u);
}

// The probe's walk over hits in distance order.
TEST_F(MapActorTest, TheFloorProbeWalksHitsByGroup) {
    struct Case {
        const char* what;
        std::vector<MapFloorHit> hits;
        uint32_t result;
        uint32_t area;
        uint32_t word1;
    } cases[] = {
        {"no hit", {}, 0, 7, 0x111},
        {"only other groups keep the floor", {Hit(0x2, 0x999, 40), Hit(0x4, 0x999, 41)}, 1, 7, 0x111},
        {"another group resets what lay above", {Hit(0x1, 0x500, 0), Hit(0x2, 0x999, 0), Hit(0x1, 0x600, 0)}, 3, 7, 0x600},
        {"a matched hit with an area stops the walk", {Hit(0x1, 0x700, 50), Hit(0x1, 0x800, 51)}, 2, 50, 0x700},
        {"groupless hits merge under a match", {Hit(0x0, 0x20, 0), Hit(0x1, 0x31, 60)}, 2, 60, 0x20},
    };
    for (const Case& c : cases) {
        MapActorEntry actor;
        actor.index = 0;
        actor.areaId = 7;
        actor.floorAttributes[1] = 0x111;
        actor.groupMask = 0x1;
        g_hits = c.hits;
        EXPECT_EQ(ProbeActorFloor(actor), c.result) << c.what;
        EXPECT_EQ(actor.areaId, c.area) << c.what;
        EXPECT_EQ(actor.floorAttributes[1], c.word1) << c.what;
        EXPECT_EQ(actor.lookupNeeded, c.area != 7 ? 1u : 0u) << c.what;
    }
    MapActorEntry actor;
    actor.rayLength = 0.0f;
    g_hits = {Hit(0x1, 1, 1)};
    EXPECT_EQ(ProbeActorFloor(actor), 0u);
}

}  // namespace
}  // namespace vesk
