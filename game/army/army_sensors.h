// The army AI's contact sensors: the collision layer reports every contact of a unit's engagement
// sensor, a soldier's attack sensor or a player unit's command area with another entry, and
// these callbacks leave marks the next AI pass reads (the unit's target and its timers,
// `engaged`, the soldier's `contact`, the enemy units inside a command area). Main thread, during
// the collision-list update after the AI jobs are joined; every callback does nothing while the
// battle is paused.
#pragma once

#include <cstdint>

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_UNIT;
struct COL_INFO;

// Kind masks of a collision entry's owner.
inline constexpr uint32_t kArmyColOwnerSoldier = 0x87;
inline constexpr uint32_t kArmyColOwnerGimmick = 0x60;
// Entry flag bit 0: the entry is one hit part of a soldier (its index in `partIndex`).
inline constexpr uint32_t kArmyColEntryPart = 0x1;

// What a contact callback is told of one collision entry. Setting `done` on the sensor's own
// entry ends the handling of that contact.
struct ArmyContactEntry {
    uint32_t owner = 0;  // the handle of the group, unit, soldier or gimmick that registered it
    uint32_t kindMask = 0;
    uint32_t flags = 0;
    uint8_t partIndex = 0;  // 0-7
    uint8_t done = 0;
};

// What a contact callback is told of a collision entry it met: gimmick entries carry their map
// object, which becomes the gimmick's handle (0 when no gimmick has it); every other owner its
// own handle.
ArmyContactEntry ArmyContactOfColEntry(CArmyBattleData& data, const COL_INFO& other);

// A unit's engagement sensor touched `other`: the contact refreshes the unit's reset timer and,
// once the unit may change its target, offers the soldier it touched as a new target.
void OnArmyUnitSensorContact(CArmyBattleData& data, ArmyContactEntry& own, const ArmyContactEntry& other);

// Offers the actor of `candidateHandle` / `candidateKind` (a soldier, kind 2, or a gimmick, kind
// 3; the part index counts with `isPart`) to the unit as its target. Nothing for a missing or
// defeated unit, one that fights any enemy, or one whose group steers around an obstacle. A
// soldier that is neither special nor acting alone is offered as its whole unit. A unit that
// follows an order takes only the ordered actor; a standing target gives way only to a better
// one: more nearly ahead for melee units, nearer for ranged ones, and a wall never displaces
// anything else while anything else displaces a wall.
void PickArmyUnitTarget(CArmyBattleData& data, ARMY_BTL_UNIT& unit, uint32_t candidateHandle, uint8_t candidateKind,
                        bool isPart, uint32_t partIndex);

// A soldier's attack sensor touched `other`: the soldier's `contact` is set; touching the unit's
// target (its unit, the very soldier and part, or the gimmick) engages the unit. Nothing while
// the group's tactic holds it still.
void OnArmySoldierSensorContact(CArmyBattleData& data, ArmyContactEntry& own, const ArmyContactEntry& other);

// A command area of one of the player's units touched `other`: an enemy soldier marks its unit's
// `areaContact` at this unit's area index.
void OnArmyUnitAreaContact(CArmyBattleData& data, ArmyContactEntry& own, const ArmyContactEntry& other);

}  // namespace vesk
