// The labyrinth map's room tables and the floor assembly: rooms, doors, placement points and
// gimmick variants read from the node tree; the base room, a fixed layout or random growth, cap
// rooms and gimmick rooms; the floor placements handed to the builders kind by kind; the
// gimmick variant choices. Every draw is bounded (a room list that never yields a room closes the
// door) and every table has its fixed capacity (the excess is dropped and reported).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"
#include "game/save/game_data_container.h"
#include "game/data/dungeon/random_dungeon_map_layout_config.h"
#include "game/data/dungeon/random_map_config.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/map/dungeon/map_floor_assembly.h"
#include "game/map/arrangement/map_layout_registry.h"
#include "game/map/arrangement/placement_builders.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/labyrinth_state_table.h"
#include "game/save/orb_mission_state.h"

namespace vesk {

using varo::operator""_h;

namespace floor_rooms_detail {

// Turns the node tree of an arranged map into tables of rooms, doors, points and variants, and
// builds a floor out of them. MakeLabyrinthRoom and ScanLabyrinthNode fill LabyrinthTables first.
// Assemble then places rooms in the map's block array and joins them through RoomLink records, and
// Prepare uses the finished blocks to hand placements to the builders and to choose gimmick
// variants. Random channel 10 makes the floor-wide draws and seeds channel 11, which draws the
// rooms, so the order of draws is part of the result. Release frees the tables.
constexpr uint32_t kTableCapacity = 1024;
constexpr uint32_t kMaxRooms = 1024;
constexpr uint32_t kDrawsPerDoor = 64;  // a room list that never yields a room closes the door
// An upper limit only: the refill loop also stops when no lost room is left or when a whole pass
// attaches nothing.
constexpr uint32_t kRefillPasses = 256;
constexpr uint32_t kRandomLayoutsFrom = 271;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;
constexpr uint16_t kRoomNone = 0xFFFF;

// Brings an angle into the range from 0 up to one full turn. std::fmod keeps the sign of its
// input, so -1.57 stays -1.57 and the added turn makes it about 4.71.
float WrapTwoPi(float a) {
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

// The yaw a door faces: the full angle of its rotation about the vertical axis.
float DoorYaw(const MapArrangeNode& door) {
    // Rounding can leave the component slightly outside -1 to 1, where std::asin would return NaN
    // and spoil every position derived from the yaw.
    const float y = std::clamp(door.rotation[1], -1.0f, 1.0f);
    // The component is read as the sine of half the angle: 0.7071 gives 0.7854 and, doubled,
    // 1.5708, a quarter turn. The result lies between minus and plus half a turn.
    return 2.0f * std::asin(y);
}

}  // namespace floor_rooms_detail

using namespace floor_rooms_detail;

// The labyrinth tables of one arranged map.
struct LabyrinthTables {
    // Fixed arrays keep their records in place. That matters because MakeLabyrinthRoom returns the
    // address of a room and DoorsOf keeps the addresses of doors.
    RoomData rooms[kTableCapacity];
    uint32_t roomCount = 0;
    RoomDoor doors[kTableCapacity];
    uint32_t doorCount = 0;
    RoomPlacementPoint points[kTableCapacity];
    uint32_t pointCount = 0;
    RoomVariant variants[kTableCapacity];
    uint32_t variantCount = 0;
    // Blocks hold raw pointers into this vector. It therefore gets its full size before the first
    // room is placed and is not grown during assembly; after every later resize or swap the block
    // pointers are set again.
    std::vector<RoomLink> links;  // one per placed room, by block index
    // One flat list for all rooms. Each link names its own range by firstChoice and choiceCount,
    // indices that stay valid when push_back moves the storage.
    std::vector<GimmickGroupChoice> choices;
    uint32_t seed = 0;
    // Set by the first report, after which further overflows on this map are dropped silently,
    // whichever table they concern.
    bool reported = false;
    FloorFlags flags;
};

// The arrangement's insides the floor assembly works on.
struct ArrangementAccess {
    // Creates the tables at the first request, so the scanning functions need no set-up call. Code
    // that must not create them, such as Choices and Prepare, reads m_labyrinthTables directly and
    // treats null as no labyrinth.
    static LabyrinthTables* Tables(CMapArrangementParam& map) {
        if (map.m_labyrinthTables == nullptr) map.m_labyrinthTables = new LabyrinthTables();
        return map.m_labyrinthTables;
    }
    // The key under which the random map table is searched: the name hash of the map's config, or
    // the map id when there is no config.
    static uint32_t ConfigId(const CMapArrangementParam& map) {
        return map.m_config != nullptr ? map.m_config->nameHash : map.m_mapId;
    }
    static void Report(CMapArrangementParam& map, LabyrinthTables& t, const char* what) {
        if (!t.reported)
            varo::ReportBadData({map.m_mapName, varo::kNoDataOffset, nullptr, map.m_mapId}, "labyrinth: %s", what);
        t.reported = true;
    }
    static uint32_t InfoOfNode(const CMapArrangementParam& map, uint32_t node) {
        for (uint32_t i = 0; i < map.m_infoCount; ++i) {
            if (map.m_infos[i].node == node) return i;
        }
        return map.m_infoCount;
    }
    static bool Assemble(CMapArrangementParam& map);
    static void Choices(const CMapArrangementParam& map, const ArrangementBlock& block,
                        const GimmickGroupChoice** choices, uint32_t* count);
    static void Release(CMapArrangementParam& map);
    static void Prepare(CMapArrangementParam& map);
    static void BuildFloorPlacements(CMapArrangementParam& map, uint32_t recordCount);
    static void ChooseGimmickVariants(CMapArrangementParam& map, uint32_t variantCount);
    static void Variants(CMapArrangementParam& map);
};

// Takes the next slot of the room table and looks up the part whose key is the block's id. If no
// part is found, type and flags stay 0, which makes the room neither a dead end nor a strong-enemy
// candidate. Returns null when the table is full; the assembly later refuses to draw a class
// without a room record.
RoomData* MakeLabyrinthRoom(CMapArrangementParam& map, const BlockInfo& info) {
    LabyrinthTables& t = *ArrangementAccess::Tables(map);
    if (t.roomCount >= kTableCapacity) {
        ArrangementAccess::Report(map, t, "more rooms than the room table holds");
        return nullptr;
    }
    RoomData& room = t.rooms[t.roomCount++];
    room = RoomData();
    room.node = info.node;
    const GameDataRoot* root = GetGameDataRoot();
    const GDSRandomMapConfig* blocks = root != nullptr ? root->GetTable<GDSRandomMapConfig>(GameDataSlot::RandomMapConfig) : nullptr;
    const RandomMapRecord* record = blocks != nullptr ? blocks->FindRandomMap(ArrangementAccess::ConfigId(map)) : nullptr;
    if (const RandomMapPart* part = GDSRandomMapConfig::FindPart(record, info.id)) {
        room.type = part->value2;
        room.flags = static_cast<uint8_t>(part->flags);
    }
    return &room;
}

// Sorts a node into the tables by its place in the tree: the node, its group, and the block that
// owns the group. Nodes without this chain, or whose grandparent lacks the block prefix, are
// ignored. Doors and points keep pointers to the node itself, so the arrangement data has to
// outlive the tables.
void ScanLabyrinthNode(CMapArrangementParam& map, uint16_t node) {
    const MapArrangeData* data = map.GetArrangeData();
    LabyrinthTables& t = *ArrangementAccess::Tables(map);
    const MapArrangeNode& n = data->nodes[node];
    if (n.parent >= data->count) return;
    const MapArrangeNode& group = data->nodes[n.parent];
    const uint16_t block = group.parent;
    if (block >= data->count || !HasArrangementPrefix(data->nodes[block].name, kPrefixBlock)) return;
    if (HasArrangementPrefix(group.name, kPrefixFuncBlock) && HasArrangementPrefix(n.name, kPrefixAttachPoint)) {
        if (t.doorCount >= kTableCapacity) return ArrangementAccess::Report(map, t, "more doors than the door table holds");
        t.doors[t.doorCount++] = {&n, block, 0};
    } else if (HasArrangementPrefix(group.name, kPrefixFuncPoint)) {
        if (t.pointCount >= kTableCapacity) return ArrangementAccess::Report(map, t, "more points than the point table holds");
        const uint16_t kind = FindPlacementKind(n.name);
        // A name that matches no tag is still stored, with kind 23, and is passed over later. Only
        // kind 13 has a number to parse: "btlrange_s12" gives a battle range of 12.
        t.points[t.pointCount++] = {&n, block, kind, kind == 13 ? ParseBattleRange(n.name) : uint8_t{0}};
    } else if (HasArrangementPrefix(group.name, kPrefixRandomModel)) {
        RoomVariant variant;
        variant.block = block;
        // Group and bit are read from the name of the group node, not from the node passed in. A
        // name that does not parse adds no variant.
        if (!ParseGimmickVariantName(group.name, &variant.group, &variant.bit)) return;
        if (t.variantCount >= kTableCapacity) return ArrangementAccess::Report(map, t, "more variants than the variant table holds");
        t.variants[t.variantCount++] = variant;
    }
}

bool AssembleLabyrinthFloor(CMapArrangementParam& map) {
    return ArrangementAccess::Assemble(map);
}

void PrepareLabyrinthPlacements(CMapArrangementParam& map) {
    ArrangementAccess::Prepare(map);
}

void DrawLabyrinthVariants(CMapArrangementParam& map) {
    ArrangementAccess::Variants(map);
}

void GetLabyrinthChoices(const CMapArrangementParam& map, const ArrangementBlock& block,
                         const GimmickGroupChoice** choices, uint32_t* count) {
    ArrangementAccess::Choices(map, block, choices, count);
}

// Gives the caller a pointer into the tables, not a copy. It is valid until the choices are drawn
// again or the tables are released. A block without a link or without choices gets null and 0.
void ArrangementAccess::Choices(const CMapArrangementParam& map, const ArrangementBlock& block,
                                const GimmickGroupChoice** choices, uint32_t* count) {
    *choices = nullptr;
    *count = 0;
    const LabyrinthTables* t = map.m_labyrinthTables;
    const RoomLink* link = block.link;
    // Also catches a stale range: on floors without choices the list is empty, so every
    // firstChoice lies past its end.
    if (t == nullptr || link == nullptr || link->choiceCount == 0 || link->firstChoice >= t->choices.size()) return;
    *choices = t->choices.data() + link->firstChoice;
    *count = std::min<uint32_t>(link->choiceCount, static_cast<uint32_t>(t->choices.size() - link->firstChoice));
}

void ReleaseLabyrinthTables(CMapArrangementParam& map) {
    ArrangementAccess::Release(map);
}

// Both pointers are cleared after deletion, so a second call does nothing. The links of the blocks
// point into the deleted tables and must not be followed afterwards.
void ArrangementAccess::Release(CMapArrangementParam& map) {
    delete map.m_labyrinthTables;
    map.m_labyrinthTables = nullptr;
    delete[] map.m_boxes;
    map.m_boxes = nullptr;
}

// ---- assembly -------------------------------------------------------------------------------------

namespace floor_rooms_detail {

// The assembly's working state over the arrangement's block entries.
struct Assembly {
    // While rooms are being placed, blocks[i] and t.links[i] belong together for every i below
    // roomCount, and slot 0 is the base room. The map's own block count stays 0 until the floor is
    // finished.
    CMapArrangementParam& map;
    LabyrinthTables& t;
    BlockInfo* infos;
    uint32_t infoCount;
    ArrangementBlock* blocks;
    uint32_t roomCount = 0;  // rooms placed
    varo::IRand* draw10 = nullptr;
    varo::IRand* draw11 = nullptr;
    uint32_t deadEnd = 0;  // info index of the dead-end class
    uint32_t strong = 0;  // info index of the strong-enemy class
    bool strongPlaced = false;

