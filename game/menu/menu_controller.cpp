// The menu controller's screen table, slots and event queue (see menu_controller.h).
#include "game/menu/menu_controller.h"

#include <new>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/game_data_root.h"
#include "game/data/menu_tables.h"

namespace vesk {

namespace menu_controller_detail {
CMenuController* g_menuController = nullptr;
CMenuController* g_createdMenuController = nullptr;  // made by CreateMenuController

using varo::operator""_h;

// The first layers of the menus the game waits on, which their menu data will name once it is
// read: a screen opened from this list asks for its layer at once.
struct FIRST_LAYER {
    uint32_t menuId;
    uint32_t layerHash;
};
constexpr FIRST_LAYER kFirstLayers[] = {
    {"save_load_menu"_h, "save_load_list"_h},
    {"option_menu"_h, "option_menu_list"_h},
};

// The menu table's description of a menu, or null while the table is not loaded.
const MenuCreateRecord* FindMenuRecord(uint32_t nameHash) {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table =
        root != nullptr ? static_cast<const GDSMenuCreateConfig*>(root->GetSlot(GameDataSlot::MenuCreateConfig)) : nullptr;
    return table != nullptr ? table->FindMenuCreateRecord(nameHash) : nullptr;
}

template <class T>
T* AllocMenuArray(uint32_t count, uint8_t areaId) {
    void* memory =
        varo::AllocateFromAllocator(sizeof(T) * count, areaId, {alignof(T) > 16 ? alignof(T) : 16, 0});
    if (memory == nullptr) return nullptr;
    T* array = static_cast<T*>(memory);
    for (uint32_t i = 0; i < count; ++i) ::new (&array[i]) T{};
    return array;
}
}  // namespace menu_controller_detail

bool CMenuController::Init(uint8_t areaId, uint8_t workAreaId, uint32_t controllerCount,
                           uint32_t eventCount) {
    using namespace menu_controller_detail;
    if (IsInitialized() || controllerCount == 0 || eventCount == 0) return false;
    MENU_OPEN_REQUEST* slots = AllocMenuArray<MENU_OPEN_REQUEST>(controllerCount, workAreaId);
    varo::CMenuObject* menus =
        slots != nullptr ? AllocMenuArray<varo::CMenuObject>(controllerCount, workAreaId) : nullptr;
    MENU_CTRL_EVENT* events =
        menus != nullptr ? AllocMenuArray<MENU_CTRL_EVENT>(eventCount, workAreaId) : nullptr;
    if (events == nullptr) {
        if (menus != nullptr) {
            for (uint32_t i = 0; i < controllerCount; ++i) menus[i].~CMenuObject();
            varo::FreeToAllocator(menus, workAreaId);
        }
        if (slots != nullptr) varo::FreeToAllocator(slots, workAreaId);
        return false;
    }
    m_pSlots = slots;
    m_pMenus = menus;
    m_pEvents = events;
    m_controllerCount = controllerCount;
    m_eventCapacity = eventCount;
    m_eventCount = 0;
    m_areaId = areaId;
    m_workAreaId = workAreaId;
    return true;
}

void CMenuController::Shutdown() {
    CloseAllScreens();
    if (m_pSlots != nullptr) varo::FreeToAllocator(m_pSlots, m_workAreaId);
    if (m_pMenus != nullptr) {
        for (uint32_t i = 0; i < m_controllerCount; ++i) m_pMenus[i].~CMenuObject();
        varo::FreeToAllocator(m_pMenus, m_workAreaId);
    }
    if (m_pEvents != nullptr) varo::FreeToAllocator(m_pEvents, m_workAreaId);
    m_pSlots = nullptr;
    m_pMenus = nullptr;
    m_pEvents = nullptr;
    m_controllerCount = 0;
    m_eventCapacity = 0;
    m_eventCount = 0;
}

bool CMenuController::UpdatePhase(uint32_t phase, float stepTime) {
    (void)stepTime;
    if (!IsInitialized()) return false;
    if ((phase & 0x1) != 0) {
        // An event may post another; those wait for the next step.
        const uint32_t count = m_eventCount;
        for (uint32_t i = 0; i < count; ++i) {
            const MENU_CTRL_EVENT& event = m_pEvents[i];
            if (event.kind == MenuEventKind::kOpen) {
                OpenScreen(event.nameHash, event.value);
            } else {
                CloseScreen(event.nameHash);
            }
        }
        for (uint32_t i = count; i < m_eventCount; ++i) m_pEvents[i - count] = m_pEvents[i];
        m_eventCount -= count;
        for (uint32_t i = 0; i < m_controllerCount; ++i) {
            if (m_pMenus[i].IsInUse()) m_pMenus[i].Update();
        }
    }
    return true;
}

varo::CMenuObject* CMenuController::GetMenuObject(uint32_t menuId) {
    if (m_pMenus == nullptr || menuId == 0) return nullptr;
    for (uint32_t i = 0; i < m_controllerCount; ++i) {
        if (m_pMenus[i].m_menuId == menuId) return &m_pMenus[i];
    }
    return nullptr;
}

bool CMenuController::IsNewInput(const MENU_INPUT_DATA& input) const {
    for (uint32_t i = 0; i < m_inputCount; ++i) {
        const MENU_INPUT_DATA& queued = m_inputs[i];
        if (queued.menuId == input.menuId && queued.cursorId == input.cursorId && queued.device == input.device &&
            queued.command == input.command)
            return false;
    }
    return true;
}

bool CMenuController::QueueInput(const MENU_INPUT_DATA& input) {
    if (m_inputCount >= kInputCapacity || !IsNewInput(input)) return false;
    m_inputs[m_inputCount++] = input;
    return true;
}

void CMenuController::MakeMenuObject(uint32_t nameHash) {
    for (uint32_t i = 0; i < m_controllerCount; ++i) {
        varo::CMenuObject& menu = m_pMenus[i];
        if (menu.IsInUse()) continue;
        menu.Reset(nameHash);
        if (const MenuCreateRecord* record = menu_controller_detail::FindMenuRecord(nameHash))
            menu.m_category = record->value8;
        for (const menu_controller_detail::FIRST_LAYER& first : menu_controller_detail::kFirstLayers) {
            if (first.menuId == nameHash) menu.SetLayerOpen(first.layerHash, 0, true);
        }
        return;
    }
}

void CMenuController::ReleaseMenuObject(uint32_t nameHash) {
    if (varo::CMenuObject* menu = GetMenuObject(nameHash)) menu->Reset(0);
}

bool CMenuController::PostEvent(uint32_t nameHash, MenuEventKind kind, uint8_t value) {
    if (!IsInitialized() || nameHash == 0 || m_eventCount >= m_eventCapacity) return false;
    m_pEvents[m_eventCount++] = {nameHash, kind, value};
    return true;
}

int32_t CMenuController::FindOpen(uint32_t nameHash) const {
    for (uint32_t i = 0; i < m_openCount; ++i) {
        if (m_pSlots[i].nameHash == nameHash) return static_cast<int32_t>(i);
    }
    return -1;
}

const MENU_OPEN_REQUEST* CMenuController::GetOpenScreens() const {
    static const MENU_OPEN_REQUEST kNoOpenScreens[1] = {};
    return m_pSlots != nullptr ? m_pSlots : kNoOpenScreens;
}

bool CMenuController::OpenScreen(uint32_t nameHash, uint8_t value) {
    if (!IsInitialized() || nameHash == 0) return false;
    if (FindOpen(nameHash) >= 0) return true;
    if (m_openCount >= kMenuOpenCapacity) return false;
    if (m_openCount >= m_controllerCount) return false;  // every controller slot is in use
    m_pSlots[m_openCount++] = {nameHash, value};
    MakeMenuObject(nameHash);
    return true;
}

bool CMenuController::IsScreenOpen(uint32_t nameHash) const {
    return nameHash != 0 && FindOpen(nameHash) >= 0;
}

bool CMenuController::CloseScreen(uint32_t nameHash) {
    const int32_t index = nameHash != 0 ? FindOpen(nameHash) : -1;
    if (index < 0) return false;
    ReleaseMenuObject(nameHash);
    for (uint32_t i = static_cast<uint32_t>(index) + 1; i < m_openCount; ++i) m_pSlots[i - 1] = m_pSlots[i];
    --m_openCount;
    m_pSlots[m_openCount] = {};
    return true;
}

void CMenuController::CloseAllScreens() {
    m_openCount = 0;
    for (uint32_t i = 0; i < m_controllerCount && m_pSlots != nullptr; ++i) m_pSlots[i] = {};
    for (uint32_t i = 0; i < m_controllerCount && m_pMenus != nullptr; ++i) m_pMenus[i].Reset(0);
}

CMenuController* GetMenuController() {
    return menu_controller_detail::g_menuController;
}

void SetMenuController(CMenuController* controller) {
    menu_controller_detail::g_menuController = controller;
    varo::SetCurrentMenuController(controller);
}

bool CreateMenuController(uint8_t areaId, uint8_t workAreaId, uint32_t controllerCount, uint32_t eventCount) {
    using namespace menu_controller_detail;
    if (g_menuController != nullptr) return true;
    void* memory = varo::AllocateFromAllocator(
        sizeof(CMenuController), areaId, {alignof(CMenuController) > 16 ? alignof(CMenuController) : 16, 0});
    if (memory == nullptr) return false;
    CMenuController* controller = ::new (memory) CMenuController();
    if (!controller->Init(areaId, workAreaId, controllerCount, eventCount)) {
        controller->~CMenuController();
        varo::FreeToAllocator(memory, areaId);
        return false;
    }
    SetMenuController(controller);
    g_createdMenuController = controller;
    return true;
}

void DestroyMenuController() {
    using namespace menu_controller_detail;
    CMenuController* controller = g_menuController;
    if (controller == nullptr) return;
    SetMenuController(nullptr);  // nothing reaches it while it goes
    controller->Shutdown();
    if (controller != g_createdMenuController) return;  // published by its owner, who frees it
    g_createdMenuController = nullptr;
    const uint8_t areaId = controller->GetAreaId();
    controller->~CMenuController();
    varo::FreeToAllocator(controller, areaId);
}

}  // namespace vesk
