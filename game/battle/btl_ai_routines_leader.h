// The routines of the move unit that steer a character relative to the current party leader
// rather than to its target. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/btl_ai_routines.h"

namespace vesk {

struct BtlCharaWork;
struct MapObject;

// The battle character of the controlled party member and its field object; false (both null)
// when the leader's slot holds no live battle character or object.
bool FindAiMoveLeader(BtlCharaWork** outChara, MapObject** outObject);

// Type 21: orbits the leader. P0 the turn rate in degrees per second, P1 the radius, P3 the run
// time (3.0 when not above 0); P2, a flight value, has no flight record to go to yet. Each call
// aims at the point of the circle P0 x dt further on from the character's own heading around the
// leader, at the leader's height; the move vector is not normalised so that its length tells how
// far that point is. 0 without the character, its control-action component or the leader; 2 once
// the timer ran out; else 1.
int32_t AiMoveCircleLeader(BtlAiRoutineContext* context, varo::ParamValue* parameters);

}  // namespace vesk
