// The map controller over the world's entry table: taking and freeing entries, names, loading
// questions, event delivery (the entry's own "OnSetEnable", the ready/active filter, handler
// versus every property, batches), orphan collection and the creation steps through a root map.
#include "game/map/map_controller.h"

#include <gtest/gtest.h>

#include "engine/model/model_object.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/object/object_link.h"
#include "game/map/map_actor_controller.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/world/game_world.h"
#include "game/world/map/map_events.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::CObject;
using varo::kInvalidMapIndex;
using varo::MapCreateInfo;

// A map property that records its events and answers by a callback (default: 1).
class MapEventLink : public varo::CObjectLink {
public:
    using Answer = bool (*)(MapEventLink& self, uint32_t hash, void** args, int32_t count);
    MapEventLink() {
        m_receivesMessages = 1;
        SetMemHandle(7);
    }
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void*) override {
        hashes.push_back(hash);
        return answer != nullptr ? answer(*this, hash, static_cast<void**>(argument), count) : true;
    }
    static MapEventLink* Make(CObject* owner) {
        void* memory = varo::AllocateFromAllocator(sizeof(MapEventLink), 7, varo::ALLOC_ALIGN{16, 0});
        auto* link = ::new (memory) MapEventLink();
        owner->PushProperty(link);
        return link;
    }
    size_t Count(uint32_t hash) const { return static_cast<size_t>(std::count(hashes.begin(), hashes.end(), hash)); }
    std::vector<uint32_t> hashes;
    Answer answer = nullptr;
    CObject* made = nullptr;
};

class MapControllerTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        m_previous = SetScnGameWorld(m_world.get());
        m_tables = &m_world->GetMapTables();
        m_root = Make("root");
    }
    void TearDown() override {
        m_maps.SetCurrentMap(kInvalidMapIndex);
        SetScnGameWorld(m_previous);
        ObjectSystemTest::TearDown();
    }
    uint32_t Create(const char* name, uint32_t dataId, uint32_t parent = kInvalidMapIndex, uint8_t kind = 0) {
        MapCreateInfo info;
        info.name = name;
        info.dataId = dataId;
        info.parent = parent;
        info.kind = kind;
        uint32_t index = 12345;
        EXPECT_TRUE(m_maps.CreateMap(19, &index, info));
        return index;
    }
    // An entry already built: its object carries a recording property.
    MapEventLink* Built(uint32_t index, const char* objectName, bool handler = false) {
        MapEntry& entry = m_tables->entries[index];
        entry.object = Make(objectName, m_root);
        entry.state = kMapStateCreated;
        entry.ready = 1;
        MapEventLink* link = MapEventLink::Make(entry.object);
        if (handler) entry.handler = link;
        return link;
    }

    std::unique_ptr<CScnGameWorld> m_world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* m_previous = nullptr;
    MapTables* m_tables = nullptr;
    CObject* m_root = nullptr;
    CMapController m_maps;
};

TEST_F(MapControllerTest, CreateTakesTheFirstFreeEntryWithRootAndTransform) {
    const uint32_t field = Create("ActiveScnMap", 0x100);
    ASSERT_EQ(field, 0u);
    const float transform[10] = {2, 2, 2, 0, 0.5f, 0, 10, 1, 2, 3};
    MapCreateInfo info;
    info.name = "a_block_name_that_is_longer_than_thirty_one";
    info.dataId = 0x200;
    info.parent = field;
    info.transform = transform;
    info.enable = 0;
    info.enable2 = 1;
    uint32_t block = 0;
    ASSERT_TRUE(m_maps.CreateMapKept(19, &block, info));
    const uint32_t grand = Create("grand", 0x300, block, 1);

    const MapEntry& f = m_tables->entries[field];
    EXPECT_EQ(f.state, kMapStateRequested);
    EXPECT_EQ(f.root, field);
    EXPECT_EQ(f.nameHash, static_cast<uint32_t>("ActiveScnMap"_h));
    EXPECT_EQ(f.allocatorId, 19u);
    EXPECT_EQ(f.releaseWhenOrphaned, 1u);
    const MapEntry& b = m_tables->entries[block];
    EXPECT_EQ(std::strlen(b.name), 31u);
    EXPECT_EQ(b.root, field);
    EXPECT_EQ(b.scale[0], 2.0f);
    EXPECT_EQ(b.rotation[3], 10.0f);
    EXPECT_EQ(b.position[2], 3.0f);
    EXPECT_EQ(b.enable, 0u);
    EXPECT_EQ(b.releaseWhenOrphaned, 0u);
    EXPECT_EQ(m_tables->entries[grand].root, field);  // the topmost used ancestor
    EXPECT_EQ(m_tables->entries[grand].parent, block);

    EXPECT_TRUE(m_maps.IsMapLoading(block));
    EXPECT_TRUE(m_maps.IsKindLoading(1));
    EXPECT_FALSE(m_maps.IsKindLoading(3));
    EXPECT_FALSE(m_maps.IsMapLoading(1024));
    EXPECT_TRUE(m_maps.IsAnyMapLoading());

    const uint32_t byName = "ActiveScnMap"_h;
    EXPECT_EQ(m_maps.FindMapByName(&byName), field);
    const uint32_t unnamed = 0;
    EXPECT_EQ(m_maps.FindMapByName(&unnamed), 3u);  // free entries have hash 0
}

