// The scene's display flags.
#include "game/camera/scene_display.h"

namespace vesk {

SCENE_DISPLAY_FLAGS& GetSceneDisplayFlags() {
    static SCENE_DISPLAY_FLAGS s_flags;
    return s_flags;
}

}  // namespace vesk

namespace vesk {
namespace scene_display_detail {
uint8_t g_cameraCutMarker = 0;
}  // namespace scene_display_detail

void SetCameraCutMarker(bool on) {
    scene_display_detail::g_cameraCutMarker = on ? 1 : 0;
}
bool IsCameraCutMarked() {
    return scene_display_detail::g_cameraCutMarker != 0;
}

}  // namespace vesk
