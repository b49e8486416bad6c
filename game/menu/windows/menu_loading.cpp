// The menu loading queries and the depth ramp (see menu_loading.h).
#include "game/menu/windows/menu_loading.h"

#include "engine/menu/menu_object.h"
#include "game/menu/menu_access.h"

namespace vesk {

// A registered menu without an object for this layer counts as loading, so a caller waits for the
// layer to be made; only an unregistered menu answers false at once.
bool IsMenuLayerLoading(uint32_t menuId, uint32_t layerHash) {
    const varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    if (menu == nullptr) return false;
    const varo::CMenuLayerObject* layer = menu->FindLayerObject(layerHash, 0);
    return layer == nullptr || layer->IsSetupPending();
}

bool IsMenuLoading(uint32_t menuId) {
    const varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    if (menu == nullptr) return false;
    if (!menu->IsSettingUpLayers() && !menu->IsRunning()) return true;  // still waiting for its data
    return menu->IsAnyLayerLoading();
}

bool IsMenuGroupLoading(uint32_t menuId) {
    const varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    return menu != nullptr && menu->IsGroupLoading();
}

bool IsMenuLayerNotDeactivated(uint32_t menuId, uint32_t layerHash) {
    const varo::CMenuLayerObject* layer = FindMenuLayerObject(menuId, layerHash, 0);
    if (layer == nullptr) return false;
    // A reactivation still waiting counts as not deactivated, even while the state reads
    // kDeactivated.
    if (layer->m_reactivateRequest != 0) return true;
    return layer->m_activeState != varo::CMenuLayerObject::kDeactivated;
}

float CalcDepthRampScale(float value, float nearZ, float farZ) {
    // Written as negated comparisons so that a NaN value fails the first test and leaves here.
    if (!(value >= nearZ)) return 0.005f;
    if (!(farZ >= value)) return 1.0f;
    const float range = farZ - nearZ;
    // The epsilon test keeps a tiny range from being divided by. With near 10, far 20 and value
    // 15, t is 0.5 and the scale 0.5025.
    const float t = range > 1.1920929e-7f ? (value - nearZ) / range : 1.0f;
    return t * 0.995f + 0.005f;
}

}  // namespace vesk
