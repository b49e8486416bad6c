// The field object record: what a reset restores and what it keeps, the motion-slot block, and
// the manager's slots by handle (a stale handle finds nothing, a full table makes nothing).
#include "game/world/objects/map_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/chara/chara_tables.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(MapObjectTest, ResetRestoresDefaultsAndKeepsWhatTheModelBuildOwns) {
    auto* object = new MapObject();
    std::strcpy(object->parts.records[1].name, "parts/head");
    object->parts.records[1].partId = 3;
    object->parts.count = 2;
    std::strcpy(object->resources.records[0].name, "res/extra");
    object->resources.count = 1;
    // The first word has its top bit set and the second has not, so the checks show that the bit
    // is kept as it was: 0x80000005 becomes 0x80000000 and 0x00000007 becomes 0. In byteB only bit
    // 0 goes, from 0x07 to 0x06.
    object->flagWords[0] = 0x80000005u;
    object->flagWords[1] = 0x00000007u;
    object->byteB = 0x07;
    object->scale = varo::TVector3(2.0f, 2.0f, 2.0f);
    object->model = MDL_HANDLE{0x1234, 5};
    object->loadState = kMapObjectLoadReady;
    object->facial.expression = "ANGRY"_h;
    object->facialSecond.active = 1;

    ResetMapObject(*object);

    EXPECT_EQ(object->facial.expression, "NORMAL"_h);
    EXPECT_FLOAT_EQ(object->facial.weight, 1.0f);
    EXPECT_FLOAT_EQ(object->facial.blendTime, 0.3f);
    EXPECT_EQ(object->facial.active, 1u);
    EXPECT_EQ(object->facialSecond.expression, 0u);
    EXPECT_FLOAT_EQ(object->facialSecond.weight, 1.0f);
    EXPECT_FLOAT_EQ(object->facialSecond.blendTime, 0.3f);
    EXPECT_EQ(object->facialSecond.active, 0u);
    EXPECT_EQ(object->scale.x, 1.0f);
    EXPECT_EQ(object->model.serial, 0u);
    EXPECT_EQ(object->model.index, -1);
    EXPECT_EQ(object->loadState, kMapObjectLoadNone);
    EXPECT_EQ(object->attribute, 2);
    EXPECT_EQ(object->wordA, 0xFFFFFFFFu);
    EXPECT_EQ(object->wordG, 0x10000u);
    EXPECT_FLOAT_EQ(object->valueA, -1.0f);
    float low;
    // The low half of longC carries the bits of a float. The cast picks that half whatever the
    // byte order, and memcpy reads it as a float without breaking the aliasing rules.
    const uint32_t lowWord = static_cast<uint32_t>(object->longC);
    std::memcpy(&low, &lowWord, sizeof low);
    EXPECT_EQ(low, 1.0f);
    // Kept: the slots, and the top bit of each flag word; the byte loses only bit 0.
    EXPECT_STREQ(object->parts.records[1].name, "parts/head");
    EXPECT_EQ(object->parts.count, 2u);
    EXPECT_STREQ(object->resources.records[0].name, "res/extra");
    EXPECT_EQ(object->flagWords[0], 0x80000000u);
    EXPECT_EQ(object->flagWords[1], 0u);
    EXPECT_EQ(object->byteB, 0x06);
    delete object;
}

TEST(MapObjectTest, ConstructionStartsEmpty) {
    auto* object = new MapObject();
    EXPECT_EQ(object->flagWords[0], 0u);
    EXPECT_EQ(object->parts.count, 0u);
    EXPECT_EQ(object->parts.records[4].partId, -1);
    EXPECT_EQ(object->resources.records[19].kind, 6u);
    // GetNum is how many slots there are and GetCount how many are in use, so a new object has 6
    // and 0; entry 5 below is the last one.
    EXPECT_EQ(object->motions.GetNum(), 6u);
    EXPECT_EQ(object->motions.GetCount(), 0u);
    ASSERT_NE(object->motions.GetEntries(), nullptr);
    EXPECT_FLOAT_EQ(object->motions.GetEntries()[5].halves[1].blend, -1.0f);
    // A class that overrides nothing still answers: zero slots and a null array, so callers have
    // to look at the number before they index.
    struct NoSlots : IMotMng {};
    NoSlots base;
    EXPECT_EQ(base.GetNum(), 0u);
    EXPECT_EQ(base.GetEntries(), nullptr);
    const PlacedObjectEntry placed;
    EXPECT_EQ(placed.rotation.w, 10.0f);
    EXPECT_EQ(placed.pair[1], 0xFFFFFFFFu);
    EXPECT_EQ(placed.bytesB[0], 1);
    delete object;
}

