// The running random dungeon as the play data and the field world read it: its id, its active
// floor's number and the NPCs of that floor's slots. The dungeon's state is the map's, above the
// play data, so the map module answers through a seam (game/system/seam.h); without an answer
// no dungeon runs.
#pragma once

#include <cstdint>

#include "game/save/npc_state_lists.h"

namespace vesk {

class IRandomDungeonView {
public:
    // The running dungeon's id (0: none).
    virtual uint32_t GetDungeonId() const = 0;
    // The active floor's number: 0 without a floor, at least 1 with one.
    virtual uint8_t GetFloorNumber() const = 0;
    // The NPC ids of the active floor's slots (ended by 0); false without a floor.
    virtual bool CollectFloorNpcIds(uint32_t (&ids)[kRandomDungeonNpcSlots + 1]) const = 0;

protected:
    ~IRandomDungeonView() = default;
};

// Through the installed view: the running dungeon's id and the active floor's number (0 without
// a view).
uint32_t GetRunningRandomDungeonId();
uint8_t GetRunningRandomDungeonFloor();

}  // namespace vesk
