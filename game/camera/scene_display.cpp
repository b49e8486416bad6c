// The scene's display flags.
#include "game/camera/scene_display.h"

namespace vesk {

SCENE_DISPLAY_FLAGS& GetSceneDisplayFlags() {
    static SCENE_DISPLAY_FLAGS s_flags;
    return s_flags;
}

}  // namespace vesk