    // Null for an info index out of range as well as for a class without a room record; callers
    // that need a type then use 0.
    const RoomData* RoomOf(uint32_t info) const { return info < infoCount ? infos[info].room : nullptr; }

    // The doors of a block class in table order. The door table and the classes are fixed while
    // the floor is assembled, and every attempt asks for them again: each class's list is made
    // once, at its first request.
    const std::vector<const RoomDoor*>& DoorsOf(uint32_t info) const {
        static const std::vector<const RoomDoor*> kNone;
        if (info >= infoCount) return kNone;
        if (doorsByInfo.size() != infoCount) doorsByInfo.assign(infoCount, {});
        if (doorsKnown.size() != infoCount) doorsKnown.assign(infoCount, false);
        std::vector<const RoomDoor*>& doors = doorsByInfo[info];
        if (!doorsKnown[info]) {
            for (uint32_t i = 0; i < t.doorCount; ++i) {
                if (t.doors[i].block == infos[info].node) doors.push_back(&t.doors[i]);
            }
            doorsKnown[info] = true;
        }
        return doors;
    }
    mutable std::vector<std::vector<const RoomDoor*>> doorsByInfo;
    // Kept apart from the lists because a class without doors has an empty list too. Judging by
    // emptiness would scan the whole door table again on every request.
    mutable std::vector<bool> doorsKnown;

    varo::TMatrix34 MatrixOf(const ArrangementBlock& b) const { return MakeBlockMatrix(b.scale, b.rotation, b.position); }

