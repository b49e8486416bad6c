// The layer pool of "popup_menu": layers in definition order, one owner entry per instance.
#include "game/menu/windows/menu_popup.h"

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"

namespace vesk {
using varo::operator""_h;

void CMenuPopup::OpenInitialGroup(const LAYER_DEF* defs, uint32_t count) {
    ClearPool();
    uint32_t total = 0;
    for (uint32_t i = 0; defs != nullptr && i < count && m_popupLayerCount < kLayerCapacity; ++i) {
        if (defs[i].instanceCount > kSlotCapacity - total) continue;
        m_popupLayers[m_popupLayerCount++] = POPUP_LAYER_DATA{defs[i].layerHash, total, defs[i].instanceCount};
        total += defs[i].instanceCount;
    }
    m_slotCount = total;
    m_hasOwners = 1;
}

void CMenuPopup::ClearPool() {
    for (uint32_t& owner : m_slotOwners) owner = 0;
    m_slotCount = 0;
    m_hasOwners = 0;
    m_popupLayerCount = 0;
}

void CMenuPopup::ResetPool() {
    ClearPool();
    m_builtSerial = 0;
    m_builtFromData = 0;
}

void CMenuPopup::Term() {
    ResetPool();
    CLuaMenuObject::Term();
}

void CMenuPopup::OnSetupLayer() {
    CLuaMenuObject::OnSetupLayer();
    // The set-up event does not say which copy it was for; a copy a popup owns is the popup's to
    // switch, every other one is off.
    for (varo::CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse()) continue;
        const POPUP_LAYER_DATA* data = FindLayer(layer.m_nameHash);
        const bool owned = data != nullptr && layer.m_instance < data->instanceCount &&
                           m_slotOwners[data->firstSlot + layer.m_instance] != 0;
        if (!owned) layer.SetDisabled(false, 0x1);  // false sets the reason bit
    }
}

const CMenuPopup::POPUP_LAYER_DATA* CMenuPopup::FindLayer(uint32_t layerHash) const {
    for (uint32_t i = 0; i < m_popupLayerCount; ++i) {
        if (m_popupLayers[i].layerHash == layerHash) return &m_popupLayers[i];
    }
    return nullptr;
}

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
    if (!IsOwner(layerHash, instance, popupId)) return nullptr;
    return FindLayerObject(layerHash, instance);
}

bool CMenuPopup::FreePopupLayer(uint32_t layerHash, uint32_t instance, uint32_t popupId) {
    if (!IsOwner(layerHash, instance, popupId)) return false;
    m_slotOwners[FindLayer(layerHash)->firstSlot + instance] = 0;
    return true;
}

void CMenuPopup::BuildFromMenuData() {
    LAYER_DEF defs[kLayerCapacity];
    uint32_t count = 0;
    const varo::CResMenuData* data = IsMenuDataLoaded() ? GetMenuData() : nullptr;
    const uint32_t layers = data != nullptr ? data->GetLayerInfoCount() : 0;
    for (uint32_t i = 0; i < layers && count < kLayerCapacity; ++i) {
        const varo::MENU_LAYER_INFO* info = data->GetLayerInfo(static_cast<int32_t>(i));
        if (info != nullptr) defs[count++] = {info->layerHash, info->instanceCount};
    }
    OpenInitialGroup(defs, count);
    m_builtSerial = m_openSerial;
    m_builtFromData = data != nullptr ? 1 : 0;
}

CMenuPopup* GetMenuPopup() {
    auto* screen = dynamic_cast<CMenuPopup*>(varo::GetMenuObject("popup_menu"_h));
    if (screen == nullptr || !screen->IsInUse()) return nullptr;
    // Another opening of the screen, or its data arrived since the pool was built empty: the old
    // owners belong to instances that are gone, so the pool starts again.
    if (screen->m_builtSerial != screen->m_openSerial || (screen->m_builtFromData == 0 && screen->IsMenuDataLoaded()))
        screen->BuildFromMenuData();
    return screen;
}

void ResetMenuPopup() {
    auto* screen = dynamic_cast<CMenuPopup*>(varo::GetMenuObject("popup_menu"_h));
    if (screen != nullptr) screen->ResetPool();
}

}  // namespace vesk
