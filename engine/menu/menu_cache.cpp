// The menu cache's entries and the closing of what they reference.
#include "engine/menu/menu_cache.h"

#include "engine/menu/menu_object.h"

namespace varo {
namespace {

void CloseMenuRef(IMenuController& controller, const MENU_REF& ref) {
    if (ref.menuId == 0) return;
    if (ref.layerHash != 0) {
        if (CMenuObject* menu = controller.GetMenuObject(ref.menuId))
            menu->SetLayerOpen(ref.layerHash, 0, false);
        return;
    }
    controller.CloseMenu(ref.menuId);
}

}  // namespace

CMenuCache::MENU_CACHE_DATA* CMenuCache::AddEntry(uint32_t key) {
    return m_list.GetElement(m_list.InsertKey(key));
}

void CMenuCache::CloseRegisteredMenus(IMenuController& controller) {
    // A close may reach back into the cache (a closed menu forgets what it cached), so the
    // references are taken out before anything is closed.
    const uint32_t count = m_list.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        auto it = m_list.begin();
        if (it == m_list.end()) break;
        const MENU_CACHE_DATA entry = *it;
        m_list.Remove(m_list.GetNode(&*it));
        CloseMenuRef(controller, entry.first);
        CloseMenuRef(controller, entry.second);
    }
    m_list.Clear();
}

void CMenuCache::CloseCachedMenusOf(IMenuController& controller, uint32_t owner) {
    if (owner == 0) return;
    // Each pass takes one entry out before closing it, as a close may change the cache.
    for (uint32_t left = m_list.GetCount(); left != 0; --left) {
        auto it = m_list.begin();
        while (it != m_list.end() && it->owner != owner) ++it;
        if (it == m_list.end()) return;
        const MENU_CACHE_DATA entry = *it;
        m_list.Remove(m_list.GetNode(&*it));
        CloseMenuRef(controller, entry.first);
        CloseMenuRef(controller, entry.second);
    }
}

}  // namespace varo