    // Room n of info I, named "%s_inst%02u": its block id, scale 1, angles 0 (marked by 10), at
    // the origin.
    ArrangementBlock* SetupPlacedRoom(uint32_t info, uint32_t n) {
        // Null means no slot was used and roomCount has not changed.
        if (roomCount >= kMaxRooms || info >= infoCount) return nullptr;
        ArrangementBlock& b = blocks[roomCount];
        b = ArrangementBlock();
        std::snprintf(b.name, sizeof b.name, "%s_inst%02u", infos[info].name, n);
        // The id comes from the instance name, so n has to differ between rooms of one class.
        // Callers pass the slot number, and the links are found again by these ids after the
        // blocks are sorted.
        b.id = varo::CalcNameHash(b.name);
        b.info = static_cast<uint16_t>(info);
        b.index = static_cast<uint16_t>(roomCount);
        // A slot can be used a second time, after a rejected strong room or an abandoned layout.
        // The fresh record removes the old neighbours and sets all four doors to closed.
        t.links[roomCount] = RoomLink();
        b.link = &t.links[roomCount];
        ++roomCount;
        return &b;
    }

    // Turns and moves room q so that its door a meets door b of room s.
    void Align(ArrangementBlock& q, uint32_t doorA, ArrangementBlock& s, uint32_t doorB) {
        const std::vector<const RoomDoor*>& qd = DoorsOf(q.info);
        const std::vector<const RoomDoor*>& sd = DoorsOf(s.info);
        // With a door number that the class does not have, q stays where it is and neither link is
        // changed.
        if (doorA >= qd.size() || doorB >= sd.size()) return;
        const MapArrangeNode& a = *qd[doorA]->node;
        const MapArrangeNode& b = *sd[doorB]->node;
        const float sYaw = s.rotation[1];
        // Door a has to end up facing against door b. If b faces 0 in an unturned room and a faces
        // 1.5708, q is turned by 3.1416 - 1.5708 = 1.5708, and a then faces 3.1416, straight at b.
        const float yaw = WrapTwoPi(WrapTwoPi(DoorYaw(b) + kPi) + sYaw) - DoorYaw(a);
        q.rotation[0] = q.rotation[2] = 0.0f;
        q.rotation[1] = yaw;
        q.rotation[3] = 10.0f;
        const varo::TVector3 at =
            varo::TransformPointByMatrix34(MatrixOf(s), varo::TVector3(b.position[0], b.position[1], b.position[2]));
        // Needs the yaw stored just above, because MatrixOf(q) reads it. The offset is door a seen
        // from q's origin after the turn. With b at (10, 0, 5) and an offset of (0, 0, -4), q
        // moves to (10, 0, 9) and the two doors coincide.
        const varo::TVector3 offset =
            varo::RotateVectorByMatrix(MatrixOf(q), varo::TVector3(a.position[0], a.position[1], a.position[2]));
        q.position[0] = at.x - offset.x;
        q.position[1] = at.y - offset.y;
        q.position[2] = at.z - offset.z;
        RoomLink& ql = *q.link;
        RoomLink& sl = *s.link;
        // A link records four doors. A door with a higher number still positions the room but
        // leaves no neighbour entry on its side.
        if (doorA < 4) {
            ql.neighbours[doorA] = &sl;
            ql.neighbourIds[doorA] = s.id;
            ql.doors[doorA] = RoomOf(s.info) != nullptr ? RoomOf(s.info)->type : 0;
        }
        if (doorB < 4) {
            sl.neighbours[doorB] = &ql;
            sl.neighbourIds[doorB] = q.id;
            // The door byte now holds the type of the room behind it. A dead end has type 5, the
            // same value as kDoorOpen, so the neighbour pointer and not the byte tells whether a
            // door is taken.
            sl.doors[doorB] = RoomOf(q.info) != nullptr ? RoomOf(q.info)->type : 0;
        }
        ql.owner = &sl;
        ql.ownerId = s.id;
    }

