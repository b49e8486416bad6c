// The menu cache: menus and menu layers opened on behalf of other menus, one entry per key, each
// with the owner it was opened for and two menu references. A reference names a whole menu
// (layer hash 0) or one layer of it; menu id 0 is an empty reference. The menu controller holds
// the cache (as many entries as it holds menus) and only empties it: closing what a reset finds
// in it, or forgetting an entry. A full cache refuses a new entry. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"

namespace varo {

class IMenuController;

struct MENU_REF {
    uint32_t menuId = 0;
    uint32_t layerHash = 0;
};

class CMenuCache {
public:
    struct MENU_CACHE_DATA {
        uint32_t key = 0;
        uint32_t owner = 0;  // name hash of the menu the entry was opened for
        MENU_REF first;
        MENU_REF second;
        static constexpr auto kListKey = &MENU_CACHE_DATA::key;
    };
    static_assert(sizeof(MENU_CACHE_DATA) == 24);

    // The entries' buffer from the memory area; false when it cannot be had or exists already.
    bool Create(uint8_t areaId, uint32_t capacity) { return m_list.Create(areaId, capacity, false); }
    void Release() { m_list.Release(); }
    bool IsCreated() const { return m_list.IsCreated(); }
    uint32_t GetCount() const { return m_list.GetCount(); }

    // The entry of the key (the first one in list order), or null.
    MENU_CACHE_DATA* FindEntry(uint32_t key) const { return m_list.FindByKey(key); }
    // A new empty entry of the key at the list's tail; null when the cache is full or not made.
    MENU_CACHE_DATA* AddEntry(uint32_t key);
    // Forgets the entry of the key without closing its references.
    void RemoveEntry(uint32_t key) { m_list.RemoveByKey(key); }
    // Closes both references of every entry in list order through the controller (a layer
    // through its menu, a whole menu through the controller's close), then empties the cache.
    void CloseRegisteredMenus(IMenuController& controller);
    // The same for the entries opened on behalf of `owner` only; the others stay.
    void CloseCachedMenusOf(IMenuController& controller, uint32_t owner);

private:
    using List = CListData<MENU_CACHE_DATA, uint32_t, CListDataMemory<1>,
                           CListDataDataIF<MENU_CACHE_DATA, uint32_t, 1>>;
    List m_list;
};

}  // namespace varo