class MapObjectManagerTest : public ::testing::Test {
protected:
    // The manager takes its table from this allocator through the kAreaId area, which lets a test
    // make that memory fail. It is declared before scope because scope keeps its address.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {CMapObjectManager::kAreaId}};
};

TEST_F(MapObjectManagerTest, SlotsAreFoundOnlyByTheirCurrentHandle) {
    CMapObjectManager manager;
    EXPECT_FALSE(manager.IsCreated());  // nothing taken until a table is needed
    MAP_OBJECT_DESC desc;
    desc.name = "tbox_00000001";
    desc.modelHash = "ob00020"_h;
    desc.flags = 0xFF;
    const uint32_t first = manager.CreateMapObject(desc);
    ASSERT_NE(first, 0u);
    MapObject* object = manager.FindMapObjectByHandle(first);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->nameHash, "tbox_00000001"_h);
    // The description gives no id, so the name's hash serves as the id, and the lookup by id below
    // finds the object under it.
    EXPECT_EQ(object->idHash, object->nameHash);
    EXPECT_EQ(object->applyFlags, 0x7u);
    EXPECT_EQ(manager.FindMapObjectById("tbox_00000001"_h), object);

    manager.DeleteMapObject(first);
    EXPECT_EQ(manager.FindMapObjectByHandle(first), nullptr);
    const uint32_t second = manager.CreateMapObject(desc);
    EXPECT_EQ(second & 0xFFFFu, first & 0xFFFFu);  // the same slot, a new generation
    EXPECT_NE(second, first);
    // The slot is live again, so only the generation in the high 16 bits keeps the old handle from
    // finding the new object.
    EXPECT_EQ(manager.FindMapObjectByHandle(first), nullptr);
    EXPECT_EQ(manager.FindMapObjectByHandle(0), nullptr);
    EXPECT_EQ(manager.FindMapObjectByHandle(0x00010200u), nullptr);  // slot 512

    // Starts at 1 because second already holds a slot. The same description is used throughout, so
    // equal names are no obstacle; only the lack of a free slot makes the next call return 0.
    for (uint32_t i = 1; i < CMapObjectManager::kObjectCount; ++i) ASSERT_NE(manager.CreateMapObject(desc), 0u);
    EXPECT_EQ(manager.CreateMapObject(desc), 0u);
}

// The world's reset: the map's records released as on leaving the map, then every object still
// in use freed; its slot's next handle is a new one, so old handles stay stale.
TEST_F(MapObjectManagerTest, TheResetFreesEveryObjectAndKeepsHandlesStale) {
    CMapObjectManager manager;
    MAP_OBJECT_DESC desc;
    desc.name = "party_00000001";
    desc.kind = 3;
    desc.flags0 = 0xBF;
    desc.flags1 = 0x02;
    const uint32_t member = manager.CreateMapObject(desc);
    ASSERT_NE(member, 0u);
    const MapObject* object = manager.FindMapObjectByHandle(member);
    EXPECT_EQ(object->kind, 3u);  // what the users start the record with
    EXPECT_EQ(object->flags0, 0xBF);
    EXPECT_EQ(object->flags1, 0x02);
    EXPECT_EQ(object->buildFlags[0], 0xBF);  // the builder's flags keep the creation's bytes
    EXPECT_EQ(object->buildFlags[1], 0x02);
    EXPECT_EQ(object->buildOpt, MapCreationFlags({0xBF, 0x02, 0}, 3).buildOpt);
    // Back to defaults, or the monument and the object made after the reset would start with kind
    // 3 and these flags.
    desc = MAP_OBJECT_DESC{};
    desc.name = "monu_00000001";
    MapObjectTables& t = *manager.GetTables();
    t.monuments.records[0].objectHandle = manager.CreateMapObject(desc);
    t.monuments.count = 1;
    t.ship.present = 1;

    manager.Reset();

    EXPECT_EQ(manager.FindMapObjectByHandle(member), nullptr);
    // t was taken before the reset and is still read here: the reset empties the tables but keeps
    // their memory.
    EXPECT_EQ(t.objects.count, 0u);
    EXPECT_EQ(t.monuments.count, 0u);
    EXPECT_EQ(t.monuments.records[0].objectHandle, 0u);
    EXPECT_EQ(t.ship.present, 0);
    EXPECT_FALSE(manager.DeleteMapObject(member));  // stale: nothing to free
    const uint32_t next = manager.CreateMapObject(desc);
    EXPECT_EQ(next & 0xFFFFu, member & 0xFFFFu);
    EXPECT_NE(next, member);
    EXPECT_EQ(manager.FindMapObjectByHandle(next)->kind, 0u);  // a reset record
}

