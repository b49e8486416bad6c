// The labyrinth side of the arranged map as the labyrinth's state meets it: the floor description
// the state fills for the floor assembly, the placements the assembly hands to the builders kind
// by kind, and the hooks through which the assembly reaches the labyrinth's state, which that
// state installs. The floor assembly itself grows here with the arranged map.
#pragma once

#include <cstdint>

namespace vesk {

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

inline constexpr uint16_t kPlacementKindCount = 23;
inline constexpr uint16_t kPlacementKindNone = 23;

// One placement handed to a builder.
struct FloorPlacement {
    uint32_t blockId = 0;
    float position[3] = {0, 0, 0};
    float yaw = 0.0f;  // kind 13: the battle-range byte as a float
    uint8_t rangeIndex = 0;
};

// The builders and the labyrinth state's answers the floor assembly calls.
struct LabyrinthHooks {
    // The current floor's description; false without a floor record (no floor is assembled).
    bool (*getFloorFlags)(FloorFlags* out) = nullptr;
    // The builder of a placement kind (0-22) with the records of that kind.
    void (*build)(uint16_t kind, const FloorPlacement* records, uint32_t count) = nullptr;
    // Whether the state allows strong enemies on this floor.
    bool (*allowsStrongEnemies)() = nullptr;
    // Whether the state placed an extra or large enemy in the room (no gimmick choice there).
    bool (*isGimmickRoomExcluded)(uint32_t blockId) = nullptr;
    // Runs after the builders (the "r11" state table and the state's after-build step).
    void (*afterBuild)(const FloorFlags& flags) = nullptr;
    // The id of the current dungeon (CRC-32 of its name).
    uint32_t (*dungeonId)() = nullptr;
};
void SetLabyrinthHooks(const LabyrinthHooks& hooks);
const LabyrinthHooks& GetLabyrinthHooks();

}  // namespace vesk
