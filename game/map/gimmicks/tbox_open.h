// Opening a treasure box of the world's 1,024 box records: the box marked opened and remembered
// where it belongs (the floor's temporary map flag inside a labyrinth dungeon, else the map's
// treasure and repop bits), the play record's counters raised within their caps and the box
// trophies tested. A box id with no record, or no box configuration, changes nothing. Item spots
// are picked up by walking onto them. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;
class TBoxInfo;
struct FloorObjectEntry;
struct TBoxTable;
struct OneplaceBoxRecord;

// The first box record with the id; null for id 0, without a world or when none has it.
TBoxInfo* FindTBox(uint32_t id);
// The world's box table when `box` is one of its records, with the record's index (for the
// table's frame state: reservation timers, built model); null otherwise or without a world.
TBoxTable* FindTBoxTableOf(const TBoxInfo& box, uint32_t* index);
void OpenTreasureBox(uint32_t id);

// The "OP_TBOX" record with the id in the loaded one-place table; null when absent or not loaded.
const OneplaceBoxRecord* FindOneplaceTBoxRecord(uint32_t id);
// The labyrinth floor's entry of a box id in its box, locked box and gathering lists, in this
// order; null without a floor or when no list has it.
const FloorObjectEntry* FindFloorTBoxEntry(uint32_t id);

// A map's treasure-box bits (opened, and repop: opened now, closed again at the next set-up),
// by the map's id and the box record's flag number. False, or no change, for a map without a
// flag range or a number outside it.
bool GetMapTBoxFlag(uint32_t mapId, uint16_t flag);
void SetMapTBoxFlag(uint32_t mapId, uint16_t flag, bool value);
bool GetMapRepopTBoxFlag(uint32_t mapId, uint16_t flag);
void SetMapRepopTBoxFlag(uint32_t mapId, uint16_t flag, bool value);

// Pick-up radius of an item spot (kind 4), squared: on foot, and while the ship is boarded.
inline constexpr float kItemSpotReachSq = 0.9f * 0.9f;
inline constexpr float kItemSpotShipReachSq = 1.5f * 1.5f;
// The free-movement state's pick-up of the item spots the leader stands on: a spot's money is
// added, or its item granted; a spot whose item the inventory cannot take stays unopened and
// says so once each time the leader steps onto it. A picked spot is opened, its notice queued
// and its trigger (kind 72) fired; true on the frame a pick-up fired its trigger (at most one
// per frame). False without a leader or the box tables.
bool PickUpItemSpots(CScnGameWorld& world);

}  // namespace vesk