// One generation for the whole process: each creation takes the next one, and the wrap skips 0.
TEST_F(MapObjectManagerTest, GenerationsRunAcrossSlotsAndSkipZeroOnTheWrap) {
    CMapObjectManager manager;
    MAP_OBJECT_DESC desc;
    // Earlier tests in the same process may have moved the generation on, so its start is unknown
    // and the checks below are written relative to this first handle.
    uint32_t a = manager.CreateMapObject(desc);
    ASSERT_NE(a, 0u);
    if ((a >> 16) == 1u) {
        // Generation 1 is the one the wrap hands out again, so its handle would be live once
        // more; take the next generation in the same slot for the stale check below.
        manager.DeleteMapObject(a);
        a = manager.CreateMapObject(desc);
        ASSERT_EQ(a >> 16, 2u);
    }
    const uint32_t b = manager.CreateMapObject(desc);
    EXPECT_EQ(b & 0xFFFFu, (a & 0xFFFFu) + 1);
    EXPECT_EQ(b >> 16, (a >> 16) == 0xFFFFu ? 1u : (a >> 16) + 1);
    manager.DeleteMapObject(b);
    uint32_t handle = a;
    while ((handle >> 16) != 0xFFFFu) {
        // Freeing before creating hands the same slot back, so each pass moves only the generation
        // on by one, up to 0xFFFF.
        manager.DeleteMapObject(handle);
        handle = manager.CreateMapObject(desc);
        ASSERT_NE(handle >> 16, 0u);
    }
    manager.DeleteMapObject(handle);
    const uint32_t wrapped = manager.CreateMapObject(desc);
    // One more creation would make the 16-bit generation 0. It is skipped because a generation of
    // 0 in slot 0 would give the handle 0, which stands for no object.
    EXPECT_EQ(wrapped, 1u << 16 | (a & 0xFFFFu));
    EXPECT_EQ(manager.FindMapObjectByHandle(a), nullptr);  // same slot and, long ago, its own handle
}

TEST_F(MapObjectManagerTest, NamesAreCutButHashedWholeAndIdsFindByEitherWord) {
    CMapObjectManager manager;
    MAP_OBJECT_DESC desc;
    const char* longName = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40 characters
    desc.name = longName;
    desc.id = 77;
    MapObject* object = manager.FindMapObjectByHandle(manager.CreateMapObject(desc));
    ASSERT_NE(object, nullptr);
    // The stored name stops at 31 characters, but the hash covers all 40, so long names that
    // differ only near the end can still be told apart by hash.
    EXPECT_EQ(std::strlen(object->name), 31u);
    EXPECT_EQ(std::strncmp(object->name, longName, 31), 0);
    EXPECT_EQ(object->nameHash, varo::CalcNameHash(longName));
    // With an id of its own the object answers to 77 and to its name's hash alike.
    EXPECT_EQ(manager.FindMapObjectById(77), object);
    EXPECT_EQ(manager.FindMapObjectById(varo::CalcNameHash(longName)), object);
    EXPECT_EQ(manager.FindMapObjectById(0), nullptr);  // free slots hold 0 too
    desc.name = "";
    desc.id = 0;
    // An empty name gives hash 0, so with an id of 0 as well such an object cannot be found by id,
    // only by its handle.
    EXPECT_EQ(manager.FindMapObjectByHandle(manager.CreateMapObject(desc))->nameHash, 0u);
}

