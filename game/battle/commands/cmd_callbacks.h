// The operations behind the named bullet callbacks: what a finished bullet turns into (an effect,
// a new command effect, a changed end motion). They are installed into the bullet callback list at
// start-up and called by the bullet with its object and argument lists (cmd_bullet.h): A the
// shooter's and target's map object handles then the bullet's common arguments, B the callback's
// own four values, C 1 for a wall or floor hit, D (when there are four) the hit position or the
// struck event's arguments. Every operation answers true at once for a null bullet and false
// without acting when its arguments are short or a record it needs is missing.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CObject;
}

namespace vesk {

class CBattleCmdEffParam;

// What the callbacks that start command effects hand on.
struct CMD_CALLBACK_SPAWN {
    uint32_t cmdEffId = 0;
    uint32_t shooter = 0;  // map object handles
    uint32_t target = 0;
    uint32_t extra = 0;  // handed on as the playing command
    varo::TVector3 position{0.0f, 0.0f, 0.0f};
    varo::CObject* bullet = nullptr;
    CBattleCmdEffParam* param = nullptr;  // the bullet's, may be null
    bool playExtraEffect = false;
    uint32_t extraEffect = 0;
    varo::TVector3 extraScale{0.0f, 0.0f, 0.0f};
    float sizeFactor = 1.0f;
};

// Plays phase 4 of the command effect at the bullet (and its bullet, when it names one), ties what
// started to the bullet's command and plays the extra effect. True also when the definition is
// unknown or nothing started; false when the shooter's object is gone or the bullet carries no
// command effect parameters.
bool SpawnCmdFromCallback(const CMD_CALLBACK_SPAWN& spawn);

// Nice balls (drop kind 5, the battle's nice-ball lifetime) dropped at a point.
void DropCmdCallbackBalls(int32_t count, const varo::TVector3& at);

// Installs the operations into the built-in callback nodes (a start-up record does it; tests may).
void InstallCmdCallbackOperations();

}  // namespace vesk
