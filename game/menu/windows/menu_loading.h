// Menu loading queries: scene states and screens ask each frame whether a menu, one of its layers
// or its current layer group is still being built, and go on only when the answer is false; and
// the depth ramp screens use to scale markers placed in the 3D view. The queries read the menu
// objects of the installed menu controller; a menu id under which none is registered is never
// loading, so nobody waits for a menu that was never made. No state.
#pragma once

#include <cstdint>

namespace vesk {

// False for an unregistered menu; true while the layer is not usable (no layer object yet).
bool IsMenuLayerLoading(uint32_t menuId, uint32_t layerHash);
// False for an unregistered menu; true while the menu or any of its layers is being built.
bool IsMenuLoading(uint32_t menuId);
// True while a layer of the menu's current layer group is being set up.
bool IsMenuGroupLoading(uint32_t menuId);
// True when the layer exists and has not settled in the deactivated state.
bool IsMenuLayerNotDeactivated(uint32_t menuId, uint32_t layerHash);

// A marker's scale by its view depth: 0.005 below `nearZ` (or NaN), 1 from `farZ` on, linear
// between (the whole range when near and far are closer than float epsilon).
float CalcDepthRampScale(float value, float nearZ, float farZ);

}  // namespace vesk
