// The layer pool of "popup_menu": layers in definition order, one owner entry per instance.
#include "game/menu/menu_popup.h"

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"

namespace vesk {
using varo::operator""_h;

// Packs the layers' instances one after another into m_slotOwners. With instance counts 2 and 3
// the first layer gets slots 0 to 1 and the second firstSlot 2, slots 2 to 4.
void CMenuPopup::OpenInitialGroup(const LAYER_DEF* defs, uint32_t count) {
    Term();
    uint32_t total = 0;
    for (uint32_t i = 0; defs != nullptr && i < count && m_layerCount < kLayerCapacity; ++i) {
        // Comparing with the room left, not adding first, keeps a huge count from wrapping. A
        // layer that does not fit is passed over while smaller ones after it can still get slots;
        // FindLayer then does not know it.
        if (defs[i].instanceCount > kSlotCapacity - total) continue;
        m_layers[m_layerCount++] = POPUP_LAYER_DATA{defs[i].layerHash, total, defs[i].instanceCount};
        total += defs[i].instanceCount;
    }
    for (uint32_t& owner : m_slotOwners) owner = 0;
    m_slotCount = total;
    m_hasOwners = 1;
}

void CMenuPopup::Term() {
    for (uint32_t& owner : m_slotOwners) owner = 0;
    m_slotCount = 0;
    m_hasOwners = 0;
    m_layerCount = 0;
}

const CMenuPopup::POPUP_LAYER_DATA* CMenuPopup::FindLayer(uint32_t layerHash) const {
    for (uint32_t i = 0; i < m_layerCount; ++i) {
        if (m_layers[i].layerHash == layerHash) return &m_layers[i];
    }
    return nullptr;
}

// Gives the lowest free instance, counted within the layer and not in m_slotOwners. There are two
// failures to tell apart: kNoLayer for a layer the pool does not hold, and instanceCount when all
// are taken, so a full layer of 3 returns 3. The popupId must not be 0, which marks a free
// instance.
uint32_t CMenuPopup::AllocPopupLayer(uint32_t layerHash, uint32_t popupId) {
    const POPUP_LAYER_DATA* layer = m_hasOwners != 0 ? FindLayer(layerHash) : nullptr;
    if (layer == nullptr) return kNoLayer;
    for (uint32_t i = 0; i < layer->instanceCount; ++i) {
        uint32_t& owner = m_slotOwners[layer->firstSlot + i];
        if (owner == 0) {
            owner = popupId;
            return i;
        }
    }
    return layer->instanceCount;
}

bool CMenuPopup::IsOwner(uint32_t layerHash, uint32_t instance, uint32_t popupId) const {
    const POPUP_LAYER_DATA* layer = m_hasOwners != 0 ? FindLayer(layerHash) : nullptr;
    // A free instance has owner 0, which no popup id matches.
    return layer != nullptr && instance < layer->instanceCount && popupId != 0 &&
           m_slotOwners[layer->firstSlot + instance] == popupId;
}

varo::CMenuLayerObject* CMenuPopup::FindPopupLayer(uint32_t layerHash, uint32_t instance, uint32_t popupId) {
    // Ownership is checked on each lookup, so a popup that kept its instance number after the
    // instance passed to another popup gets null, not the other's layer.
    if (m_pScreen == nullptr || !IsOwner(layerHash, instance, popupId)) return nullptr;
    return m_pScreen->FindLayerObject(layerHash, instance);
}

bool CMenuPopup::FreePopupLayer(uint32_t layerHash, uint32_t instance, uint32_t popupId) {
    if (!IsOwner(layerHash, instance, popupId)) return false;
    // IsOwner has already found the layer, so FindLayer cannot return null here. Freeing the same
    // instance twice fails that check and returns false.
    m_slotOwners[FindLayer(layerHash)->firstSlot + instance] = 0;
    return true;
}

namespace menu_popup_detail {

CMenuPopup g_menuPopup;

// The pool from the screen's layer definitions (each with its own instance count).
void BuildMenuPopupFromScreen(CMenuPopup& pool, varo::CMenuObject& screen) {
    CMenuPopup::LAYER_DEF defs[CMenuPopup::kLayerCapacity];
    uint32_t count = 0;
    // While the screen's data is still loading this yields no layers, and the pool is built empty
    // with m_builtFromData 0, which lets GetMenuPopup build it once more later.
    const varo::CResMenuData* data = screen.IsMenuDataLoaded() ? screen.GetMenuData() : nullptr;
    const uint32_t layers = data != nullptr ? data->GetLayerInfoCount() : 0;
    for (uint32_t i = 0; i < layers && count < CMenuPopup::kLayerCapacity; ++i) {
        const varo::MENU_LAYER_INFO* info = data->GetLayerInfo(static_cast<int32_t>(i));
        if (info != nullptr) defs[count++] = {info->layerHash, info->instanceCount};
    }
    pool.OpenInitialGroup(defs, count);
    pool.m_pScreen = &screen;
    pool.m_builtSerial = screen.m_openSerial;
    pool.m_builtFromData = data != nullptr ? 1 : 0;
}

}  // namespace menu_popup_detail

// Builds the pool on demand, so callers should ask for it at each use instead of keeping the
// pointer across a closing of the screen.
CMenuPopup* GetMenuPopup() {
    CMenuPopup& pool = menu_popup_detail::g_menuPopup;
    varo::CMenuObject* screen = varo::GetMenuObject("popup_menu"_h);
    if (screen == nullptr || !screen->IsInUse()) {
        if (pool.m_pScreen != nullptr) ResetMenuPopup();
        return nullptr;
    }
    // Another opening of the screen, or its data arrived since the pool was built empty: the old
    // owners belong to instances that are gone, so the pool starts again.
    const bool stale = pool.m_pScreen != screen || pool.m_builtSerial != screen->m_openSerial;
    // Once built from loaded data for this opening, the pool passes this test untouched and its
    // owners stay.
    if (stale || (pool.m_builtFromData == 0 && screen->IsMenuDataLoaded())) {
        menu_popup_detail::BuildMenuPopupFromScreen(pool, *screen);
    }
    return &pool;
}

void ResetMenuPopup() {
    CMenuPopup& pool = menu_popup_detail::g_menuPopup;
    pool.Term();
    pool.m_pScreen = nullptr;
    pool.m_builtSerial = 0;
    pool.m_builtFromData = 0;
}

}  // namespace vesk