// A model path given at creation is the record's, cut to 255 bytes; none leaves it empty.
TEST_F(MapObjectManagerTest, AModelPathGivenAtCreationIsKeptCutTo255Bytes) {
    CMapObjectManager manager;
    // 13 + 300 + 5 characters make 318, so the cut at 255 falls inside the run of p and the
    // extension is lost.
    const std::string longPath = "common/model/" + std::string(300, 'p') + ".q7md";
    const struct {
        const char* path;
        size_t length;
    } cases[] = {{"common/map/i/pot.q7md", 21}, {longPath.c_str(), 255}, {nullptr, 0}};
    for (const auto& c : cases) {
        MAP_OBJECT_DESC desc;
        desc.name = "pathed";
        desc.modelPath = c.path;
        MapObject* object = manager.FindMapObjectByHandle(manager.CreateMapObject(desc));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(std::strlen(object->modelFile), c.length);
        if (c.path != nullptr) EXPECT_EQ(std::strncmp(object->modelFile, c.path, c.length), 0);
    }
}

// A character of kind 0x20 or 0x40 takes the second value of its base model's record; other
// kinds (model flags with those bits included), a missing base or model record, and a base model
// id of 0 leave 0.
TEST_F(MapObjectManagerTest, CharactersTakeTheValueOfTheirBaseModel) {
    test::PlayDataRootFixture data;
    std::vector<CHARA_BASE_INFO> bases(3, CHARA_BASE_INFO{});
    bases[0].charaId = 1;
    bases[0].partIds[0] = 41;
    bases[1].charaId = 2;  // model id 0
    bases[2].charaId = 3;
    bases[2].partIds[0] = 99;  // no such model
    // The second record's id is 100, the nearest above the missing 99: a search that took the next
    // record without checking its id would answer 7 where 0 is expected.
    std::vector<CharaModelRecord> models{{41, {5, 1234, 6}, "m41.mdl"}, {99 + 1, {0, 7, 0}, "other.mdl"}};
    GDSCharaBase& baseTable = *data.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
    baseTable.m_records.Init(bases.data(), static_cast<uint32_t>(bases.size()));
    baseTable.m_records.SortOnce();
    baseTable.MarkLoaded(nullptr, 0);
    GDSCharaModel& modelTable = *data.Root().GetTable<GDSCharaModel>(GameDataSlot::CharaModel);
    modelTable.m_models.Init(models.data(), static_cast<uint32_t>(models.size()));
    modelTable.m_models.SortOnce();
    modelTable.MarkLoaded(nullptr, 0);

    CMapObjectManager manager;
    const struct {
        uint32_t charaId;
        uint32_t kind;
        uint32_t modelFlags;  // an army unit's model flags are no kind bits
        // Expected modelValue: chara 1 leads to model 41 and its middle value 1234; 2 has model id
        // 0, 3 names the absent model 99, and 8 has no base record.
        uint32_t value;
    } cases[] = {{1, 0x20, 0, 1234}, {1, 0x40, 0, 1234}, {1, 0, 0x40, 0}, {1, 0x05, 0, 0},
                 {2, 0x20, 0, 0},    {3, 0x20, 0, 0},    {8, 0x20, 0, 0}};
    for (const auto& c : cases) {
        MAP_OBJECT_DESC desc;
        desc.charaId = c.charaId;
        desc.kind = c.kind;
        desc.modelFlags = c.modelFlags;
        const MapObject* object = manager.FindMapObjectByHandle(manager.CreateMapObject(desc));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->modelValue, c.value) << c.charaId << " kind " << c.kind;
    }
}

