// The menu loading queries and the depth ramp (see menu_loading.h).
#include "game/menu/menu_loading.h"

#include "game/menu/menu_access.h"

namespace vesk {

bool IsMenuLayerLoading(uint32_t menuId, uint32_t) {
    // A registered menu has no layer object of that name yet: not usable.
    return IsMenuScreenOpen(menuId);
}

bool IsMenuLoading(uint32_t) {
    // A registered screen runs at once and has no layer objects left to build.
    return false;
}

bool IsMenuGroupLoading(uint32_t) {
    // No menu has a current layer group.
    return false;
}

bool IsMenuLayerNotDeactivated(uint32_t, uint32_t) {
    // No layer object exists to be active.
    return false;
}

float CalcDepthRampScale(float value, float nearZ, float farZ) {
    if (!(value >= nearZ)) return 0.005f;
    if (!(farZ >= value)) return 1.0f;
    const float range = farZ - nearZ;
    const float t = range > 1.1920929e-7f ? (value - nearZ) / range : 1.0f;
    return t * 0.995f + 0.005f;
}

}  // namespace vesk
