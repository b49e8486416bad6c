// The field's minimap step: once per frame the floor-switch byte is refreshed and the NPCs with
// a live field character, the enemies whose field character's map actor stands on the shown floor
// ("mm_enemy_m", "mm_boss_m" or "mm_boss_l" by their battle rank; none on maps of kind 3), and the
// army flags whose flag record is bound to a live field object
// ("mm_army_flag", "mm_army_flag_clear" once a bound flag's mission is cleared), get their marker
// in the info window's minimap (one per character: a marker already there is kept as it is, a new
// one takes the first free entry and the minimap's next serial, a full table drops it). Nothing
// while the window or its minimap is not open. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;

// The icon of an NPC's marker: its quest mark, else the minimap's NPC icon; 0 for an NPC its
// configuration keeps off the minimap.
uint32_t GetNpcMinimapIcon(uint32_t npcId);
// The minimap's floor-switch byte: set when an overwrite record of the shown area (the world
// map's minimap configuration, by the area number's low byte; area 0 has none) has a condition
// that holds and a floor other than the shown one. Records without a condition never count;
// positions outside the record list are skipped. Nothing while the minimap is not open.
void RefreshMinimapFloorSwitch(CScnGameWorld& world);
// Markers filed this call.
uint32_t UpdateMinimapMarkers(CScnGameWorld& world);
// The field step: the markers and the floor switch of the field world, and the HUD minimap
// component set to the field's map (nothing without a world).
void UpdateWorldMinimap(float dt);

// The minimap's map: the map shown with the minimap's current area and floor, its picture read
// from the map's code (none for a map without a record); its state (kMinimapNoMap while the
// window is not open); busy while the picture is being read.
void SetMinimapMap(uint32_t mapId);
uint8_t GetMinimapState();
bool IsMinimapBusy();

}  // namespace vesk
