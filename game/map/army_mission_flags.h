// The army mission flags of the field maps: banners where an army battle mission can be started.
// Which flags stand, and which mission each offers, is kept in the saved flag status: every
// refresh interval of play time a random choice is made (random channel 0), missions played
// recently rest for the cool-down time, and the fixed flags follow their first open mission
// between refreshes. The map set-up runs the builder last; it places one "army_flag_%8x" map
// object per standing flag, whose model the placed objects' range update asks for. Main thread
// only; without the flag table, the play data or the object tables nothing is placed.
#pragma once

#include <cstdint>

namespace vesk {

class CMapObjectManager;
class ArmyMissionFlagInfo;
struct MapObjectTables;

// The map set-up's builder: cool-downs that ran out cleared, a refresh when due and allowed (or
// forced), the saved flag/mission pairs turned into slots, stale slots released and each standing
// flag given its map object at its layout's place.
void SetupArmyMissionFlags(CMapObjectManager& objects, MapObjectTables& tables, bool refreshAllowed, bool forceRefresh);
// The random choice of a full refresh into the saved pairs (nothing when either limit is 0; a
// mission entry that is empty or names no mission stops the choice with what was placed so far).
void ChooseArmyMissionFlags();
// The slot for the pair (the slot of that flag, else the first slot without a record or mission);
// null for a flag id or mission id of 0, a flag or mission that does not exist, or no free slot.
// `placed` (when given) is set to 1 once the pair is valid.
ArmyMissionFlagInfo* AddOrUpdateArmyMissionFlag(MapObjectTables& tables, uint32_t flagId, uint32_t missionId,
                                                uint8_t* placed = nullptr);
// Deletes the flag's map object and resets the slot.
void ReleaseArmyMissionFlag(CMapObjectManager& objects, ArmyMissionFlagInfo& slot);
// The slot whose flag record has that id; null for 0 or none.
ArmyMissionFlagInfo* FindArmyMissionFlag(MapObjectTables& tables, uint32_t flagId);

}  // namespace vesk
