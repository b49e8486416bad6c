// The menu screen and layer objects and the installed menu controller (see menu_object.h).
#include "engine/menu/menu_object.h"

#include "engine/object/setup_callbacks.h"

namespace varo {

namespace menu_object_detail {
IMenuController* g_controller = nullptr;

// The object set-up hook's menu step: a model object made for a menu goes to the controller.
void OnMenuObjectSetUp(CObject* object, const void* setupRecord) {
    if (g_controller != nullptr) g_controller->OnSetupMenuObject(object, setupRecord);
}
}  // namespace menu_object_detail

void CMenuObject::Reset(uint32_t menuId) {
    m_menuId = menuId;
    if (menuId != 0) ++m_openSerial;
    m_screenState = kWaitingData;
    m_inputEnable = 1;
    m_suspended = 0;
    m_active = 1;
    m_visible = 1;
    m_category = 0;
    m_currentScreen = 0;
    for (CMenuLayerObject& layer : m_layers) layer = CMenuLayerObject{};
    m_groupLayerCount = 0;
}

const CMenuLayerObject* CMenuObject::FindLayerObject(uint32_t nameHash, uint32_t offset) const {
    if (nameHash == 0) return nullptr;
    for (uint32_t i = 0; i < kLayerCapacity; ++i) {
        if (m_layers[i].m_nameHash != nameHash) continue;
        // The offset counts layer objects from the first of the name on, in layer order.
        for (uint32_t k = i; k < kLayerCapacity; ++k) {
            if (!m_layers[k].IsInUse()) continue;
            if (offset == 0) return &m_layers[k];
            --offset;
        }
        return nullptr;
    }
    return nullptr;
}

CMenuLayerObject* CMenuObject::FindLayerObject(uint32_t nameHash, uint32_t offset) {
    return const_cast<CMenuLayerObject*>(static_cast<const CMenuObject*>(this)->FindLayerObject(nameHash, offset));
}

CMenuLayerObject* CMenuObject::AddLayerObject(uint32_t nameHash) {
    if (nameHash == 0) return nullptr;
    for (CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse()) continue;
        layer = CMenuLayerObject{};
        layer.m_nameHash = nameHash;
        layer.m_setupPending = 1;
        return &layer;
    }
    return nullptr;
}

bool CMenuObject::SetLayerOpen(uint32_t nameHash, uint32_t offset, bool open) {
    CMenuLayerObject* layer = FindLayerObject(nameHash, offset);
    if (!open) {
        if (layer == nullptr) return false;
        layer->m_closing = 1;
        return true;
    }
    if (layer == nullptr) layer = AddLayerObject(nameHash);
    if (layer == nullptr) return false;
    layer->m_open = 1;
    layer->m_closing = 0;
    return true;
}

bool CMenuObject::IsAnyLayerLoading() const {
    for (const CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse() && layer.IsSetupPending()) return true;
    }
    return false;
}

void CMenuObject::SetCurrentGroup(const uint32_t* layerNames, uint32_t count) {
    m_groupLayerCount = 0;
    if (layerNames == nullptr) return;
    for (uint32_t i = 0; i < count && i < kGroupCapacity; ++i) m_groupLayers[m_groupLayerCount++] = layerNames[i];
}

bool CMenuObject::IsGroupLoading() const {
    for (uint32_t i = 0; i < m_groupLayerCount; ++i) {
        const CMenuLayerObject* layer = FindLayerObject(m_groupLayers[i], 0);
        if (layer != nullptr && layer->IsSetupPending()) return true;
    }
    return false;
}

bool CMenuObject::IsBusy() const {
    for (const CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse() && (layer.IsSetupPending() || layer.m_closing != 0)) return true;
    }
    return false;
}

void CMenuObject::Suspend(uint8_t) {
    m_suspended = 1;
}

void CMenuObject::Resume(uint8_t) {
    m_suspended = 0;
}

void CMenuObject::SetActive(bool active) {
    m_active = active ? 1 : 0;
    for (CMenuLayerObject& layer : m_layers) layer.m_updateEnable = m_active;
}

void CMenuObject::SetVisible(bool visible) {
    m_visible = visible ? 1 : 0;
    for (CMenuLayerObject& layer : m_layers) layer.m_visible = m_visible;
}

void CMenuObject::SetDrawPriority(uint8_t priority) {
    for (CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse()) layer.m_drawPriority = priority;
    }
}

void CMenuObject::SetAllLayersHidden(uint8_t bits, bool hidden) {
    for (CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse()) continue;
        layer.m_hideBits = static_cast<uint8_t>(hidden ? layer.m_hideBits | bits : layer.m_hideBits & ~bits);
    }
}

void CMenuObject::Update() {
    if (m_screenState < kSettingUpLayers) {
        // The menu data is taken at once: there is no file to wait for in this build.
        m_screenState = kSettingUpLayers;
    }
    for (CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse()) continue;
        if (layer.m_closing != 0) {
            layer = CMenuLayerObject{};
            continue;
        }
        // A layer asked for in this step is set up at the next one.
        if (layer.m_setupPending != 0 && layer.m_setupAge++ != 0) layer.m_setupPending = 0;
    }
    if (m_screenState == kSettingUpLayers && !IsAnyLayerLoading()) m_screenState = kRunning;
}

void IMenuController::OnSetupMenuObject(CObject*, const void*) {}

IMenuController* GetCurrentMenuController() {
    return menu_object_detail::g_controller;
}

void SetCurrentMenuController(IMenuController* controller) {
    menu_object_detail::g_controller = controller;
    // The set-up hook's menu step follows the installed controller.
    SetupCallbackServices services = SetSetupCallbackServices(SetupCallbackServices{});
    if (controller != nullptr) services.menuObjectSetUp = &menu_object_detail::OnMenuObjectSetUp;
    else if (services.menuObjectSetUp == &menu_object_detail::OnMenuObjectSetUp) services.menuObjectSetUp = nullptr;
    SetSetupCallbackServices(services);
}

CMenuObject* GetMenuObject(uint32_t menuId) {
    IMenuController* controller = menu_object_detail::g_controller;
    return controller != nullptr && menuId != 0 ? controller->GetMenuObject(menuId) : nullptr;
}

}  // namespace varo
