// The player control's orders to its character, in the request queue's records: a move (the
// queue's plain move add) and a jump (pressed, held fraction, power). Until the control action's
// queue takes moves itself, a move is written into the owner's action parameters as that frame's
// move request, as the queue's dispatch would leave it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CCharaCtrlAction;

// The payload of a move request (kind 1).
struct CtrlActMoveRecord {
    varo::TVector3 move;  // world move vector
    float yawOffset = 0.0f;
    float speedScale = 1.0f;
    uint32_t targetHandle = 0;
    uint32_t targetPart = 0;
    uint8_t options[4] = {};
};

// A move request for this frame; false when the owner has no action parameters.
bool AddCtrlActMoveRequest(CCharaCtrlAction& action, const CtrlActMoveRecord& record);
// A jump request: `t` is the held fraction 0..1 between the low and the high jump height of the
// owner's action parameters (the map kind picks the pair), a non-zero `power` replaces it. False
// without action parameters or when the queue refuses it.
bool RequestCtrlActJump(CCharaCtrlAction& action, bool pressed, float t, float power);
// The power a jump request carries (see RequestCtrlActJump) for action parameters' heights.
float CtrlActJumpPower(float high, float low, float highW, float lowW, uint8_t mapKind, float t, float power);

}  // namespace vesk