    // Compares the box of q's first range shape with the boxes of the other placed rooms. A room
    // without such a shape neither overlaps nor blocks. The comparison needs the final position,
    // so Align has to come first.
    bool Overlaps(const ArrangementBlock& q) const {
        const BlockRangeShape* mine = map.GetRangeShape(q, 0);
        if (mine == nullptr) return false;
        const RangeShapeBox a = map.GetShapeBox(q, *mine);
        // Starts at 1, so the base room in slot 0 never counts as an obstacle. q itself is already
        // among the placed rooms and is skipped by address.
        for (uint32_t i = 1; i < roomCount && i < kMaxRooms; ++i) {
            if (&blocks[i] == &q) continue;
            const BlockRangeShape* other = map.GetRangeShape(blocks[i], 0);
            if (other == nullptr) continue;
            const RangeShapeBox b = map.GetShapeBox(blocks[i], *other);
            bool all = true;
            // Boxes overlap only if they do so on all three axes, and touching counts: sizes 8 and
            // 12 with centres 10 apart give 10 <= 10. One separated axis ends the test.
            for (int k = 0; k < 3 && all; ++k)
                all = std::fabs(a.centre[k] - b.centre[k]) <= (a.size[k] + b.size[k]) * 0.5f;
            if (all) return true;
        }
        return false;
    }
};

// After the last placement kind: in the long labyrinth (unless its state table is locked) the
// table is refreshed and, on an ordinary floor, its three entries take the gimmick marks A, B and
// C the builders raised (which are then cleared); its counters restart. Then the enemies are
// linked to their battle ranges.
void FinishFloorBuild(const FloorFlags& f, uint32_t dungeon) {
    LabyrinthStateTable& table = GetLabyrinthStateTable();
    if (dungeon == "r11"_h && table.locked == 0) {
        table.Refresh();
        if (!(f.Rest() || f.Boss() || f.Tutorial() || f.SpecialExit())) {
            uint8_t(&marks)[3] = GetOrbMissionState().gimmickMarks;
            // Reads marks[j] for each entry, so kEntryCount must not exceed the three marks.
            for (uint32_t j = 0; j < LabyrinthStateTable::kEntryCount; ++j) {
                table.SetUpEntry(j, marks[j], GetRandomDungeonFloorNumber());
                table.FinishEntry(j);
                marks[j] = 0;
            }
            table.Finish();
        }
        // The counters restart on rest, boss, tutorial and special-exit floors too, although the
        // entries are not set up there.
        table.counters[0] = table.counters[1] = 0;
    }
    // Runs in every dungeon, and only after the last kind, because enemies and battle ranges are
    // built as separate kinds.
    AssignBattleRanges();
}

// Says whether a room of one type may hang on a room of another. Types 1 and 3 may not follow
// types 1 to 4, and type 2 may not follow 1 or 3. So 2 after 2 is allowed while 1 after 2 is
// refused. Other types pass, and so does everything behind an owner of type 0.
bool TypeRuleAllows(uint8_t ownerType, uint8_t type) {
    if ((type == 1 || type == 3) && ownerType >= 1 && ownerType <= 4) return false;
    if (type == 2 && (ownerType == 1 || ownerType == 3)) return false;
    return true;
}

}  // namespace floor_rooms_detail

// Works in stages: find the required classes, place the base room, try a fixed layout, grow at
// random if there is none, cap the doors, pick gimmick rooms, then sort. The block count is set
// only near the end, so each early false leaves the map without blocks.
bool ArrangementAccess::Assemble(CMapArrangementParam& map) {
    LabyrinthTables& t = *Tables(map);
    map.m_blockCount = 0;
    // The flags are stored in the tables and not in a local, because the placement stage reads
    // them again later.
    if (map.m_allocatorId == 0 || !GetFloorFlags(&t.flags)) return false;
    const FloorFlags& flags = t.flags;
    char baseName[40];
    std::snprintf(baseName, sizeof baseName, "bk00_%s", map.m_mapName);
    const uint32_t baseId = varo::CalcNameHash(baseName);
    // The info count stands for "not found", and the first match of each class is kept.
    uint32_t base = map.m_infoCount, deadEnd = map.m_infoCount, strong = map.m_infoCount;
    for (uint32_t i = 0; i < map.m_infoCount; ++i) {
        const RoomData* room = map.m_infos[i].room;
        if (map.m_infos[i].id == baseId && base == map.m_infoCount) base = i;
        if (room != nullptr && room->type == kRoomTypeDeadEnd && deadEnd == map.m_infoCount) deadEnd = i;
        if (room != nullptr && (room->flags & kRoomFlagStrongCandidate) != 0 && strong == map.m_infoCount) strong = i;
    }
    // The strong-enemy class is required even when the floor asks for no strong enemy.
    if (base == map.m_infoCount || deadEnd == map.m_infoCount || strong == map.m_infoCount) return false;
    t.links.assign(kMaxRooms, RoomLink());
    Assembly as{map, t, map.m_infos, map.m_infoCount, map.m_blocks};
    as.deadEnd = deadEnd;
    as.strong = strong;
    as.draw10 = varo::GetRandomChannel(10);
    as.draw11 = varo::GetRandomChannel(11);
    // This one draw fixes the whole sequence of channel 11. Rejected room draws use up numbers of
    // channel 11 only and so do not shift what channel 10 gives to later steps.
    t.seed = as.draw10 != nullptr ? as.draw10->Rand(0) : 0;
    if (as.draw11 != nullptr) {
        as.draw11->Seed(t.seed);
        for (int i = 0; i < 8; ++i) as.draw11->Advance();
    }
    // The target includes the base room: with 6 rooms to add it is 7, for room numbers 0 to 6.
    uint32_t roomTarget = uint32_t{flags.RoomsToAdd()} + 1;
    ArrangementBlock* baseRoom = as.SetupPlacedRoom(base, 0);
    if (baseRoom == nullptr) return false;

    // The floor's layout.
    const GameDataRoot* root = GetGameDataRoot();
    const GDSRDMapLayoutConfig* layouts =
        root != nullptr ? root->GetTable<GDSRDMapLayoutConfig>(GameDataSlot::RandomDungeonMapLayoutConfig) : nullptr;
    const uint32_t dungeon = GetRandomDungeonState().dungeonId;
    const RDMapLayoutRecord* layout = nullptr;
    const char* named = nullptr;
    // The first flag that is set wins, so a rest floor uses its rest layout whatever the other
    // flags say. Without a name, a layout is drawn below.
    if (flags.Rest()) named = "rest_room";
    else if (flags.LastFloor()) named = dungeon == "r11"_h ? "boss_room_11_last" : "boss_room_01";
    else if (flags.BossA() || flags.BossB() || flags.Boss()) named = "boss_room_01";
    else if (flags.Tutorial()) named = "tutorial_room_r11";
    else if (flags.SpecialExit()) named = "boss_room_11";
    if (layouts != nullptr && layouts->IsLoaded()) {
        if (named != nullptr) {
            layout = layouts->FindMapLayout(varo::CalcNameHash(named));
        } else {
            const uint32_t size = layouts->m_layouts.GetCount();
            const bool normal = !flags.AlternativeLayouts() && !flags.GimmickFloor();
            uint32_t first = normal ? 0 : kRandomLayoutsFrom;
            uint32_t last = normal ? 269 : (size > 0 ? size - 1 : 0);
            // With 300 layouts an ordinary floor adds Rand(270) to 0, and an alternative or
            // gimmick floor adds Rand(29) to 271, reaching 299 at most. A shorter table lowers the
            // upper end.
            if (last >= size && size > 0) last = size - 1;
            // A table too small for the draw falls back to random growth.
            if (size > first && as.draw10 != nullptr)
                layout = layouts->m_layouts.At(static_cast<int32_t>(first + as.draw10->Rand(last - first + 1)));
        }
    }
    const uint32_t pieces = GDSRDMapLayoutConfig::GetLayoutCount(layout);
    // A layout overrides the number of rooms from the flags: 5 pieces make a target of 6 with the
    // base room.
    if (layout != nullptr && pieces != 0) roomTarget = pieces + 1;

    // Closes the door entries that the class has no door for. A layout may mark such an entry as
    // open, and the cap loop would then try to align a room to a door that does not exist.
    auto closeOpenDoors = [&](uint32_t info, RoomLink& link) {
        const uint32_t n = static_cast<uint32_t>(as.DoorsOf(info).size());
        for (uint32_t d = 0; d < 4; ++d) {
            if (d >= n) link.doors[d] = kDoorClosed;
        }
    };
    bool fixed = false;
    if (layout != nullptr && pieces + 1 >= roomTarget && pieces != 0) {
        // Fixed layout: list entry j is room j + 1.
        fixed = true;
        // Indexed by room number: which room, and which of its doors, the room will hang on. A
        // piece fills the entries of the rooms behind its doors.
        std::vector<uint16_t> owners(pieces + 1, kRoomNone);
        std::vector<uint16_t> ownerDoors(pieces + 1, 0);
        // Room 1 hangs on door 0 of the base room. There is no other source for its entry, since
        // pieces describe only the rooms from 1 on.
        owners[1] = 0;
        for (uint32_t j = 0; j < pieces && fixed; ++j) {
            const RDMapLayoutPiece& piece = layout->pieces[j];
            char name[64];
            std::snprintf(name, sizeof name, "%s_%s", piece.name != nullptr ? piece.name : "", map.m_mapName);
            const BlockInfo* info = map.FindBlockInfo(varo::CalcNameHash(name));
            // A room whose owner has not been handled yet has no entry here, so a layout has to
            // list owners before the rooms behind them. One such piece, or one unknown block,
            // abandons the whole layout.
            if (info == nullptr || owners[j + 1] == kRoomNone) {
                fixed = false;
                break;
            }
            ArrangementBlock* room = as.SetupPlacedRoom(static_cast<uint32_t>(info - map.m_infos), j + 1);
            if (room == nullptr) break;
            // The first value is the door by which the piece hangs on its owner; a negative value
            // is read as door 0.
            const uint32_t ownDoor = static_cast<uint32_t>(std::max(piece.values[0], 0));
            ArrangementBlock& owner = map.m_blocks[owners[j + 1]];
            as.Align(*room, ownDoor, owner, ownerDoors[j + 1]);
            for (uint32_t d = 0; d < 4; ++d) {
                if (d == ownDoor) continue;
                // The values after the first name the room behind each door. With {0, -1, 3, 0,
                // -1} the room hangs by door 0, door 1 leads to room 3, door 2 is open and door 3
                // is closed. Room 0 is the base room and cannot lie behind a door, which leaves 0
                // free to mean open.
                const int32_t behind = d < 4 ? piece.values[1 + d] : -1;
                if (behind == 0) {
                    room->link->doors[d] = kDoorOpen;
                } else if (behind < 0 || static_cast<uint32_t>(behind) >= roomTarget) {
                    room->link->doors[d] = kDoorClosed;
                } else if (static_cast<uint32_t>(behind) <= pieces && owners[behind] == kRoomNone) {
                    owners[behind] = static_cast<uint16_t>(j + 1);
                    ownerDoors[behind] = static_cast<uint16_t>(d);
                }
            }
            closeOpenDoors(room->info, *room->link);
        }
        // Special-exit floors keep their open doors without a dead end.
        if (fixed && !flags.SpecialExit()) {
            for (uint32_t r = 0; r < as.roomCount && as.roomCount < kMaxRooms; ++r) {
                for (uint32_t d = 0; d < 4 && as.roomCount < kMaxRooms; ++d) {
                    if (map.m_blocks[r].link->doors[d] != kDoorOpen) continue;
                    ArrangementBlock* cap = as.SetupPlacedRoom(deadEnd, as.roomCount);
                    if (cap == nullptr) break;
                    as.Align(*cap, 0, map.m_blocks[r], d);
                }
            }
        }
        if (!fixed) {
            map.m_blockCount = 0;
            as.roomCount = 0;
            // The abandoned attempt has left neighbours and door states behind. All links are
            // reset, and the base room is placed again in slot 0.
            t.links.assign(kMaxRooms, RoomLink());
            baseRoom = as.SetupPlacedRoom(base, 0);
        }
    }
    if (!fixed) {
        // Random growth from room 1: each room hangs on the door of the room that reserved it.
        const GDSRandomMapConfig* lists = root != nullptr ? root->GetTable<GDSRandomMapConfig>(GameDataSlot::RandomMapConfig) : nullptr;
        const RandomMapRecord* list = lists != nullptr ? lists->FindRandomMap(ConfigId(map)) : nullptr;
        const bool normal = !flags.AlternativeLayouts() && !flags.GimmickFloor();
        // Ordinary floors draw from the first openPartCount parts after entry 0, other floors from
        // all parts after it.
        uint32_t n = list == nullptr ? 0 : (normal ? static_cast<uint32_t>(std::max(list->openPartCount, 0))
                                                  : static_cast<uint32_t>(std::max(list->partCount - 1, 0)));
        if (n < 2) n = 1;
        struct Reservation {
            uint16_t owner;
            uint16_t door;
        };
        // Indexed by growth number, not by slot. A number is handed out when a door is reserved
        // and used up when its turn comes, even if no room results.
        std::vector<Reservation> reserved(kMaxRooms, {kRoomNone, 0});
        uint32_t lost = 0;
        // Returns an info index, or the info count for failure. An unsuitable part costs one try
        // and leads to a new draw; a part whose block the map does not have gives up at once.
        auto drawRoom = [&](const ArrangementBlock* owner, bool first) -> uint32_t {
            for (uint32_t tries = 0; tries < kDrawsPerDoor; ++tries) {
                if (list == nullptr || as.draw11 == nullptr) return map.m_infoCount;
                // Entry 0 is never picked: with n = 12 the pick runs from 1 to 12. A pick beyond
                // the filled part of the list costs a try.
                const uint32_t pick = 1 + as.draw11->Rand(n);
                const uint32_t listSize = std::min<uint32_t>(list->filled, static_cast<uint32_t>(std::max(list->partCount, 0)));
                if (pick >= listSize || list->parts == nullptr) continue;
                const RandomMapPart& part = list->parts[pick];
                const BlockInfo* info = map.FindBlockInfo(part.key);
                if (info == nullptr || info->room == nullptr) return map.m_infoCount;  // lost
                const RoomData& room = *info->room;
                const uint32_t index = static_cast<uint32_t>(info - map.m_infos);
                const size_t doors = as.DoorsOf(index).size();
                // A room needs a second door, or the floor could not continue behind it.
                if (room.type == kRoomTypeDeadEnd || doors < 2 || (room.flags & kRoomFlagNeverDrawn) != 0) continue;
                // The first room needs at least three doors, since the floor spreads out from it.
                // Later rooms may not be of the same class as their owner.
                if (first ? doors < 3 : (owner != nullptr && owner->info == index)) continue;
                if (owner != nullptr && !TypeRuleAllows(as.RoomOf(owner->info) != nullptr ? as.RoomOf(owner->info)->type : 0, room.type))
                    continue;
                return index;
            }
            return map.m_infoCount;  // no acceptable room: the door closes
        };
        // Null does not always mean that nothing was placed: after an overlap a dead end stays in
        // the slot and is joined to the owner. The refill passes set countLoss to false, because
        // they count lost down and their own failures must not raise it again.
        auto attach = [&](uint32_t roomIndex, const ArrangementBlock* owner, uint32_t ownerDoor,
                          bool countLoss = true) -> ArrangementBlock* {
            const uint32_t info = drawRoom(owner, owner == nullptr);
            ArrangementBlock* room = nullptr;
            if (info == map.m_infoCount) {
                if (countLoss) ++lost;
                return nullptr;
            }
            room = as.SetupPlacedRoom(info, roomIndex);
            if (room == nullptr) return nullptr;
            if (owner != nullptr) {
                as.Align(*room, 0, *const_cast<ArrangementBlock*>(owner), ownerDoor);
                if (as.Overlaps(*room)) {
                    // Replaced by a dead end, whose other doors reserve nothing.
                    const uint32_t slot = room->index;
                    // The slot, its index and its link are kept; only class, name and id change.
                    // The second Align is needed because the dead end's door 0 can sit and face
                    // differently from that of the rejected room.
                    map.m_blocks[slot].info = static_cast<uint16_t>(deadEnd);
                    std::snprintf(map.m_blocks[slot].name, sizeof map.m_blocks[slot].name, "%s_inst%02u",
                                  map.m_infos[deadEnd].name, roomIndex);
                    map.m_blocks[slot].id = varo::CalcNameHash(map.m_blocks[slot].name);
                    as.Align(map.m_blocks[slot], 0, *const_cast<ArrangementBlock*>(owner), ownerDoor);
                    if (countLoss) ++lost;
                    return nullptr;
                }
            }
            return room;
        };
        auto reserveDoors = [&](ArrangementBlock& room, uint32_t usedDoor, uint32_t* next) {
            const uint32_t doors = static_cast<uint32_t>(as.DoorsOf(room.info).size());
            for (uint32_t d = 0; d < 4; ++d) {
                // Leaves out the door by which the room hangs on its owner. Room 1 passes 0xFFFF
                // and has no owner, so all its doors are considered.
                if (d == usedDoor && room.link->owner != nullptr) continue;
                if (d >= doors) {
                    room.link->doors[d] = kDoorClosed;
                    continue;
                }
                // With a target of 7 the numbers 2 to 6 are handed out, so five doors at most are
                // reserved on the whole floor. Doors reached after that are closed.
                if (*next < roomTarget && *next < kMaxRooms) {
                    reserved[*next] = {room.index, static_cast<uint16_t>(d)};
                    room.link->doors[d] = kDoorOpen;
                    ++*next;
                } else {
                    room.link->doors[d] = kDoorClosed;
                }
            }
        };
        uint32_t next = 2;
        if (roomTarget > 1) {
            // Room 1 has no owner and uses none of its doors for one.
            if (ArrangementBlock* first = attach(1, nullptr, 0)) reserveDoors(*first, 0xFFFF, &next);
        }
        // Works as a queue: reserveDoors raises next while the loop runs, so rooms near the start
        // get their neighbours before rooms further out.
        for (uint32_t r = 2; r < next && r < kMaxRooms && as.roomCount < kMaxRooms; ++r) {
            const Reservation res = reserved[r];
            if (res.owner == kRoomNone || res.owner >= as.roomCount) continue;
            // The name uses the slot number and not r, because the two drift apart once a growth
            // number yields no room.
            if (ArrangementBlock* room = attach(as.roomCount, &map.m_blocks[res.owner], res.door)) {
                reserveDoors(*room, 0, &next);
            } else {
                map.m_blocks[res.owner].link->doors[res.door] = kDoorClosed;
            }
        }
        // Lost rooms: further rooms at closed doors, up to 256 passes.
        for (uint32_t pass = 0; pass < kRefillPasses && lost != 0 && as.roomCount < kMaxRooms; ++pass) {
            bool added = false;
            // The bound grows during the pass. A room added here reserves nothing and its
            // remaining doors keep the closed default, so the same pass can already continue from
            // it.
            for (uint32_t r = 1; r < as.roomCount && lost != 0 && as.roomCount < kMaxRooms; ++r) {
                for (uint32_t d = 0; d < 4 && lost != 0; ++d) {
                    if (map.m_blocks[r].link->doors[d] != kDoorClosed || d >= as.DoorsOf(map.m_blocks[r].info).size()) continue;
                    if (attach(as.roomCount, &map.m_blocks[r], d, false) != nullptr) {
                        --lost;
                        added = true;
                    }
                }
            }
            if (!added) break;
        }
    }

    // Cap rooms at every door still closed that leads somewhere.
    if (!flags.SpecialExit()) {
        // Taken before the loop so that the caps added below are not given caps themselves.
        const uint32_t placed = as.roomCount;
        for (uint32_t r = 0; r < placed && as.roomCount < kMaxRooms; ++r) {
            const uint32_t doors = static_cast<uint32_t>(as.DoorsOf(map.m_blocks[r].info).size());
            for (uint32_t d = 0; d < 4 && d < doors && as.roomCount < kMaxRooms; ++d) {
                // The neighbour test keeps a cap from being placed on a door that already leads to
                // a room, even if its byte says closed.
                if (map.m_blocks[r].link->doors[d] != kDoorClosed || map.m_blocks[r].link->neighbours[d] != nullptr) continue;
                ArrangementBlock* cap = nullptr;
                // Each free door is tried in turn until the strong room fits once; after that only
                // dead ends are used. If it fits nowhere, the floor has no strong room.
                if (flags.StrongEnemyWanted() && !as.strongPlaced) {
                    cap = as.SetupPlacedRoom(strong, as.roomCount);
                    if (cap != nullptr) {
                        as.Align(*cap, 0, map.m_blocks[r], d);
                        if (as.Overlaps(*cap)) {
                            // Giving back the slot is enough: the dead end below takes the same
                            // slot, and aligning it to the same door overwrites the owner's entry.
                            --as.roomCount;
                            cap = nullptr;
                        } else {
                            cap->link->flags |= kRoomLinkStrong;
                            as.strongPlaced = true;
                        }
                    }
                }
                if (cap == nullptr) {
                    cap = as.SetupPlacedRoom(deadEnd, as.roomCount);
                    if (cap == nullptr) break;
                    as.Align(*cap, 0, map.m_blocks[r], d);
                }
                cap->link->flags |= kRoomLinkCap;
            }
        }
    }
    // Gimmick floor: 1 to 3 rooms of type 6 become gimmick rooms.
    if (flags.GimmickFloor() && as.draw10 != nullptr) {
        std::vector<uint32_t> candidates;
        for (uint32_t r = 0; r < as.roomCount; ++r) {
            const RoomData* room = as.RoomOf(map.m_blocks[r].info);
            if (room != nullptr && room->type == kRoomTypeGimmick && (map.m_blocks[r].link->flags & kRoomLinkNoGimmickChoice) == 0)
                candidates.push_back(r);
        }
        uint32_t k = 1 + as.draw10->Rand(0) % 3;
        for (size_t i = 0; i < candidates.size() && k != 0; ++i) {
            const uint32_t unvisited = static_cast<uint32_t>(candidates.size() - i);
            // Takes exactly k rooms, or all of them if there are fewer. With 5 candidates and k =
            // 2 the first is drawn with a chance of 1 in 5, and if the first three all miss, the
            // last two are forced by unvisited <= k. The draw stands first, so channel 10 advances
            // for each candidate visited.
            if (as.draw10->Rand(0) % unvisited == 0 || unvisited <= k) {
                map.m_blocks[candidates[i]].link->flags |= kRoomLinkGimmick;
                --k;
            }
        }
    }
    // The rooms used, sorted by block id, with the id index.
    map.m_blockCount = as.roomCount;
    t.links.resize(as.roomCount);
    for (uint32_t i = 0; i < as.roomCount; ++i) map.m_blocks[i].link = &t.links[i];
    std::vector<uint32_t> ids(as.roomCount);
    // Noted before sorting, because afterwards the block order no longer shows which link record
    // belonged to which block.
    for (uint32_t i = 0; i < as.roomCount; ++i) ids[i] = map.m_blocks[i].id;
    map.SortBlocksAndIndex();
    // Links follow their blocks: record i belongs to the block now at the position of its id.
    std::vector<RoomLink> moved(as.roomCount);
    for (uint32_t i = 0; i < as.roomCount; ++i) {
        // Relies on the sort having given every block its new index.
        if (ArrangementBlock* b = map.FindBlock(ids[i])) moved[b->index] = t.links[i];
    }
    t.links.swap(moved);
    // Every block points at its new record before any neighbour is looked up: a pointer taken
    // from a block still pointing into the old records would dangle once they are freed.
    for (uint32_t i = 0; i < as.roomCount; ++i) map.m_blocks[i].link = &t.links[i];
    for (uint32_t i = 0; i < as.roomCount; ++i) {
        ArrangementBlock& b = map.m_blocks[i];
        // Owner and neighbours are looked up by id, since the copied pointers still refer to the
        // old order. An id that finds no block becomes null.
        ArrangementBlock* owner = map.FindBlock(b.link->ownerId);
        b.link->owner = owner != nullptr ? owner->link : nullptr;
        for (uint32_t d = 0; d < 4; ++d) {
            ArrangementBlock* n = map.FindBlock(b.link->neighbourIds[d]);
            b.link->neighbours[d] = n != nullptr ? n->link : nullptr;
        }
    }
    return true;
}

// ---- placements -------------------------------------------------------------------------------------

bool IsPlacementKindSkipped(uint32_t kind, const FloorFlags& f, uint32_t dungeon) {
    const bool special = f.LastFloor() || f.BossA() || f.BossB() || f.Boss() || f.Tutorial();
    // The mask 0x410B covers kinds 0, 1, 3, 8 and 14. A boss floor thus leaves out "entr" and
    // builds "entrboss", kind 15, while every other floor leaves out 15 to 18.
    bool skip = special ? ((0x410Bu >> kind) & 1u) != 0 : (kind >= 15 && kind <= 18);
    // The same exchange for rest floors: 0x400B leaves out 0, 1, 3 and 14, and kinds 19 to 21 are
    // built only there.
    skip = skip || (f.Rest() ? ((0x400Bu >> kind) & 1u) != 0 : (kind >= 19 && kind <= 21));
    // Has to follow the masks, because it overrides them: the last floor of "r11" gets kinds 0 and
    // 14 back and loses 1, 15 and 16.
    if (dungeon == "r11"_h) {
        if (f.LastFloor()) {
            if (kind == 0 || kind == 14) skip = false;
            if (kind == 1 || kind == 15 || kind == 16) skip = true;
        } else if (f.SpecialExit() && kind == 1) {
            skip = true;
        }
    }
    if (f.Tutorial() && (kind == 7 || kind == 8)) skip = true;
    return skip;
}

void ArrangementAccess::Prepare(CMapArrangementParam& map) {
    LabyrinthTables* t = map.m_labyrinthTables;
    if (t == nullptr || map.m_blockCount == 0) return;
    // World boxes of every range shape, taken through each block's transform once.
    delete[] map.m_boxes;
    map.m_boxes = nullptr;
    RangeShapeBox* boxes = new RangeShapeBox[std::max<uint32_t>(map.m_shapeCount, 1)];
    for (uint32_t i = 0; i < map.m_blockCount; ++i) {
        const ArrangementBlock& b = map.m_blocks[i];
        const BlockInfo* info = map.GetBlockInfo(b);
        for (uint32_t j = 0; info != nullptr && j < info->shapeCount; ++j) {
            const uint32_t at = info->firstShape + j;
            // Boxes are indexed like the map's shapes, so a box is found by the index of its
            // shape.
            if (at < map.m_shapeCount) boxes[at] = map.GetShapeBox(b, map.m_shapes[at]);
        }
    }
    map.m_boxes = boxes;
    // Points per kind over all rooms; the largest count sizes the records.
    uint32_t counts[kPlacementKindCount] = {};
    uint32_t largest = 0;
    for (uint32_t i = 0; i < map.m_blockCount; ++i) {
        const BlockInfo* info = map.GetBlockInfo(map.m_blocks[i]);
        for (uint32_t p = 0; info != nullptr && p < t->pointCount; ++p) {
            if (t->points[p].block != info->node || t->points[p].kind >= kPlacementKindCount) continue;
            // Points belong to block classes, so a class placed three times counts its points
            // three times. If one kind reaches 12 and the others less, 12 records serve them all
            // in turn.
            largest = std::max(largest, ++counts[t->points[p].kind]);
        }
    }
    BuildFloorPlacements(map, largest);
    // Has to follow the placements, because the builders can bar rooms from gimmick choices and
    // the bar is read here.
    ChooseGimmickVariants(map, t->variantCount);
    // A map area for every room after the first, at its first shape's world centre.
    for (uint32_t i = 1; i < map.m_blockCount && HasMapAreaRoom(); ++i) {
        const ArrangementBlock& b = map.m_blocks[i];
        const BlockRangeShape* shape = map.GetRangeShape(b, 0);
        if (shape == nullptr) continue;
        const RangeShapeBox box = map.GetShapeBox(b, *shape);
        const float centre[3] = {box.centre[0], box.centre[1], box.centre[2]};
        // The size passed is twice the larger horizontal scale of the shape: scales of 3 and 5
        // give 10.
        AddMapArea(centre, 2.0f * std::max(shape->node->scale[0], shape->node->scale[2]), map.m_mapId);
    }
}

// The placements of every kind, in kind order, handed to the builders; `recordCount` records (the
// largest count of one kind) hold each kind's points.
void ArrangementAccess::BuildFloorPlacements(CMapArrangementParam& map, uint32_t recordCount) {
    LabyrinthTables* t = map.m_labyrinthTables;
    if (t == nullptr) return;
    const uint32_t dungeon = GetRandomDungeonState().dungeonId;
    std::vector<FloorPlacement> records(recordCount);
    for (uint32_t kind = 0; kind < kPlacementKindCount; ++kind) {
        if (IsPlacementKindSkipped(kind, t->flags, dungeon)) continue;
        // Applies on top of the mask test: kind 14 is built on special-exit floors only.
        if (kind == 14 && !t->flags.SpecialExit()) continue;
        if (kind == 9 && !IsStrongEnemyHappening()) continue;
        // Kind 10 has no points of its own here and uses those of kind 8. The room tests below
        // split them: gimmick rooms give theirs to kind 10, all other rooms to kind 8.
        const uint16_t source = kind == 10 ? 8 : static_cast<uint16_t>(kind);
        uint32_t n = 0;
        for (uint32_t i = 0; i < map.m_blockCount && n < records.size(); ++i) {
            const ArrangementBlock& b = map.m_blocks[i];
            const uint8_t roomFlags = b.link != nullptr ? b.link->flags : 0;
            if ((kind == 7 || kind == 8) && (roomFlags & kRoomLinkGimmick) != 0) continue;
            if (kind == 9 && (roomFlags & kRoomLinkStrong) == 0) continue;
            if (kind == 10 && (roomFlags & kRoomLinkGimmick) == 0) continue;
            const BlockInfo* info = map.GetBlockInfo(b);
            // The block's world matrix, made at its first point of the kind (most blocks have
            // none of most kinds).
            varo::TMatrix34 world;
            bool haveWorld = false;
            // Restarts at 0 in each room, so battle ranges are numbered within their room.
            uint8_t rangeIndex = 0;
            for (uint32_t p = 0; info != nullptr && p < t->pointCount && n < records.size(); ++p) {
                const RoomPlacementPoint& point = t->points[p];
                if (point.block != info->node || point.kind != source) continue;
                if (!haveWorld) {
                    world = MakeBlockMatrix(b.scale, b.rotation, b.position);
                    haveWorld = true;
                }
                const MapArrangeNode& node = *point.node;
                const varo::TVector3 at =
                    varo::TransformPointByMatrix34(world, varo::TVector3(node.position[0], node.position[1], node.position[2]));
                FloorPlacement& record = records[n++];
                record.blockId = b.id;
                record.position[0] = at.x;
                record.position[1] = at.y;
                record.position[2] = at.z;
                // The point's own yaw is relative to its room, so the room's turn is added: 4.71
                // and 3.14 make 7.85, wrapped to about 1.57.
                record.yaw = kind == 13 ? static_cast<float>(point.battleRange)
                                        : WrapTwoPi(DoorYaw(node) + b.rotation[1]);
                record.rangeIndex = kind == 13 ? rangeIndex++ : 0;
            }
        }
        // Called even when n is 0. The records are overwritten by the next kind and freed at the
        // end, so a builder must be done with them when it returns.
        BuildPlacementKind(static_cast<uint16_t>(kind), records.data(), n);
    }
    FinishFloorBuild(t->flags, dungeon);

}

// One variant of each gimmick group per room, drawn from random generator 10; the choices live in
// the labyrinth tables (at most one per variant, at most the table's capacity), which belong to
// the arranged map and are freed with it.
void ArrangementAccess::ChooseGimmickVariants(CMapArrangementParam& map, uint32_t variantCount) {
    LabyrinthTables* t = map.m_labyrinthTables;
    if (t == nullptr) return;
    const FloorFlags& f = t->flags;
    // Emptied before the floor test, so a floor without choices does not keep those of an earlier
    // run.
    t->choices.clear();
    if (!(f.LastFloor() || f.Rest() || f.BossA() || f.BossB() || f.Boss() || f.Tutorial() || f.SpecialExit())) {
        varo::IRand* draw = varo::GetRandomChannel(10);
        for (uint32_t i = 0; i < map.m_blockCount; ++i) {
            ArrangementBlock& b = map.m_blocks[i];
            if (b.link == nullptr || (b.link->flags & kRoomLinkGimmick) != 0) continue;
            if (IsGimmickRoomExcluded(b.id)) continue;
            const BlockInfo* info = map.GetBlockInfo(b);
            b.link->firstChoice = static_cast<uint16_t>(t->choices.size());
            for (uint32_t v = 0; info != nullptr && v < t->variantCount; ++v) {
                const RoomVariant& variant = t->variants[v];
                if (variant.block != info->node) continue;
                GimmickGroupChoice* choice = nullptr;
                // Starts at the room's own first choice. Group numbers repeat between rooms, and a
                // choice of another room must not be reused.
                for (size_t c = b.link->firstChoice; c < t->choices.size(); ++c) {
                    if (t->choices[c].group == variant.group) choice = &t->choices[c];
                }
                if (choice == nullptr) {
                    // Goes on to the next variant instead of ending the loop, since a later one
                    // may belong to a group that already has its choice.
                    if (t->choices.size() >= std::min(variantCount, kTableCapacity)) continue;
                    t->choices.push_back({0, 0, variant.group});
                    choice = &t->choices.back();
                }
                // Counts every variant, chosen or not. Below, the variants are tried in table
                // order at 0.4 each until one wins: 40 percent for the first, 24 for the second,
                // 14.4 for the third. With three variants the mask stays 0 in about 21.6 percent
                // of cases. Bit 3 gives mask 8.
                choice->highestBit = std::max(choice->highestBit, variant.bit);
                // Bits of 16 or more cannot be held by the mask: never chosen.
                if (choice->mask == 0 && variant.bit < 16 && draw != nullptr && draw->RandFloat() < 0.4f)
                    choice->mask = static_cast<uint16_t>(1u << variant.bit);
            }
            b.link->choiceCount = static_cast<uint16_t>(t->choices.size() - b.link->firstChoice);
        }
    }
}

// Reads the links and blocks of the finished floor, so it comes after the assembly. Without a
// loaded placement config every room gets variant 0 and nothing is drawn.
void ArrangementAccess::Variants(CMapArrangementParam& map) {
    const GDSMapPlacementConfig* placement =
        map.m_config != nullptr && map.m_config->placement.IsLoaded() ? &map.m_config->placement : nullptr;
    LabyrinthTables* t = map.m_labyrinthTables;
    varo::IRand* draw = varo::GetRandomChannel(10);
    for (uint32_t i = 0; i < map.m_blockCount; ++i) {
        ArrangementBlock& b = map.m_blocks[i];
        const BlockInfo* info = map.GetBlockInfo(b);
        if (info == nullptr) continue;
        int32_t largest = 0;
        for (uint32_t k = 0; placement != nullptr && k < placement->m_blocks.GetCount(); ++k) {
            const MapPlacementBlock& record = placement->m_blocks.Data()[k];
            if (record.id == info->id) largest = std::max(largest, record.variant);
        }
        // A largest variant of 3 calls Rand(4), for 0 to 3. Where the largest is 0 no number is
        // drawn, so channel 10 advances only for rooms with a real choice.
        b.variant = largest > 0 && draw != nullptr ? draw->Rand(static_cast<uint32_t>(largest) + 1) : 0;
        // A strong-enemy room holding its enemy points keeps the plain set.
        bool enemyPoints = false;
        for (uint32_t p = 0; t != nullptr && p < t->pointCount && !enemyPoints; ++p)
            enemyPoints = t->points[p].block == info->node && (t->points[p].kind == 9 || t->points[p].kind == 11 || t->points[p].kind == 12);
        // Overrides the result after the draw, so channel 10 has advanced the same way whether or
        // not the room is a strong one.
        if (b.link != nullptr && (b.link->flags & kRoomLinkStrong) != 0 && enemyPoints) b.variant = 0;
    }
}

}  // namespace vesk