TEST_F(MapControllerTest, AFullTableAndDataIdZeroGiveMinusOne) {
    MapCreateInfo info;
    info.dataId = 0;
    uint32_t index = 0;
    EXPECT_FALSE(m_maps.CreateMap(19, &index, info));  // would stay free: refused
    EXPECT_EQ(index, kInvalidMapIndex);
    for (MapEntry& e : m_tables->entries) e.dataId = 7;
    info.dataId = 8;
    index = 0;
    EXPECT_FALSE(m_maps.CreateMap(19, &index, info));
    EXPECT_EQ(index, kInvalidMapIndex);
}

TEST_F(MapControllerTest, OnSetEnableIsAnsweredByTheEntryWithItsMask) {
    const uint32_t map = Create("map", 0x10);
    m_tables->entries[map].ready = 1;
    struct Case {
        uint32_t count;
        uint8_t mask;
        uint8_t enable, enable2;
    } cases[] = {{1, 0, 0, 1}, {2, 4, 1, 0}, {2, 5, 0, 0}, {2, 1, 0, 1}};
    const uint32_t hash = map_event::kOnSetEnable;
    for (const Case& c : cases) {
        MapEntry& entry = m_tables->entries[map];
        entry.enable = entry.enable2 = 1;
        uint8_t value = 0;
        uint8_t mask = c.mask;
        void* args[2] = {&value, &mask};
        EXPECT_EQ(m_maps.SendMapEvent(map, &hash, args, c.count, 0), 1u);  // the ready byte, no object
        EXPECT_EQ(entry.enable, c.enable) << c.count << " " << int(c.mask);
        EXPECT_EQ(entry.enable2, c.enable2) << c.count << " " << int(c.mask);
    }
    const uint32_t other = "OnSaveResource"_h;
    EXPECT_EQ(m_maps.SendMapEvent(map, &other, nullptr, 0, 0), 0u);
    EXPECT_EQ(m_maps.SendMapEvent(1024, &hash, nullptr, 0, 0), 0u);
}

TEST_F(MapControllerTest, ActorAndLightEventsReachOnlyReadyActiveMaps) {
    const uint32_t map = Create("map", 0x10);
    MapEventLink* link = Built(map, "map_obj");
    m_tables->entries[map].object->SetFlag(varo::kObjectEnabled, false);  // inactive
    const uint32_t calc = map_event::kCtrlOnCalcActors, light = map_event::kOnApplyLight,
                   other = map_event::kOnCheckValidCondition;
    EXPECT_EQ(m_maps.SendMapEvent(map, &calc, nullptr, 0, 1), 0u);
    EXPECT_EQ(m_maps.SendMapEvent(map, &light, nullptr, 0, 1), 0u);
    EXPECT_EQ(m_maps.SendMapEvent(map, &other, nullptr, 0, 1), 1u);
    EXPECT_EQ(m_maps.SendMapEvent(map, &calc, nullptr, 0, 0), 1u);  // not active-only
    m_tables->entries[map].ready = 0;
    EXPECT_EQ(m_maps.SendMapEvent(map, &calc, nullptr, 0, 0), 0u);  // never to a map that is not ready
    EXPECT_EQ(link->Count(calc), 1u);
    EXPECT_EQ(link->Count(light), 0u);
    EXPECT_EQ(link->Count(other), 1u);

    // No current map: nothing is touched.
    EXPECT_EQ(m_maps.SendEventToCurrentMap(&other, nullptr, 0, 0), 0u);
    EXPECT_EQ(link->Count(other), 1u);
    m_maps.SetCurrentMap(map);
    EXPECT_EQ(m_maps.SendEventToCurrentMap(&other, nullptr, 0, 0), 1u);
}