// Asking for a model again never releases one that was not built, and a failed build is retried;
// a model released by handle leaves its record.
TEST_F(MapObjectManagerTest, UnloadAsksForTheModelAgainFromAnyState) {
    CMapObjectManager manager;
    const uint32_t handle = manager.CreateMapObject(MAP_OBJECT_DESC{});
    MapObject* object = manager.FindMapObjectByHandle(handle);
    // The call leaves the model requested: the states none, requested and failed all end as
    // requested, and the answer is true even when a request was already waiting.
    for (int32_t state : {kMapObjectLoadNone, kMapObjectLoadRequested, kMapObjectLoadFailed}) {
        object->loadState = state;
        EXPECT_TRUE(manager.UnloadMapObject(handle));
        EXPECT_EQ(object->loadState, kMapObjectLoadRequested);
    }
    EXPECT_TRUE(manager.IsMapObjectLoadingByHandle(handle));
    object->loadState = kMapObjectLoadReady;
    EXPECT_FALSE(manager.IsMapObjectLoadingByHandle(handle));
    // Releasing the model keeps the record.
    EXPECT_TRUE(manager.ReleaseMapObjectModelByHandle(handle));
    EXPECT_EQ(object->loadState, kMapObjectLoadNone);
    EXPECT_EQ(manager.FindMapObjectByHandle(handle), object);
    // From here the object pointer is no longer used, only the handle, which now finds nothing, so
    // each call answers false.
    manager.DeleteAllMapObjects();
    EXPECT_FALSE(manager.ReleaseMapObjectModelByHandle(handle));
    EXPECT_FALSE(manager.UnloadMapObject(handle));
    EXPECT_FALSE(manager.IsMapObjectLoadingByHandle(handle));
}

TEST_F(MapObjectManagerTest, MotionEntriesTakeTheRequestAndItsFollowUp) {
    CMapObjectManager manager;
    const uint32_t handle = manager.CreateMapObject(MAP_OBJECT_DESC{});
    MapObject* object = manager.FindMapObjectByHandle(handle);
    CMapObjectManager::MotionRequest request;
    request.motion = "open"_h;
    // The follow-up goes into the second half of the same entry and takes the start of the first,
    // 4.
    request.nextMotion = "open_loop"_h;
    request.start = 4;
    request.blend = 0.25f;
    request.mode = 1;
    request.slot = 5;
    ASSERT_TRUE(manager.SetMapObjectEntry(handle, request));
    const MOT_MNG_ENTRY& entry = object->motions.GetEntries()[5];
    EXPECT_EQ(entry.halves[0].motion, "open"_h);
    EXPECT_EQ(entry.halves[0].start, 4);
    EXPECT_EQ(entry.halves[0].mode, 1);
    EXPECT_FLOAT_EQ(entry.halves[0].blend, 0.25f);
    EXPECT_EQ(entry.halves[0].valid, 1);
    EXPECT_EQ(entry.halves[1].motion, "open_loop"_h);
    EXPECT_EQ(entry.halves[1].start, 4);
    EXPECT_EQ(entry.halves[1].valid, 1);
    EXPECT_EQ(object->drive.motionHash, 0u);  // only entry 0 drives the character
    // A next motion of 0 means none: the second half is then left invalid with its blend at -1.
    request.nextMotion = 0;
    request.slot = 0;
    ASSERT_TRUE(manager.SetMapObjectEntry(handle, request));
    EXPECT_EQ(object->motions.GetEntries()[0].halves[1].valid, 0);
    EXPECT_FLOAT_EQ(object->motions.GetEntries()[0].halves[1].blend, -1.0f);
    EXPECT_EQ(object->drive.motionHash, "open"_h);
    request.slot = 6;
    EXPECT_FALSE(manager.SetMapObjectEntry(handle, request));
    // Adding 0x10000 raises the generation but not the slot, so the handle names the right slot
    // and still finds nothing.
    EXPECT_FALSE(manager.SetMapObjectEntry(handle + 0x10000u, CMapObjectManager::MotionRequest{}));
}

