// What the game cameras read of the player each frame: the player control object's camera stick
// (already scaled by the camera-speed options and inverted by the camera-reverse options) with
// its input mode, and the player's camera options. The player control object publishes its
// stick here each frame while it exists; the option bytes are read at every use.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct PLAYER_CAMERA_INPUT {
    float x = 0.0f;  // horizontal
    float y = 0.0f;  // vertical
    uint32_t mode = 0;  // 0 none, 1 or 2
};

// The current stick; false (and `out` untouched) while there is no player control object.
bool GetPlayerCameraInput(PLAYER_CAMERA_INPUT* out);
// Published by the player control object; null when it goes.
void SetPlayerCameraInput(const PLAYER_CAMERA_INPUT* input);

// The camera bytes of the player's option record (non-zero = on / reversed).
struct CAMERA_OPTIONS {
    uint8_t verticalReverse = 0;
    uint8_t verticalAuto = 1;
    uint8_t horizontalAuto = 1;
};
CAMERA_OPTIONS& GetCameraOptions();

// Where the party leader stands and faces (yaw about the vertical, from +Z toward +X), as the
// field publishes it each frame; false while there is no leader.
struct FIELD_LEADER_PLACE {
    varo::TVector3 position;
    float yaw = 0.0f;
};
bool GetFieldLeaderPlace(FIELD_LEADER_PLACE* out);
void SetFieldLeaderPlace(const FIELD_LEADER_PLACE* place);

// The map controller's actor query: the actor slot of a kind at a position (0xFFFF: none), as
// the map controller answers it while a map exists; 0xFFFF while no query is installed.
using MapActorQuery = uint16_t (*)(uint32_t kind, const varo::TVector3& position);
void SetMapActorQuery(MapActorQuery query);
uint16_t QueryMapActorSlot(uint32_t kind, const varo::TVector3& position);

// The members of the running event's current group whose heads the event camera keeps in view,
// as the event system publishes them: the name hashes of their model objects, up to 16 (extra
// names are dropped). Count 0 while no event group exists.
inline constexpr uint32_t kEventCameraGroupCapacity = 16;
void SetEventCameraGroup(const uint32_t* modelNames, uint32_t count);
// The published names; returns the count.
uint32_t GetEventCameraGroup(const uint32_t** names);

}  // namespace vesk
