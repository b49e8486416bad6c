// The menu layer collision list (see menu_collision.h).
#include "engine/menu/menu_collision.h"

#include "engine/input/input_device_set.h"
#include "engine/input/mouse.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"

namespace varo {

// The menu id takes no part in the duplicate check: a layer listed for menu 1 and added again for
// menu 2 keeps menu 1, so RemoveMenu(2) leaves it in place.
void CMenuCollision::Add(CMenuLayerObject* layer, uint32_t menuId) {
    if (layer == nullptr || !m_list.IsCreated()) return;
    for (const MENU_LAYER_COL_INFO& entry : m_list) {
        if (entry.key == layer->m_nameHash && entry.instance == layer->m_instance) return;
    }
    m_list.CopyInsert(MENU_LAYER_COL_INFO{layer, menuId, layer->m_nameHash, layer->m_instance});
}

bool CMenuCollision::HitTest() {
    const CMouse* mouse = GetMouse();
    const MouseCursorPos* cursor = mouse != nullptr ? mouse->GetCursorPosition() : nullptr;
    if (cursor == nullptr) return false;
    return HitTest(static_cast<float>(cursor->x), static_cast<float>(cursor->y));
}

bool CMenuCollision::HitTest(float x, float y) {
    const float point[2] = {x, y};
    bool over = false;
    for (MENU_LAYER_COL_INFO& entry : m_list) {
        CMenuLayerObject* layer = entry.layer;
        // A layer skipped here does not run its own hit test, so a press it still holds does not
        // count either.
        if (layer == nullptr || layer->m_pointerEnabled == 0 || layer->m_model == nullptr ||
            !layer->m_model->IsActiveInHierarchy())
            continue;
        const bool hit = layer->HitTest(point);
        // A layer with a pressed position counts as over even when the point misses it; -1 and -2
        // are the two answers that do not count.
        const int32_t pressed = layer->GetPressedFocusPos();
        if (hit || (pressed != -1 && pressed != -2)) over = true;
    }
    return over;
}

void CMenuCollision::RemoveMenu(uint32_t menuId) {
    // One removal a pass: a removal relinks the chain the iterator walks.
    for (uint32_t left = m_list.GetCount(); left != 0; --left) {
        // The search restarts at the head after each removal, and the count taken before the loop
        // bounds the passes.
        auto it = m_list.begin();
        while (it != m_list.end() && it->menu != menuId) ++it;
        if (it == m_list.end()) return;
        m_list.RemoveElement(&*it);
    }
}

void CMenuCollision::RemoveLayer(const CMenuLayerObject* layer) {
    if (layer == nullptr) return;
    for (MENU_LAYER_COL_INFO& entry : m_list) {
        if (entry.layer != layer) continue;
        // Returning at once keeps the loop from stepping on from an entry that has just been
        // unlinked.
        m_list.RemoveElement(&entry);
        return;
    }
}

}  // namespace varo