TEST_F(MapControllerTest, AHandlerAloneAnswersAndBatchesRunTheirEntries) {
    const uint32_t map = Create("map", 0x10);
    MapEventLink* handler = Built(map, "map_obj", true);
    MapEventLink* bystander = MapEventLink::Make(m_tables->entries[map].object);
    // The handler answers a batch by running its non-empty entries; unknown events answer 0.
    handler->answer = [](MapEventLink& self, uint32_t hash, void** args, int32_t count) -> bool {
        if (hash != map_event::kMapMessageInfo || count != 1) return false;
        return map_event::RunMapMessageBatch(static_cast<varo::MapMessageBatch*>(args[0]),
                                             [&self](uint32_t h, void**, uint32_t) {
                                                 self.hashes.push_back(h);
                                                 return h == map_event::kOnUpdateMapGameData;
                                             }) != 0;
    };
    varo::MapMessageEntry empty[2] = {};
    varo::MapMessageBatch batch{empty, 2};
    EXPECT_EQ(m_maps.SendMapMessage(map, &batch, 1), 0u);
    EXPECT_EQ(handler->hashes.size(), 1u);  // only the batch itself
    varo::MapMessageEntry entries[3] = {{map_event::kOnUpdateLodAndClip, nullptr, 0},
                                        {0, nullptr, 0},
                                        {map_event::kOnUpdateMapGameData, nullptr, 0}};
    batch = {entries, 3};
    EXPECT_EQ(m_maps.SendMapMessage(map, &batch, 1), 1u);
    EXPECT_EQ(handler->Count(map_event::kOnUpdateLodAndClip), 1u);
    EXPECT_EQ(handler->Count(map_event::kOnUpdateMapGameData), 1u);
    EXPECT_TRUE(bystander->hashes.empty());
    const uint32_t unknown = "OnNothingKnown"_h;
    EXPECT_EQ(m_maps.SendMapEvent(map, &unknown, nullptr, 0, 0), 0u);
    // Without a handler every property hears the event.
    m_tables->entries[map].handler = nullptr;
    const uint32_t check = map_event::kOnCheckValidCondition;
    m_maps.SendMapEvent(map, &check, nullptr, 0, 0);
    EXPECT_EQ(bystander->Count(check), 1u);
}

TEST_F(MapControllerTest, OrphansAreFreedUnlessKept) {
    MapCreateInfo info;
    info.name = "kept";
    info.dataId = 0x20;
    uint32_t kept = 0;
    ASSERT_TRUE(m_maps.CreateMapKept(19, &kept, info));
    const uint32_t plain = Create("plain", 0x21);
    const uint32_t deleted = Create("deleted", 0x22);
    const uint32_t modelless = Create("modelless", 0x23);
    // The models of the first two went away (no model controller resolves them).
    m_tables->entries[kept].model = MDL_HANDLE{1, 3};
    m_tables->entries[plain].model = MDL_HANDLE{2, 4};
    Built(deleted, "gone");
    m_tables->entries[deleted].object->RequestDelete();
    EXPECT_TRUE(m_maps.CollectReleasedMaps());
    EXPECT_TRUE(m_tables->entries[kept].IsUsed());
    EXPECT_FALSE(m_tables->entries[plain].IsUsed());
    EXPECT_EQ(m_tables->entries[plain].model.index, -1);
    EXPECT_FALSE(m_tables->entries[deleted].IsUsed());
    EXPECT_TRUE(m_tables->entries[modelless].IsUsed());
    EXPECT_EQ(m_maps.GetMapObject(deleted), nullptr);
}

