// A labyrinth floor assembled by an arranged map over a small node tree of our skeleton writer,
// fed by the random dungeon state: the floor record's description decides the rooms and the
// placement kinds built, the rooms meet door to door (facing each other) and every door leads
// somewhere, the state's builders receive the points carried into the world, and in the long
// labyrinth the floor build sets up the state table from the gimmick marks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/object.h"
#include "game/data/dungeon/random_map_config.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/world/map/map_events.h"
#include "game/map/dungeon/map_floor_assembly.h"
#include "game/map/arrangement/map_arrange_data.h"
#include "game/save/labyrinth_state_table.h"
#include "game/save/orb_mission_state.h"
#include "tests/game/map/random_dungeon_fixture.h"
#include "tests/game/map/slot_maps.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace vesk::test {
namespace {

constexpr uint8_t kArea = 7;
constexpr float kPi = 3.14159265f;

// The rooms: name, room type, room flags, doors (of the four below), placement points.
struct RoomSpec {
    const char* name;
    uint8_t type;
    int32_t flags;
    int doors;
    std::vector<std::pair<const char*, varo::TVector3>> points;
};
// Door d sits on a room's edge facing out: +z, +x, -z, -x.
constexpr float kDoorTurn[4][4] = {{0, 0, 0, 1}, {0, 0.70710677f, 0, 0.70710677f}, {0, 1, 0, 0}, {0, -0.70710677f, 0, 0.70710677f}};
constexpr float kDoorAt[4][3] = {{0, 0, 10}, {10, 0, 0}, {0, 0, -10}, {-10, 0, 0}};

const std::vector<RoomSpec>& Rooms() {
    static const std::vector<RoomSpec> rooms = {
        {"bk00", 1, 0, 4, {{"entr_01", {1, 0, 2}}, {"entrrest", {3, 0, 4}}}},
        {"bk02", 3, 0, 4, {{"btlrange_s5", {0, 0, 1}}, {"door_01", {2, 0, 0}}}},
        {"bk03", kRoomTypeGimmick, 0, 2, {{"escp", {0, 0, 3}}}},
        {"bk01", 4, kRoomFlagStrongCandidate | kRoomFlagNeverDrawn, 1, {{"npcd_a", {0, 0, 0}}}},
        {"bk90", kRoomTypeDeadEnd, RandomMapPart::kClosedFlag, 1, {}},
    };
    return rooms;
}

class LabyrinthFloorTest : public RandomDungeonFixture {
protected:
    void SetUp() override {
        RandomDungeonFixture::SetUp();
        ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        m_previous = varo::SetMapController(&m_maps);
        SetMapKindOf("field_map"_h, CMapArrangementParam::kLabyrinthMapKind);
        LoadRoomTable();
        for (uint8_t& mark : GetOrbMissionState().gimmickMarks) mark = 0;
    }
    void TearDown() override {
        if (m_object != nullptr) varo::CObject::Delete(m_object);
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        m_skeleton.Release();
        varo::SetMapController(m_previous);
        RoomTable().ClearLists();
        RoomTable().ClearLoaded();
        GetLabyrinthStateTable().Reset();
        RandomDungeonFixture::TearDown();
    }

    // The labyrinth block table of the map's configuration folder ("map/"), parts in room order
    // keyed "<room>_field_map" as the table's reader keys them.
    void LoadRoomTable() {
        for (const RoomSpec& room : Rooms()) {
            RandomMapPart part{};
            part.key = varo::CalcNameHash((std::string(room.name) + "_field_map").c_str());
            part.value2 = room.type;
            part.flags = room.flags;
            m_parts.push_back(part);
            if ((room.flags & RandomMapPart::kClosedFlag) == 0) ++m_record.openPartCount;
        }
        m_record.id = varo::HashName("map");
        m_record.name = "field_map";
        m_record.parts = m_parts.data();
        m_record.partCount = static_cast<int32_t>(m_parts.size());
        m_record.filled = static_cast<uint32_t>(m_parts.size());
        GDSRandomMapConfig& table = RoomTable();
        table.m_maps.Init(&m_record, 1);
        table.m_maps.AttachBlock(&m_recordIndex, 1);
        table.m_maps.SortIndexBlock();
        table.MarkLoaded(nullptr, 0);
    }
    GDSRandomMapConfig& RoomTable() {
        return *data.Root().GetTable<GDSRandomMapConfig>(GameDataSlot::RandomMapConfig);
    }

