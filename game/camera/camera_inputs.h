// What the game cameras read of the player each frame: the player control object's camera stick
// (already scaled by the camera-speed options and inverted by the camera-reverse options) with
// its input mode, and the player's camera options. The player control object publishes its
// stick here each frame while it exists; the option bytes are read at every use.
#pragma once

#include <cstdint>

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

}  // namespace vesk