TEST_F(MapControllerTest, ReleasingTheActiveMapResetsEveryActor) {
    const uint32_t active = Create("ActiveScnMap", 0x30);
    const uint32_t other = Create("other", 0x31);
    m_tables->activeMap = active;
    MapActorEntry& actor = m_tables->actors[5];
    actor.index = 5;
    actor.flags = 7;
    actor.result.lightSlot = 3;
    actor.result.floor = 4;
    m_tables->activeMapCount = 2;
    EXPECT_TRUE(m_maps.ReleaseMap(other));
    EXPECT_EQ(actor.result.lightSlot, 3u);
    EXPECT_EQ(m_tables->activeMapCount, 2u);
    EXPECT_TRUE(m_maps.ReleaseMap(active));
    EXPECT_EQ(actor.index, 5);
    EXPECT_EQ(actor.flags, 7u);
    EXPECT_EQ(actor.result.lightSlot, 0xFFFFu);
    EXPECT_EQ(actor.result.floor, 1);
    EXPECT_EQ(m_tables->activeMapCount, 0u);
    EXPECT_FALSE(m_maps.ReleaseMap(active));  // free now
    EXPECT_FALSE(m_maps.ReleaseMap(5000));
    // One actor alone: a used one is reset, a free one or an index past the table is refused.
    actor.result.floor = 9;
    EXPECT_TRUE(ReinitMapActorEntry(*m_tables, 5));
    EXPECT_EQ(actor.result.floor, 1);
    EXPECT_FALSE(ReinitMapActorEntry(*m_tables, 6));
    EXPECT_FALSE(ReinitMapActorEntry(*m_tables, kMapActorCount));
}

// Releasing a map piece frees the actors its own object owns; the others stay.
TEST_F(MapControllerTest, ReleasingAPieceFreesItsOwnActorsOnly) {
    const uint32_t piece = Create("piece", 0x40);
    Built(piece, "piece_object");
    const CObject* object = m_tables->entries[piece].ObjectOf();
    ASSERT_NE(object, nullptr);
    for (int32_t i : {3, 4}) m_tables->actors[i].index = i;
    m_tables->actors[3].owner = object;
    m_tables->actors[4].owner = m_root;
    EXPECT_TRUE(m_maps.ReleaseMap(piece));
    EXPECT_FALSE(m_tables->actors[3].IsUsed());
    EXPECT_EQ(m_tables->actors[3].owner, nullptr);
    EXPECT_TRUE(m_tables->actors[4].IsUsed());
    EXPECT_FALSE(TestMapObjectActorFlags(0, 0x40));  // no live object
}

// A map without its own record is built by its root map: "CtrlOnCreateOther" gives the object,
// the creation events run until "CtrlOnStepToCreate" answers false, and the parent hears the
// child's set-up.
TEST_F(MapControllerTest, AMapWithoutARecordIsBuiltThroughItsRoot) {
    const uint32_t root = Create("root_map", 0x40);
    MapEventLink* rootLink = Built(root, "root_obj", true);
    rootLink->answer = [](MapEventLink& self, uint32_t hash, void** args, int32_t) -> bool {
        if (hash != map_event::kCtrlOnCreateOther) return false;
        *static_cast<CObject**>(args[0]) = self.made;
        return true;
    };
    rootLink->made = Make("child_obj", m_tables->entries[root].object);
    MapEventLink* childLink = MapEventLink::Make(rootLink->made);
    int steps = 2;
    static int* s_steps;
    s_steps = &steps;
    childLink->answer = [](MapEventLink&, uint32_t hash, void**, int32_t) -> bool {
        return hash == map_event::kCtrlOnStepToCreate && (*s_steps)-- > 0;
    };
    const float transform[10] = {1, 1, 1, 0, 0, 0, 10, 4, 5, 6};
    MapCreateInfo info;
    info.name = "child";
    info.dataId = 0x41;
    info.parent = root;
    info.kind = kMapKindBlock;
    info.transform = transform;
    uint32_t child = 0;
    ASSERT_TRUE(m_maps.CreateMap(19, &child, info));
    // The first build step only takes the request: the root is asked from the next one on.
    EXPECT_TRUE(m_maps.Build());
    EXPECT_EQ(m_tables->entries[child].state, kMapStateCreating);
    EXPECT_EQ(rootLink->Count(map_event::kCtrlOnCreateOther), 0u);
    for (int i = 0; i < 8 && m_maps.IsMapLoading(child); ++i) m_maps.Update();
    const MapEntry& entry = m_tables->entries[child];
    EXPECT_EQ(entry.state, kMapStateCreated);
    EXPECT_EQ(entry.ready, 0u);
    EXPECT_EQ(entry.object, rootLink->made);
    EXPECT_EQ(entry.handler, nullptr);  // no block property on the object
    EXPECT_EQ(rootLink->made->GetLocalPos().y, 5.0f);
    EXPECT_EQ(childLink->Count(map_event::kCtrlOnCreate), 1u);
    EXPECT_EQ(childLink->Count(map_event::kCtrlOnStepToCreate), 3u);
    EXPECT_EQ(rootLink->Count(map_event::kCtrlOnChildSetup), 1u);
    EXPECT_EQ(m_maps.GetMapObject(child), rootLink->made);

    // A map whose root cannot build it and names no path fails.
    const uint32_t lost = Create("lost", 0x42, root);
    rootLink->made = nullptr;
    for (int i = 0; i < 4 && m_maps.IsMapLoading(lost); ++i) m_maps.Update();
    EXPECT_EQ(m_tables->entries[lost].state, kMapStateFailed);
    EXPECT_TRUE(m_maps.ReleaseAllMaps());
    EXPECT_FALSE(m_tables->entries[root].IsUsed());
    EXPECT_EQ(m_maps.GetCurrentMap(), kInvalidMapIndex);
}

