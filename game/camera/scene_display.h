// The scene's display flags: a mask of the parts of the scene's display that a production shot
// hides (0x1, 0x2 and 0x8) and the switch that applies the mask. Written by the camera shots that
// take over the screen, read by whoever draws the scene. Main thread.
#pragma once

#include <cstdint>

namespace vesk {

struct SCENE_DISPLAY_FLAGS {
    uint32_t mask = 0;
    bool hidden = false;  // the switch: the mask applies while set
};

SCENE_DISPLAY_FLAGS& GetSceneDisplayFlags();

// The camera cut marker: set when the camera jumps (a cut, or a script's camera recalculation),
// so the field's next light step applies its blend at full weight at once instead of easing
// across the cut. The field scene clears it each frame after its light step.
void SetCameraCutMarker(bool on);
bool IsCameraCutMarked();

}  // namespace vesk
