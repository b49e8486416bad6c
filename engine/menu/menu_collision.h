// The menu controller's list of layer objects the mouse pointer can hit: a layer with collision
// areas enters it when its screen reports it set up (once per layer name and instance, whatever
// the screen), and leaves when its object is released or its screen goes. Once a frame, before
// the input is translated, the hit test runs every listed layer's own hit test at the pointer
// (every one, also after a hit, so all hit results are current) and answers whether the pointer
// is over any of them. A full list drops a registration. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"

namespace varo {

class CMenuLayerObject;

class CMenuCollision {
public:
    struct MENU_LAYER_COL_INFO {
        CMenuLayerObject* layer = nullptr;  // not owned
        uint32_t menu = 0;
        uint32_t key = 0;  // the layer-name hash
        uint32_t instance = 0;
        static constexpr auto kListKey = &MENU_LAYER_COL_INFO::key;
    };

    bool Create(uint8_t areaId, uint32_t capacity) { return m_list.Create(areaId, capacity, false); }
    void Release() { m_list.Release(); }
    // Every entry gone; the storage stays.
    void Clear() { m_list.Clear(); }
    uint32_t GetCount() const { return m_list.GetCount(); }

    // Nothing for a null layer or one whose name and instance are listed already.
    void Add(CMenuLayerObject* layer, uint32_t menuId);
    // The pointer of the mouse (nothing hit without one), or the given point.
    bool HitTest();
    bool HitTest(float x, float y);
    // Every entry of the menu; no other.
    void RemoveMenu(uint32_t menuId);
    // The entry of that layer object (its release).
    void RemoveLayer(const CMenuLayerObject* layer);

private:
    using List = CListData<MENU_LAYER_COL_INFO, uint32_t, CListDataMemory<1>,
                           CListDataDataIF<MENU_LAYER_COL_INFO, uint32_t, 1>>;
    List m_list;
};

}  // namespace varo