    // The node tree: each room a block with its range shape (18 x 8 x 18: rooms that meet at a
    // door stand 20 apart and do not overlap), its doors and its points.
    static varo::assetwriter::SkeletonSpec Tree() {
        varo::assetwriter::SkeletonSpec spec;
        spec.withNames = true;
        spec.bones = {{.name = "root"}, {.name = "light_g_sun", .parent = 0}};
        for (size_t r = 0; r < Rooms().size(); ++r) {
            const RoomSpec& room = Rooms()[r];
            const int block = static_cast<int>(spec.bones.size());
            spec.bones.push_back({.name = std::string(room.name) + "_field_map", .parent = 0});
            const int shapes = static_cast<int>(spec.bones.size());
            spec.bones.push_back({.name = "spatial_b" + std::to_string(r), .parent = block});
            spec.bones.push_back({.name = "room_range", .parent = shapes, .scale = {18, 8, 18}});
            const int doors = static_cast<int>(spec.bones.size());
            spec.bones.push_back({.name = "func_bk_doors", .parent = block});
            for (int d = 0; d < room.doors; ++d) {
                const int at = room.doors == 2 ? d * 2 : d;  // a two-door room: +z and -z
                spec.bones.push_back({.name = "attp_" + std::to_string(d), .parent = doors,
                                      .rotation = {kDoorTurn[at][0], kDoorTurn[at][1], kDoorTurn[at][2], kDoorTurn[at][3]},
                                      .translation = {kDoorAt[at][0], kDoorAt[at][1], kDoorAt[at][2]}});
            }
            const int group = static_cast<int>(spec.bones.size());
            spec.bones.push_back({.name = "func_pt_points", .parent = block});
            for (const auto& [name, at] : room.points)
                spec.bones.push_back({.name = name, .parent = group, .translation = {at.x, at.y, at.z}});
            // One gimmick group "a" of three variants, the last beyond what a group's mask holds.
            for (const char* variant : {"rand_mdl_a0", "rand_mdl_a1", "rand_mdl_a20_x"}) {
                const int node = static_cast<int>(spec.bones.size());
                spec.bones.push_back({.name = variant, .parent = block});
                spec.bones.push_back({.name = "mdl", .parent = node});
            }
        }
        return spec;
    }

    // Enters the dungeon, fills the floor record and builds the map until it is ready.
    CMapArrangementParam* Build(uint32_t dungeonId, uint8_t roomsToAdd, void (*floorKind)(RandomDungeonFloor&) = nullptr) {
        RandomDungeonFloor& floor = Enter(dungeonId, 3);
        floor.roomCount = roomsToAdd;
        floor.lastFloor = 9;
        if (floorKind != nullptr) floorKind(floor);
        m_skeleton.Release();
        m_image = varo::assetwriter::WriteSkeleton(Tree()).Emit(false);
        EXPECT_TRUE(m_skeleton.Setup(varo::kAreaNotOwned, m_image.data(), static_cast<uint32_t>(m_image.size())));
        m_object = varo::CreateObjectInArea<varo::CModelObject>(kArea, "field_map", nullptr, 0);
        m_object->GetModel().SetSkeleton(&m_skeleton);
        auto* map = static_cast<CMapArrangementParam*>(varo::CreateRegisteredObject(m_object, kArea, "CMapArrangementParam"_h));
        if (map == nullptr) return nullptr;
        MDL_HANDLE model{1, 0};
        uint32_t own = 5;
        void* args[5] = {&model, nullptr, const_cast<char*>("field_map"), const_cast<char*>("map/"), &own};
        EXPECT_TRUE(map->OnMessage(map_event::kCtrlOnCreate, args, 5, nullptr));
        for (int i = 0; i < 10 && map->OnMessage(map_event::kCtrlOnStepToCreate, nullptr, 0, nullptr); ++i) {
        }
        EXPECT_TRUE(map->IsReady());
        return map;
    }

    // The room spec of a placed block ("<room>_field_map_instNN").
    static const RoomSpec* SpecOf(const ArrangementBlock& block) {
        for (const RoomSpec& room : Rooms()) {
            if (std::string(block.name).rfind(std::string(room.name) + "_field_map_inst", 0) == 0) return &room;
        }
        return nullptr;
    }
    static varo::TVector3 DoorInWorld(const ArrangementBlock& block, int door, float* yaw) {
        const RoomSpec* room = SpecOf(block);
        const int at = room != nullptr && room->doors == 2 ? door * 2 : door;
        const varo::TMatrix34 m = MakeBlockMatrix(block.scale, block.rotation, block.position);
        *yaw = block.rotation[1] + 2.0f * std::asin(kDoorTurn[at][1]);
        return varo::TransformPointByMatrix34(m, varo::TVector3(kDoorAt[at][0], kDoorAt[at][1], kDoorAt[at][2]));
    }

