// The loop flight of the move unit: a flying character swings through one gate of a set of
// gates placed in the map's layout data. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/battle/ai/btl_ai_routines.h"

namespace vesk {

class GDSLayoutConfig;
struct LayoutGroupInfo;

// One way into a gate: the turn circle that ends in the gate's direction, the gate, its
// direction (sin h, 0, cos h) and the side of the turn (+1 or -1).
struct LoopFlightCandidate {
    varo::TVector3 centre;
    varo::TVector3 gate;
    varo::TVector3 gateDir;
    float side = 0.0f;
};

// The ways into the gates of `record` (a run of point ids in `layout`; ids without a point are
// skipped) for a character at `position` (height 0) facing `facing`, on turn circles of `radius`:
// gates within the radius or more than `halfCone` off the facing are skipped; each side whose
// circle centre lies at least twice the radius from the character's own circle centre on that side
// adds one entry. `quarterTurn` turns a horizontal vector by 90 degrees. At most `capacity`
// entries are written; the answer is their count.
uint32_t BuildLoopFlightCandidates(const LayoutGroupInfo& record, const GDSLayoutConfig& layout,
                                   const varo::TMatrix44& quarterTurn, LoopFlightCandidate* out,
                                   uint32_t capacity, const varo::TVector3& position,
                                   const varo::TVector3& facing, float radius, float halfCone);

// Type 23: P0 the layout id of the gates, P1 the loop radius, P2 the speed at the gate, P3 the
// search cone in degrees (full angle; the whole circle when no gate lies within it). Steers along
// the turn circle into the chosen gate with the turn its speed allows, blending its speed toward
// P2 and its height toward the gate's as it nears it; ends (2) once through the gate within 45
// degrees of its direction, or after 60 s. While the flight record says the character hovers off
// the ground, its own speed (times its scale and the record's blend) adds to the swing, and near
// the gate the blend follows the way left. 0 without the character, its control-action, action
// and movement components, a layout record, a positive radius or any gate.
int32_t AiMoveLoopFlight(BtlAiRoutineContext* context, varo::ParamValue* parameters);

}  // namespace vesk
