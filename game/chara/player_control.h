// The player control record: the bytes the scenes and field states set to hold the player's
// character and camera while something else has the game (a menu, an event, a battle's intro).
// The character's own control reads them each frame. One record for the run; main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CInputCtrl;
}

namespace vesk {

class CScnGameWorld;

struct PlayerControl {
    uint8_t lock = 0;  // the player's input moves nothing
    uint8_t justLocked = 0;  // the lock was set this frame by the lock key
    uint8_t cameraLock = 0;  // the camera takes no input
    uint8_t secondMode = 0;
    uint8_t rideHold = 0;  // the ride (ship, airship) stays as it is
    uint8_t facingTalker = 0;  // the player faces the NPC it talks to
    // The point the leader looks at this frame, how strongly (0: not at all) and whether one was
    // given.
    varo::TVector3 lookAt;
    float lookAtWeight = 0.0f;
    uint8_t lookAtSet = 0;
    // The player's own input control for this frame ("PLAYER_CTRL"; null without one).
    varo::CInputCtrl* input = nullptr;
};

PlayerControl& GetPlayerControl();
// Locks or unlocks the player's input (the just-locked byte cleared).
void LockPlayerControl(bool lock);
// The lock key: the lock byte toggles; the just-locked byte is set when the lock comes on.
void TogglePlayerControlLock();
// The party leader looks at the point: mode 2 and the point in the leader's record (when there is
// a leader), the point, weight and set byte in the player control record.
// Hands the player's input control (or none) to the player control for this frame.
void SetPlayerInputControl(varo::CInputCtrl* control);
void SetLeaderLookAt(CScnGameWorld& world, const varo::TVector3& point, float weight);

}  // namespace vesk
