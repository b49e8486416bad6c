// The field world's scene requests: field code never switches scenes itself; it files a state
// request (the field scene's state request list, see field_state_machine.h) or a map-jump request
// on the scene state trigger, which is taken only while that request is free (state 0 or 3). This
// file fills the map-jump requests of a field battle, of a jump by id and of the start at the
// saved field position, and keeps the battle return record. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;
struct FieldStateRequest;

// The battle map of a field battle when none is given: the first record of the encounter in the
// two encounter tables whose battle map the map table marks as one; else the current area's
// battle map, else the world map's; "b01" when that is 0.
uint32_t ChooseFieldBattleMap(const CScnGameWorld& world, uint32_t encounterId);

// Files the battle's map jump (entry point "btlp1", mode 0, the place to return to and the
// camera) when the scene's request is free; the encounter and the flag byte go to the party's
// battle status in any case (its result cleared). True when the request was filed.
bool RequestFieldBattle(CScnGameWorld& world, uint32_t encounterId, uint32_t battleMapId, uint8_t flag,
                        bool randomDungeon, bool useGivenPosition, const float (&position)[3]);
// A sequence's encounter battle: the field battle's map jump for the enemy placement (its battle
// map, or the chosen one for 0) with flag 0. With `recordReturn` the way back is kept: the leader's
// place, or with `useGivenPlace` the place given (x, y, z and the facing in radians), without the
// followers' places; without it no place to return to is kept. True when the request was filed.
bool RequestEncounterBattle(CScnGameWorld& world, uint32_t placementId, uint32_t battleMapId, bool recordReturn,
                            bool useGivenPlace, const float (&place)[4]);
// Stores the jump id as the army's current mission and files the jump of its record; false for
// id 0, an unknown record or a busy scene request.
bool RequestMapJumpById(CScnGameWorld& world, uint32_t jumpId);
// Applies and clears the play data's pending start byte (1: phase state 3 and the next major
// phase filed; 2: phase state 2) and rebuilds the work records of the three character tables
// (kinds 0, 1 and 3), then files the jump to the saved field map and position when
// the scene's request is free: a map its map change entry restricts (GetCommonLimitByte) goes to
// its alternative entry (the map content info's map and place) when it has one, and on the world
// map a place inside a content area takes the area's place. True when the jump was filed.
bool RequestStartAtSavedPosition(CScnGameWorld& world);

// Stores a, b, c, d, the extra value, the world map and the controlled member's place (yaw in
// degrees; zero without a controlled object).
void SaveBattleReturnRecord(CScnGameWorld& world, uint32_t a, uint32_t b, uint32_t c, uint32_t extra, uint32_t d);
// Sets the record's two middle values while it is in use (it holds a map).
void SetBattleReturnValue(CScnGameWorld& world, uint32_t valueB, uint32_t valueC);

// Files a field state request of kind 1..5 in kind order (phase update, before map jump, event,
// menu, game over); null when the list is full.
FieldStateRequest* PushSceneStateRequest(CScnGameWorld& world, int32_t kind);

// The event player's pending target (position and value) and range, each stored with its set flag.
void SetEventPlayerTarget(const float (&position)[3], float value);
void SetEventPlayerRange(float first, float second);

// The state request list as a plain list: the head leaves and the rest moves up; the last entry
// is freed.
void PopSceneStateRequest(CScnGameWorld& world);
void ClearSceneStateRequestHead(CScnGameWorld& world);

}  // namespace vesk