    SlotMaps m_maps;
    varo::IMapController* m_previous = nullptr;
    std::vector<RandomMapPart> m_parts;
    RandomMapRecord m_record{};
    uint16_t m_recordIndex = 0;
    std::vector<uint8_t> m_image;
    varo::CResSkeleton m_skeleton;
    varo::CModelObject* m_object = nullptr;
};

float WrapTwoPi(float a) {
    a = std::fmod(a, 2.0f * kPi);
    return a < 0.0f ? a + 2.0f * kPi : a;
}

TEST_F(LabyrinthFloorTest, RoomsMeetDoorToDoorAndEveryDoorLeadsSomewhere) {
    CMapArrangementParam* map = Build("rd"_h, 3);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->IsLabyrinth());
    ASSERT_GE(map->GetBlockCount(), 4u);  // the base room, three more, their caps
    ASSERT_NE(map->FindBlock("bk00_field_map_inst00"_h), nullptr);
    uint32_t caps = 0;
    for (uint32_t i = 0; i < map->GetBlockCount(); ++i) {
        const ArrangementBlock& block = *map->GetBlock(i);
        const RoomSpec* room = SpecOf(block);
        ASSERT_NE(room, nullptr) << block.name;
        ASSERT_NE(block.link, nullptr);
        if ((block.link->flags & kRoomLinkCap) != 0) ++caps;
        for (int d = 0; d < room->doors; ++d) {
            const RoomLink* other = block.link->neighbours[d];
            ASSERT_NE(other, nullptr) << block.name << " door " << d;  // caps close every open end
            const ArrangementBlock* behind = map->FindBlock(block.link->neighbourIds[d]);
            ASSERT_NE(behind, nullptr);
            EXPECT_EQ(behind->link, other);
            // The neighbour names this room behind one of its doors, which meets this door.
            int back = -1;
            for (int e = 0; e < 4; ++e) {
                if (behind->link->neighbours[e] == block.link) back = e;
            }
            ASSERT_GE(back, 0) << block.name << " door " << d;
            float yawHere = 0.0f;
            float yawThere = 0.0f;
            const varo::TVector3 here = DoorInWorld(block, d, &yawHere);
            const varo::TVector3 there = DoorInWorld(*behind, back, &yawThere);
            EXPECT_NEAR(here.x, there.x, 1e-3f) << block.name << " door " << d;
            EXPECT_NEAR(here.z, there.z, 1e-3f);
            EXPECT_NEAR(WrapTwoPi(yawHere - yawThere + 1e-4f), kPi + 1e-4f, 1e-3f);  // face to face
        }
    }
    EXPECT_GT(caps, 0u);
}

TEST_F(LabyrinthFloorTest, AStrongEnemyFloorCapsOneDoorWithTheStrongRoom) {
    CMapArrangementParam* map = Build("rd"_h, 3, [](RandomDungeonFloor& f) { f.strongEnemyFloor = 1; });
    ASSERT_NE(map, nullptr);
    uint32_t strong = 0;
    for (uint32_t i = 0; i < map->GetBlockCount(); ++i) {
        const ArrangementBlock& block = *map->GetBlock(i);
        if ((block.link->flags & kRoomLinkStrong) == 0) continue;
        ++strong;
        EXPECT_EQ(SpecOf(block)->name, std::string("bk01"));
        EXPECT_NE(block.link->flags & kRoomLinkCap, 0);
    }
    EXPECT_EQ(strong, 1u);
}

