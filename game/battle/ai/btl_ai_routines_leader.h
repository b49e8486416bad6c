// The routines of the move unit that steer a character relative to the current party leader
// rather than to its target. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/ai/btl_ai_routines.h"

namespace vesk {

struct BtlCharaWork;
struct MapObject;

// The battle character of the controlled party member and its field object; false (both null)
// when the leader's slot holds no live battle character or object.
bool FindAiMoveLeader(BtlCharaWork** outChara, MapObject** outObject);

// Types 16 to 18 run back to the leader on a curve (16, 18) or walk an arc that curls toward it
// (17), through the shared obstacle steps; their look-at is the leader's object. 0 without the
// character, its control-action and action components or the leader.
// Type 16: only while farther than P0 (2.0) from the leader; P1 seconds (3.0).
int32_t AiMoveReturnToLeader(BtlAiRoutineContext* context, varo::ParamValue* parameters);
// Type 17: the arc (bent 0, 75 or 90 degrees by distance, turning 36 degrees a second) for P1
// seconds (2.5); ends once farther than P0 (15.0), not on the first call.
int32_t AiMoveArcToLeader(BtlAiRoutineContext* context, varo::ParamValue* parameters);
// Type 18: as type 16 without the distance gate, for P1 seconds (3.0); ends once within P0 (2.0)
// and facing the leader within 30 degrees, or when the leader's own target comes within P2 (5.0).
int32_t AiMoveRunToLeader(BtlAiRoutineContext* context, varo::ParamValue* parameters);

// Type 21: orbits the leader. P0 the turn rate in degrees per second, P1 the radius, P3 the run
// time (3.0 when not above 0); P2 the flight value its first call gives the character's flight
// record (its movement component's) when it has one. Each call
// aims at the point of the circle P0 x dt further on from the character's own heading around the
// leader, at the leader's height; the move vector is not normalised so that its length tells how
// far that point is. 0 without the character, its control-action component or the leader; 2 once
// the timer ran out; else 1.
int32_t AiMoveCircleLeader(BtlAiRoutineContext* context, varo::ParamValue* parameters);

}  // namespace vesk