TEST_F(MapControllerTest, WithoutAWorldEveryOperationAnswersNone) {
    SetScnGameWorld(nullptr);
    MapCreateInfo info;
    info.dataId = 1;
    uint32_t index = 0;
    EXPECT_FALSE(m_maps.CreateMap(19, &index, info));
    EXPECT_EQ(index, kInvalidMapIndex);
    EXPECT_FALSE(m_maps.IsAnyMapLoading());
    EXPECT_EQ(m_maps.GetMapObject(0), nullptr);
    const uint32_t hash = 0;
    EXPECT_EQ(m_maps.FindMapByName(&hash), kInvalidMapIndex);
    EXPECT_TRUE(m_maps.Update());
    SetScnGameWorld(m_world.get());
}

// Mesh overrides reach their named map objects: a hidden mesh's override stays (applied), a
// shown one is dropped, one whose object does not exist yet stays pending, and a forced pass
// shows everything again.
TEST_F(MapControllerTest, MeshOverridesReachTheirObjects) {
    MapInstanceOverrides overrides;
    ASSERT_TRUE(overrides.Init(7));
    CObject* statue = Make("statue", m_root);
    MapEventLink* link = MapEventLink::Make(statue);
    const uint32_t hidden = overrides.SetMeshOverride("statue"_h, 3, false);
    overrides.SetMeshOverride("statue"_h, 4, true);
    overrides.SetMeshOverride("not_yet"_h, 5, false);
    EXPECT_EQ(overrides.SetLodVisible(0, false), 2u);
    EXPECT_EQ(link->Count(map_event::kOnSetLodMeshVisible), 2u);
    const VISIBLE_DATA* entry = overrides.GetMeshes().GetElementAt(static_cast<uint16_t>(hidden - 1));
    EXPECT_EQ(entry->key, static_cast<uint32_t>("statue"_h));
    EXPECT_EQ(entry->pending, 0u);
    EXPECT_EQ(overrides.GetMeshes().FindByKey("not_yet"_h)->pending, 1u);
    overrides.SetLodVisible(0, false);  // nothing pending for the statue
    EXPECT_EQ(link->Count(map_event::kOnSetLodMeshVisible), 2u);
    EXPECT_TRUE(overrides.ApplyAll(nullptr));
    EXPECT_EQ(link->Count(map_event::kOnSetLodMeshVisible), 3u);
    EXPECT_EQ(overrides.GetMeshes().GetCount(), 1u);  // only the one still waiting for its object
    overrides.Release();
}