TEST_F(LabyrinthFloorTest, TheFloorKindDecidesThePointsTheStateReceives) {
    struct Case {
        const char* what;
        void (*kind)(RandomDungeonFloor&);
        float arrivalX;
        bool exitBuilt;
    };
    const Case cases[] = {
        {"normal floor", nullptr, 1.0f, true},
        {"rest floor", [](RandomDungeonFloor& f) { f.restFloor = 1; }, 3.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMapArrangementParam* map = Build("rd"_h, 3, c.kind);
        ASSERT_NE(map, nullptr);
        const RandomDungeonFloor& floor = *GetRandomDungeonFloor();
        // The base room stands at the origin unturned: its entrance point as it is in the tree.
        const FloorObjectEntry& arrival = floor.layout.points[kFloorArrival];
        EXPECT_EQ(arrival.roomBlockId, "bk00_field_map_inst00"_h);
        EXPECT_FLOAT_EQ(arrival.position[0], c.arrivalX);
        EXPECT_EQ(floor.layout.points[kFloorExit].roomBlockId != 0, c.exitBuilt);
        // Every battle range keeps its size byte where a yaw would be, and its room.
        ASSERT_GT(floor.layout.counts[kFloorBattleRanges], 0u);
        for (uint16_t i = 0; i < floor.layout.counts[kFloorBattleRanges]; ++i) {
            EXPECT_EQ(floor.layout.battleRanges[i].position[3], 5.0f);
            const ArrangementBlock* room = map->FindBlock(floor.layout.battleRanges[i].roomBlockId);
            ASSERT_NE(room, nullptr);
            EXPECT_EQ(SpecOf(*room)->name, std::string("bk02"));
        }
        varo::CObject::Delete(m_object);
        m_object = nullptr;
        ReleaseRandomDungeonFloor();
    }
}

TEST_F(LabyrinthFloorTest, WithoutAFloorRecordNoFloorIsAssembled) {
    m_image = varo::assetwriter::WriteSkeleton(Tree()).Emit(false);
    ASSERT_TRUE(m_skeleton.Setup(varo::kAreaNotOwned, m_image.data(), static_cast<uint32_t>(m_image.size())));
    m_object = varo::CreateObjectInArea<varo::CModelObject>(kArea, "field_map", nullptr, 0);
    m_object->GetModel().SetSkeleton(&m_skeleton);
    auto* map = static_cast<CMapArrangementParam*>(varo::CreateRegisteredObject(m_object, kArea, "CMapArrangementParam"_h));
    ASSERT_NE(map, nullptr);
    MDL_HANDLE model{1, 0};
    void* args[4] = {&model, nullptr, const_cast<char*>("field_map"), const_cast<char*>("map/")};
    ASSERT_TRUE(map->OnMessage(map_event::kCtrlOnCreate, args, 4, nullptr));
    for (int i = 0; i < 10 && map->OnMessage(map_event::kCtrlOnStepToCreate, nullptr, 0, nullptr); ++i) {
    }
    EXPECT_TRUE(map->IsLabyrinth());
    EXPECT_EQ(map->GetBlockCount(), 0u);
}

TEST_F(LabyrinthFloorTest, TheLongLabyrinthsFloorBuildSetsUpItsStateTable) {
    LabyrinthStateTable& table = GetLabyrinthStateTable();
    table.counters[0] = 4;
    GetOrbMissionState().gimmickMarks[1] = 1;  // raised by a gimmick group the builders placed
    ASSERT_NE(Build("r11"_h, 3), nullptr);
    EXPECT_EQ(table.finished, 1);
    EXPECT_EQ(table.entries[0].flag, 0);
    EXPECT_EQ(table.entries[1].flag, 1);
    EXPECT_EQ(table.entries[1].value, 3u);  // the floor number
    EXPECT_EQ(table.entries[2].finished, 1);
    EXPECT_EQ(table.counters[0], 0u);
    EXPECT_EQ(GetOrbMissionState().gimmickMarks[1], 0);  // read once, then cleared

    // A locked table, and any other dungeon, are left as they are.
    varo::CObject::Delete(m_object);
    m_object = nullptr;
    ReleaseRandomDungeonFloor();
    table.Reset();
    table.locked = 1;
    table.counters[1] = 2;
    ASSERT_NE(Build("r11"_h, 3), nullptr);
    EXPECT_EQ(table.finished, 0);
    EXPECT_EQ(table.counters[1], 2u);
}

// Every room of an ordinary floor keeps one choice per gimmick group: a variant passes the 0.4
// draw or the group stays empty (no variant shown), and a variant bit the 16-bit mask cannot hold
// is never chosen, though it counts as the group's highest.
TEST_F(LabyrinthFloorTest, EachRoomShowsAtMostOneVariantOfAGroup) {
    CMapArrangementParam* map = Build("rd"_h, 3);
    ASSERT_NE(map, nullptr);
    uint32_t empty = 0;
    uint32_t shown = 0;
    for (uint32_t i = 0; i < map->GetBlockCount(); ++i) {
        const ArrangementBlock& block = *map->GetBlock(i);
        const GimmickGroupChoice* choices = nullptr;
        uint32_t count = 0;
        GetLabyrinthChoices(*map, block, &choices, &count);
        ASSERT_EQ(count, 1u) << block.name;
        EXPECT_EQ(choices[0].group, 'a');
        EXPECT_EQ(choices[0].highestBit, 20);
        EXPECT_TRUE(choices[0].mask == 0 || choices[0].mask == 1 || choices[0].mask == 2) << choices[0].mask;
        ++(choices[0].mask == 0 ? empty : shown);
    }
    EXPECT_GT(empty, 0u);
    EXPECT_GT(shown, 0u);
    // A boss floor draws no variants at all.
    map = Build("rd"_h, 0, [](RandomDungeonFloor& f) { f.bossFloor = 1; });
    ASSERT_NE(map, nullptr);
    for (uint32_t i = 0; i < map->GetBlockCount(); ++i) {
        const GimmickGroupChoice* choices = nullptr;
        uint32_t count = 0;
        GetLabyrinthChoices(*map, *map->GetBlock(i), &choices, &count);
        EXPECT_EQ(count, 0u);
    }
}

}  // namespace
}  // namespace vesk::test
