// The labyrinth side of the arranged map: on a map of kind 8 the floor is assembled out of the
// arrangement's room blocks (the base room, then a fixed layout or random growth, each room
// turned and moved so that one of its doors meets a door already placed, open doors capped with
// dead ends), the placement points of every room are handed kind by kind to the placement
// builders, and one variant of each gimmick group is chosen per room. Every draw loop is bounded
// and every table has a fixed capacity; a room list that never yields an acceptable room closes
// the door. The floor's description, the builders and the rooms the builders bar from gimmick
// choices come from the random dungeon state of the floor the player stands on.
#pragma once

#include <cstdint>

#include "game/map/map_block_param.h"

namespace vesk {

class CMapArrangementParam;
struct ArrangementBlock;
struct BlockInfo;

// The floor description the labyrinth state fills (bytes 1 and 9 unused here).
struct FloorFlags {
    uint8_t bytes[13] = {};
    uint8_t RoomsToAdd() const { return bytes[0]; }
    bool Rest() const { return bytes[2] != 0; }
    bool StrongEnemyWanted() const { return bytes[3] != 0; }
    bool AlternativeLayouts() const { return bytes[4] != 0; }
    bool GimmickFloor() const { return bytes[5] != 0; }
    bool LastFloor() const { return bytes[6] != 0; }
    bool BossA() const { return bytes[7] != 0; }
    bool BossB() const { return bytes[8] != 0; }
    bool Boss() const { return bytes[10] != 0; }
    bool Tutorial() const { return bytes[11] != 0; }
    bool SpecialExit() const { return bytes[12] != 0; }
};
static_assert(sizeof(FloorFlags) == 13);

inline constexpr uint8_t kRoomTypeDeadEnd = 5;
inline constexpr uint8_t kRoomTypeGimmick = 6;
inline constexpr uint8_t kRoomFlagStrongCandidate = 0x1;
inline constexpr uint8_t kRoomFlagNeverDrawn = 0x2;

inline constexpr uint16_t kPlacementKindCount = 23;
inline constexpr uint16_t kPlacementKindNone = 23;

struct RoomData {
    uint32_t node = 0;
    uint16_t firstDoor = 0;
    uint16_t doorCount = 0;
    uint16_t firstPoint = 0;
    uint16_t pointCount = 0;
    uint16_t firstVariant = 0;
    uint16_t variantCount = 0;
    uint8_t type = 0;
    uint8_t flags = 0;
};

struct RoomDoor {
    const MapArrangeNode* node = nullptr;
    uint16_t block = 0;  // the owning block's node
    uint16_t zero = 0;
};

struct RoomPlacementPoint {
    const MapArrangeNode* node = nullptr;
    uint16_t block = 0;
    uint16_t kind = kPlacementKindNone;
    uint8_t battleRange = 0;  // kind 13: the number after "btlrange" + separator + 's'
};

struct RoomVariant {
    uint16_t block = 0;
    uint8_t group = 0;
    uint8_t bit = 0;
};

inline constexpr uint8_t kDoorOpen = 5;
inline constexpr uint8_t kDoorClosed = 7;
inline constexpr uint8_t kRoomLinkStrong = 0x1;
inline constexpr uint8_t kRoomLinkGimmick = 0x4;
inline constexpr uint8_t kRoomLinkNoGimmickChoice = 0x10;
inline constexpr uint8_t kRoomLinkCap = 0x80;

struct RoomLink {
    RoomLink* owner = nullptr;
    uint32_t ownerId = 0;
    RoomLink* neighbours[4] = {};
    uint32_t neighbourIds[4] = {};
    uint8_t doors[4] = {kDoorClosed, kDoorClosed, kDoorClosed, kDoorClosed};
    uint8_t flags = 0;
    uint16_t firstChoice = 0;
    uint16_t choiceCount = 0;
};

// One placement handed to a builder.
struct FloorPlacement {
    uint32_t blockId = 0;
    float position[3] = {0, 0, 0};
    float yaw = 0.0f;  // kind 13: the battle-range byte as a float
    uint8_t rangeIndex = 0;
};

// The placement kind of a point's node name (23 when none matches).
uint16_t FindPlacementKind(const char* name);
// Whether the floor's description leaves placement kind `kind` unbuilt (the special floors'
// and rest floors' masks, and the "r11" dungeon's last, special-exit and tutorial floors).
bool IsPlacementKindSkipped(uint32_t kind, const FloorFlags& flags, uint32_t dungeonId);
// The battle-range byte of a "btlrange" name ("btlrange", a separator, 's', digits), else 0.
uint8_t ParseBattleRange(const char* name);

// ---- called by the arrangement's set-up -----------------------------------------------------

// The room record of a new block info (type and flags from the labyrinth block table).
RoomData* MakeLabyrinthRoom(CMapArrangementParam& map, const BlockInfo& info);
// A node under a block's group node: doors, placement points and gimmick variants.
void ScanLabyrinthNode(CMapArrangementParam& map, uint16_t node);
// Builds the floor; false when it cannot (no allocator, no base room, no dead-end or strong
// room class). The arrangement then has no blocks.
bool AssembleLabyrinthFloor(CMapArrangementParam& map);
// Point counts, world boxes of the range shapes, floor placements, gimmick variants and the map
// areas of the rooms.
void PrepareLabyrinthPlacements(CMapArrangementParam& map);
// The placement variant of every room (random generator 10).
void DrawLabyrinthVariants(CMapArrangementParam& map);
void GetLabyrinthChoices(const CMapArrangementParam& map, const ArrangementBlock& block,
                         const GimmickGroupChoice** choices, uint32_t* count);
void ReleaseLabyrinthTables(CMapArrangementParam& map);

}  // namespace vesk