// A mesh override of a model with mesh groups reaches the mesh and each level-of-detail variant
// whose chain leads to it; a chain that loops back on itself ends.
TEST_F(MapControllerTest, MeshOverridesFollowTheMeshGroupChains) {
    MapInstanceOverrides overrides;
    ASSERT_TRUE(overrides.Init(7));
    auto* statue = varo::CreateObjectInArea<varo::CModelObject>(kArea, "statue", m_root, 0);
    ASSERT_NE(statue, nullptr);
    MapEventLink* link = MapEventLink::Make(statue);
    // Keys 10 (the mesh), 11 -> 10, 12 -> 11 (its variants), 13 <-> 14 (a loop), 15 alone.
    static const uint32_t keys[6] = {10, 11, 12, 13, 14, 15};
    static const uint16_t links[6] = {varo::MODEL_MESH_GROUPS::kMeshGroupEnd, 0, 1, 4, 3,
                                      varo::MODEL_MESH_GROUPS::kMeshGroupEnd};
    statue->GetModel().m_meshGroups = {keys, links, 6};
    overrides.SetMeshOverride("statue"_h, 10, false);
    overrides.SetLodVisible(0, false);
    EXPECT_EQ(link->Count(map_event::kOnSetLodMeshVisible), 3u);  // 10, 11 and 12
    overrides.SetMeshOverride("statue"_h, 13, false);
    overrides.SetLodVisible(0, false);  // 13 and 14 reach 13 around their loop; the walk ends
    EXPECT_EQ(link->Count(map_event::kOnSetLodMeshVisible), 5u);
    const uint32_t missing = overrides.SetMeshOverride("statue"_h, 99, false);  // no such mesh
    overrides.SetLodVisible(0, false);  // the loop is walked, and left
    EXPECT_EQ(link->Count(map_event::kOnSetLodMeshVisible), 5u);
    // Nothing was applied: the entry waits, pending, for a model that has the mesh.
    EXPECT_EQ(overrides.GetMeshes().GetElementAt(static_cast<uint16_t>(missing - 1))->pending, 1u);
    statue->GetModel().m_meshGroups = {};
    overrides.Release();
}

// The field's per-frame message: one batch to the current map in the listed order (the active
// range left out without a reference position), then the map actor calculation.
TEST_F(MapControllerTest, TheFieldFrameMessageReachesTheCurrentMap) {
    InstallMapControllers();
    CMapController& maps = GetMapControllerInstance();
    MapCreateInfo info;
    info.name = "ActiveScnMap";
    info.dataId = 0x77;
    uint32_t index = 0;
    ASSERT_TRUE(maps.CreateMap(19, &index, info));
    MapEventLink* link = Built(index, "field_obj", true);
    link->answer = [](MapEventLink& self, uint32_t hash, void** args, int32_t) -> bool {
        if (hash != map_event::kMapMessageInfo) return hash == map_event::kCtrlOnCalcActors;
        return map_event::RunMapMessageBatch(static_cast<varo::MapMessageBatch*>(args[0]),
                                             [&self](uint32_t h, void**, uint32_t) {
                                                 self.hashes.push_back(h);
                                                 return true;
                                             }) != 0;
    };
    maps.SetCurrentMap(index);
    const varo::TVector3 leader(1, 2, 3), camera(4, 5, 6);
    EXPECT_EQ(SendFieldFrameMapMessage(&leader, camera, nullptr), 1u);
    const std::vector<uint32_t> expected = {map_event::kMapMessageInfo,      map_event::kOnUpdateActiveRange,
                                            map_event::kOnUpdateLodAndClip,  map_event::kOnUpdateEffectObject,
                                            map_event::kOnUpdateMapGameData, map_event::kOnSetObstruction,
                                            map_event::kCtrlOnCalcActors};
    EXPECT_EQ(link->hashes, expected);
    link->hashes.clear();
    SendFieldFrameMapMessage(nullptr, camera, nullptr);
    EXPECT_EQ(link->Count(map_event::kOnUpdateActiveRange), 0u);
    EXPECT_EQ(link->Count(map_event::kOnUpdateLodAndClip), 1u);
    TermMapControllers();
    EXPECT_EQ(varo::GetMapController(), nullptr);
    EXPECT_FALSE(m_tables->entries[index].IsUsed());
}

}  // namespace
}  // namespace vesk
