// MapLightBlend: the field world's blend of the map light towards the light of the place the
// player is in. A reset starts the blend over from the current look over the given time (0: the
// target is taken at once). The light steps advance it. Main thread only.
#pragma once

namespace vesk {

struct MapLightBlend {
    float time = 0.0f;  // seconds the blend takes
    float progress = 1.0f;  // 0 at a reset, 1 once blended

    void Reset(float seconds) {
        time = seconds > 0.0f ? seconds : 0.0f;
        progress = time > 0.0f ? 0.0f : 1.0f;
    }
};

}  // namespace vesk
