// The long labyrinth as the orb missions' arena: a battle fought on one of its floors draws three
// missions at its set-up, from the gimmick marks the floor's build left in the labyrinth state
// table. Floors whose entries the build did not set up (rest, boss, tutorial and special-exit
// floors) keep the last battle's missions. The kind marks of such a battle follow whether the
// arena and its difficulty (the floor number, at least 1) are on the dungeon's boss floor list.
#pragma once

#include <cstdint>

namespace vesk {

// True while a floor of the long labyrinth ("r11") is the active random dungeon floor.
bool IsOrbMissionArena();
// True in the arena when its floor (at least 1) is one of its boss floors in the dungeon's
// environment table; false outside the arena or while that table is not ready.
bool IsOrbArenaDifficultyListed();
// A battle's set-up in the arena: the reset, the floor's gimmick marks, the exclusion (with the
// battle's kind) and the draw. False when nothing was drawn: outside the arena, on a floor whose
// entries were not set up, or while the mission table is not ready.
bool SetupOrbMissionArenaBattle(uint32_t battleKind);

}  // namespace vesk
