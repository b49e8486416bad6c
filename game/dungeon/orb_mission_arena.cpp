// The orb missions' arena: which battles draw missions and from which gimmick marks.
#include "game/dungeon/orb_mission_arena.h"

#include <algorithm>

#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/access/random_dungeon_queries.h"
#include "game/save/labyrinth_state_table.h"
#include "game/save/orb_mission_state.h"

namespace vesk {

bool IsOrbMissionArena() {
    return GetRandomDungeonFloor() != nullptr && GetRandomDungeonState().dungeonId == kLabyrinthDungeonId;
}

bool IsOrbArenaDifficultyListed() {
    if (!IsOrbMissionArena()) return false;
    const uint8_t floor = std::max<uint8_t>(GetRandomDungeonFloorNumber(), 1);
    return IsBossFloor(kLabyrinthDungeonId, floor);
}

bool SetupOrbMissionArenaBattle(uint32_t battleKind) {
    if (!IsOrbMissionArena()) return false;
    const LabyrinthStateTable& table = GetLabyrinthStateTable();
    if (table.finished == 0) return false;
    OrbMissionState& state = GetOrbMissionState();
    if (!ResetOrbMissions(state)) return false;
    // The reset cleared the marks: the floor's placed gimmick groups give them again.
    for (uint32_t j = 0; j < LabyrinthStateTable::kEntryCount; ++j) state.gimmickMarks[j] = table.entries[j].flag;
    return DrawOrbMissions(state, battleKind);
}

}  // namespace vesk
