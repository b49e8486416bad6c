// The player's camera inputs and options.
#include "game/camera/camera_inputs.h"

namespace vesk {
namespace camera_inputs_detail {
PLAYER_CAMERA_INPUT g_input;
// Kept apart from the stick values, so a centred stick (0, 0) still differs from having no player.
bool g_present = false;
CAMERA_OPTIONS g_options;
}  // namespace camera_inputs_detail

bool GetPlayerCameraInput(PLAYER_CAMERA_INPUT* out) {
    if (!camera_inputs_detail::g_present) return false;
    *out = camera_inputs_detail::g_input;
    return true;
}

void SetPlayerCameraInput(const PLAYER_CAMERA_INPUT* input) {
    camera_inputs_detail::g_present = input != nullptr;
    // A null input leaves the old stick stored, but the cleared flag hides it from readers.
    if (input != nullptr) camera_inputs_detail::g_input = *input;
}

CAMERA_OPTIONS& GetCameraOptions() {
    return camera_inputs_detail::g_options;
}

}  // namespace vesk