TEST(MapCreationFlagsTest, EachCreationBitLandsOnItsOptionBits) {
    struct Case {
        // Bit number within the three creation bytes taken as one 24-bit value; 24 stands for no
        // bit, for the row that tests the kind alone.
        uint32_t bit;
        uint32_t kind;
        uint32_t buildOpt;
        uint8_t buildOptEx;
        // Starts at 7 and only loses bits: creation bit 20 takes away 2 (leaving 5) and bit 21
        // takes away 4 (leaving 3).
        uint8_t dispFlags;
    };
    // In these rows bits 0, 1, 3 and 7 keep their place in buildOpt, bits 9 to 19 land one lower
    // (9 gives 0x100) and 22 and 23 three lower (22 gives 0x80000); some add a high bit, such as
    // 0x10000000 for bit 1.
    const Case cases[] = {
        {0, 0, 0x00000001u, 0, 7},  {1, 0, 0x10000002u, 0, 7},  {3, 0, 0x02000008u, 0, 7},
        {7, 0, 0x20000080u, 0, 7},  {8, 0, 0x40000000u, 0, 7},  {9, 0, 0x80000100u, 0, 7},
        {10, 0, 0x00000200u, 1, 7}, {13, 0, 0x00001000u, 2, 7}, {16, 0, 0x00008000u, 0, 7},
        {19, 0, 0x00040000u, 0, 7}, {20, 0, 0, 0, 5},           {21, 0, 0, 0, 3},
        {22, 0, 0x00080000u, 0, 7}, {23, 0, 0x00100000u, 0, 7}, {24, 0x100, 0, 1, 7},
    };
    for (const Case& c : cases) {
        const uint32_t r = c.bit < 24 ? 1u << c.bit : 0u;
        const uint8_t flags[3] = {static_cast<uint8_t>(r), static_cast<uint8_t>(r >> 8), static_cast<uint8_t>(r >> 16)};
        const MAP_OBJECT_BUILD_OPTIONS out = MapCreationFlags(flags, c.kind);
        EXPECT_EQ(out.buildOpt, c.buildOpt) << "bit " << c.bit;
        EXPECT_EQ(out.buildOptEx, c.buildOptEx) << "bit " << c.bit;
        EXPECT_EQ(out.dispFlags, c.dispFlags) << "bit " << c.bit;
    }
}

TEST_F(MapObjectManagerTest, WithoutItsMemoryTheManagerMakesAndFindsNothing) {
    CMapObjectManager manager;
    // Set after the manager is constructed, which takes no memory by itself; the first call that
    // needs the table is the one that fails.
    alloc.SetFailing(true);
    EXPECT_EQ(manager.CreateMapObject(MAP_OBJECT_DESC{}), 0u);
    EXPECT_EQ(manager.GetShip(), nullptr);
    // Even without a table the call gives something readable, in the state of an entry that was
    // never loaded.
    EXPECT_EQ(manager.GetPlacedEntry(3).loadState, kMapObjectLoadNone);
    manager.ReleaseAllMapObjects();
    alloc.SetFailing(false);
    EXPECT_FALSE(manager.IsCreated());
}

TEST(MapEntryLookupTest, OnlyUsedEntriesInRangeAreFound) {
    auto tables = std::make_unique<MapTables>();
    // A map entry counts as used by its dataId and an actor by its index, so one of each is filled
    // and the rest stay unused.
    tables->entries[3].dataId = "m01"_h;
    tables->actors[1023].index = 1023;
    EXPECT_EQ(GetMapCtrlObject(tables.get(), 3), &tables->entries[3]);
    EXPECT_EQ(GetMapActorEntry(tables.get(), 1023), &tables->actors[1023]);
    for (uint32_t index : {0u, 1024u, 0xFFFFFFFFu}) {
        EXPECT_EQ(GetMapCtrlObject(tables.get(), index), nullptr) << index;
        EXPECT_EQ(GetMapActorEntry(tables.get(), index), nullptr) << index;
    }
    EXPECT_EQ(GetMapCtrlObject(nullptr, 3), nullptr);
    EXPECT_EQ(GetMapActorEntry(nullptr, 1023), nullptr);
}

TEST_F(MapObjectManagerTest, TheWorldHoldsTheManager) {
    // Relies on the tests before this one having taken their world down again, since the lookup
    // goes through the global world.
    EXPECT_EQ(GetMapObjectManager(), nullptr);
    CScnGameWorld world;
    SetScnGameWorld(&world);
    EXPECT_EQ(GetMapObjectManager(), &world.GetMapObjects());
    SetScnGameWorld(nullptr);
}

}  // namespace
}  // namespace vesk
