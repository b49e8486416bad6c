/*
 * Tells whether a layer finished its set-up without a model although its menu data names a layout,
 * and writes that layout's path for the caller to show. The checks go from the menu data to the
 * live layer, and a failed one returns false with `out` untouched.
 */
#include "game/menu/menu_layout_check.h"

#include <cstdio>

#include "engine/file/file_access.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"

namespace vesk {

bool FindUnreadLayout(const varo::CMenuObject& screen, uint32_t layerHash, uint32_t instance, char* out,
                      uint32_t capacity) {
    if (!screen.IsMenuDataLoaded()) return false;
    const varo::MENU_LAYER_INFO* info = screen.GetMenuData()->FindLayerInfo(layerHash);
    if (info == nullptr || info->resourcePath == nullptr || info->resourcePath[0] == '\0') return false;
    const varo::CMenuLayerObject* layer = screen.FindLayerInstance(layerHash, instance);
    // A missing model alone proves nothing, since a layer still pending or loading may not have
    // one yet.
    if (layer == nullptr || layer->IsSetupPending() || layer->IsLoading() || layer->GetModelObject() != nullptr)
        return false;
    char tagged[varo::kDataPathCapacity];
    varo::ReplaceMenuPathTags(info->resourcePath, nullptr, tagged, sizeof tagged);
    char shown[varo::kDataPathCapacity];
    varo::GetDataFilePath(tagged, shown);
    // A null `out` or zero `capacity` still gets the true answer; a longer path is cut to fit with
    // its terminator.
    if (out != nullptr && capacity > 0) std::snprintf(out, capacity, "%s", shown);
    return true;
}

}  // namespace vesk
